/*
 * Builds a transparent page with an empty, evenly padded column layout and keeps the two getters
 * it is given without calling either of them.
 */
#include "views/settings/systemsettingspage.h"

#include <QVBoxLayout>

SystemSettingsPage::SystemSettingsPage(
    ControllerGetter getMainHotkey, ControllerGetter getSpotlightHotkey, QWidget *parent)
    : QWidget(parent)
    , m_getMainHotkey(std::move(getMainHotkey))
    , m_getSpotlightHotkey(std::move(getSpotlightHotkey))
{
    setStyleSheet(QStringLiteral("background: transparent;"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(16);
}
