#include "views/settings/systemsettingspage.h"

#include "core/globalhotkeycontroller.h"
#include "i18n/localization.h"
#include "views/settings/focusreturn.h"
#include "views/settings/settingsrow.h"
#include "widgets/autoquitblocker.h"
#include "widgets/custommessagebox.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

SystemSettingsPage::SystemSettingsPage(
    ControllerGetter getMainHotkey, ControllerGetter getSpotlightHotkey, QWidget *parent)
    : QWidget(parent)
    , m_getMainHotkey(std::move(getMainHotkey))
    , m_getSpotlightHotkey(std::move(getSpotlightHotkey))
    , m_colors(Theme::colors())
{
    setStyleSheet(QStringLiteral("background: transparent;"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(24);

    const QString idleBg = m_colors.surfaceContainerHighest;
    const QString idleFg = m_colors.onSurface;
    const QString activeBg = Theme::stateLayerOn(idleBg, idleFg, Theme::StateHover);
    const QString activeFg = idleFg;
    m_hotkeyIdleStyle
        = QStringLiteral("QPushButton { background-color: %1; color: %2; "
                         "border: 1px solid transparent; border-radius: 18px; padding: 0 16px; "
                         "font-size: 12px; font-weight: bold; outline: 0; }"
                         "QPushButton:hover { background-color: %3; color: %4; }"
                         "QPushButton:focus { background-color: %3; color: %4; outline: 0; }")
              .arg(idleBg, idleFg, activeBg, activeFg);

    auto *rows = new QVBoxLayout;
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(24);
    rows->addWidget(makeHotkeyRow(QStringLiteral("settings.system.hotkey_title"),
        &HotkeyManager::mainWindowSlot, m_getMainHotkey));
    rows->addWidget(makeHotkeyRow(QStringLiteral("settings.system.hotkey_spotlight_title"),
        &HotkeyManager::spotlightSlot, m_getSpotlightHotkey));
    layout->addLayout(rows);
}

QFrame *SystemSettingsPage::makeHotkeyRow(
    const QString &titleKey, HotkeyManager::Slot *slot, const ControllerGetter &getCtrl)
{
    auto *hotkeyControl = new QWidget;
    auto *controlLayout = new QVBoxLayout(hotkeyControl);
    controlLayout->setContentsMargins(0, 0, 0, 0);
    controlLayout->setSpacing(8);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);

    auto *hotkeyDisplay = new QLabel(slot->combo, hotkeyControl);
    hotkeyDisplay->setAlignment(Qt::AlignCenter);
    hotkeyDisplay->setFixedHeight(ControlHeight);
    // Keeps the buttons of both rows in one column whatever the combinations.
    hotkeyDisplay->setMinimumWidth(DisplayMinWidth);

    auto *recordHotkeyBtn = new QPushButton(hotkeyControl);
    recordHotkeyBtn->setCursor(Qt::PointingHandCursor);
    recordHotkeyBtn->setFixedHeight(ControlHeight);

    auto *resetHotkeyBtn
        = new QPushButton(Tr::t(QStringLiteral("settings.sys.btn_reset")), hotkeyControl);
    resetHotkeyBtn->setStyleSheet(Theme::pillSecondaryStyle(m_colors)
        + QStringLiteral("QPushButton { border-radius: 18px; padding: 0 16px; font-size: 12px; }"));
    resetHotkeyBtn->setCursor(Qt::PointingHandCursor);
    resetHotkeyBtn->setFixedHeight(ControlHeight);

    buttons->addWidget(resetHotkeyBtn);
    buttons->addWidget(recordHotkeyBtn);
    buttons->addWidget(hotkeyDisplay);
    controlLayout->addLayout(buttons);

    auto *hotkeyHint = new QLabel(hotkeyControl);
    hotkeyHint->setWordWrap(true);
    hotkeyHint->setStyleSheet(QStringLiteral("QLabel { background: transparent; color: %1; "
                                             "border: none; font-size: 12px; }")
                                  .arg(m_colors.onSurfaceVariant));
    controlLayout->addWidget(hotkeyHint);

    new HotkeyRecorderFilter(recordHotkeyBtn, hotkeyDisplay, hotkeyHint, m_colors, this, getCtrl,
        slot, m_hotkeyIdleStyle);
    connect(resetHotkeyBtn, &QPushButton::clicked, this,
        [=, this] { resetToDefault(slot, getCtrl, hotkeyDisplay); });

    return SettingsRow::make(Tr::t(titleKey), hotkeyControl, m_colors);
}

void SystemSettingsPage::resetToDefault(
    HotkeyManager::Slot *slot, const ControllerGetter &getCtrl, QLabel *display)
{
    GlobalHotkeyController *controller = getCtrl ? getCtrl() : nullptr;
    if (!controller)
        return;
    const HotkeyManager::ValidationResult check
        = HotkeyManager::validateForChange(slot->defaultCombo, controller->windowId(), *slot);
    if (check.valid && controller->setHotkeyAndSave(slot->defaultCombo)) {
        display->setText(slot->combo);
        return;
    }
    QWidget *focused = QApplication::focusWidget();
    const QPointer<QWidget> returnTo(focused && isAncestorOf(focused) ? focused : nullptr);
    {
        AutoQuitBlocker guard;
        CustomMessageBox::warning(this, QStringLiteral("Invalid Hotkey"),
            check.valid ? HotkeyRecorderFilter::registrationFailedText() : check.message);
    }
    FocusReturn::to(returnTo);
}
