#pragma once

#include "core/webquery.h"
#include "quicksearch/appindex.h"
#include "quicksearch/calculator.h"
#include "quicksearch/fileindex.h"
#include "widgets/pillstyle.h"

#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class FlowLayout;
class GhostLineEdit;
class GlobalHotkeyController;
class GlyphButton;
class GlyphLabel;
class LauncherModel;
class QFrame;
class QGraphicsDropShadowEffect;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QAction;
class QPropertyAnimation;
class QScrollArea;
class QTimer;
class SpotlightResultDelegate;
struct SearchMatch;

// The compact quick-search window summoned by its own hotkey: a rounded
// search strip and, as soon as there are results, a results panel right
// under it. It only reads the launcher model.
class SpotlightWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int SHADOW_MARGIN = 32;
    static constexpr int WINDOW_WIDTH = 584;
    static constexpr int PILL_HEIGHT = 80;
    static constexpr int SEARCH_BOX_HEIGHT = 44;
    static constexpr int STRIP_PAD = 18;
    static constexpr int PILL_INSET = 8;
    static constexpr int ChipRowWidth = 484;
    static constexpr int SETTINGS_BTN_SIZE = 32;
    static constexpr int SEAM_GAP = 0;
    static constexpr int RESULTS_PAD_SIDE = 6;
    static constexpr int RESULTS_PAD_TOP = 4;
    static constexpr int RESULTS_PAD_BOTTOM = 4;
    static constexpr int VISIBLE_ROWS = 5;
    static constexpr int APP_LIMIT = 12;
    static constexpr int FILE_LIMIT = 12;
    static constexpr int RoleUsageKey = Qt::UserRole + 15;
    static constexpr int ShowGuardMs = 1500;
    static constexpr int HotkeyId = 2;
    static constexpr int FadeOutMs = 60;
    static constexpr int StripRadius = 40;
    static constexpr int BoxRadius = 22;
    static constexpr int GroupEdgeRadius = 30;
    static constexpr int MixedFileLimit = 5;
    static constexpr int ChipLabelMaxPx = 420;
    static constexpr int ChipSpacing = 8;
    // The chips take at most three lines and half of a fourth, which shows
    // that the rest scrolls; more chips must not grow the window.
    static constexpr int ChipAreaMaxHeight
        = 3 * (PillStyle::ChipHeight + ChipSpacing) + PillStyle::ChipHeight / 2;
    static constexpr unsigned int FolderGlyph = 0xE2C7;
    static constexpr int DotGap = 8;

    struct ScopeDef
    {
        // A plain pointer that owns nothing: the text has to outlive the table, as a string
        // literal does.
        const char *typeKey;
        unsigned int glyph; // 0: the glyph of the type
    };

    // Where file and folder hits come from. Empty functions ask the file
    // index; tests and benchmarks put a fixed source in its place.
    struct FileSource
    {
        // Calling an empty std::function throws, so test each one before use.
        std::function<bool()> isReady;
        std::function<QList<FileIndex::Entry>(const QString &, int, FileIndex::Kind)> search;
    };

    explicit SpotlightWindow(LauncherModel *model, QWidget *parent = nullptr);
    ~SpotlightWindow() override;

    GlobalHotkeyController *hotkeyController() const;

    void rebuildResults(const QString &text, const QStringList &scopeKeys);
    void launchItem(QListWidgetItem *item);
    bool isResultRow(int row) const;
    void selectFirstResultRow();
    void moveSelection(int delta);
    void recordUsage(QListWidgetItem *item);
    // The rebuild for new file-index content: the row the user is on stays
    // current, and the list keeps its scroll position, when it still exists.
    void refreshResultsKeepingSelection();
    // Static, so the change reaches every window in the process. Passing a default FileSource goes
    // back to the file index.
    static void setFileSource(const FileSource &source);

    void applyResultsLayout(int rowCount);
    void fadeOutAndHide();
    void alignDialogToSearchBar(QWidget *dlg);

    // Returned by reference, so the list has to outlive the call.
    static const QList<ScopeDef> &scopeDefs();
    static unsigned int scopeGlyph(const ScopeDef &def);
    static QString scopeLabel(const ScopeDef &def);
    // The defaults belong to no particular window, whereas scopeKeys() is asked of one instance.
    static QStringList defaultScopeKeys();
    static void setDefaultScopeKeys(const QStringList &keys);
    QStringList scopeKeys() const;
    void setScopeKeys(const QStringList &keys);
    void removeScope(const QString &key);
    void removeFolder(const QString &path);
    void refreshFilterChips();
    GlyphButton *addFilterChip(unsigned int glyph, const QString &label);
    void showFilterMenu();
    void showFolderPicker();
    void showSettingsDialog();
    // What an accepted settings dialog hands back: indices into the scope
    // table's rows after "All", and whether the look changed.
    void applySettingsChoice(const QList<int> &chosenIndices, bool restyle);

    int chipRowHeight() const;
    int chipAreaHeight() const;
    int searchStripHeight() const;
    static int panelHeightFor(int rowCount);
    static int windowHeightFor(int stripH, int panelH);
    int emptyStateHeight() const;
    int anchoredY(int windowHeight) const;

Q_SIGNALS:
    void becameVisible();
    void appearanceChanged();

public Q_SLOTS:
    void hideForOtherWindow();
    void toggleVisibility();

protected:
    // Returning true stops the event from reaching the watched object; events that are not handled
    // must go on to the base class.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct ChipSpec
    {
        unsigned int glyph;
        QString label;
        QString scope; // the scope a click removes, or
        QString folder; // the folder it removes
        bool operator==(const ChipSpec &other) const
        {
            return glyph == other.glyph && label == other.label && scope == other.scope
                && folder == other.folder;
        }
    };
    static bool isSubsequence(const QList<ChipSpec> &part, const QList<ChipSpec> &whole);

    void buildWidgetTree();
    void applyThemeColors();
    void applySearchStripStyle();
    void syncShadowLayers();
    void prepareShow();
    void moveToShowPosition();
    void finishShow();

    QListWidgetItem *addRow(const QString &text);
    void addHeaderRow(const QString &label);
    // The two flags describe the row's place in its group. In a group of three the rows get
    // true/false, false/false and false/true; a lone row is both first and last.
    void addShortcutRow(const SearchMatch &match, bool groupFirst, bool groupLast);
    void addAppRow(const AppIndex::Entry &e, bool groupFirst, bool groupLast);
    void addFileRow(const FileIndex::Entry &e, bool groupFirst, bool groupLast);
    void addWebRow(const WebQuery::Suggestion &s, bool groupFirst, bool groupLast);
    void addCalcRow(const Calculator::Result &calc);
    void addHintRow(const QString &label, const QString &iconToken, const QString &type);
    static void markGroupEdges(QListWidgetItem *item, bool groupFirst, bool groupLast);
    void addLauncherItemGroups(
        const QString &query, const QStringList &scopeKeys, bool allScopes, bool mixedView);
    void addFileGroups(
        const QString &query, const QStringList &scopeKeys, bool allScopes, bool mixedView);
    static QString launchTargetOf(const QListWidgetItem *item);
    void placeConfirmDot(QWidget *dot, QMenu *menu, QAction *row);

    QStringList m_scopeKeys;
    LauncherModel *m_model = nullptr;
    QFrame *m_shell = nullptr;
    QFrame *m_shadowLayer = nullptr;
    QFrame *m_searchPill = nullptr;
    QFrame *m_searchBox = nullptr;
    bool m_resultsShown = false;
    GlyphLabel *m_searchIconLbl = nullptr;
    GhostLineEdit *m_searchInput = nullptr;
    GlyphButton *m_addFilterBtn = nullptr;
    GlyphButton *m_settingsBtn = nullptr;
    QScrollArea *m_chipScroll = nullptr;
    QWidget *m_chipRow = nullptr;
    FlowLayout *m_chipLayout = nullptr;
    QList<GlyphButton *> m_chips;
    // What the chips in m_chips were built from, one per chip, and the
    // colours, texts and font they were built with.
    QList<ChipSpec> m_chipSpecs;
    QStringList m_chipLook;
    QFrame *m_resultsPanel = nullptr;
    QListWidget *m_resultsList = nullptr;
    SpotlightResultDelegate *m_rowDelegate = nullptr;
    GlobalHotkeyController *m_hotkeyController = nullptr;
    QGraphicsDropShadowEffect *m_dropShadow = nullptr;
    bool m_isClosing = false;
    bool m_dragging = false;
    QPoint m_dragPosition;
    QPoint m_anchorPos;
    // Needed beside m_anchorPos because a default QPoint is (0, 0), which is also a real screen
    // position.
    bool m_anchorValid = false;
    // -1 cannot be a real height, so it stands apart from a panel of height 0.
    int m_panelHeight = -1;
    int m_stripHeight = -1;
    bool m_isShowing = false;
    QTimer *m_showGuardTimer = nullptr;
    // QPointer turns null by itself when the animation is deleted, so check it before each use.
    QPointer<QPropertyAnimation> m_fadeAnim;

    // inline lets the header define the static member without a separate definition in a source
    // file.
    inline static FileSource s_fileSource;
};
