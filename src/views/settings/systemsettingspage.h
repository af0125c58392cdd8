#pragma once

#include "core/globalhotkeycontroller.h"

#include <QWidget>

#include <functional>

// The rows of the two system-wide hotkeys. Holds no rows yet.
class SystemSettingsPage : public QWidget
{
    Q_OBJECT

public:
    // Asked each time a controller is needed; empty or null means none.
    using ControllerGetter = std::function<GlobalHotkeyController *()>;

    SystemSettingsPage(ControllerGetter getMainHotkey, ControllerGetter getSpotlightHotkey,
        QWidget *parent = nullptr);

private:
    ControllerGetter m_getMainHotkey;
    ControllerGetter m_getSpotlightHotkey;
};
