#pragma once

#include <QWidget>

class LauncherModel;
class MainWindow;
class QEvent;
class QKeyEvent;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;

// Page 1 of the main window: a category list beside the pages of the chosen
// category. Requests to the main window go out as signals.
class SettingsView : public QWidget
{
    Q_OBJECT

public:
    SettingsView(LauncherModel *model, MainWindow *mainWindow, QWidget *parent = nullptr);
    ~SettingsView() override;

    void setupUI();
    bool handleKeyPress(QObject *watched, QKeyEvent *event);
    bool handleEvent(QObject *watched, QEvent *event);
    bool focusCategoryPane();
    void resetToTop();
    bool openCategoryByTitle(const QString &title);
    void focusAfterRebuild(QWidget *widget);

    // Read by the main window to keep the category across a rebuild.
    QListWidget *m_settingsCatList = nullptr;

Q_SIGNALS:
    void goToPageRequested(int page);
    void rebuildUIPreservingFocusRequested();
    void startInteractiveTourRequested();

private:
    void updateHeaderTitle();

    QPushButton *m_settingsBackBtn = nullptr;
    QLabel *m_settingsTitleLbl = nullptr;
    QStackedWidget *m_settingsDetailStack = nullptr;
    LauncherModel *m_model = nullptr;
    MainWindow *m_mainWindow = nullptr;
};
