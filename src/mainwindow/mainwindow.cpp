#include "mainwindow/mainwindow.h"

#include "platform/appdatafolder.h"
#include "widgets/autoquitblocker.h"
#include "core/hotkeymanager.h"
#include "theme/iconhelper.h"
#include "i18n/localization.h"
#include "model/launchermodel.h"
#include "theme/theme.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QMenu>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QScreen>
#include <QSettings>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>

MainWindow::MainWindow(QWidget *parent)
    : QWidget(parent)
{
    m_showGuardTimer = new QTimer(this);
    m_showGuardTimer->setSingleShot(true);
    connect(m_showGuardTimer, &QTimer::timeout, this, [this] { m_isShowing = false; });

    Theme::loadSettings();
    Tr::loadSettings();

    m_jsonPath = AppDataFolder::filePath(QStringLiteral("data.json"));
    m_model = new LauncherModel(m_jsonPath, this);
    const QStringList &categories = m_model->data().categories;
    if (!categories.isEmpty()) {
        const QString last = QSettings(Theme::settingsFilePath(), QSettings::IniFormat)
                                 .value(QStringLiteral("lastCategory"))
                                 .toString();
        m_model->setCurrentCategory(categories.contains(last) ? last : categories.first());
    }
    connect(m_model, &LauncherModel::categoriesChanged, this, &MainWindow::onCategoriesChanged);
    connect(m_model, &LauncherModel::itemsChanged, this, &MainWindow::onItemsChanged);

    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
    const QString hotkeyNotice = HotkeyManager::loadSettings(HotkeyManager::mainWindowSlot, winId());

    QFont font;
    font.setFamilies({QStringLiteral("Plus Jakarta Sans"), QStringLiteral("Inter"),
                      QStringLiteral("Segoe UI"), QStringLiteral("sans-serif")});
    font.setStyleHint(QFont::SansSerif);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::PreferQuality));
    font.setPointSize(10);
    font.setWeight(QFont::Weight(600));
    QApplication::setFont(font);

    setupTray(hotkeyNotice);

    m_hotkeyController
        = new GlobalHotkeyController(winId(), 1, &HotkeyManager::mainWindowSlot, this);
    m_hotkeyController->applyHotkey(HotkeyManager::mainWindowSlot.combo);
    connect(m_hotkeyController, &GlobalHotkeyController::hotkeyTriggered, this,
            &MainWindow::toggleVisibility);

    setFixedSize(WINDOW_WIDTH_GRID, WINDOW_HEIGHT_GRID);
    setStyleSheet(QStringLiteral("QWidget { font-family: %1; }").arg(FontTokens::Family));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(SHADOW_MARGIN, SHADOW_MARGIN, SHADOW_MARGIN, SHADOW_MARGIN);
    setupUI();

    AutoQuitBlocker::endStartupBlockLater(this);
}

MainWindow::~MainWindow() = default;

LauncherModel *MainWindow::model() const
{
    return m_model;
}

void MainWindow::setSpotlightHotkeyController(GlobalHotkeyController *controller)
{
    m_spotlightHotkeyController = controller;
}

GlobalHotkeyController *MainWindow::spotlightHotkeyController() const
{
    return m_spotlightHotkeyController;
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
    connect(m_trayIcon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // Tray hosts here report a single click, and a double click
                // as that click followed by DoubleClick: the click alone acts,
                // or a double click would show the window and hide it again.
                if (reason != QSystemTrayIcon::Trigger)
                    return;
                if (isHiddenOrFading())
                    show();
                else
                    fadeOutAndHide();
            });
    m_trayIcon->show();
    if (!hotkeyNotice.isEmpty())
        m_trayIcon->showMessage(QStringLiteral("Info Hotkey"), hotkeyNotice,
                                QSystemTrayIcon::Warning, 6000);
}

void MainWindow::onCategoriesChanged()
{
    // The home view's section strip and grid follow the model from here.
}

void MainWindow::onItemsChanged(const QString &)
{
    // The home view's grid follows the model from here.
}

void MainWindow::setupUI()
{
    const AutoQuitBlocker blocker;
    delete m_bgContainer;
    m_bgContainer = new QFrame(this);
    m_bgContainer->setObjectName(QStringLiteral("bgContainer"));
    m_bgContainer->setStyleSheet(
        QStringLiteral(
            "QFrame#bgContainer { background-color: %1; border: none; border-radius: %2px; }")
            .arg(Theme::shellBg())
            .arg(24));
    auto *shadow = new QGraphicsDropShadowEffect(m_bgContainer);
    shadow->setBlurRadius(35);
    shadow->setColor(QColor(0, 0, 0, Theme::isDarkMode() ? 150 : 40));
    shadow->setOffset(0, 10);
    m_bgContainer->setGraphicsEffect(shadow);
    layout()->addWidget(m_bgContainer);
}

void MainWindow::showFromTray()
{
    if (isHiddenOrFading()) {
        show();
    } else {
        activateWindow();
        raise();
    }
}

bool MainWindow::isHiddenOrFading() const
{
    return isHidden() || windowOpacity() < 1.0;
}

void MainWindow::hideForOtherWindow()
{
    if (isHidden() || m_isClosing)
        return;
    fadeOutAndHide();
}

void MainWindow::rebuildUIPreservingFocus()
{
    setupUI();
}

void MainWindow::toggleVisibility()
{
    if (isHiddenOrFading())
        show();
    else
        fadeOutAndHide();
}

void MainWindow::fadeOutAndHide()
{
    if (m_isClosing)
        return;
    saveLastCategory();
    m_isClosing = true;
    auto *animation = new QPropertyAnimation(this, "windowOpacity", this);
    animation->setDuration(FadeOutMs);
    animation->setStartValue(windowOpacity());
    animation->setEndValue(0.0);
    connect(animation, &QPropertyAnimation::finished, this, [this] {
        m_fadeAnim = nullptr;
        hide();
    });
    m_fadeAnim = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void MainWindow::quitApplication()
{
    saveLastCategory();
    QApplication::quit();
}

void MainWindow::saveLastCategory()
{
    const QString current = m_model ? m_model->currentCategory() : QString();
    if (current.isEmpty())
        return;
    QSettings settings(Theme::settingsFilePath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("lastCategory"), current);
    settings.sync();
}

void MainWindow::centerOnScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const int x = area.x() + (area.width() - width()) / 2;
    int y = area.y() + (area.height() - height()) / 2 + area.height() / 20;
    y = std::max(std::min(y, area.y() + area.height() - height()), area.y());
    move(x, y);
}

void MainWindow::showEvent(QShowEvent *event)
{
    const AutoQuitBlocker blocker;
    m_isShowing = true;
    m_showGuardTimer->start(ShowGuardMs);
    QWidget::showEvent(event);
    centerOnScreen();
    if (m_fadeAnim) {
        m_fadeAnim->stop();
        m_fadeAnim = nullptr;
    }
    m_isClosing = false;
    setWindowOpacity(1.0);
    raise();
    activateWindow();
    Q_EMIT becameVisible();
}

void MainWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()
        && !QApplication::activeWindow() && !g_blockAutoQuit && !m_isShowing && isVisible())
        fadeOutAndHide();
    QWidget::changeEvent(event);
}

void MainWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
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
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}
