#pragma once

#include <QPointer>
#include <QWidget>

class GlobalHotkeyController;
class LauncherModel;

// The frameless launcher window. Start-up creates one, shows it and quits
// only through quitApplication().
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    LauncherModel *model() const;
    void setSpotlightHotkeyController(GlobalHotkeyController *controller);

Q_SIGNALS:
    void becameVisible();

public Q_SLOTS:
    void hideForOtherWindow();
    void rebuildUIPreservingFocus();
    void toggleVisibility();
    void quitApplication();
};
