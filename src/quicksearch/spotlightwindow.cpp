/*
 * Builds a frameless search window, sizes it to its content, and shows or fades it out on a global
 * hotkey. Each show first resets colours, scopes, heights and text, and only then fixes the anchor
 * position from which later resizes start. applyResultsLayout() derives the window height from the
 * search strip, its chips and the results panel, and does nothing while these heights stay the
 * same. Flags for showing, closing and a valid anchor keep deactivation, fading and resizing from
 * getting in each other's way.
 */
#include "quicksearch/spotlightwindow.h"

#include "core/globalhotkeycontroller.h"
#include "core/hotkeymanager.h"
#include "i18n/localization.h"
#include "model/launchermodel.h"
#include "platform/windowactivation.h"
#include "quicksearch/appindex.h"
#include "quicksearch/fileindex.h"
#include "quicksearch/ghostlineedit.h"
#include "quicksearch/spotlightresultdelegate.h"
#include "theme/theme.h"
#include "widgets/autoquitblocker.h"
#include "widgets/flowlayout.h"
#include "widgets/glyphbutton.h"
#include "widgets/glyphlabel.h"
#include "widgets/pillstyle.h"

#include <QApplication>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace {

constexpr uint FilterGlyph = 0xE145;
constexpr uint SearchGlyph = 0xEF7A;
constexpr uint SettingsGlyph = 0xE8B8;
constexpr int SearchGlyphPx = 16;
constexpr int SettingsGlyphPx = 20;
constexpr int SearchIconSize = 20;
constexpr int FilterBtnHeight = 28;
constexpr int BoxSpacing = 8;
constexpr int BoxMarginRight = 6;
constexpr int ShadowBlur = 35;
constexpr int ShadowOffsetY = 10;
// Alpha runs from 0 to 255, so the black shadow is about 59 percent opaque in dark mode and 16
// percent in light mode; a faint one would hardly show on a dark background.
constexpr int ShadowAlphaDark = 150;
constexpr int ShadowAlphaLight = 40;

// Each arg() fills every place that has its number, so two radii cover four corners: a bottom of 0
// gives a strip that is round above and square below.
QString radii(const QString &bg, int top, int bottom)
{
    return QStringLiteral("background-color: %1; border: none; border-top-left-radius: %2px; "
                          "border-top-right-radius: %2px; border-bottom-left-radius: %3px; "
                          "border-bottom-right-radius: %3px;")
        .arg(bg)
        .arg(top)
        .arg(bottom);
}

// A style sheet set on a frame polishes every widget below it again, every
// chip included, even when the text is the same.
void setSheet(QWidget *widget, const QString &sheet)
{
    if (widget->styleSheet() != sheet)
        widget->setStyleSheet(sheet);
}

} // namespace

SpotlightWindow::SpotlightWindow(LauncherModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
    // Lets the margin around the shell stay see-through, so that only the shadow is drawn there.
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(QStringLiteral("QWidget { font-family: %1; }").arg(FontTokens::Family));
    // Ends the short time after a show in which changeEvent() ignores a lost activation.
    m_showGuardTimer = new QTimer(this);
    m_showGuardTimer->setObjectName(QStringLiteral("spotlightShowGuard"));
    m_showGuardTimer->setSingleShot(true);
    connect(m_showGuardTimer, &QTimer::timeout, this, [this] { m_isShowing = false; });

    buildWidgetTree();

    // Needs the widgets from buildWidgetTree(), so it cannot move above that call.
    applyResultsLayout(0);
    resize(WINDOW_WIDTH, emptyStateHeight());

    connect(m_searchInput, &QLineEdit::textChanged, this,
        [this](const QString &text) { rebuildResults(text, m_scopeKeys); });
    // The filter sees key presses before the line edit does, which lets arrows and Enter act on
    // the result list while the caret stays in the field.
    m_searchInput->installEventFilter(this);
    connect(m_resultsList, &QListWidget::itemDoubleClicked, this, &SpotlightWindow::launchItem);

    // winId() creates the native window at once, so the hotkey has a handle to register with long
    // before the first show.
    m_hotkeyController
        = new GlobalHotkeyController(winId(), HotkeyId, &HotkeyManager::spotlightSlot, this);
    // The quick-search window falls back to its default silently.
    HotkeyManager::loadSettings(HotkeyManager::spotlightSlot, winId());
    m_hotkeyController->applyHotkey(HotkeyManager::spotlightSlot.combo);
    connect(m_hotkeyController, &GlobalHotkeyController::hotkeyTriggered, this,
        &SpotlightWindow::toggleVisibility);

    // Every show starts from the default scopes; the chips built for them
    // now are kept for the first show.
    m_scopeKeys = defaultScopeKeys();
    applyThemeColors();
    moveToShowPosition();

    // Reading the applications and starting the scan would delay the first
    // paint of the main window.
    QTimer::singleShot(0, this, [] {
        AppIndex::build();
        FileIndex::build();
    });
    // The callback may outlive the window, and the QPointer turns null when the window is
    // destroyed. A hidden window needs no refresh, because the next show clears its results.
    FileIndex::setOnReady([window = QPointer<SpotlightWindow>(this)] {
        if (window && window->isVisible())
            window->refreshResultsKeepingSelection();
    });
}

SpotlightWindow::~SpotlightWindow() = default;

void SpotlightWindow::buildWidgetTree()
{
    auto *root = new QVBoxLayout(this);
    // The margin makes room for the shadow inside the window, so the window is larger than what
    // the user sees. The position and height calculations below account for it.
    root->setContentsMargins(SHADOW_MARGIN, SHADOW_MARGIN, SHADOW_MARGIN, SHADOW_MARGIN);
    root->setSpacing(0);

    // The shadow sits on an empty frame beside the shell, because a graphics effect on the shell
    // itself would render all its children through an offscreen picture. The frame is in no
    // layout; syncShadowLayers() keeps it behind the shell.
    m_shadowLayer = new QFrame(this);
    m_shadowLayer->setObjectName(QStringLiteral("spotlightShadowLayer"));
    m_shadowLayer->setFrameShape(QFrame::NoFrame);
    m_shadowLayer->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_dropShadow = new QGraphicsDropShadowEffect(m_shadowLayer);
    m_dropShadow->setBlurRadius(ShadowBlur);
    m_dropShadow->setOffset(0, ShadowOffsetY);
    m_shadowLayer->setGraphicsEffect(m_dropShadow);

    m_shell = new QFrame(this);
    m_shell->setObjectName(QStringLiteral("spotlightShell"));
    m_shell->setFrameShape(QFrame::NoFrame);
    m_shell->raise();
    // Top alignment keeps the shell at its own height instead of stretching it over the window.
    root->addWidget(m_shell, 0, Qt::AlignTop);
    auto *shellLayout = new QVBoxLayout(m_shell);
    shellLayout->setContentsMargins(0, 0, 0, 0);
    shellLayout->setSpacing(SEAM_GAP);

    m_searchPill = new QFrame(m_shell);
    m_searchPill->setObjectName(QStringLiteral("spotlightSearchPill"));
    m_searchPill->setFrameShape(QFrame::NoFrame);
    shellLayout->addWidget(m_searchPill);
    auto *pillLayout = new QVBoxLayout(m_searchPill);
    pillLayout->setContentsMargins(STRIP_PAD, STRIP_PAD, STRIP_PAD, STRIP_PAD);
    pillLayout->setSpacing(STRIP_PAD);

    m_searchBox = new QFrame(m_searchPill);
    m_searchBox->setObjectName(QStringLiteral("spotlightSearchBox"));
    m_searchBox->setFrameShape(QFrame::NoFrame);
    m_searchBox->setFixedHeight(SEARCH_BOX_HEIGHT);
    pillLayout->addWidget(m_searchBox);
    auto *boxLayout = new QHBoxLayout(m_searchBox);
    boxLayout->setContentsMargins(PILL_INSET, 0, BoxMarginRight, 0);
    boxLayout->setSpacing(BoxSpacing);

    m_addFilterBtn = new GlyphButton(m_searchBox);
    m_addFilterBtn->setObjectName(QStringLiteral("spotlightFilterButton"));
    m_addFilterBtn->setFixedHeight(FilterBtnHeight);
    m_addFilterBtn->setCursor(Qt::PointingHandCursor);
    // The buttons and the result list refuse focus, so that typing goes on in the search field
    // after a click.
    m_addFilterBtn->setFocusPolicy(Qt::NoFocus);
    connect(m_addFilterBtn, &QPushButton::clicked, this, &SpotlightWindow::showFilterMenu);
    boxLayout->addWidget(m_addFilterBtn, 0, Qt::AlignVCenter);

    m_searchInput = new GhostLineEdit(m_searchBox);
    m_searchInput->setObjectName(QStringLiteral("spotlightSearchInput"));
    m_searchInput->setFrame(false);
    boxLayout->addWidget(m_searchInput, 1, Qt::AlignVCenter);

    m_searchIconLbl = new GlyphLabel(m_searchBox);
    m_searchIconLbl->setFixedSize(SearchIconSize, SearchIconSize);
    boxLayout->addWidget(m_searchIconLbl, 0, Qt::AlignVCenter);

    m_settingsBtn = new GlyphButton(m_searchBox);
    m_settingsBtn->setObjectName(QStringLiteral("spotlightSettingsButton"));
    m_settingsBtn->setFixedSize(SETTINGS_BTN_SIZE, SETTINGS_BTN_SIZE);
    m_settingsBtn->setCursor(Qt::PointingHandCursor);
    m_settingsBtn->setFocusPolicy(Qt::NoFocus);
    connect(m_settingsBtn, &QPushButton::clicked, this, &SpotlightWindow::showSettingsDialog);
    boxLayout->addWidget(m_settingsBtn, 0, Qt::AlignVCenter);

    // The chip row scrolls inside a bounded area, so that a long folder list
    // keeps the window's height.
    m_chipScroll = new QScrollArea(m_searchPill);
    m_chipScroll->setObjectName(QStringLiteral("spotlightChipScroll"));
    m_chipScroll->setFrameShape(QFrame::NoFrame);
    m_chipScroll->setFocusPolicy(Qt::NoFocus);
    m_chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The row takes the width of the viewport, so chips wrap to new lines and scroll only
    // vertically.
    m_chipScroll->setWidgetResizable(true);
    m_chipScroll->setStyleSheet(QStringLiteral(
        "QScrollArea#spotlightChipScroll { background: transparent; border: none; }"));
    m_chipScroll->viewport()->setAutoFillBackground(false);
    m_chipScroll->hide();
    pillLayout->addWidget(m_chipScroll);

    // Created without a parent, because setWidget() below takes ownership of it.
    m_chipRow = new QWidget;
    m_chipRow->setObjectName(QStringLiteral("spotlightChipRow"));
    m_chipLayout = new FlowLayout(m_chipRow, ChipSpacing, ChipSpacing);
    m_chipLayout->setContentsMargins(PILL_INSET, 0, PILL_INSET, 0);
    m_chipScroll->setWidget(m_chipRow);
    // Must follow setWidget(), which turns the automatic background on.
    m_chipRow->setAutoFillBackground(false);
    m_chipRow->hide();

    m_resultsPanel = new QFrame(m_shell);
    m_resultsPanel->setObjectName(QStringLiteral("spotlightResultsPanel"));
    m_resultsPanel->setFrameShape(QFrame::NoFrame);
    m_resultsPanel->hide();
    shellLayout->addWidget(m_resultsPanel);
    auto *panelLayout = new QVBoxLayout(m_resultsPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);

    m_resultsList = new QListWidget(m_resultsPanel);
    m_resultsList->setObjectName(QStringLiteral("spotlightResultsList"));
    m_resultsList->setFrameShape(QFrame::NoFrame);
    m_resultsList->setFocusPolicy(Qt::NoFocus);
    m_resultsList->setSelectionMode(QAbstractItemView::SingleSelection);
    // Headers and result rows differ in height, so scrolling by whole items would move in uneven
    // jumps.
    m_resultsList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_resultsList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_resultsList->setMouseTracking(true);
    m_resultsList->setStyleSheet(
        QStringLiteral("QListWidget { background: transparent; border: none; outline: 0; "
                       "padding: %1px %2px %3px %2px; }QListWidget::item { border: none; }")
            .arg(RESULTS_PAD_TOP)
            .arg(RESULTS_PAD_SIDE)
            .arg(RESULTS_PAD_BOTTOM));
    // setItemDelegate() does not take ownership; the parent deletes the delegate.
    m_rowDelegate = new SpotlightResultDelegate(m_resultsList);
    m_rowDelegate->setFirstRowTopRadius(GroupEdgeRadius);
    m_rowDelegate->setLastRowBottomRadius(GroupEdgeRadius);
    m_resultsList->setItemDelegate(m_rowDelegate);
    panelLayout->addWidget(m_resultsList);
}

GlobalHotkeyController *SpotlightWindow::hotkeyController() const
{
    return m_hotkeyController;
}

// Heights

int SpotlightWindow::chipRowHeight() const
{
    // Without chips the layout's own height does not count, and searchStripHeight() falls back to
    // the plain pill.
    if (!m_chipRow || !m_chipLayout || m_chips.isEmpty())
        return 0;
    // Uses the fixed row width instead of the current one, which may be out of date while the row
    // is hidden or not yet laid out.
    return m_chipLayout->heightForWidth(ChipRowWidth);
}

int SpotlightWindow::chipAreaHeight() const
{
    // What exceeds the limit is reached by scrolling.
    return std::min(chipRowHeight(), ChipAreaMaxHeight);
}

int SpotlightWindow::searchStripHeight() const
{
    const int chips = chipAreaHeight();
    if (chips < 1)
        return PILL_HEIGHT;
    // The three pads are the top margin, the spacing and the bottom margin of the pill's layout in
    // buildWidgetTree(). Both places must change together, or the strip cuts its content or leaves
    // a gap.
    return chips + STRIP_PAD + SEARCH_BOX_HEIGHT + STRIP_PAD + STRIP_PAD;
}

int SpotlightWindow::panelHeightFor(int rowCount)
{
    if (rowCount < 1)
        return 0;
    // One row gets the same height as fifty, so the window does not jump while results change
    // during typing.
    return VISIBLE_ROWS * SpotlightResultDelegate::RowHeight + RESULTS_PAD_TOP + RESULTS_PAD_BOTTOM;
}

int SpotlightWindow::windowHeightFor(int stripH, int panelH)
{
    // The shadow margin counts twice, above and below the content.
    return stripH + 2 * SHADOW_MARGIN + std::max(0, panelH);
}

int SpotlightWindow::emptyStateHeight() const
{
    return windowHeightFor(searchStripHeight(), 0);
}

int SpotlightWindow::anchoredY(int windowHeight) const
{
    int y = m_anchorPos.y();
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return y;
    const QRect area = screen->availableGeometry();
    // Only the visible part has to fit; the lower shadow margin may leave the screen.
    // QRect::bottom() is the last row inside, hence the + 1. With a margin of 20, a window 500
    // high at y 700 on an area ending at 1080 overflows by 100 and moves to 600.
    const int overflow = (y + windowHeight - SHADOW_MARGIN) - (area.bottom() + 1);
    if (overflow > 0)
        y -= overflow;
    // Applied last, so for a window taller than the screen the search field at the top stays
    // reachable and the lower end is cut.
    return std::max(y, area.top() - SHADOW_MARGIN);
}

void SpotlightWindow::applyResultsLayout(int rowCount)
{
    if (!m_shell || !m_resultsPanel || !m_searchPill)
        return;
    const int panelH = panelHeightFor(rowCount);
    const int stripH = searchStripHeight();
    // This runs after each chip refresh, mostly with nothing new. prepareShow() sets both stored
    // heights to -1, which no computed height equals, to force a full pass.
    if (panelH == m_panelHeight && stripH == m_stripHeight)
        return;
    m_panelHeight = panelH;
    m_stripHeight = stripH;
    // Must be set before applySearchStripStyle(), which chooses the bottom corners by it.
    m_resultsShown = panelH > 0;
    applySearchStripStyle();
    if (panelH != 0)
        m_resultsPanel->setFixedHeight(panelH);
    m_resultsPanel->setVisible(panelH > 0);
    const int chips = chipAreaHeight();
    if (chips != 0)
        m_chipScroll->setFixedHeight(chips);
    m_searchPill->setFixedHeight(stripH);
    m_shell->setFixedHeight(panelH + stripH);
    // Activating the layouts now, the inner one before the outer one, gives the shell its new
    // geometry at once. Otherwise that would wait for a later event, and the shadow below would
    // copy the old size.
    m_shell->layout()->invalidate();
    m_shell->layout()->activate();
    layout()->invalidate();
    layout()->activate();
    const int height = windowHeightFor(stripH, panelH);
    // After the first mapping the native window may still believe the
    // window manager's frame-relative position; a resize would then send
    // the window to the corner of the screen.
    if (QWindow *native = windowHandle(); native && isVisible() && native->position() != pos())
        native->setPosition(pos());
    setFixedHeight(height);
    // Starts from the anchor and not from the current position, so a window pushed up to fit a
    // tall panel comes back down when the panel closes. Without a valid anchor only the height
    // changes.
    if (m_anchorValid)
        setGeometry(m_anchorPos.x(), anchoredY(height), WINDOW_WIDTH, height);
    syncShadowLayers();
    update();
}

void SpotlightWindow::syncShadowLayers()
{
    if (!m_shadowLayer || !m_shell)
        return;
    // Both frames are children of the window, so the geometry can be copied without mapping.
    m_shadowLayer->setGeometry(m_shell->geometry());
    m_shadowLayer->lower();
}

void SpotlightWindow::alignDialogToSearchBar(QWidget *dlg)
{
    if (!dlg)
        return;
    // A dialog that was never shown has no final size yet, and the calculations below need it.
    dlg->adjustSize();
    const int inset = dlg->layout() ? dlg->layout()->contentsMargins().top() : 0;
    int x = geometry().center().x() - dlg->width() / 2;
    // Takes the dialog's top layout margin as an invisible border around its box, so the box
    // starts level with the search bar and the border may leave the screen.
    int y = geometry().top() + SHADOW_MARGIN - inset;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        const int overflow = (y + dlg->height() - inset) - (area.bottom() + 1);
        if (overflow > 0)
            y -= overflow;
        // Checked after the bottom edge, so the top wins when the dialog is too tall for the
        // screen.
        if (y + inset < area.top())
            y = area.top() - inset;
        // On an area 1920 wide from 0, with an inset of 20 and a dialog 480 wide, x may run from
        // -20 to 1460. The lower limit is applied last, so a dialog that is too wide keeps its
        // left edge on screen.
        const int maxX = area.right() + 1 + inset - dlg->width();
        const int minX = area.left() - inset;
        x = std::max(std::min(x, maxX), minX);
    }
    dlg->move(x, y);
}

// Styles

void SpotlightWindow::applySearchStripStyle()
{
    if (!m_searchPill || !m_searchBox || !m_resultsPanel)
        return;
    // Square bottom corners while the panel hangs below. A sheet set anew
    // would polish every chip in the strip again, on the first letter typed;
    // a property change restyles the strip alone.
    setSheet(m_searchPill,
        QStringLiteral("QFrame#spotlightSearchPill {")
            + radii(Theme::shellBg(), StripRadius, StripRadius)
            + QStringLiteral("}QFrame#spotlightSearchPill[resultsShown=\"true\"] {")
            + radii(Theme::shellBg(), StripRadius, 0) + QStringLiteral("}"));
    // Qt does not look at property selectors again when a property changes, so the strip is
    // unpolished and polished by hand. A property never set reads as false, which matches the
    // first rule of the sheet.
    if (m_searchPill->property("resultsShown").toBool() != m_resultsShown) {
        m_searchPill->setProperty("resultsShown", m_resultsShown);
        m_searchPill->style()->unpolish(m_searchPill);
        m_searchPill->style()->polish(m_searchPill);
        m_searchPill->update();
    }
    setSheet(m_resultsPanel,
        QStringLiteral("QFrame#spotlightResultsPanel {") + radii(Theme::panelBg(), 0, StripRadius)
            + QStringLiteral("}"));
    setSheet(m_searchBox,
        QStringLiteral("QFrame#spotlightSearchBox { background-color: %1; border: none; "
                       "border-radius: %2px; }")
            .arg(Theme::boxBg())
            .arg(BoxRadius));
}

void SpotlightWindow::applyThemeColors()
{
    const ColorTokens c = Theme::colors();
    m_dropShadow->setColor(
        QColor(0, 0, 0, Theme::isDarkMode() ? ShadowAlphaDark : ShadowAlphaLight));
    setSheet(m_shell,
        QStringLiteral("QFrame#spotlightShell { background: transparent; border: none; }"));
    m_shadowLayer->setStyleSheet(
        QStringLiteral("QFrame#spotlightShadowLayer { background-color: %1; border: none; "
                       "border-radius: %2px; }")
            .arg(Theme::shellBg())
            .arg(StripRadius));
    applySearchStripStyle();

    m_addFilterBtn->setText(Tr::t(QStringLiteral("spotlight.filter_add")));
    PillStyle::applyResting(m_addFilterBtn, FilterGlyph, false);
    refreshFilterChips();

    m_searchIconLbl->setGlyph(SearchGlyph, SearchGlyphPx, c.onSurfaceVariant);
    m_searchInput->setStyleSheet(
        QStringLiteral("QLineEdit { background: transparent; border: none; color: %1; "
                       "font-size: %2; font-weight: 600; padding: 2px 0; }")
            .arg(c.onSurface, FontTokens::SizeMd));
    m_searchInput->setPlaceholderText(Tr::t(QStringLiteral("home.search_placeholder")));
    m_searchInput->setAccessibleName(m_searchInput->placeholderText());
    m_searchInput->setGhostColor(QColor(c.onSurfaceVariant));

    m_settingsBtn->setGlyph(SettingsGlyph, SettingsGlyphPx, c.onSurfaceVariant);
    m_settingsBtn->setGlyphActiveColor(c.onSurface);
    m_settingsBtn->setAccessibleName(Tr::t(QStringLiteral("spotset.title")));
    m_settingsBtn->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; border: none; }"));

    m_resultsList->viewport()->update();
}

// Showing and hiding

void SpotlightWindow::prepareShow()
{
    // Mapping the window can bring a short loss of activation, and the flag keeps changeEvent()
    // from closing it again. Starting the timer anew restarts the full period when shows follow
    // each other quickly.
    m_isShowing = true;
    m_showGuardTimer->start(ShowGuardMs);
    // Until finishShow() stores a new anchor, the layout passes below must not move the window to
    // its last place.
    m_anchorValid = false;
    m_panelHeight = m_stripHeight = -1;
    applyThemeColors();
    // Set before the text is cleared, because clearing a non-empty field emits textChanged, and
    // the search that follows uses these scopes.
    m_scopeKeys = defaultScopeKeys();
    refreshFilterChips();
    // The list still holds the rows of the last search, and the chip refreshes above lay out for
    // their count. This call closes the panel.
    applyResultsLayout(0);
    resize(WINDOW_WIDTH, emptyStateHeight());
    m_searchInput->clear();
    // Needed besides clearing the text, which emits nothing when the field was already empty.
    m_resultsList->clear();
    update();
}

void SpotlightWindow::moveToShowPosition()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Centred, with the top a quarter of the way down: on an area of 1920 by 1040 at the
        // origin, a window 720 wide goes to (600, 260).
        move(area.x() + (area.width() - width()) / 2, area.y() + area.height() / 4);
    }
}

void SpotlightWindow::finishShow()
{
    moveToShowPosition();
    // Taken after the move, since later height changes start from this position.
    m_anchorPos = pos();
    m_anchorValid = true;
    // A fade may still be running when the window is called back. Its finished handler would hide
    // the window, so it is disconnected before the stop. The animation deletes itself once
    // stopped, so only the pointer is cleared.
    if (m_fadeAnim) {
        m_fadeAnim->disconnect(this);
        m_fadeAnim->stop();
        m_fadeAnim = nullptr;
    }
    m_isClosing = false;
    // A finished fade leaves the opacity at 0 and an interrupted one somewhere between, so each
    // show has to restore it.
    setWindowOpacity(1.0);
    // The native window is mapped only after the show handler. Raised and
    // activated before that, a window manager such as openbox takes it in
    // at its frame's corner, and Qt then places the menus from (0, 0).
    const quint32 stamp = WindowActivation::lastHotkeyTime();
    QTimer::singleShot(0, this, [this, stamp] {
        // The window may have been hidden or have begun to fade since the timer was set, and must
        // then not be pulled to the front.
        if (isVisible() && !m_isClosing)
            WindowActivation::bringToFront(this, stamp);
    });
    m_searchInput->setFocus();
    Q_EMIT becameVisible();
}

void SpotlightWindow::showEvent(QShowEvent *event)
{
    const AutoQuitBlocker blocker;
    // Text, colours and size are reset before the base handler, so the old results do not flash
    // up.
    prepareShow();
    QWidget::showEvent(event);
    finishShow();
}

void SpotlightWindow::fadeOutAndHide()
{
    // A second request during the fade would start another animation on the same property.
    if (m_isClosing)
        return;
    m_isClosing = true;
    auto *animation = new QPropertyAnimation(this, "windowOpacity", this);
    animation->setDuration(FadeOutMs);
    animation->setStartValue(windowOpacity());
    animation->setEndValue(0.0);
    connect(animation, &QPropertyAnimation::finished, this, [this] {
        // The animation deletes itself after it stops, so the pointer is cleared first;
        // finishShow() would otherwise use a deleted object. m_isClosing stays true until the next
        // show.
        m_fadeAnim = nullptr;
        hide();
    });
    m_fadeAnim = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void SpotlightWindow::toggleVisibility()
{
    // Three states are told apart: hidden, on screen but fading, and fully shown. The middle one
    // gets no show event, so both halves of the show run directly here.
    if (isHidden()) {
        show();
    } else if (m_isClosing || windowOpacity() < 1.0) {
        // Still on screen while it fades, so show() would do nothing and
        // the key press would be lost.
        const AutoQuitBlocker blocker;
        prepareShow();
        finishShow();
    } else {
        fadeOutAndHide();
    }
}

void SpotlightWindow::hideForOtherWindow()
{
    if (!isHidden())
        fadeOutAndHide();
}

void SpotlightWindow::changeEvent(QEvent *event)
{
    // This event comes for gaining and for losing activation. No active window at all means that
    // the user went to another program, while one of this application's own windows taking over
    // leaves the search open.
    if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow()
        && !QApplication::activeWindow() && !g_blockAutoQuit && !m_isShowing)
        fadeOutAndHide();
    QWidget::changeEvent(event);
}

// Keys and dragging

bool SpotlightWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_searchInput && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Tested before the plain arrow keys, or Alt+Down would move the selection instead of
        // opening the menu.
        if (key->key() == Qt::Key_F4
            || (key->key() == Qt::Key_Down && key->modifiers().testFlag(Qt::AltModifier))) {
            showFilterMenu();
            return true;
        }
        // In an empty field there is nothing to delete, so Backspace takes away the last entry of
        // the scope list. Folder limits are not touched.
        if (key->key() == Qt::Key_Backspace && m_searchInput->text().isEmpty()
            && !m_scopeKeys.isEmpty()) {
            removeScope(m_scopeKeys.last());
            return true;
        }
        if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) {
            moveSelection(key->key() == Qt::Key_Down ? 1 : -1);
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            launchItem(m_resultsList->currentItem());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SpotlightWindow::keyPressEvent(QKeyEvent *event)
{
    // The line edit does not use Escape, so the key travels up from it to this window.
    if (event->key() == Qt::Key_Escape) {
        fadeOutAndHide();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SpotlightWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        // Remembers where inside the window it was gripped. A press at (500, 300) on a window at
        // (420, 260) stores (80, 40), and moving the pointer to (510, 300) puts the window at
        // (430, 260).
        m_dragPosition = event->globalPosition().toPoint() - frameGeometry().topLeft();
    }
    QWidget::mousePressEvent(event);
}

void SpotlightWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging) {
        move(event->globalPosition().toPoint() - m_dragPosition);
        // The anchor has to follow the drag, or the next height change would send the window back
        // to where it was shown.
        m_anchorPos = pos();
    }
    QWidget::mouseMoveEvent(event);
}

void SpotlightWindow::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

void SpotlightWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Covers size changes made outside applyResultsLayout(), such as the resize() in the
    // constructor.
    syncShadowLayers();
}
