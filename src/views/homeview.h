#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class ActionsPanel;
class GlyphButton;
class ItemEditorPanel;
class LauncherModel;
class MainWindow;
class QEvent;
class QFrame;
class QHBoxLayout;
class QKeyEvent;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QScrollArea;
class QStackedWidget;

// Page 0 of the main window: search field, section pills, item grid and the
// card that hosts the item editor and the actions panel. It never calls the
// main window directly: it asks through its signals and reads the window's
// state through the queries the window hands it.
class HomeView : public QWidget
{
    Q_OBJECT

public:
    enum PreviewPage {
        PagePreviewEmpty = 0,
        PagePreviewDetail = 1,
        PagePreviewEditor = 2,
        PagePreviewActions = 3
    };
    enum ReorderTarget { ReorderNone = 0, ReorderItems = 1, ReorderSections = 2 };
    enum ListPage { PageList = 0, PageEmptyList = 1 };

    // What the home view asks of its window while it lists and refreshes.
    struct WindowQueries
    {
        std::function<bool()> itemEditorOpen = [] { return false; };
        std::function<bool()> tourActive = [] { return false; };
        std::function<bool(const QString &)> tourShowsCategory
            = [](const QString &) { return true; };
        std::function<bool(const QString &)> tourShowsItem = [](const QString &) { return true; };
    };

    static constexpr int CatPillHeight = 28;
    static constexpr int HeaderCtrlHeight = 32;

    HomeView(LauncherModel *model, MainWindow *mainWindow, QWidget *parent = nullptr);
    ~HomeView() override;

    void setWindowQueries(const WindowQueries &queries) { m_queries = queries; }

    void refreshCategories(int selectIndex, bool keepActions);
    void refreshUI(int selectIndex, bool keepActions);
    void updatePreviewPanel(QListWidgetItem *item);
    void setPreviewCardTitle(const QString &title);

    bool handleKeyPress(QObject *watched, QKeyEvent *event);
    bool handleEvent(QObject *watched, QEvent *event);
    bool isReorderMode() const { return m_reorderTarget != ReorderNone; }
    void exitReorderMode(bool commit);

    // Read and driven directly by the main window and the tour.
    QLineEdit *m_searchInput = nullptr;
    QScrollArea *m_catScroll = nullptr;
    GlyphButton *m_homeSettingsBtn = nullptr;
    GlyphButton *m_homeAddBtn = nullptr;
    GlyphButton *m_homeTemplateBtn = nullptr;
    QListWidget *m_listWidget = nullptr;
    QStackedWidget *m_previewStack = nullptr;
    ItemEditorPanel *m_itemEditorPanel = nullptr;
    ActionsPanel *m_actionsPanel = nullptr;

Q_SIGNALS:
    void goToPageRequested(int page);
    void openItemEditorRequested(const QString &itemId);
    void closeItemEditorRequested(int row);
    void closeItemActionsPanelRequested();
    void showAddActionsMenuRequested();
    void showTemplateActionsMenuRequested();
    void showCategoryActionsMenuForRequested(const QString &section);

private:
    void setupUI();
    void syncCardVisibility();

    QString m_searchQuery;
    QFrame *m_searchFrame = nullptr;
    QWidget *m_catContainer = nullptr;
    QHBoxLayout *m_catLayout = nullptr;
    QPointer<GlyphButton> m_selectedCatBtn;
    ReorderTarget m_reorderTarget = ReorderNone;
    QFrame *m_previewCard = nullptr;
    LauncherModel *m_model = nullptr;
    MainWindow *m_mainWindow = nullptr;
    WindowQueries m_queries;
};
