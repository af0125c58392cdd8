#pragma once

#include "core/globalhotkeycontroller.h"

#include <QPointer>
#include <QWidget>

class LauncherModel;
class QAction;
class QFrame;
class QMenu;
class QPropertyAnimation;
class QSystemTrayIcon;
class QTimer;

// The frameless launcher window. Start-up creates one, shows it, and the
// event loop ends only through quitApplication().
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int SHADOW_MARGIN = 32;
    static constexpr int WINDOW_WIDTH_GRID = 617;
    static constexpr int WINDOW_HEIGHT_GRID = 616;
    static constexpr int ShowGuardMs = 1500;
    static constexpr int FadeOutMs = 60;

    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    LauncherModel *model() const;
    void setSpotlightHotkeyController(GlobalHotkeyController *controller);
    GlobalHotkeyController *spotlightHotkeyController() const;

    QString dataFilePath() const { return m_jsonPath; }

Q_SIGNALS:
    void becameVisible();

public Q_SLOTS:
    void hideForOtherWindow();
    void rebuildUIPreservingFocus();
    void toggleVisibility();
    void fadeOutAndHide();
    void quitApplication();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void setupTray(const QString &hotkeyNotice);
    void onCategoriesChanged();
    void onItemsChanged(const QString &category);
    void setupUI();
    void showFromTray();
    bool isHiddenOrFading() const;
    void saveLastCategory();
    void centerOnScreen();

    QString m_jsonPath;
    LauncherModel *m_model = nullptr;
    GlobalHotkeyController *m_hotkeyController = nullptr;
    QPointer<GlobalHotkeyController> m_spotlightHotkeyController;
    QSystemTrayIcon *m_trayIcon = nullptr;
    QMenu *m_trayMenu = nullptr;
    QAction *m_trayShowAction = nullptr;
    QAction *m_trayQuitAction = nullptr;
    QFrame *m_bgContainer = nullptr;
    bool m_isClosing = false;
    bool m_dragging = false;
    QPoint m_dragPosition;
    bool m_isShowing = false;
    QTimer *m_showGuardTimer = nullptr;
    QPointer<QPropertyAnimation> m_fadeAnim;
};
