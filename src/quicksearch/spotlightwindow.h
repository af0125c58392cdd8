#pragma once

#include <QWidget>

class GlobalHotkeyController;
class LauncherModel;

// The compact quick-search window summoned by its own hotkey. It only reads
// the launcher model.
class SpotlightWindow : public QWidget
{
    Q_OBJECT

public:
    explicit SpotlightWindow(LauncherModel *model, QWidget *parent = nullptr);
    ~SpotlightWindow() override;

    GlobalHotkeyController *hotkeyController() const;

Q_SIGNALS:
    void becameVisible();
    void appearanceChanged();

public Q_SLOTS:
    void hideForOtherWindow();
    void toggleVisibility();

protected:
    void showEvent(QShowEvent *event) override;

private:
    LauncherModel *m_model = nullptr;
    GlobalHotkeyController *m_hotkeyController = nullptr;
};
