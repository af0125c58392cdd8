/*
 * Builds and runs the home page: a header with buttons, a search field and section pills, the item
 * grid below it, and a floating card for the item editor and the item actions. refreshCategories()
 * rebuilds the pills from the model and, unless the item editor is open, goes on to refreshUI(),
 * which refills the grid from the current section or from the search text; syncListStackPage()
 * then picks the grid or the empty page. The page of m_previewStack decides about the card,
 * because each change of it runs placeOverlayCard(). Editor and tour state come in through query
 * functions set from outside, and requests to open or close panels go out as signals.
 */
#include "views/homeview.h"

#include "core/launchdispatcher.h"
#include "core/webquery.h"
#include "i18n/localization.h"
#include "model/launchermodel.h"
#include "model/searchengine.h"
#include "platform/memoryrelease.h"
#include "theme/iconhelper.h"
#include "theme/theme.h"
#include "views/actionspanel.h"
#include "views/gridtiledelegate.h"
#include "views/homegridwidget.h"
#include "views/itemeditorpanel.h"
#include "views/mainlistdelegate.h"
#include "views/previewtooltip.h"
#include "widgets/glyphbadge.h"
#include "widgets/glyphbutton.h"
#include "widgets/glyphlabel.h"
#include "widgets/pillstyle.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextEdit>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr uint AddGlyph = 0xE145;
constexpr uint TemplateGlyph = 0xE98B;
constexpr uint SettingsGlyph = 0xE8B8;
constexpr uint SearchGlyph = 0xEF7A;
constexpr int HeaderGlyphPx = 20;
constexpr int SearchGlyphPx = 11;
constexpr int PillPointSize = 9;
// Pixels kept visible on either side of the selected pill when the strip scrolls to it, so that a
// part of its neighbour shows as well.
constexpr int PillScrollMargin = 24;
constexpr int CardHeaderHeight = 56;
constexpr int EmptyButtonHeight = 36;
// Quiet time after the last rebuild before freed memory goes back.
constexpr int MemoryReleaseDelayMs = 1000;

// A button shows user text as typed: "&" would otherwise become a mnemonic.
QString buttonText(const QString &text)
{
    QString escaped = text;
    // "R&D" becomes "R&&D", which the button draws as "R&D" without an underlined letter.
    return escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The grid rows, the detail page and the hover preview all take their type text from here, so an
// item without a type reads the same in each place.
QString typeOrUrl(const QString &type)
{
    return type.isEmpty() ? QStringLiteral("URL") : type;
}

} // namespace

// The model and the main window must be stored before setupUI() runs, since it hands both to the
// panels it creates.
HomeView::HomeView(LauncherModel *model, QWidget *mainWindow, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_mainWindow(mainWindow)
{
    setupUI();
}

HomeView::~HomeView() = default;

// Until a query is set, itemEditorOpen() answers false and the rebuilds treat the card as free.
void HomeView::setItemEditorOpenQuery(std::function<bool()> isOpen)
{
    m_itemEditorOpenQuery = std::move(isOpen);
}

// Each of the three may stay unset: without them the tour counts as inactive and no section or
// item is filtered out.
void HomeView::setTourQueries(std::function<bool()> active,
    std::function<bool(const QString &)> showsCategory,
    std::function<bool(const QString &)> showsItem)
{
    m_tourActiveQuery = std::move(active);
    m_tourShowsCategoryQuery = std::move(showsCategory);
    m_tourShowsItemQuery = std::move(showsItem);
}

GlyphButton *HomeView::selectedCatBtn() const
{
    return m_selectedCatBtn;
}

GridTileDelegate *HomeView::gridDelegate() const
{
    return m_gridDelegate;
}

bool HomeView::itemEditorOpen() const
{
    // The function is tested before the call because calling an empty std::function throws.
    return m_itemEditorOpenQuery && m_itemEditorOpenQuery();
}

// Asks the panel for its step rather than the stack for its page, so the answer follows the panel
// as soon as it is reset. It is false while the panel has not been created yet.
bool HomeView::actionsStepShowing() const
{
    return m_actionsPanel && m_actionsPanel->currentStep() != ActionsNone;
}

bool HomeView::tourActive() const
{
    return m_tourActiveQuery && m_tourActiveQuery();
}

// A missing filter lets everything through, the opposite default of tourActive(): no tour means no
// hidden sections.
bool HomeView::tourShowsCategory(const QString &section) const
{
    return !m_tourShowsCategoryQuery || m_tourShowsCategoryQuery(section);
}

bool HomeView::tourShowsItem(const QString &id) const
{
    return !m_tourShowsItemQuery || m_tourShowsItemQuery(id);
}

// Runs once, from the constructor. The order in which pages are added to m_listStack and
// m_previewStack is part of the contract: the Page constants used with setCurrentIndex() are
// positions in that order, so a new page in the middle shifts those after it.
void HomeView::setupUI()
{
    qDebug("[HomeView] setupUI START");
    const ColorTokens c = Theme::colors();
    const ColorTokens itemTones = Theme::tonesFor(QColor(Theme::seedColorHex));
    const QString gridCardRadius
        = QStringLiteral("border-top-left-radius: 16px; border-top-right-radius: 16px;"
                         "border-bottom-left-radius: %1px; border-bottom-right-radius: %1px;")
              .arg(ShellRadius);

    auto *pageLayout = new QVBoxLayout(this);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);

    auto *header = new QFrame(this);
    header->setObjectName(QStringLiteral("homeHeader"));
    header->setFixedHeight(HeaderHeight);
    header->setStyleSheet(
        QStringLiteral("QFrame#homeHeader { background-color: %1; border: none; "
                       "border-top-left-radius: %2px; border-top-right-radius: %2px; "
                       "border-bottom-left-radius: 0px; border-bottom-right-radius: 0px; }")
            .arg(Theme::shellBg())
            .arg(ShellRadius));
    auto *headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(12, HeaderVPad, 12, HeaderVPad);
    headerLayout->setSpacing(HeaderRowGap);

    auto *firstRow = new QHBoxLayout;
    firstRow->setContentsMargins(0, 0, 0, 0);
    firstRow->setSpacing(8);

    const auto makeHeaderButton = [&](const QString &name, uint glyph) {
        auto *button = new GlyphButton(header);
        button->setObjectName(name);
        button->setFixedSize(HeaderCtrlHeight, HeaderCtrlHeight);
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::StrongFocus);
        // The radius rule is appended with the button's own object name as selector, so it wins
        // over the more general rules of the shared icon button style.
        button->setStyleSheet(Theme::iconBtnStyle(c, QStringLiteral("transparent"))
            + QStringLiteral("QPushButton#%1 { border-radius: %2px; }").arg(name).arg(16));
        button->setGlyph(glyph, HeaderGlyphPx, itemTones.onSurface);
        return button;
    };
    m_homeAddBtn = makeHeaderButton(QStringLiteral("homeAddBtn"), AddGlyph);
    m_homeAddBtn->setAccessibleName(Tr::t(QStringLiteral("actions.add_shortcut")));
    m_homeTemplateBtn = makeHeaderButton(QStringLiteral("homeTemplateBtn"), TemplateGlyph);
    m_homeTemplateBtn->setAccessibleName(Tr::t(QStringLiteral("template.from_template")));
    m_homeSettingsBtn = makeHeaderButton(QStringLiteral("homeSettingsBtn"), SettingsGlyph);
    m_homeSettingsBtn->setAccessibleName(Tr::t(QStringLiteral("settings.title")));
    // These buttons stay clickable in reorder mode: the pending order must
    // not outlive what they start.
    const auto leavingReorder = [this](auto act) {
        // Wraps a click handler so that reorder mode ends before the handler starts. The inner
        // lambda keeps its own copy of act, because it runs long after the locals of setupUI() are
        // gone.
        return [this, act] {
            exitReorderMode(false);
            act();
        };
    };
    connect(m_homeAddBtn, &QPushButton::clicked, this,
        leavingReorder([this] { Q_EMIT addActionsMenuRequested(); }));
    connect(m_homeTemplateBtn, &QPushButton::clicked, this,
        leavingReorder([this] { Q_EMIT templateActionsMenuRequested(); }));
    connect(m_homeSettingsBtn, &QPushButton::clicked, this,
        leavingReorder([this] { Q_EMIT settingsRequested(); }));

    m_searchFrame = new QFrame(header);
    m_searchFrame->setObjectName(QStringLiteral("searchContainer"));
    m_searchFrame->setFixedHeight(HeaderCtrlHeight);
    m_searchFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_searchFrame->setMinimumWidth(0);
    m_searchFrame->setCursor(Qt::IBeamCursor);
    m_searchFrame->setFocusPolicy(Qt::NoFocus);
    auto *searchLayout = new QHBoxLayout(m_searchFrame);
    searchLayout->setContentsMargins(12, 0, 12, 0);
    searchLayout->setSpacing(8);
    m_searchIconLbl = new GlyphLabel(m_searchFrame);
    m_searchIconLbl->setFixedSize(13, 13);
    // Clicks on the magnifier fall through to the search frame behind it instead of stopping at
    // the glyph.
    m_searchIconLbl->setAttribute(Qt::WA_TransparentForMouseEvents);
    searchLayout->addWidget(m_searchIconLbl, 0, Qt::AlignVCenter);
    m_searchInput = new QLineEdit(m_searchFrame);
    // Named so the focus survives a rebuild of the window.
    m_searchInput->setObjectName(QStringLiteral("homeSearchInput"));
    m_searchInput->setFocusPolicy(Qt::StrongFocus);
    m_searchInput->setMinimumWidth(0);
    m_searchInput->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_searchInput->setPlaceholderText(Tr::t(QStringLiteral("home.search_placeholder")));
    searchLayout->addWidget(m_searchInput, 1);
    // Needs the frame and the input to exist, otherwise it returns without styling anything.
    updateSearchStyle();
    // Every keystroke rebuilds the grid. The text is stored as typed and trimmed only when it is
    // searched; -1 asks for no particular row, and false lets an open actions panel be asked to
    // close.
    connect(m_searchInput, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_searchQuery = text;
        refreshUI(-1, false);
    });

    firstRow->addWidget(m_homeAddBtn, 0, Qt::AlignVCenter);
    firstRow->addWidget(m_homeTemplateBtn, 0, Qt::AlignVCenter);
    firstRow->addWidget(m_searchFrame, 1);
    firstRow->addWidget(m_homeSettingsBtn, 0, Qt::AlignVCenter);
    headerLayout->addLayout(firstRow);

    m_catScroll = new QScrollArea(header);
    // Named so the focus survives a rebuild of the window.
    m_catScroll->setObjectName(QStringLiteral("homeCatScroll"));
    m_catScroll->setWidgetResizable(true);
    m_catScroll->setFixedHeight(CatPillHeight);
    m_catScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_catScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_catScroll->setFrameShape(QFrame::NoFrame);
    // The strip as a whole takes the keyboard focus, while the pills refuse it;
    // applySelectedCatPillStyle() relies on this when it looks at the focus of m_catScroll.
    m_catScroll->setFocusPolicy(Qt::StrongFocus);
    m_catScroll->setStyleSheet(
        QStringLiteral("QScrollArea { background: transparent; border: none; outline: none; }"));
    m_catContainer = new QWidget;
    m_catContainer->setObjectName(QStringLiteral("catContainer"));
    m_catContainer->setStyleSheet(
        QStringLiteral("QWidget#catContainer { background: transparent; }"));
    m_catLayout = new QHBoxLayout(m_catContainer);
    m_catLayout->setContentsMargins(0, 0, 0, 0);
    m_catLayout->setSpacing(8);
    // The container was created without a parent; the scroll area takes ownership of it here.
    m_catScroll->setWidget(m_catContainer);
    headerLayout->addWidget(m_catScroll);
    pageLayout->addWidget(header, 0);

    auto *chrome = new QWidget(this);
    chrome->setObjectName(QStringLiteral("chromeStripBase"));
    chrome->setAttribute(Qt::WA_StyledBackground);
    chrome->setStyleSheet(QStringLiteral("QWidget#chromeStripBase { background-color: %1; "
                                         "border-bottom-left-radius: %2px; "
                                         "border-bottom-right-radius: %2px; }")
                              .arg(Theme::shellBg())
                              .arg(ShellRadius));
    auto *chromeLayout = new QHBoxLayout(chrome);
    chromeLayout->setContentsMargins(0, 0, 0, 0);
    chromeLayout->setSpacing(12);

    m_leftCard = new QWidget(chrome);
    m_leftCard->setObjectName(QStringLiteral("leftCard"));
    m_leftCard->setAttribute(Qt::WA_StyledBackground);
    m_leftCard->setStyleSheet(QStringLiteral("QWidget#leftCard { background-color: %1; "
                                             "border: none; %2 }")
                                  .arg(Theme::panelBg(), gridCardRadius));
    // Ignoring the size hint lets the page layout alone decide the width, so wide grid content
    // cannot push the window wider.
    m_leftCard->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_leftCard->setMinimumWidth(0);
    auto *leftLayout = new QVBoxLayout(m_leftCard);
    leftLayout->setContentsMargins(12, 12, 12, 12);
    leftLayout->setSpacing(8);
    m_listStack = new QStackedWidget(m_leftCard);
    m_listStack->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_listStack->setMinimumWidth(0);
    leftLayout->addWidget(m_listStack, 1);
    chromeLayout->addWidget(m_leftCard, 1);
    // qOverload<>() picks the update() without arguments among its overloads; the page number
    // carried by the signal is dropped.
    connect(
        m_listStack, &QStackedWidget::currentChanged, m_leftCard, qOverload<>(&QWidget::update));

    m_listWidget = new HomeGridWidget(m_listStack);
    // Named so the focus survives a rebuild of the window.
    m_listWidget->setObjectName(QStringLiteral("homeItemGrid"));
    m_listWidget->setFocusPolicy(Qt::StrongFocus);
    m_listWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A view emits itemEntered without a pressed button only while its viewport tracks the mouse,
    // and the hover selection below depends on that signal.
    m_listWidget->viewport()->setMouseTracking(true);
    m_listWidget->setViewMode(QListView::IconMode);
    m_listWidget->setFlow(QListView::LeftToRight);
    m_listWidget->setWrapping(true);
    m_listWidget->setResizeMode(QListView::Adjust);
    m_listWidget->setMovement(QListView::Static);
    // The gaps between tiles are part of the cell size that applyGridCellSize() computes, so extra
    // spacing would throw off its column count.
    m_listWidget->setSpacing(0);
    m_listWidget->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listWidget->setStyleSheet(QStringLiteral(
        "QListWidget { background-color: transparent; border: none; outline: none; }"));
    m_gridDelegate = new GridTileDelegate(TileGap, m_listWidget);
    m_listWidget->setItemDelegate(m_gridDelegate);
    m_listStack->addWidget(m_listWidget);
    // Put off to the event loop because the viewport has not been laid out while the constructor
    // is still running, and the cell size is derived from its width.
    QTimer::singleShot(0, this, &HomeView::applyGridCellSize);

    m_hoverPreview = new PreviewTooltip(this);
    m_hoverPreview->attachTo(m_listWidget->viewport());
    m_hoverPreview->attachTo(m_listWidget);
    m_hoverPreview->attachTo(window());
    m_hoverPreviewTimer = new QTimer(this);
    m_hoverPreviewTimer->setSingleShot(true);
    m_hoverPreviewTimer->setInterval(PreviewTooltip::DelayMs);
    m_hoverPreview->setDelayTimer(m_hoverPreviewTimer);
    // Hovering makes an item current, so mouse and keyboard share one path to the preview through
    // currentItemChanged. In reorder mode the current item stays as it is under a moving mouse.
    connect(m_listWidget, &QListWidget::itemEntered, this, [this](QListWidgetItem *item) {
        if (!isReorderMode() && item)
            m_listWidget->setCurrentItem(item);
    });
    // The preview is anchored to a screen position, which no longer matches the tile once the grid
    // has scrolled.
    connect(m_listWidget->verticalScrollBar(), &QScrollBar::valueChanged, this,
        &HomeView::cancelHoverPreview);
    // Hides the old preview at once and starts the delay anew, so stepping quickly through five
    // tiles shows a preview for the last one only.
    connect(m_listWidget, &QListWidget::currentItemChanged, this, [this] {
        cancelHoverPreview();
        m_hoverPreviewTimer->start();
    });
    connect(m_hoverPreviewTimer, &QTimer::timeout, this, &HomeView::showHoverPreview);

    auto *emptyPage = new QWidget(m_listStack);
    auto *emptyLayout = new QVBoxLayout(emptyPage);
    emptyLayout->setSpacing(8);
    emptyLayout->addStretch();
    auto *emptyBadge = new GlyphBadge(emptyPage);
    emptyBadge->setFixedSize(36, 36);
    emptyBadge->setItem(QString(), QStringLiteral("Document"));
    emptyLayout->addWidget(emptyBadge, 0, Qt::AlignHCenter);
    m_emptyListText = new QLabel(Tr::t(QStringLiteral("home.no_items")), emptyPage);
    m_emptyListText->setTextFormat(Qt::PlainText);
    m_emptyListText->setAlignment(Qt::AlignCenter);
    m_emptyListText->setWordWrap(true);
    m_emptyListText->setStyleSheet(
        QStringLiteral("color: %1; font-size: %2; letter-spacing: 0.3px; border: none;")
            .arg(c.onSurfaceVariant, FontTokens::SizeSm));
    emptyLayout->addWidget(m_emptyListText);
    const auto makeEmptyButton = [&](const QString &text, const QString &style) {
        auto *button = new QPushButton(text, emptyPage);
        button->setFixedHeight(EmptyButtonHeight);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(style);
        emptyLayout->addWidget(button, 0, Qt::AlignHCenter);
        return button;
    };
    // The buttons appear in the order of creation. The two web buttons start without text;
    // syncListStackPage() gives them labels and decides which of the three are visible.
    m_emptyAddBtn
        = makeEmptyButton(Tr::t(QStringLiteral("actions.add_shortcut")), Theme::primaryBtnStyle(c));
    m_emptyWebBtn = makeEmptyButton(QString(), Theme::primaryBtnStyle(c));
    m_emptyWebAltBtn = makeEmptyButton(QString(), Theme::pillSecondaryStyle(c));
    connect(m_emptyAddBtn, &QPushButton::clicked, this,
        leavingReorder([this] { Q_EMIT itemEditorRequested(QString()); }));
    // 0 and 1 are positions in the list of web suggestions, matching the labels that
    // syncListStackPage() puts on the two buttons.
    connect(
        m_emptyWebBtn, &QPushButton::clicked, this, leavingReorder([this] { launchWebQuery(0); }));
    connect(m_emptyWebAltBtn, &QPushButton::clicked, this,
        leavingReorder([this] { launchWebQuery(1); }));
    emptyLayout->addStretch();
    m_listStack->addWidget(emptyPage);
    pageLayout->addWidget(chrome, 1);

    // Belongs to no layout: its geometry is set by hand each time it is shown, to cover the whole
    // view. Being a button, it turns a click beside the card into a request to close it.
    m_gridOverlayBackdrop = new QPushButton(this);
    m_gridOverlayBackdrop->setObjectName(QStringLiteral("gridOverlayBackdrop"));
    m_gridOverlayBackdrop->setStyleSheet(
        QStringLiteral("QPushButton#gridOverlayBackdrop { background-color: rgba(0, 0, 0, 90); "
                       "border: none; border-radius: %1px; }")
            .arg(ShellRadius));
    m_gridOverlayBackdrop->hide();
    m_gridOverlayBackdrop->setCursor(Qt::PointingHandCursor);
    m_gridOverlayBackdrop->setFocusPolicy(Qt::NoFocus);
    // Only asks for closing; the page itself is changed by whoever handles the signal. When the
    // backdrop is up for a dialog and neither card page is current, a click does nothing.
    connect(m_gridOverlayBackdrop, &QPushButton::clicked, this, [this] {
        if (!m_previewStack)
            return;
        if (m_previewStack->currentIndex() == PagePreviewActions)
            Q_EMIT itemActionsPanelCloseRequested();
        else if (m_previewStack->currentIndex() == PagePreviewEditor)
            Q_EMIT itemEditorCloseRequested(-1);
    });

    // Left out of the page layout so that it can float above the grid; placeOverlayCard() sizes
    // and centres it.
    m_rightCard = new QFrame(this);
    m_rightCard->setObjectName(QStringLiteral("rightCard"));
    m_rightCard->setStyleSheet(
        QStringLiteral("QFrame#rightCard { background-color: %1; border: none; %2 }")
            .arg(Theme::panelBg(), QStringLiteral("border-radius: %1px;").arg(ShellRadius)));
    m_rightCard->hide();
    auto *cardLayout = new QVBoxLayout(m_rightCard);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    cardLayout->setSpacing(0);

    auto *cardHeader = new QFrame(m_rightCard);
    cardHeader->setObjectName(QStringLiteral("previewCardHeader"));
    cardHeader->setFixedHeight(CardHeaderHeight);
    cardHeader->setStyleSheet(
        QStringLiteral("QFrame#previewCardHeader { background-color: %1; border: none; "
                       "border-top-left-radius: %2px; border-top-right-radius: %2px; "
                       "border-bottom-left-radius: 0px; border-bottom-right-radius: 0px; }")
            .arg(Theme::shellBg())
            .arg(ShellRadius));
    auto *cardHeaderLayout = new QHBoxLayout(cardHeader);
    cardHeaderLayout->setContentsMargins(12, 0, 12, 0);
    m_previewCardTitle = new QLabel(cardHeader);
    m_previewCardTitle->setObjectName(QStringLiteral("previewCardTitle"));
    m_previewCardTitle->setTextFormat(Qt::PlainText);
    m_previewCardTitle->setAlignment(Qt::AlignCenter);
    m_previewCardTitle->setStyleSheet(QStringLiteral("color: %1; font-size: 18px; font-weight: "
                                                     "bold; border: none; background: transparent;")
                                          .arg(c.onSurface));
    cardHeaderLayout->addWidget(m_previewCardTitle, 1, Qt::AlignVCenter);
    cardLayout->addWidget(cardHeader);

    m_previewStack = new QStackedWidget(m_rightCard);
    m_previewStack->setStyleSheet(QStringLiteral("background-color: transparent; border: none;"));
    m_previewStack->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_previewStack->setMinimumWidth(0);
    cardLayout->addWidget(m_previewStack);

    // The stack is filled in the order hint, detail, editor, actions, which the PagePreview
    // constants have to follow.
    auto *hintPage = new QWidget(m_previewStack);
    auto *hintLayout = new QVBoxLayout(hintPage);
    m_previewEmptyHintLbl = new QLabel(hintPage);
    m_previewEmptyHintLbl->setTextFormat(Qt::PlainText);
    m_previewEmptyHintLbl->setAlignment(Qt::AlignCenter);
    hintLayout->addWidget(m_previewEmptyHintLbl);
    m_previewStack->addWidget(hintPage);

    auto *detailPage = new QWidget(m_previewStack);
    auto *detailLayout = new QVBoxLayout(detailPage);
    detailLayout->setContentsMargins(16, 16, 16, 16);
    detailLayout->setSpacing(8);
    auto *detailHeader = new QHBoxLayout;
    detailHeader->setSpacing(12);
    m_previewIconLbl = new GlyphBadge(detailPage);
    m_previewIconLbl->setFixedSize(38, 38);
    detailHeader->addWidget(m_previewIconLbl);
    m_previewTitleLbl = new QLabel(detailPage);
    // Item names are user text. With the default format a label would read a name such as
    // "<b>x</b>" as markup instead of showing it as typed.
    m_previewTitleLbl->setTextFormat(Qt::PlainText);
    m_previewTitleLbl->setStyleSheet(
        QStringLiteral("color: %1; font-size: %2; font-weight: bold; background: transparent;")
            .arg(c.onSurface, FontTokens::SizeLg));
    detailHeader->addWidget(m_previewTitleLbl, 1);
    m_previewTypeLbl = new QLabel(detailPage);
    m_previewTypeLbl->setTextFormat(Qt::PlainText);
    m_previewTypeLbl->setStyleSheet(
        QStringLiteral("color: %1; background-color: %2; border-radius: 10px; "
                       "padding: 2px 10px; font-size: 12px; font-weight: bold;")
            .arg(itemTones.onContainer, itemTones.container));
    detailHeader->addWidget(m_previewTypeLbl);
    detailLayout->addLayout(detailHeader);
    m_previewValue = new QTextEdit(detailPage);
    m_previewValue->setReadOnly(true);
    m_previewValue->setAcceptRichText(false);
    m_previewValue->setStyleSheet(QStringLiteral("color: %1; background: transparent; "
                                                 "border: none; font-size: %2;")
                                      .arg(c.onSurfaceVariant, FontTokens::SizeSm));
    detailLayout->addWidget(m_previewValue, 1);
    m_previewStack->addWidget(detailPage);

    qDebug("[HomeView] Creating ItemEditorPanel...");
    m_itemEditorPanel = new ItemEditorPanel(m_model, m_mainWindow);
    m_previewStack->addWidget(m_itemEditorPanel);
    connect(m_itemEditorPanel, &ItemEditorPanel::closeRequested, this,
        &HomeView::itemEditorCloseRequested);
    qDebug("[HomeView] ItemEditorPanel done, creating ActionsPanel...");
    // The main window is a parent for the moment only: addWidget() moves the panel into the stack,
    // which then owns it.
    m_actionsPanel = new ActionsPanel(m_model, m_mainWindow);
    m_previewStack->addWidget(m_actionsPanel);
    connect(m_actionsPanel, &ActionsPanel::closeRequested, this,
        &HomeView::itemActionsPanelCloseRequested);
    connect(m_actionsPanel, &ActionsPanel::editItemRequested, this, &HomeView::itemEditorRequested);
    // If the panel still shows a step when it reports the change, refreshUI() also sends out the
    // request to close it.
    connect(m_actionsPanel, &ActionsPanel::dataChanged, this, [this] { refreshUI(-1, false); });
    // The step ActionsNone leaves the title alone. The panel's reset() does not emit this signal,
    // so closing the card does not change its heading either.
    connect(m_actionsPanel, &ActionsPanel::stepChanged, this, [this](ItemActionsStep step) {
        if (step == ActionsConfirmDelete)
            setPreviewCardTitle(Tr::t(QStringLiteral("actions.delete_shortcut")));
        else if (step == ActionsList)
            setPreviewCardTitle(Tr::t(QStringLiteral("actions.title_shortcut")));
    });
    qDebug("[HomeView] ActionsPanel done");

    // Connected after all pages are in, because adding the first page to an empty stack already
    // emits currentChanged. Choosing the page that is already current emits nothing, so
    // placeOverlayCard() does not run then.
    connect(m_previewStack, &QStackedWidget::currentChanged, this, &HomeView::placeOverlayCard);
    qDebug("[HomeView] setupUI DONE");
}

// Reads the colours anew on each call, so it can be called again after the palette has changed.
void HomeView::updateSearchStyle()
{
    if (!m_searchFrame || !m_searchInput)
        return;
    const ColorTokens c = Theme::colors();
    m_searchFrame->setStyleSheet(QStringLiteral("QFrame#searchContainer { background-color: %1; "
                                                "border: none; border-radius: %2px; }")
                                     .arg(Theme::boxBg())
                                     .arg(16));
    m_searchInput->setStyleSheet(
        QStringLiteral("QLineEdit { background-color: transparent; color: %1; border: none; "
                       "outline: none; padding: 0; font-size: 14px; font-weight: 600; }"
                       "QLineEdit:focus { border: none; outline: none; }")
            .arg(c.onSurface));
    if (m_searchIconLbl)
        m_searchIconLbl->setGlyph(SearchGlyph, SearchGlyphPx, c.onSurfaceVariant);
}

// The argument has no effect: the glyph gets the same seed-based colour that setupUI() gave it.
// The template and settings buttons below work the same way.
void HomeView::updateHomeAddBtnIcon(bool)
{
    if (m_homeAddBtn)
        m_homeAddBtn->setGlyph(
            AddGlyph, HeaderGlyphPx, Theme::tonesFor(QColor(Theme::seedColorHex)).onSurface);
}

void HomeView::updateHomeTemplateBtnIcon(bool)
{
    if (m_homeTemplateBtn)
        m_homeTemplateBtn->setGlyph(
            TemplateGlyph, HeaderGlyphPx, Theme::tonesFor(QColor(Theme::seedColorHex)).onSurface);
}

void HomeView::updateHomeSettingsBtnIcon(bool)
{
    if (m_homeSettingsBtn)
        m_homeSettingsBtn->setGlyph(
            SettingsGlyph, HeaderGlyphPx, Theme::tonesFor(QColor(Theme::seedColorHex)).onSurface);
}

// Replaces all pills instead of updating them, so pointers to earlier pills must not be kept
// across a call. selectIndex and keepActions are only passed on to refreshUI().
void HomeView::refreshCategories(int selectIndex, bool keepActions)
{
    if (!m_catLayout || !m_model)
        return;
    // takeAt() returns null once the layout is empty, which ends the loop. The closing stretch is
    // an item too, but has no widget.
    while (QLayoutItem *item = m_catLayout->takeAt(0)) {
        // A pill may be deleting itself from its own click.
        if (QWidget *widget = item->widget()) {
            // deleteLater() waits for the event loop; without hide() the old pill would stay on
            // screen beside the new ones until then.
            widget->hide();
            widget->deleteLater();
        }
        // A taken item belongs to the caller, and deleting it does not delete the widget it held.
        delete item;
    }

    GlyphButton *selected = nullptr;
    const QString current = m_model->currentCategory();
    for (const QString &name : m_model->data().categories) {
        if (!tourShowsCategory(name))
            continue;
        auto *pill = new GlyphButton(buttonText(name));
        // Set from the unescaped name, since the button text may carry doubled ampersands that a
        // screen reader should not get.
        pill->setAccessibleName(name);
        pill->setCursor(Qt::PointingHandCursor);
        pill->setFocusPolicy(Qt::NoFocus);
        pill->setFixedHeight(CatPillHeight);
        QFont font = pill->font();
        font.setPointSize(PillPointSize);
        font.setWeight(QFont::Bold);
        pill->setFont(font);
        // Every pill starts in the resting look; the selected one is restyled after the loop, once
        // it is known.
        PillStyle::applyResting(pill, m_model->getCategoryIcon(name), false);
        pill->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(pill, &QWidget::customContextMenuRequested, this,
            [this, name] { Q_EMIT categoryActionsMenuRequested(name); });
        // The lambda owns a copy of the name, so it does not depend on the model's list. Reorder
        // mode ends while the old section is still current. refreshCategories() skips the grid
        // while the item editor is open, so the refreshUI() after it makes sure the grid follows
        // the new section in that case too.
        connect(pill, &QPushButton::clicked, this, [this, name] {
            if (isReorderMode())
                exitReorderMode(true);
            m_model->setCurrentCategory(name);
            refreshCategories(-1, false);
            refreshUI(-1, false);
        });
        // Stays null when the current section is missing or filtered out by the tour; then no pill
        // is highlighted and the strip does not scroll.
        if (name == current)
            selected = pill;
        m_catLayout->addWidget(pill);
        // Shown at once rather than on the next pass: until then the strip
        // would lay out without its pills, shrink, and lose its scroll position.
        pill->show();
    }
    m_catLayout->addStretch();
    m_selectedCatBtn = selected;
    // Works on m_selectedCatBtn and therefore has to follow the assignment above.
    applySelectedCatPillStyle();

    if (m_selectedCatBtn && m_catScroll) {
        QPointer<QScrollArea> strip = m_catScroll;
        QPointer<GlyphButton> pill = m_selectedCatBtn;
        // Waits until the layout has given the new pills their positions. Another rebuild may
        // delete the pill before this runs; the QPointer is null then and the scroll is dropped.
        QTimer::singleShot(0, this, [strip, pill] {
            if (strip && pill)
                strip->ensureWidgetVisible(pill, PillScrollMargin, 0);
        });
    }

    releaseFreedMemoryLater();
    if (!itemEditorOpen())
        refreshUI(selectIndex, keepActions);
}

// selectIndex counts in the section's own list, not in grid rows, and is used only without a
// search. If it is -1 or names a hidden item, the first row becomes current. Unless keepActions is
// set, an open actions panel is first asked to close.
void HomeView::refreshUI(int selectIndex, bool keepActions)
{
    if (!m_listWidget || !m_model)
        return;
    // Handlers of this signal may reset the panel, which is why actionsStepShowing() is asked
    // again further down instead of being remembered.
    if (actionsStepShowing() && !keepActions)
        Q_EMIT itemActionsPanelCloseRequested();

    m_listWidget->clear();
    releaseFreedMemoryLater();
    if (!itemEditorOpen() && m_previewStack)
        m_previewStack->setCurrentIndex(PagePreviewEmpty);

    // IndexRole holds the position in the full section list, which differs from the row when items
    // are filtered or found by a search. SectionRole is needed because search results can come
    // from several sections.
    const auto addRow = [this](const LauncherElement &el, int index, const QString &section) {
        auto *row = new QListWidgetItem(el.name);
        row->setData(IndexRole, index);
        row->setData(IdRole, el.id);
        row->setData(TypeRole, typeOrUrl(el.shortcutType));
        row->setData(ReservedRole, 0);
        row->setData(IconPathRole, el.iconPath);
        row->setData(SectionRole, section);
        m_listWidget->addItem(row);
    };

    if (m_searchQuery.isEmpty()) {
        const QString section = m_model->currentCategory();
        const QList<LauncherElement> &items = m_model->getItems(section);
        int selectRow = -1;
        for (int i = 0; i < items.size(); ++i) {
            if (!tourShowsItem(items.at(i).id))
                continue;
            // Translates the list index into a row. With three items, the first hidden by the tour
            // and selectIndex 2, one row exists when i reaches 2, so selectRow becomes 1.
            if (i == selectIndex)
                selectRow = m_listWidget->count();
            addRow(items.at(i), i, section);
        }
        if (m_listWidget->count() > 0) {
            // Keeps currentItemChanged silent, so that a rebuild does not start the hover preview
            // as if the user had moved to the tile.
            const QSignalBlocker blocker(m_listWidget);
            m_listWidget->setCurrentRow(qMax(selectRow, 0));
        }
    } else {
        // Searches the model's whole data rather than the current section, which stays selected in
        // the strip meanwhile.
        const QList<SearchMatch> matches
            = SearchEngine::search(m_model->data(), m_searchQuery.trimmed());
        for (const SearchMatch &match : matches) {
            if (tourShowsItem(match.el.id))
                addRow(match.el, match.originalIndex, match.category);
        }
    }

    if (m_listWidget->count() == 0) {
        if (!itemEditorOpen() && !actionsStepShowing() && m_previewStack)
            m_previewStack->setCurrentIndex(PagePreviewEmpty);
        syncListStackPage();
        return;
    }
    // Search results arrive here without a current row; the section branch has already chosen one.
    if (!m_listWidget->currentItem()) {
        const QSignalBlocker blocker(m_listWidget);
        m_listWidget->setCurrentRow(0);
    }
    syncListStackPage();
    // The signals were blocked while the row was chosen, so the detail page is filled by this
    // direct call.
    if (!itemEditorOpen() && !actionsStepShowing())
        updatePreviewPanel(m_listWidget->currentItem());
}

void HomeView::releaseFreedMemoryLater()
{
    // The allocator keeps the pages that old rows and pills freed. They go
    // back once a burst of rebuilds (typing, stepping through sections) has
    // ended and the event loop has deleted the old pills, on a pool thread:
    // trimming a big heap takes milliseconds.
    if (!m_memoryReleaseTimer) {
        m_memoryReleaseTimer = new QTimer(this);
        m_memoryReleaseTimer->setSingleShot(true);
        m_memoryReleaseTimer->setInterval(MemoryReleaseDelayMs);
        connect(m_memoryReleaseTimer, &QTimer::timeout, this, [] {
            QThreadPool::globalInstance()->start([] { MemoryRelease::returnFreedPages(); });
        });
    }
    // Starting a running timer begins the delay again: rebuilds at 0, 400 and 800 ms lead to a
    // single release at about 1800 ms.
    m_memoryReleaseTimer->start();
}

// Has to run after every change to the rows, since only their count decides between the grid and
// the empty page. On the empty page it also sets the message and the buttons, which differ between
// an empty section and a search without results.
void HomeView::syncListStackPage()
{
    if (!m_listStack || !m_previewStack || !m_listWidget)
        return;
    // A preview that is pending or showing may belong to a row that has just been removed.
    cancelHoverPreview();
    if (m_listWidget->count() > 0) {
        m_listStack->setCurrentIndex(PageList);
        return;
    }
    m_listStack->setCurrentIndex(PageEmptyList);

    const bool searching = !m_searchQuery.isEmpty();
    if (m_emptyListText)
        m_emptyListText->setText(
            Tr::t(searching ? QStringLiteral("home.no_results") : QStringLiteral("home.no_items")));
    // Hidden during a search, and also while there is no section at all.
    if (m_emptyAddBtn)
        m_emptyAddBtn->setVisible(!searching && m_model && !m_model->data().categories.isEmpty());

    // launchWebQuery() takes its text from the same source, so the button labels and the positions
    // it is called with refer to the same suggestions.
    const QString text = m_searchInput ? m_searchInput->text() : m_searchQuery;
    const QList<WebQuery::Suggestion> rows
        = searching ? WebQuery::suggestionsFor(text) : QList<WebQuery::Suggestion>();
    if (m_emptyWebBtn) {
        // No suggestion hides both web buttons, one shows the first, two or more show both; from
        // the third on they are not offered.
        m_emptyWebBtn->setVisible(rows.size() >= 1);
        m_emptyWebBtn->setText(rows.size() >= 1 ? buttonText(rows.at(0).label) : QString());
    }
    if (m_emptyWebAltBtn) {
        m_emptyWebAltBtn->setVisible(rows.size() >= 2);
        m_emptyWebAltBtn->setText(rows.size() >= 2 ? buttonText(rows.at(1).label) : QString());
    }
}

// Computes the suggestions again from the text instead of storing them, so the position is checked
// against the fresh list and a click without a matching entry does nothing.
void HomeView::launchWebQuery(int index)
{
    const QString text = m_searchInput ? m_searchInput->text() : m_searchQuery;
    const QList<WebQuery::Suggestion> rows = WebQuery::suggestionsFor(text);
    if (index < 0 || index >= rows.size())
        return;
    // The window is asked to fade out only after a successful launch; otherwise it stays open with
    // the search text in place.
    if (LaunchDispatcher::execute(WebQuery::asElement(rows.at(index)), this))
        Q_EMIT fadeOutAndHideRequested();
}

void HomeView::applyGridCellSize()
{
    if (!m_listWidget)
        return;
    const QSize viewport = m_listWidget->viewport()->size();
    // The viewport has no usable width yet; the previous cell size stays until a later call.
    if (viewport.width() <= 1)
        return;
    // gridColumns is a public static that can hold any number, so it is limited here as well: 7
    // gives 4 columns, 0 gives 2.
    const int columns = qBound(2, Theme::gridColumns, 4);
    // The subtracted pixel keeps a full row narrower than the viewport, so its last tile does not
    // wrap. At 360 pixels and 3 columns a cell gets 359 / 3 = 119, which makes 357 in all. If
    // MinCellWidth is larger than the share, fewer columns fit.
    const int cellWidth = qMax(MinCellWidth, (viewport.width() - 1) / columns);
    int cellHeight = GridTileDelegate::tileHeightFor(cellWidth, TileGap) + TileGap;
    // Limits the height so that VisibleGridRows rows fit into the viewport. The limit itself does
    // not drop below MinCellHeight, so in a low window fewer rows are visible instead of the tiles
    // being squeezed further.
    if (viewport.height() > 1)
        cellHeight = qMin(cellHeight, qMax(MinCellHeight, viewport.height() / VisibleGridRows));
    const QSize cell(cellWidth, cellHeight);
    // Setting the grid size makes the view lay out all items again, which is spared when nothing
    // has changed.
    if (m_listWidget->gridSize() != cell)
        m_listWidget->setGridSize(cell);
}

// Receives the new page of m_previewStack. The editor and actions pages bring up the card over the
// grid; the hint and detail pages take it away.
void HomeView::placeOverlayCard(int page)
{
    cancelHoverPreview();
    if (!m_rightCard || !m_gridOverlayBackdrop)
        return;
    const bool overlay = page == PagePreviewEditor || page == PagePreviewActions;
    // isHidden() tells whether the card itself was hidden, and unlike isVisible() it does not
    // change when the whole window is hidden.
    if (!overlay && m_rightCard->isHidden())
        return;
    if (overlay) {
        const QRect r = rect();
        // CardMargin is the total for both sides: the card is centred, so half of it is left at
        // each edge.
        const int w = qMin(CardMaxWidth, r.width() - CardMargin);
        // The upper bound is raised to at least CardMinHeight because qBound() needs its bounds in
        // order. In a very low window the card keeps that height and reaches beyond the view
        // equally at top and bottom.
        const int h = qBound(CardMinHeight, m_rightCard->sizeHint().height(),
            qMax(CardMinHeight, r.height() - CardMargin));
        // While the tour runs, the card opens without dimming the grid.
        if (!tourActive()) {
            m_gridOverlayBackdrop->setGeometry(r);
            m_gridOverlayBackdrop->show();
            m_gridOverlayBackdrop->raise();
        }
        m_rightCard->setGeometry(
            r.left() + (r.width() - w) / 2, r.top() + (r.height() - h) / 2, w, h);
        // Raised after the backdrop, otherwise the backdrop would cover the card and catch its
        // clicks.
        m_rightCard->show();
        m_rightCard->raise();
        return;
    }
    QWidget *focus = QApplication::focusWidget();
    if (focus && m_rightCard->isAncestorOf(focus)) {
        // Hiding the widget that holds the focus would hand the focus to
        // whatever comes next in the chain; let the caller move it first.
        QTimer::singleShot(0, this, [this] {
            // The page is read again because the card may have been opened once more before this
            // runs; hiding it then would close the new page.
            const int current = m_previewStack ? m_previewStack->currentIndex() : -1;
            if (current == PagePreviewEditor || current == PagePreviewActions)
                return;
            m_rightCard->hide();
            m_gridOverlayBackdrop->hide();
        });
        return;
    }
    m_rightCard->hide();
    m_gridOverlayBackdrop->hide();
}

// Lets dialogs use the same backdrop as the card. Hiding is refused while a card page is current,
// because the card still needs it.
void HomeView::setDialogBackdropVisible(bool visible)
{
    if (!m_gridOverlayBackdrop)
        return;
    const int page = m_previewStack ? m_previewStack->currentIndex() : -1;
    const bool cardShown = page == PagePreviewEditor || page == PagePreviewActions;
    if (visible) {
        m_gridOverlayBackdrop->setGeometry(rect());
        m_gridOverlayBackdrop->show();
        // With the card open, raising the backdrop would put it on top of the card.
        if (!cardShown)
            m_gridOverlayBackdrop->raise();
    } else if (!cardShown) {
        m_gridOverlayBackdrop->hide();
    }
}

void HomeView::applySelectedCatPillStyle()
{
    if (!m_selectedCatBtn || !m_catScroll || !m_model)
        return;
    const uint icon = m_model->getCategoryIcon(m_model->currentCategory());
    // The grid counts as well as the strip, so the pill stays lit when the focus moves from the
    // sections down to their items.
    const bool lit = m_catScroll->hasFocus() || (m_listWidget && m_listWidget->hasFocus());
    if (lit)
        PillStyle::applyLit(m_selectedCatBtn, icon);
    else
        PillStyle::applyResting(m_selectedCatBtn, icon, false);
}

// Leaves the stack alone while the editor or the actions panel uses it. A null item, or an id the
// model no longer knows, leads to the hint page.
void HomeView::updatePreviewPanel(QListWidgetItem *item)
{
    if (itemEditorOpen() || actionsStepShowing() || !m_previewStack)
        return;
    QString section;
    int index = -1;
    const QList<LauncherElement> *items = nullptr;
    // The row holds only a copy of some fields, so the element is fetched from the model by id.
    // The call fills section and index, and items stays null when there is nothing to look up.
    if (item && item->data(IndexRole).isValid() && m_model)
        items = m_model->locateElementById(item->data(IdRole).toString(), section, index);
    if (!items || index < 0 || index >= items->size()) {
        m_previewStack->setCurrentIndex(PagePreviewEmpty);
        return;
    }
    const LauncherElement &el = items->at(index);
    if (m_previewIconLbl)
        m_previewIconLbl->setItem(el.iconPath, el.shortcutType);
    if (m_previewTitleLbl)
        m_previewTitleLbl->setText(el.name);
    if (m_previewTypeLbl)
        m_previewTypeLbl->setText(typeOrUrl(el.shortcutType));
    if (m_previewValue)
        m_previewValue->setPlainText(el.value);
    // Removes, and thereby deletes, an effect that may still be set on the stack, so the detail
    // page is drawn plainly.
    m_previewStack->setGraphicsEffect(nullptr);
    m_previewStack->setCurrentIndex(PagePreviewDetail);
}

void HomeView::setPreviewCardTitle(const QString &text)
{
    if (m_previewCardTitle)
        m_previewCardTitle->setText(text);
}

// Finds only items that have a row at the moment: one that the search or the tour leaves out gives
// false, and the selection stays as it was. Moving to another row emits currentItemChanged and so
// starts the hover preview delay.
bool HomeView::selectItemById(const QString &id)
{
    if (!m_listWidget || id.isEmpty())
        return false;
    for (int row = 0; row < m_listWidget->count(); ++row) {
        QListWidgetItem *item = m_listWidget->item(row);
        if (item->data(IdRole).toString() == id) {
            m_listWidget->setCurrentItem(item);
            m_listWidget->scrollToItem(item, QAbstractItemView::EnsureVisible);
            return true;
        }
    }
    return false;
}

// Covers both states of the preview: stopping the timer prevents one that is still waiting, hiding
// removes one that is already on screen.
void HomeView::cancelHoverPreview()
{
    if (m_hoverPreviewTimer)
        m_hoverPreviewTimer->stop();
    if (m_hoverPreview)
        m_hoverPreview->hide();
}

// Runs when the delay is over. Reorder mode, a hidden grid or an open card may have come up in the
// meantime, so all of this is checked now and not when the timer starts.
void HomeView::showHoverPreview()
{
    if (!m_hoverPreview || !m_listWidget || !m_model || isReorderMode()
        || !m_listWidget->isVisible())
        return;
    const int page = m_previewStack ? m_previewStack->currentIndex() : -1;
    if (page == PagePreviewEditor || page == PagePreviewActions)
        return;
    QListWidgetItem *item = m_listWidget->currentItem();
    if (!item)
        return;
    QString section;
    int index = -1;
    const QList<LauncherElement> *items
        = m_model->locateElementById(item->data(IdRole).toString(), section, index);
    if (!items || index < 0 || index >= items->size())
        return;
    const QRect cell = m_listWidget->visualItemRect(item);
    if (!cell.isValid())
        return;
    QRect anchor;
    // Uses the delegate's own layout with the tile font, because the place of the badge depends on
    // the cell and the wrapped name. Another font could break the name differently and move the
    // anchor off the badge.
    if (m_gridDelegate)
        anchor
            = m_gridDelegate
                  ->layoutFor(cell, item->text(), GridTileDelegate::tileFont(m_listWidget->font()))
                  .iconRect;
    else
        anchor = MainListDelegate::iconCircleRect(cell);
    // The layout works in viewport coordinates, the preview in screen coordinates. A badge at (40,
    // 20) in a viewport whose corner is at (500, 300) on the screen moves to (540, 320) and keeps
    // its size.
    anchor.moveTopLeft(m_listWidget->viewport()->mapToGlobal(anchor.topLeft()));
    const LauncherElement &el = items->at(index);
    m_hoverPreview->showFor(el.name, typeOrUrl(el.shortcutType), el.value, anchor);
}
