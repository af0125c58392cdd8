#include "views/homeview.h"

#include "i18n/localization.h"
#include "model/launchermodel.h"
#include "model/searchengine.h"
#include "theme/theme.h"
#include "views/actionspanel.h"
#include "views/itemeditorpanel.h"
#include "widgets/glyphbutton.h"
#include "widgets/pillstyle.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

HomeView::HomeView(LauncherModel *model, MainWindow *mainWindow, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_mainWindow(mainWindow)
{
    setupUI();
}

HomeView::~HomeView() = default;

namespace {

GlyphButton *headerButton(
    QWidget *parent, const QString &name, uint glyph, const ColorTokens &colors)
{
    auto *button = new GlyphButton(parent);
    button->setObjectName(name);
    button->setFixedSize(HomeView::HeaderCtrlHeight, HomeView::HeaderCtrlHeight);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setStyleSheet(Theme::iconBtnStyle(colors, QStringLiteral("transparent"))
        + QStringLiteral("QPushButton#%1 { border-radius: 16px; }").arg(name));
    button->setGlyph(glyph, 20, colors.onSurface);
    return button;
}

} // namespace

void HomeView::setupUI()
{
    const ColorTokens colors = Theme::colors();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 24, 12, 12);
    layout->setSpacing(12);

    auto *headerRow = new QHBoxLayout;
    headerRow->setSpacing(8);
    m_homeAddBtn = headerButton(this, QStringLiteral("homeAddBtn"), 0xE145, colors);
    m_homeTemplateBtn = headerButton(this, QStringLiteral("homeTemplateBtn"), 0xE98B, colors);
    m_homeSettingsBtn = headerButton(this, QStringLiteral("homeSettingsBtn"), 0xE8B8, colors);
    m_searchFrame = new QFrame(this);
    m_searchFrame->setObjectName(QStringLiteral("searchContainer"));
    m_searchFrame->setFixedHeight(HeaderCtrlHeight);
    m_searchFrame->setStyleSheet(
        QStringLiteral("QFrame#searchContainer { background-color: %1; border: none; "
                       "border-radius: 16px; }")
            .arg(Theme::boxBg()));
    auto *searchLayout = new QHBoxLayout(m_searchFrame);
    searchLayout->setContentsMargins(12, 0, 12, 0);
    m_searchInput = new QLineEdit(m_searchFrame);
    // Named so that the focus finds it again after a rebuild.
    m_searchInput->setObjectName(QStringLiteral("homeSearchInput"));
    m_searchInput->setPlaceholderText(Tr::t(QStringLiteral("home.search_placeholder")));
    m_searchInput->setStyleSheet(
        QStringLiteral("QLineEdit { background-color: transparent; color: %1; border: none; }")
            .arg(colors.onSurface));
    searchLayout->addWidget(m_searchInput);
    headerRow->addWidget(m_homeAddBtn);
    headerRow->addWidget(m_homeTemplateBtn);
    headerRow->addWidget(m_searchFrame, 1);
    headerRow->addWidget(m_homeSettingsBtn);
    layout->addLayout(headerRow);

    m_catScroll = new QScrollArea(this);
    m_catScroll->setObjectName(QStringLiteral("homeCatScroll"));
    m_catScroll->setWidgetResizable(true);
    m_catScroll->setFixedHeight(CatPillHeight);
    m_catScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_catScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_catScroll->setFrameShape(QFrame::NoFrame);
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
    m_catScroll->setWidget(m_catContainer);
    layout->addWidget(m_catScroll);

    m_listWidget = new QListWidget(this);
    m_listWidget->setObjectName(QStringLiteral("homeItemGrid"));
    m_listWidget->setFocusPolicy(Qt::StrongFocus);
    m_listWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_listWidget->setViewMode(QListView::IconMode);
    m_listWidget->setResizeMode(QListView::Adjust);
    m_listWidget->setMovement(QListView::Static);
    m_listWidget->setGridSize(QSize(180, 96));
    m_listWidget->setStyleSheet(
        QStringLiteral("QListWidget { background-color: %1; color: %2; border: none; "
                       "border-radius: 16px; outline: none; }")
            .arg(Theme::panelBg(), colors.onSurface));
    layout->addWidget(m_listWidget, 1);

    m_previewCard = new QFrame(this);
    m_previewCard->setObjectName(QStringLiteral("rightCard"));
    m_previewCard->setStyleSheet(QStringLiteral(
        "QFrame#rightCard { background-color: %1; border: none; border-radius: 24px; }")
                                     .arg(Theme::panelBg()));
    auto *cardLayout = new QVBoxLayout(m_previewCard);
    auto *cardTitle = new QLabel(m_previewCard);
    cardTitle->setObjectName(QStringLiteral("previewCardTitle"));
    cardLayout->addWidget(cardTitle);
    m_previewStack = new QStackedWidget(m_previewCard);
    m_previewStack->addWidget(new QWidget);
    m_previewStack->addWidget(new QWidget);
    m_itemEditorPanel = new ItemEditorPanel(m_model);
    m_previewStack->addWidget(m_itemEditorPanel);
    m_actionsPanel = new ActionsPanel(m_model);
    m_previewStack->addWidget(m_actionsPanel);
    cardLayout->addWidget(m_previewStack);
    m_previewCard->hide();
    layout->addWidget(m_previewCard, 1);

    connect(m_searchInput, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_searchQuery = text;
        refreshUI(-1, false);
    });
    connect(m_homeAddBtn, &QPushButton::clicked, this, &HomeView::showAddActionsMenuRequested);
    connect(m_homeTemplateBtn, &QPushButton::clicked, this,
        &HomeView::showTemplateActionsMenuRequested);
    connect(
        m_homeSettingsBtn, &QPushButton::clicked, this, [this] { Q_EMIT goToPageRequested(1); });
    connect(m_itemEditorPanel, &ItemEditorPanel::closeRequested, this,
        &HomeView::closeItemEditorRequested);
    connect(m_actionsPanel, &ActionsPanel::closeRequested, this,
        &HomeView::closeItemActionsPanelRequested);
    connect(
        m_actionsPanel, &ActionsPanel::editItemRequested, this, &HomeView::openItemEditorRequested);
    connect(m_actionsPanel, &ActionsPanel::dataChanged, this, [this] { refreshUI(-1, false); });
    connect(m_previewStack, &QStackedWidget::currentChanged, this, &HomeView::syncCardVisibility);
}

void HomeView::syncCardVisibility()
{
    const int page = m_previewStack->currentIndex();
    const bool overlay = page == PagePreviewEditor || page == PagePreviewActions;
    m_previewCard->setVisible(overlay);
    m_listWidget->setVisible(!overlay);
}

void HomeView::refreshCategories(int selectIndex, bool keepActions)
{
    while (QLayoutItem *item = m_catLayout->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    m_selectedCatBtn = nullptr;
    const QString current = m_model->currentCategory();
    for (const QString &name : m_model->data().categories) {
        if (!m_queries.tourShowsCategory(name))
            continue;
        auto *pill = new GlyphButton(name);
        pill->setFocusPolicy(Qt::NoFocus);
        pill->setFixedHeight(CatPillHeight);
        const uint icon = m_model->getCategoryIcon(name);
        if (name == current) {
            PillStyle::applyLit(pill, icon);
            m_selectedCatBtn = pill;
        } else {
            PillStyle::applyResting(pill, icon, false);
        }
        connect(pill, &QPushButton::clicked, this, [this, name] {
            m_model->setCurrentCategory(name);
            refreshCategories(-1, false);
        });
        m_catLayout->addWidget(pill);
    }
    m_catLayout->addStretch();
    if (!m_queries.itemEditorOpen())
        refreshUI(selectIndex, keepActions);
}

void HomeView::refreshUI(int selectIndex, bool keepActions)
{
    if (m_actionsPanel->currentStep() != ActionsNone && !keepActions)
        Q_EMIT closeItemActionsPanelRequested();
    const bool editorOpen = m_queries.itemEditorOpen();
    m_listWidget->clear();
    if (!editorOpen)
        m_previewStack->setCurrentIndex(PagePreviewEmpty);

    auto addRow = [this](const LauncherElement &el, int index, const QString &section) {
        auto *row = new QListWidgetItem(el.name, m_listWidget);
        row->setData(Qt::UserRole, index);
        row->setData(Qt::UserRole + 2, el.id);
        row->setData(
            Qt::UserRole + 5, el.shortcutType.isEmpty() ? QStringLiteral("URL") : el.shortcutType);
        row->setData(Qt::UserRole + 6, 0);
        row->setData(Qt::UserRole + 7, el.iconPath);
        row->setData(Qt::UserRole + 8, section);
    };
    if (m_searchQuery.isEmpty()) {
        const QString section = m_model->currentCategory();
        const QList<LauncherElement> &items = m_model->getItems(section);
        int selectRow = 0;
        for (int i = 0; i < items.size(); ++i) {
            if (!m_queries.tourShowsItem(items.at(i).id))
                continue;
            if (i == selectIndex)
                selectRow = m_listWidget->count();
            addRow(items.at(i), i, section);
        }
        if (m_listWidget->count() > 0) {
            const QSignalBlocker blocker(m_listWidget);
            m_listWidget->setCurrentRow(selectRow);
        }
    } else {
        for (const SearchMatch &match :
            SearchEngine::search(m_model->data(), m_searchQuery.trimmed())) {
            if (m_queries.tourShowsItem(match.el.id))
                addRow(match.el, match.originalIndex, match.category);
        }
    }
    if (m_listWidget->count() > 0 && !m_listWidget->currentItem()) {
        const QSignalBlocker blocker(m_listWidget);
        m_listWidget->setCurrentRow(0);
    }
    if (!editorOpen && m_actionsPanel->currentStep() == ActionsNone)
        updatePreviewPanel(m_listWidget->currentItem());
}

void HomeView::updatePreviewPanel(QListWidgetItem *item)
{
    if (m_queries.itemEditorOpen() || m_actionsPanel->currentStep() != ActionsNone)
        return;
    QString section;
    int index = -1;
    const bool found = item && item->data(Qt::UserRole).isValid()
        && m_model->locateElementById(item->data(Qt::UserRole + 2).toString(), section, index);
    m_previewStack->setCurrentIndex(found ? PagePreviewDetail : PagePreviewEmpty);
}

void HomeView::setPreviewCardTitle(const QString &title)
{
    if (auto *label = m_previewCard->findChild<QLabel *>(QStringLiteral("previewCardTitle")))
        label->setText(title);
}

bool HomeView::handleKeyPress(QObject *, QKeyEvent *)
{
    return false;
}

bool HomeView::handleEvent(QObject *, QEvent *)
{
    return false;
}

void HomeView::exitReorderMode(bool)
{
    m_reorderTarget = ReorderNone;
}
