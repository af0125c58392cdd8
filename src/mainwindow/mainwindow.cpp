/*
 * Runs the life of the launcher window: start-up, showing, fading out, rebuilding its widgets and
 * quitting. The model is created once and survives, while setupUI deletes and recreates everything
 * inside the background container, so handlers tied to the model look up the current view when
 * they run. Three states decide whether the window may hide: m_isShowing shields a fresh show,
 * m_isClosing marks a fade-out, and g_blockAutoQuit suspends hiding on lost activation. Hiding
 * starts in fadeOutAndHide and is undone by showEvent, which also resets the window to its home
 * page.
 */
#include "mainwindow/mainwindow.h"

#include "core/hotkeymanager.h"
#include "i18n/localization.h"
#include "model/launchermodel.h"
#include "platform/appdatafolder.h"
#include "platform/settingsfile.h"
#include "platform/windowactivation.h"
#include "theme/iconhelper.h"
#include "theme/theme.h"
#include "views/homeview.h"
#include "views/onboardingdialog.h"
#include "views/settingsview.h"
#include "widgets/autoquitblocker.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>

MainWindow::MainWindow(QWidget *parent)
    : QWidget(parent)
{
    m_showGuardTimer = new QTimer(this);
    m_showGuardTimer->setSingleShot(true);
    connect(m_showGuardTimer, &QTimer::timeout, this, [this] { m_isShowing = false; });
    // Any active window of this application counts, so an open dialog is enough to answer yes.
    m_activationProbe = [this] { return isActiveWindow() || QApplication::activeWindow(); };

    // Loaded before the tray and the pages are built, as they take their colours and texts from
    // here.
    Theme::loadSettings();
    Tr::loadSettings();

    m_jsonPath = AppDataFolder::filePath(QStringLiteral("data.json"));
    m_model = new LauncherModel(m_jsonPath, this);
    const QStringList &categories = m_model->data().categories;
    if (!categories.isEmpty()) {
        const QString last = SettingsFile(Theme::settingsFilePath())
                                 .value(QStringLiteral("lastCategory"))
                                 .toString();
        // The remembered section is used only if it still exists: with "Work" stored and only
        // Default and Games left, the window starts on Default.
        m_model->setCurrentCategory(categories.contains(last) ? last : categories.first());
    }
    // Connected once for the model's lifetime. The handler reads m_homeView when it runs, so it
    // reaches the view of the latest rebuild and does nothing while there is none.
    connect(m_model, &LauncherModel::categoriesChanged, this, [this] {
        if (m_homeView)
            m_homeView->refreshCategories(-1, false);
    });
    connect(m_model, &LauncherModel::itemsChanged, this, [this] {
        if (m_homeView)
            m_homeView->refreshUI(-1, false);
    });
    connect(m_model, &LauncherModel::categoriesChanged, this, &MainWindow::onTourDataChanged);
    connect(m_model, &LauncherModel::itemsChanged, this, &MainWindow::onTourDataChanged);
    connect(m_model, &LauncherModel::saveFailed, this, &MainWindow::warnSaveFailed);

    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
    // winId() creates the native window, so the attribute and the flags are set first. The notice
    // is kept until the tray icon exists to show it.
    const QString hotkeyNotice
        = HotkeyManager::loadSettings(HotkeyManager::mainWindowSlot, winId());

    QFont font;
    font.setFamilies({QStringLiteral("Plus Jakarta Sans"), QStringLiteral("Inter"),
        QStringLiteral("Segoe UI"), QStringLiteral("sans-serif")});
    font.setStyleHint(QFont::SansSerif);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::PreferQuality));
    font.setPointSize(10);
    font.setWeight(QFont::Weight(600));
    // Set for the whole application before the tray menu and the pages are created.
    QApplication::setFont(font);

    setupTray(hotkeyNotice);

    m_hotkeyController
        = new GlobalHotkeyController(winId(), 1, &HotkeyManager::mainWindowSlot, this);
    // Relies on loadSettings having filled the slot above.
    m_hotkeyController->applyHotkey(HotkeyManager::mainWindowSlot.combo);
    connect(m_hotkeyController, &GlobalHotkeyController::hotkeyTriggered, this,
        &MainWindow::toggleVisibility);

    setFixedSize(WINDOW_WIDTH_GRID, WINDOW_HEIGHT_GRID);
    setStyleSheet(QStringLiteral("QWidget { font-family: %1; }").arg(FontTokens::Family));
    auto *layout = new QVBoxLayout(this);
    // The margin leaves transparent space around the container for its drop shadow.
    layout->setContentsMargins(SHADOW_MARGIN, SHADOW_MARGIN, SHADOW_MARGIN, SHADOW_MARGIN);
    setupUI();

    qApp->installEventFilter(this);
    AutoQuitBlocker::endStartupBlockLater(this);
}

MainWindow::~MainWindow()
{
    // The children go with the widget; the filter must not see their last events.
    qApp->removeEventFilter(this);
    // A running fade would report its end to a window half torn down.
    for (QAbstractAnimation *animation :
        {m_pageAnim.data(), qobject_cast<QAbstractAnimation *>(m_fadeAnim.data())}) {
        if (!animation)
            continue;
        animation->disconnect(this);
        // The animation may be a group whose parts have their own connections to this window, so
        // those are cut as well.
        const QList<QObject *> parts = animation->findChildren<QObject *>();
        for (QObject *part : parts)
            part->disconnect(this);
        // Deleted here because the base class frees child objects only after this class's members
        // are gone.
        delete animation;
    }
}

LauncherModel *MainWindow::model() const
{
    return m_model;
}

void MainWindow::setSpotlightHotkeyController(GlobalHotkeyController *controller)
{
    // The settings view asks for this through a getter, so a controller set after setupUI is still
    // found by later calls.
    m_spotlightHotkeyController = controller;
}

GlobalHotkeyController *MainWindow::spotlightHotkeyController() const
{
    return m_spotlightHotkeyController;
}

// The probe must be callable: toggleVisibility and changeEvent invoke it without checking for an
// empty function.
void MainWindow::setActivationProbe(std::function<bool()> probe)
{
    m_activationProbe = std::move(probe);
}

void MainWindow::setupTray(const QString &hotkeyNotice)
{
    m_trayIcon = new QSystemTrayIcon(
        IconHelper::getGlyphIcon(QChar(0xEF7A), 64, 48, Theme::colors().primary), this);
    m_trayMenu = new QMenu(this);
    m_trayShowAction = m_trayMenu->addAction(Tr::t(QStringLiteral("main.tray_show")));
    m_trayQuitAction = m_trayMenu->addAction(Tr::t(QStringLiteral("main.tray_exit")));
    connect(m_trayShowAction, &QAction::triggered, this, &MainWindow::showFromTray);
    connect(m_trayQuitAction, &QAction::triggered, this, &MainWindow::quitApplication);
    m_trayIcon->setContextMenu(m_trayMenu);
    m_trayIcon->show();
    // The message needs a visible tray icon, hence its place after show(). It asks for six
    // seconds.
    if (!hotkeyNotice.isEmpty())
        m_trayIcon->showMessage(
            QStringLiteral("Info Hotkey"), hotkeyNotice, QSystemTrayIcon::Warning, 6000);
    connect(m_trayIcon, &QSystemTrayIcon::activated, this,
        [this](QSystemTrayIcon::ActivationReason reason) { onTrayActivated(reason); });
}

void MainWindow::onTrayActivated(int reason)
{
    // Tray hosts here report a double click as a click followed by
    // DoubleClick: the click alone acts, or a double click would show the
    // window and hide it again.
    if (reason != QSystemTrayIcon::Trigger)
        return;
    toggleVisibility();
}

// Unlike toggleVisibility, this never hides: a window that is already up is brought to the front.
void MainWindow::showFromTray()
{
    if (isHiddenOrFading())
        show();
    else
        WindowActivation::bringToFront(this);
}

bool MainWindow::isHiddenOrFading() const
{
    // Reduced opacity is read as a fade-out, except during a page change. A window at 0.4 counts
    // as fading, but not while m_pageTransitioning is set.
    return isHidden() || (windowOpacity() < 1.0 && !m_pageTransitioning);
}

void MainWindow::toggleVisibility()
{
    // A window in its fade-out is still visible, so show() leaves the fade
    // running to its end.
    if (isHiddenOrFading())
        show();
    else if (!m_activationProbe())
        // Shown but never given the activation (a window manager may refuse it
        // at start-up): the user cannot see it, so the key brings it forward.
        WindowActivation::bringToFront(this, WindowActivation::lastHotkeyTime());
    else
        fadeOutAndHide();
}

void MainWindow::hideForOtherWindow()
{
    // A window already hidden or on its way out needs no second fade.
    if (isHidden() || m_isClosing)
        return;
    fadeOutAndHide();
}

// Builds the page tree, both at start-up and for a later rebuild. It needs the layout installed by
// the constructor and a live model; pointers into the old tree are invalid once it has run.
void MainWindow::setupUI()
{
    // Held until the function returns: deleting and creating widgets can shift the activation,
    // which must not make the window hide itself.
    const AutoQuitBlocker blocker;
    // A rebuild follows new data (an import, a reset): an order made for the
    // old list is dropped, never laid over the new one.
    if (m_homeView && m_homeView->isReorderMode())
        m_homeView->exitReorderMode(false);
    m_rebuildInProgress = true;
    applyWindowSize(false);

    // The pages are children of the container and go with it, so their pointers are cleared
    // together with it. On the first run the pointer is null and the delete does nothing.
    delete m_bgContainer;
    m_bgContainer = nullptr;
    m_mainStack = nullptr;
    m_homeView = nullptr;
    m_settingsView = nullptr;
    // The editor went with the old tree; a stale flag would leave the new
    // grid empty, since refreshes skip it while the editor is open.
    m_itemEditorOpen = false;
    m_actionsStepBeforeEditor = ActionsNone;
    m_focusBeforeEditor = nullptr;

    m_bgContainer = new QFrame(this);
    m_bgContainer->setObjectName(QStringLiteral("bgContainer"));
    m_bgContainer->setStyleSheet(QStringLiteral(
        "QFrame#bgContainer { background-color: %1; border: none; border-radius: %2px; }")
                                     .arg(Theme::shellBg())
                                     .arg(24));
    auto *shadow = new QGraphicsDropShadowEffect(m_bgContainer);
    shadow->setBlurRadius(35);
    shadow->setColor(QColor(0, 0, 0, Theme::isDarkMode() ? 150 : 40));
    shadow->setOffset(0, 10);
    m_bgContainer->setGraphicsEffect(shadow);
    layout()->addWidget(m_bgContainer);

    auto *bodyLayout = new QVBoxLayout(m_bgContainer);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    m_mainStack = new QStackedWidget(m_bgContainer);
    bodyLayout->addWidget(m_mainStack, 1);
    connect(m_mainStack, &QStackedWidget::currentChanged, this,
        [this](int index) { applyWindowSize(index == 1); });

    // Added first, which makes home page 0 and settings page 1. The size handler above,
    // goToPage(1) and the reset in showEvent rely on this order.
    auto *homePage = new QWidget(m_mainStack);
    auto *homeLayout = new QVBoxLayout(homePage);
    homeLayout->setContentsMargins(0, 0, 0, 0);
    homeLayout->setSpacing(0);
    m_mainStack->addWidget(homePage);
    m_settingsView = new SettingsView(m_model, this, m_mainStack);
    m_settingsView->setDataFilePath(m_jsonPath);
    // Path and getters are set before the view's setupUI() so that they are in place when it
    // builds.
    m_settingsView->setHotkeyControllerGetters(
        [this] { return hotkeyController(); }, [this] { return spotlightHotkeyController(); });
    m_settingsView->setupUI();
    m_mainStack->addWidget(m_settingsView);

    m_homeView = new HomeView(m_model, this, homePage);
    // These queries read the window's state at the time of each call. They are installed before
    // the first refresh at the end of this function.
    m_homeView->setItemEditorOpenQuery([this] { return m_itemEditorOpen; });
    m_homeView->setTourQueries([this] { return tourActive(); },
        [this](const QString &name) { return tourShowsCategory(name); },
        [this](const QString &id) { return tourShowsItem(id); });
    homeLayout->addWidget(m_homeView, 1);
    connectHomeView();
    connectSettingsView();
    connectTourHooks();

    const LauncherData &data = m_model->data();
    // New data may lack the section that was current. The stored default is tried next, then the
    // first section; value(0) gives an empty name for an empty list where first() would be
    // invalid.
    if (!data.categories.contains(m_model->currentCategory())) {
        if (!data.defaultCategory.isEmpty())
            m_model->setCurrentCategory(data.defaultCategory);
        else
            m_model->setCurrentCategory(data.categories.value(0));
    }
    m_homeView->refreshCategories(-1, false);
    activateWindow();
    m_rebuildInProgress = false;
}

// Runs once per rebuild on the new view; the connections of the previous view ended when it was
// deleted.
void MainWindow::connectHomeView()
{
    QListWidget *grid = m_homeView->m_listWidget;
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this, &MainWindow::showContextMenu);
    connect(grid, &QListWidget::itemDoubleClicked, this, &MainWindow::handleItemExecution);
    // The view itself is the context object, so the connection and its captured pointer end with
    // it.
    connect(grid, &QListWidget::itemSelectionChanged, m_homeView,
        [home = m_homeView] { home->updatePreviewPanel(home->m_listWidget->currentItem()); });

    connect(m_homeView, &HomeView::settingsRequested, this, [this] {
        // The page change is started before the focus moves into the settings page.
        goToPage(1);
        if (m_settingsView)
            m_settingsView->focusCategoryPane();
    });
    connect(m_homeView, &HomeView::itemEditorRequested, this, &MainWindow::openItemEditor);
    connect(m_homeView, &HomeView::itemEditorCloseRequested, this, &MainWindow::closeItemEditor);
    connect(m_homeView, &HomeView::itemActionsPanelCloseRequested, this,
        &MainWindow::closeItemActionsPanel);
    connect(m_homeView, &HomeView::itemExecutionRequested, this, &MainWindow::handleItemExecution);
    connect(m_homeView, &HomeView::fadeOutAndHideRequested, this, &MainWindow::fadeOutAndHide);
    connectHomeViewMenus();
}

void MainWindow::connectSettingsView()
{
    connect(m_settingsView, &SettingsView::goToPageRequested, this, &MainWindow::goToPage);
    // Sent by the back action shortly after the swap starts, so the pills
    // refresh as the home page fades in, not when it ends.
    connect(m_settingsView, &SettingsView::refreshCategoriesRequested, this, [this] {
        if (!m_homeView)
            return;
        m_homeView->refreshCategories(-1, false);
        focusSectionStrip();
    });
    connect(m_settingsView, &SettingsView::rebuildUIPreservingFocusRequested, this,
        &MainWindow::rebuildUIPreservingFocus);
    connect(m_settingsView, &SettingsView::startInteractiveTourRequested, this,
        &MainWindow::startInteractiveTour);
}

QSize MainWindow::windowSizeFor(bool settingsPage) const
{
    return settingsPage ? QSize(WINDOW_WIDTH_SETTINGS, WINDOW_HEIGHT_SETTINGS)
                        : QSize(WINDOW_WIDTH_GRID, WINDOW_HEIGHT_GRID);
}

void MainWindow::applyWindowSize(bool settingsPage)
{
    // Resizing keeps the top left corner, so the window is centred again afterwards.
    setFixedSize(windowSizeFor(settingsPage));
    centerOnScreen();
}

// Centres the window but shifts it down by a twentieth of the area's height. In an area of 1920 by
// 1040 at the origin, a window of 800 by 600 lands at x 560 and y 220 + 52 = 272.
QRect MainWindow::centeredRectIn(const QRect &available, const QSize &size)
{
    if (available.isEmpty())
        return {};
    const int x = available.x() + (available.width() - size.width()) / 2;
    int y = available.y() + (available.height() - size.height()) / 2 + available.height() / 20;
    // First the bottom edge is kept inside the area, then the top; the top wins when the window is
    // too tall. For a height of 1100 in 1040, y goes from 22 to -60 and ends at 0.
    y = std::min(y, available.y() + available.height() - size.height());
    y = std::max(y, available.y());
    return {QPoint(x, y), size};
}

QRect MainWindow::centeredRectFor(const QSize &size) const
{
    // Uses the primary screen's area without panels and taskbars. Without a screen the result is
    // empty and centerOnScreen leaves the window in place.
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? centeredRectIn(screen->availableGeometry(), size) : QRect();
}

void MainWindow::centerOnScreen()
{
    const QRect rect = centeredRectFor(size());
    if (!rect.isEmpty())
        move(rect.topLeft());
}

// Cancels a running fade, restores full visibility and brings the window back to a fresh home
// page: search cleared, editor and action panel closed, focus on the section strip.
void MainWindow::showEvent(QShowEvent *event)
{
    const AutoQuitBlocker blocker;
    // Raised before the activation changes that showing causes, so that changeEvent does not hide
    // the window again. Starting the timer anew extends the guard when shows follow quickly.
    m_isShowing = true;
    m_showGuardTimer->start(ShowGuardMs);
    QWidget::showEvent(event);
    centerOnScreen();

    if (m_fadeAnim) {
        // Stopping before the end emits no finished(), so the hide() tied to it does not run. The
        // animation deletes itself, having been started with DeleteWhenStopped.
        m_fadeAnim->stop();
        m_fadeAnim = nullptr;
    }
    // This is where the flag is taken back, even after a completed fade; left set, it would make
    // every later fadeOutAndHide return at once. The opacity likewise is still 0 after a completed
    // fade.
    m_isClosing = false;
    setWindowOpacity(1.0);
    raise();
    activateWindow();
    // The native window is mapped only after this handler; the activation
    // request must reach the window manager after the map.
    const quint32 stamp = WindowActivation::lastHotkeyTime();
    // The time stamp is captured now because another key press could change it before the call
    // runs. The check skips a window hidden or fading by then.
    QTimer::singleShot(0, this, [this, stamp] {
        if (isVisible() && !m_isClosing)
            WindowActivation::bringToFront(this, stamp);
    });

    if (m_mainStack)
        m_mainStack->setCurrentIndex(0);
    if (m_settingsView)
        m_settingsView->resetToTop();
    if (actionsStep() != ActionsNone)
        closeItemActionsPanel();
    if (m_homeView && m_homeView->m_searchInput)
        m_homeView->m_searchInput->clear();
    if (m_itemEditorOpen)
        closeItemEditor(-1);

    if (m_homeView && m_homeView->m_catScroll) {
        // With no current section the first one stands in, so the strip has something selected
        // when the window appears.
        QString current = m_model->currentCategory();
        if (current.isEmpty() && !m_model->data().categories.isEmpty())
            current = m_model->data().categories.first();
        if (!current.isEmpty())
            m_model->setCurrentCategory(current);
        m_homeView->refreshCategories(-1, false);
        m_homeView->m_catScroll->setFocus();
    }
    if (tourActive())
        QTimer::singleShot(0, this, [this] { setTourOverlayVisible(true); });
    if (!m_onboardingChecked) {
        // Set before the dialog is scheduled, so the check happens once per window and a second
        // show cannot start it again. The zero timer lets this handler finish first.
        m_onboardingChecked = true;
        if (!OnboardingDialog::hasSeenOnboarding())
            QTimer::singleShot(0, this, &MainWindow::runOnboarding);
    }

    Q_EMIT becameVisible();
}

void MainWindow::fadeOutAndHide()
{
    // One fade at a time: further requests during it are ignored.
    if (m_isClosing)
        return;
    if (m_pageAnim)
        m_pageAnim->stop();
    // Saved on hiding as well as on quitting, so the choice is kept even if the program ends
    // without quitApplication.
    saveLastCategory();
    // Hiding ends reorder mode with true, whereas a rebuild passes false to drop the order.
    if (m_homeView && m_homeView->isReorderMode())
        m_homeView->exitReorderMode(true);

    m_isClosing = true;
    auto *animation = new QPropertyAnimation(this, "windowOpacity", this);
    animation->setDuration(FadeOutMs);
    // Starts from the present opacity, so a window that is already partly transparent does not
    // flash back to full.
    animation->setStartValue(windowOpacity());
    animation->setEndValue(0.0);
    animation->setEasingCurve(QEasingCurve::Linear);
    // The pointer is dropped because the animation is about to delete itself. m_isClosing stays
    // set while the window is hidden, until showEvent clears it.
    connect(animation, &QPropertyAnimation::finished, this, [this] {
        m_fadeAnim = nullptr;
        hide();
    });
    m_fadeAnim = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Hides the window when the application loses the activation. While m_isShowing is set, the window
// may not have received its activation yet, so an inactive state is not taken as a switch away.
void MainWindow::changeEvent(QEvent *event)
{
    // Only a switch to another application hides: activation moving to a
    // dialog or the quick-search window keeps the window.
    if (event->type() == QEvent::ActivationChange && isVisible() && !m_activationProbe()
        && !g_blockAutoQuit && !m_isShowing)
        fadeOutAndHide();
    QWidget::changeEvent(event);
}

void MainWindow::quitApplication()
{
    saveLastCategory();
    QApplication::quit();
}

void MainWindow::saveLastCategory()
{
    // Without a current section nothing is written, and the name stored earlier remains.
    const QString current = m_model ? m_model->currentCategory() : QString();
    if (current.isEmpty())
        return;
    SettingsFile settings(Theme::settingsFilePath());
    settings.setValue(QStringLiteral("lastCategory"), current);
    // Written out at once, as the program may be about to quit.
    settings.sync();
}

void MainWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        // Keeps the cursor's offset inside the frame so the window does not jump to the cursor.
        // Pressing at (500, 300) with the frame at (420, 260) stores (80, 40); moving to (510,
        // 320) puts the window at (430, 280).
        m_dragPosition = event->globalPosition().toPoint() - frameGeometry().topLeft();
        event->accept();
    }
    QWidget::mousePressEvent(event);
}

void MainWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging) {
        move(event->globalPosition().toPoint() - m_dragPosition);
        event->accept();
    }
    QWidget::mouseMoveEvent(event);
}

void MainWindow::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing another button does not end a drag held with the left one.
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

// The overlay's existence is the only sign of a running tour; there is no separate flag to keep in
// step.
bool MainWindow::tourActive() const
{
    return m_tourOverlay != nullptr;
}

// During a tour, sections in the known set are held back and others are shown. With "Work" known,
// "Work" gives false and "New" gives true; without a tour both give true.
bool MainWindow::tourShowsCategory(const QString &name) const
{
    return !tourActive() || !m_tourKnownCats.contains(name);
}

// The same rule for items, matched by identifier and not by name, so two items with one name are
// told apart.
bool MainWindow::tourShowsItem(const QString &id) const
{
    return !tourActive() || !m_tourKnownItems.contains(id);
}
