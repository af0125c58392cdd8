/*
 * Prepares a transparent page with a vertical layout, using 16 px for margins and spacing alike.
 */
#include "views/settings/layoutsettingspage.h"

#include <QVBoxLayout>

LayoutSettingsPage::LayoutSettingsPage(QWidget *parent)
    : QWidget(parent)
{
    setStyleSheet(QStringLiteral("background: transparent;"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(16);
}
