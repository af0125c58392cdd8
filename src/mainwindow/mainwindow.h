/*
 * Declares the widget that hosts the home page (stack index 0) and the settings page (index 1),
 * routes their keys and runs the tour over them. In a visible window, page changes and rebuilds go
 * through runBlindSwap(), which applies them once the window has faded out, so callers usually
 * return before the change has happened. eventFilter() offers an event to the current page's view
 * first; handleKeyPress() then picks a handler from the tour, reorder, editor and actions panel
 * state. The tour follows data and form changes by posted steps, and rebuildUIPreservingFocus()
 * ends it before the widgets are replaced.
 */
#pragma once

#include "core/globalhotkeycontroller.h"
#include "core/launcherdata.h"
#include "views/actionspanel.h"
#include "views/tourcompanion.h"
#include "views/touroverlay.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>

class HomeView;
class LauncherModel;
class QAbstractAnimation;
class QAction;
class QDialog;
class QFrame;
class QKeyEvent;
class QListWidgetItem;
class QMenu;
class QPropertyAnimation;
class QStackedWidget;
class QSystemTrayIcon;
class QTimer;
class SettingsView;
struct ColorTokens;

// The frameless launcher window with its two pages. Start-up creates one and
// shows it; the event loop ends only through quitApplication().
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int SHADOW_MARGIN = 32;
    static constexpr int WINDOW_WIDTH_GRID = 617;
    static constexpr int WINDOW_HEIGHT_GRID = 616;
    static constexpr int WINDOW_WIDTH_SETTINGS = 820;
    static constexpr int WINDOW_HEIGHT_SETTINGS = 580;
    static constexpr int ShowGuardMs = 1500;
    static constexpr int FadeOutMs = 60;
    // A swap's change runs when this fade-out ends, after 110 ms. With the 170 ms fade-in the
    // whole swap takes 280 ms, which stays just under TourSettleMs (300).
    static constexpr int PageFadeOutMs = 110;
    static constexpr int PageFadeInMs = 170;

    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    LauncherModel *model() const;
    void setSpotlightHotkeyController(GlobalHotkeyController *controller);
    GlobalHotkeyController *spotlightHotkeyController() const;
    GlobalHotkeyController *hotkeyController() const { return m_hotkeyController; }
    QString dataFilePath() const { return m_jsonPath; }

    void setupUI();
    QSize windowSizeFor(bool settingsPage) const;
    void applyWindowSize(bool settingsPage);
    QRect centeredRectFor(const QSize &size) const;
    // The placement rule on a given available area; an empty area gives an
    // empty rectangle.
    static QRect centeredRectIn(const QRect &available, const QSize &size);
    void centerOnScreen();
    void saveLastCategory();

    void goToPage(int index);
    void runBlindSwap(const std::function<void()> &change);
    bool handleKeyPress(QObject *watched, QKeyEvent *event);

    void openItemEditor(const QString &itemId);
    void closeItemEditor(int row);
    void closeItemActionsPanel();
    void openItemDeleteConfirm(const QString &itemId);
    void handleItemExecution(QListWidgetItem *item);
    const QList<LauncherElement> *locateElementById(
        const QString &id, QString &section, int &index) const;

    bool tourActive() const;
    bool tourShowsCategory(const QString &name) const;
    bool tourShowsItem(const QString &id) const;
    void endTour();
    // Hiding acts at once and keeps m_tourStep; showing is posted and replays that step, so the
    // overlay can step aside for a panel without losing its place.
    void setTourOverlayVisible(bool visible);

    // Answers whether the activation is still inside this program (this
    // window, a dialog, the quick-search window). Replaceable for tests,
    // which cannot make another application active.
    void setActivationProbe(std::function<bool()> probe);

Q_SIGNALS:
    void becameVisible();

public Q_SLOTS:
    void hideForOtherWindow();
    // The old widgets are still in place when this returns, because the new tree arrives in a
    // later step. Pointers to page widgets must not be kept across it.
    void rebuildUIPreservingFocus();
    void toggleVisibility();
    void fadeOutAndHide();
    void quitApplication();
    void startInteractiveTour();
    void showContextMenu(const QPoint &point);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void setupTray(const QString &hotkeyNotice);
    void connectHomeView();
    void connectSettingsView();
    void onTrayActivated(int reason);
    void showFromTray();
    bool isHiddenOrFading() const;
    ItemActionsStep actionsStep() const;
    void rebuildStep(const QString &focusName, bool onSettings, int categoryRow);
    void focusSectionStrip();
    void onTourDataChanged();
    void onTourItemFormOpened();
    void onTourItemFormClosed();

    // Menus and dialogs of the home page, in mainwindowmenus.cpp.
public:
    class DimBackdrop;
public Q_SLOTS:
    void showAddActionsMenu();
    void showItemActionsMenu(QListWidgetItem *item, const QPoint &globalAnchor);
    void showMoveToSectionMenu(const QString &itemId, const QString &fromCat,
        const QPoint &globalAnchor, QPointer<QWidget> focusBefore);
    void showContextMenuForCurrentItem();
    void showCategoryActionsMenu();
    void showCategoryActionsMenuFor(const QString &section);
    void showTemplateActionsMenu();
    QString pickTemplateName(QWidget *anchorWidget);
    bool addSectionViaDialog(QWidget *parent);
    bool editSectionViaDialog(QWidget *parent, const QString &oldName);
    bool deleteSectionWithConfirm(QWidget *parent, const QString &cat);
    bool saveSectionAsTemplate(QWidget *parent, const QString &cat);
    bool createSectionFromTemplateViaDialog(QWidget *parent, const QString &templateName);

private:
    void styleActionsMenu(QMenu &menu, const ColorTokens &c);
    QAction *addActionsMenuRow(QMenu &menu, uint glyph, const QString &text, const ColorTokens &c);
    QAction *addCancelAction(QMenu &menu, const ColorTokens &c);
    void restoreFocusAfterMenuCancel(QWidget *widget);
    void connectHomeViewMenus();
    QWidget *selectedSectionPill() const;
    void warnSaveFailed(const QString &path);

    QString m_jsonPath;
    LauncherModel *m_model = nullptr;
    GlobalHotkeyController *m_hotkeyController = nullptr;
    QPointer<GlobalHotkeyController> m_spotlightHotkeyController;
    QSystemTrayIcon *m_trayIcon = nullptr;
    QMenu *m_trayMenu = nullptr;
    QAction *m_trayShowAction = nullptr;
    QAction *m_trayQuitAction = nullptr;
    QFrame *m_bgContainer = nullptr;
    QStackedWidget *m_mainStack = nullptr;
    HomeView *m_homeView = nullptr;
    SettingsView *m_settingsView = nullptr;
    QPointer<TourOverlay> m_tourOverlay;
    // -1 while no tour runs, otherwise a TourStep value. It stays set while the overlay is merely
    // dismissed.
    int m_tourStep = -1;
    QSet<QString> m_tourKnownCats;
    QSet<QString> m_tourKnownItems;
    bool m_itemEditorOpen = false;
    // A guarded pointer, since the widget may be destroyed while the editor is open;
    // closeItemEditor() then falls back to another focus target.
    QPointer<QWidget> m_focusBeforeEditor;
    ItemActionsStep m_actionsStepBeforeEditor = ActionsNone;
    bool m_isClosing = false;
    bool m_dragging = false;
    QPoint m_dragPosition;
    bool m_isShowing = false;
    QTimer *m_showGuardTimer = nullptr;
    QPointer<QPropertyAnimation> m_fadeAnim;
    // The animation group deletes itself when it stops, so this turns null by itself and needs no
    // clean-up.
    QPointer<QAbstractAnimation> m_pageAnim;
    // True only from the start of a swap until its fade-out ends or the group is stopped.
    // beginTour() polls it, so that the tour does not attach to widgets about to be replaced.
    bool m_pageTransitioning = false;
    bool m_onboardingChecked = false;
    // While this is set, eventFilter() lets events pass untouched, runBlindSwap() applies its
    // change directly, and a further rebuild request posts itself again.
    bool m_rebuildInProgress = false;
    std::function<bool()> m_activationProbe;

    // The first-run onboarding and the interactive tour.
public:
    // The values index kTourSteps and the tour advances by adding one, so the order here must
    // match that table row for row, with TourStepCount last.
    enum TourStep {
        TourWelcome = 0,
        TourMakeSection = 1,
        TourSectionMade = 2,
        TourOpenItemForm = 3,
        TourPickType = 4,
        TourFillName = 5,
        TourPickFile = 6,
        TourSaveItem = 7,
        TourItemMade = 8,
        TourFinish = 9,
        TourStepCount = 10
    };
    static constexpr int TourThemeDark = 2;
    static constexpr int TourSettleMs = 300;

    // Puts the tour's card beside a dialog for as long as it lives.
    class TourCompanion : public ::TourCompanion
    {
    public:
        TourCompanion(
            MainWindow *window, QWidget *dialog, const QString &titleKey, const QString &descKey);
    };

    int tourStep() const { return m_tourStep; }
    TourOverlay *tourOverlay() const { return m_tourOverlay; }
    // Falls back to the first item when none is current. A null rectangle means there is nothing
    // to point at, and showTourStep() then ends the tour.
    QRect currentItemRectInWindow() const;
    int totalItemCount() const;

private:
    void runOnboarding();
    void startTour(bool rebuildFirst);
    // Returns true only if it switched the theme and so requested a rebuild; startTour() then
    // waits TourSettleMs before beginning.
    bool forceTourDarkTheme();
    void restoreThemeAfterTour();
    void beginTour();
    void showTourStep(int step);
    static bool tourStepInsideForm(int step);
    QWidget *tourTargetWidget(int step) const;
    void connectTourHooks();
    // Moves on only if the step is still `from` when the posted call runs, so two signals for one
    // change advance the tour once.
    void postTourStep(int from, int to);
    bool handleTourEnter(QObject *watched, QKeyEvent *event);

    // The section count when TourMakeSection is shown, or the item count when TourOpenItemForm is
    // shown. With 12 items at that point, a save that makes 13 moves TourSaveItem on to
    // TourItemMade.
    int m_tourBaseline = 0;
    // The mode in effect before the dark one was forced. It is put back only if the stored mode
    // still equals m_tourStoredTheme.
    int m_tourSavedTheme = 0;
    bool m_tourThemeForced = false;
    // The mode settings.ini held when the dark variant was forced.
    int m_tourStoredTheme = 0;
};
