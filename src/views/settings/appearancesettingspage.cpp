/*
 * Sets up a transparent page with an empty vertical layout, 16 pixels of margin and equal spacing.
 */
#include "views/settings/appearancesettingspage.h"

#include <QVBoxLayout>

AppearanceSettingsPage::AppearanceSettingsPage(QWidget *parent)
    : QWidget(parent)
{
    setStyleSheet(QStringLiteral("background: transparent;"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(16);
}
