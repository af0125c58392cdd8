#pragma once

#include "core/hotkeymanager.h"
#include "theme/theme.h"
#include "views/settings/hotkeyrecorderfilter.h"

#include <QWidget>

class QFrame;

// The rows of the two system-wide hotkeys: the combination in force, a
// Record button and a Reset button that restores the default.
class SystemSettingsPage : public QWidget
{
    Q_OBJECT

public:
    // Asked each time a controller is needed; empty or null means none.
    using ControllerGetter = HotkeyRecorderFilter::ControllerGetter;

    static constexpr int ControlHeight = 36;
    static constexpr int DisplayMinWidth = 130;

    SystemSettingsPage(ControllerGetter getMainHotkey, ControllerGetter getSpotlightHotkey,
        QWidget *parent = nullptr);

private:
    QFrame *makeHotkeyRow(
        const QString &titleKey, HotkeyManager::Slot *slot, const ControllerGetter &getCtrl);
    void resetToDefault(
        HotkeyManager::Slot *slot, const ControllerGetter &getCtrl, QLabel *display);

    ControllerGetter m_getMainHotkey;
    ControllerGetter m_getSpotlightHotkey;
    ColorTokens m_colors;
    QString m_hotkeyIdleStyle;
};
