#pragma once

#include "core/globalhotkeycontroller.h"

#include <QFrame>
#include <QList>
#include <QWidget>

#include <functional>

class LauncherModel;
class MainWindow;
class QKeyEvent;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

// Page 1 of the main window: a header with the back button and the title, the
// category list on the left and the pages of the chosen category on the
// right. Operated entirely from the keyboard: the main window hands it every
// event of its widgets through handleEvent and every key but Tab through
// handleKeyPress. It never calls the main window; it asks through signals.
class SettingsView : public QWidget
{
    Q_OBJECT

public:
    using ControllerGetter = std::function<GlobalHotkeyController *()>;

    static constexpr int HeaderHeight = 56;
    static constexpr int CornerRadius = 24;
    static constexpr int BackButtonSize = 32;
    static constexpr int CategoryRowGap = 12;
    static constexpr int BackRefreshDelayMs = 10;

    // Stores its arguments and builds nothing: setupUI() does. The main
    // window is only handed on; the view does not call it.
    SettingsView(LauncherModel *model, MainWindow *mainWindow, QWidget *parent = nullptr);
    ~SettingsView() override;

    // Where the hotkey rows find the two hotkey controllers, looked up each
    // time they are needed; may be set before or after setupUI().
    void setHotkeyControllerGetters(ControllerGetter mainHotkey, ControllerGetter spotlightHotkey);
    // The launcher data file the data page exports; set before setupUI().
    // Unset, it is data.json in the application data folder.
    void setDataFilePath(const QString &path);

    void setupUI();

    bool handleEvent(QObject *watched, QEvent *event);
    bool handleKeyPress(QObject *watched, QKeyEvent *event);

    bool focusCategoryPane();
    void resetToTop();
    bool openCategoryByTitle(const QString &title);
    void openSelectedCategory();
    bool focusRowControl(QFrame *row);
    void focusAfterRebuild(QWidget *widget);

    QFrame *rowOf(QWidget *widget) const;
    QList<QFrame *> detailRows() const;

    QPushButton *settingsBackBtn() const { return m_settingsBackBtn; }
    QLabel *settingsTitleLbl() const { return m_settingsTitleLbl; }
    QListWidget *settingsCatList() const { return m_settingsCatList; }
    QStackedWidget *settingsDetailStack() const { return m_settingsDetailStack; }

Q_SIGNALS:
    // MainWindow::goToPage: the back action asks for page 0.
    void goToPageRequested(int page);
    // HomeView::refreshCategories(-1, false) and the focus on the section
    // strip, 10 ms after the back action asked for the home page.
    void refreshCategoriesRequested();
    // MainWindow::rebuildUIPreservingFocus, for a changed appearance,
    // layout, language or data.
    void rebuildUIPreservingFocusRequested();
    // MainWindow::startInteractiveTour, from the about page.
    void startInteractiveTourRequested();

private:
    void buildHeader(QVBoxLayout *layout);
    void buildPages();
    void goBack();
    void updateHeaderTitle();
    bool isOnCategoryList(const QObject *watched) const;
    bool handleLeftRight(QWidget *widget, int key);
    bool handleUpDown(QWidget *widget, int key);

    QPushButton *m_settingsBackBtn = nullptr;
    QLabel *m_settingsTitleLbl = nullptr;
    QListWidget *m_settingsCatList = nullptr;
    QStackedWidget *m_settingsDetailStack = nullptr;
    LauncherModel *m_model = nullptr;
    MainWindow *m_mainWindow = nullptr;
    ControllerGetter m_mainHotkeyGetter;
    ControllerGetter m_spotlightHotkeyGetter;
    QString m_dataFilePath;
};
