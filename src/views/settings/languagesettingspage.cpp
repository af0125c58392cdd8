/*
 * Sets up a transparent page with a vertical layout, 16 px margins and 24 px spacing, and forwards
 * row building to the shared SettingsRow::make.
 */
#include "views/settings/languagesettingspage.h"

#include "views/settings/settingsrow.h"

#include <QVBoxLayout>

LanguageSettingsPage::LanguageSettingsPage(QWidget *parent)
    : QWidget(parent)
{
    setStyleSheet(QStringLiteral("background: transparent;"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(24);
}

QFrame *LanguageSettingsPage::makeRow(const QString &title, QWidget *control, const ColorTokens &c)
{
    return SettingsRow::make(title, control, c);
}
