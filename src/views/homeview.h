#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class ActionsPanel;
class GlyphBadge;
class GlyphButton;
class GlyphLabel;
class GridTileDelegate;
class ItemEditorPanel;
class LauncherModel;
class PreviewTooltip;
class QEvent;
class QFrame;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPixmap;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTextEdit;
class QTimer;
class ReorderHintBanner;
class ReorderOverlay;

// The launcher's home page: header with search, section pills, the item
// grid (or its empty state) and the overlay card that hosts the item editor
// and the actions panel. Whatever it needs of its main window it asks for
// through the signals and queries below; the window connects and sets them.
class HomeView : public QWidget
{
    Q_OBJECT
    friend class MainWindow;

public:
    static constexpr int CatPillHeight = 28;
    static constexpr int HeaderCtrlHeight = 32;
    static constexpr int HeaderVPad = 24;
    static constexpr int HeaderRowGap = 24;
    static constexpr int HeaderHeight = 132;
    static constexpr int VisibleGridRows = 3;
    static constexpr int TileGap = 12;
    static constexpr int ShellRadius = 24;
    static constexpr int CardMaxWidth = 460;
    static constexpr int CardMinHeight = 200;
    static constexpr int CardMargin = 24;
    static constexpr int MinCellWidth = 72;
    static constexpr int MinCellHeight = 108;

    enum PreviewPage {
        PagePreviewEmpty = 0,
        PagePreviewDetail = 1,
        PagePreviewEditor = 2,
        PagePreviewActions = 3
    };
    enum ReorderTarget { ReorderNone = 0, ReorderItems = 1, ReorderSections = 2 };
    enum ListPage { PageList = 0, PageEmptyList = 1 };

    // Data roles of a grid row, one launcher item each.
    enum ItemRole {
        IndexRole = Qt::UserRole,
        IdRole = Qt::UserRole + 2,
        TypeRole = Qt::UserRole + 5,
        ReservedRole = Qt::UserRole + 6,
        IconPathRole = Qt::UserRole + 7,
        SectionRole = Qt::UserRole + 8
    };

    HomeView(LauncherModel *model, QWidget *mainWindow, QWidget *parent = nullptr);
    ~HomeView() override;

    void refreshCategories(int selectIndex, bool keepActions);
    void refreshUI(int selectIndex, bool keepActions);
    void updatePreviewPanel(QListWidgetItem *item);
    bool selectItemById(const QString &id);
    void setDialogBackdropVisible(bool visible);
    void setPreviewCardTitle(const QString &text);
    void applyGridCellSize();

    // Key map and event hook of the home page; the window offers them every
    // key press and watched event while the page is shown.
    bool handleKeyPress(QObject *watched, QKeyEvent *event);
    bool handleEvent(QObject *watched, QEvent *event);

    bool isReorderMode() const { return m_reorderTarget != ReorderNone; }
    // Item reordering of the current section, and section reordering on the
    // pill strip; both refuse (with a warning where the user can act) when
    // there is nothing to reorder or not everything is shown.
    void enterReorderMode();
    void enterSectionReorderMode();
    // Ends reorder mode, storing the new order when `commit` is set, the
    // order changed and the list is still the one it was made from.
    void exitReorderMode(bool commit);
    ReorderTarget reorderTarget() const { return m_reorderTarget; }
    ReorderOverlay *reorderOverlay() const { return m_reorderOverlay; }
    ReorderHintBanner *reorderHintBanner() const { return m_reorderHintBanner; }
    QString reorderCategory() const { return m_reorderCategory; }

    void reorderArrow(int key);
    bool stepCategory(int delta);
    void focusListFromSearch();
    void openActionsForCurrentItem();

    // The window's state the page follows. Unset, the editor counts as
    // closed and no tour runs.
    void setItemEditorOpenQuery(std::function<bool()> isOpen);
    void setTourQueries(std::function<bool()> active,
        std::function<bool(const QString &)> showsCategory,
        std::function<bool(const QString &)> showsItem);

    QLineEdit *searchInput() const { return m_searchInput; }
    QFrame *searchFrame() const { return m_searchFrame; }
    QScrollArea *catScroll() const { return m_catScroll; }
    QWidget *catContainer() const { return m_catContainer; }
    GlyphButton *selectedCatBtn() const;
    GlyphButton *homeAddBtn() const { return m_homeAddBtn; }
    GlyphButton *homeTemplateBtn() const { return m_homeTemplateBtn; }
    GlyphButton *homeSettingsBtn() const { return m_homeSettingsBtn; }
    QListWidget *listWidget() const { return m_listWidget; }
    QStackedWidget *listStack() const { return m_listStack; }
    QStackedWidget *previewStack() const { return m_previewStack; }
    QFrame *overlayCard() const { return m_rightCard; }
    QPushButton *gridOverlayBackdrop() const { return m_gridOverlayBackdrop; }
    QLabel *emptyListText() const { return m_emptyListText; }
    QPushButton *emptyAddBtn() const { return m_emptyAddBtn; }
    QPushButton *emptyWebBtn() const { return m_emptyWebBtn; }
    QPushButton *emptyWebAltBtn() const { return m_emptyWebAltBtn; }
    QLabel *previewCardTitle() const { return m_previewCardTitle; }
    ItemEditorPanel *itemEditorPanel() const { return m_itemEditorPanel; }
    ActionsPanel *actionsPanel() const { return m_actionsPanel; }
    PreviewTooltip *hoverPreview() const { return m_hoverPreview; }
    QTimer *hoverPreviewTimer() const { return m_hoverPreviewTimer; }
    GridTileDelegate *gridDelegate() const;

Q_SIGNALS:
    void addActionsMenuRequested();
    void templateActionsMenuRequested();
    // Settings page, with the focus on its category list.
    void settingsRequested();
    // An empty identifier asks for a new item.
    void itemEditorRequested(const QString &id);
    void itemEditorCloseRequested(int selectIndex);
    void itemActionsPanelCloseRequested();
    void categoryActionsMenuRequested(const QString &section);
    // A null row means the grid's current row.
    void itemExecutionRequested(QListWidgetItem *item);
    // The item menu for the grid's current row, opened from the keyboard.
    void currentItemActionsMenuRequested();
    void fadeOutAndHideRequested();

protected:
    bool focusNextPrevChild(bool next) override;

private:
    void setupUI();
    void updateSearchStyle();
    void updateHomeAddBtnIcon(bool active);
    void updateHomeTemplateBtnIcon(bool active);
    void updateHomeSettingsBtnIcon(bool active);
    void syncListStackPage();
    void launchWebQuery(int index);
    void applySelectedCatPillStyle();
    void showHoverPreview();
    void cancelHoverPreview();
    void placeOverlayCard(int page);
    bool itemEditorOpen() const;
    bool actionsStepShowing() const;
    bool tourActive() const;
    bool tourShowsCategory(const QString &section) const;
    bool tourShowsItem(const QString &id) const;
    bool handleReorderKey(QKeyEvent *event);
    bool typeToSearch(QObject *watched, QKeyEvent *event);
    bool handleHeaderKey(QObject *watched, int key);
    bool handleStripKey(int key);
    bool handleGridKey(int key);
    void showReorderRefusal(const QString &titleKey, const QString &textKey);
    void releaseFreedMemoryLater();

    QString m_searchQuery;
    QFrame *m_searchFrame = nullptr;
    QLineEdit *m_searchInput = nullptr;
    QPushButton *m_gridOverlayBackdrop = nullptr;
    QLabel *m_emptyListText = nullptr;
    QPushButton *m_emptyAddBtn = nullptr;
    QPushButton *m_emptyWebBtn = nullptr;
    QPushButton *m_emptyWebAltBtn = nullptr;
    QLabel *m_previewCardTitle = nullptr;
    GlyphLabel *m_searchIconLbl = nullptr;
    QScrollArea *m_catScroll = nullptr;
    QWidget *m_catContainer = nullptr;
    QHBoxLayout *m_catLayout = nullptr;
    QPointer<GlyphButton> m_selectedCatBtn;
    GlyphButton *m_homeSettingsBtn = nullptr;
    GlyphButton *m_homeAddBtn = nullptr;
    GlyphButton *m_homeTemplateBtn = nullptr;
    ReorderTarget m_reorderTarget = ReorderNone;
    ReorderOverlay *m_reorderOverlay = nullptr;
    ReorderHintBanner *m_reorderHintBanner = nullptr;
    QString m_reorderCategory;
    // The ids (or section names) the pending order was made from, in their
    // order then: it is stored only over that very list.
    QStringList m_reorderSource;
    QListWidget *m_listWidget = nullptr;
    QStackedWidget *m_listStack = nullptr;
    QStackedWidget *m_previewStack = nullptr;
    QLabel *m_previewEmptyHintLbl = nullptr;
    GlyphBadge *m_previewIconLbl = nullptr;
    QLabel *m_previewTitleLbl = nullptr;
    QLabel *m_previewTypeLbl = nullptr;
    QTextEdit *m_previewValue = nullptr;
    ItemEditorPanel *m_itemEditorPanel = nullptr;
    ActionsPanel *m_actionsPanel = nullptr;
    PreviewTooltip *m_hoverPreview = nullptr;
    QTimer *m_hoverPreviewTimer = nullptr;
    QTimer *m_memoryReleaseTimer = nullptr;
    QPointer<GridTileDelegate> m_gridDelegate;
    LauncherModel *m_model = nullptr;
    QWidget *m_mainWindow = nullptr;

    QFrame *m_rightCard = nullptr;
    QWidget *m_leftCard = nullptr;
    std::function<bool()> m_itemEditorOpenQuery;
    std::function<bool()> m_tourActiveQuery;
    std::function<bool(const QString &)> m_tourShowsCategoryQuery;
    std::function<bool(const QString &)> m_tourShowsItemQuery;
};

// A snapshot of a pill with its rounded corners left transparent.
QPixmap grabPillWithRoundedCorners(QPushButton *pill);
