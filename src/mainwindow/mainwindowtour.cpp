// The first-run onboarding and the interactive tour of the main window.
#include "mainwindow/mainwindow.h"

#include "i18n/localization.h"
#include "model/launchermodel.h"
#include "theme/theme.h"
#include "views/homeview.h"
#include "views/itemeditorpanel.h"
#include "views/onboardingdialog.h"
#include "views/touroverlay.h"
#include "widgets/autoquitblocker.h"
#include "widgets/glyphbutton.h"
#include "widgets/numberedplaintextedit.h"

#include <QFrame>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>

namespace {

// What a step's hole surrounds. CurrentItem is a rectangle computed by currentItemRectInWindow and
// None has no hole; the rest are widgets resolved in tourTargetWidget, where a new widget target
// also needs a case.
enum class TourTarget {
    None,
    AddButton,
    SectionStrip,
    TypeButton,
    NameInput,
    BrowseButton,
    SaveButton,
    CurrentItem,
    SearchField
};

// One card of the tour. The keys are translated each time the card is shown, so the table itself
// does not depend on the language.
struct TourStepDef
{
    TourTarget target;
    const char *titleKey;
    const char *descKey;
    const char *buttonKey; // null: the step moves on by the user's action
};

// Indexed directly by step number, so the rows must keep the order of the step constants in
// MainWindow. A row too few would still compile and leave null text keys at the end.
constexpr TourStepDef kTourSteps[MainWindow::TourStepCount] = {
    {TourTarget::None, "tour.welcome_title", "tour.welcome_desc", "tour.btn_begin"},
    {TourTarget::AddButton, "tour.section_title", "tour.section_desc", nullptr},
    {TourTarget::SectionStrip, "tour.pill_title", "tour.pill_desc", "tour.btn_next"},
    {TourTarget::AddButton, "tour.item_title", "tour.item_desc", nullptr},
    {TourTarget::TypeButton, "tour.type_title", "tour.type_desc", nullptr},
    {TourTarget::NameInput, "tour.name_title", "tour.name_desc", "tour.btn_next"},
    {TourTarget::BrowseButton, "tour.file_title", "tour.file_desc", nullptr},
    {TourTarget::SaveButton, "tour.save_title", "tour.save_desc", nullptr},
    {TourTarget::CurrentItem, "tour.run_title", "tour.run_desc", "tour.btn_next"},
    {TourTarget::SearchField, "tour.finish_title", "tour.finish_desc", "tour.btn_finish"},
};

// Compared with the type reported by the editor in connectTourHooks; choosing another type does
// not move the tour on.
const QString kFileType = QStringLiteral("File");

} // namespace

// The callback holds the window through a QPointer, so it does nothing if the window has been
// destroyed before it is called.
MainWindow::TourCompanion::TourCompanion(
    MainWindow *window, QWidget *dialog, const QString &titleKey, const QString &descKey)
    : ::TourCompanion(window, window ? window->m_tourOverlay.data() : nullptr, dialog, titleKey,
        descKey, [window = QPointer<MainWindow>(window)] {
            if (window)
                window->setTourOverlayVisible(true);
        })
{
}

void MainWindow::runOnboarding()
{
    bool tour = false;
    bool languageChanged = false;
    {
        // The block destroys the dialog and then the blocker before a tour or rebuild starts; the
        // two answers are copied out first.
        const AutoQuitBlocker blocker;
        OnboardingDialog dialog(this);
        dialog.exec();
        tour = dialog.tourRequested();
        languageChanged = dialog.languageChanged();
    }
    // A window still in the old language would sit under cards in the new one.
    if (tour)
        startTour(languageChanged);
    else if (languageChanged)
        rebuildUIPreservingFocus();
}

void MainWindow::startInteractiveTour()
{
    startTour(false);
}

// Goes to the home page, settles the theme and language, then begins the tour. Each stage is
// delayed because page switches and rebuilds finish asynchronously.
void MainWindow::startTour(bool rebuildFirst)
{
    if (!m_mainStack || !m_homeView)
        return;
    const bool onSettings = m_mainStack->currentIndex() == 1;
    if (onSettings)
        goToPage(0);
    // The wait is needed only if a switch from the settings page was just started.
    QTimer::singleShot(onSettings ? TourSettleMs : 0, this, [this, rebuildFirst] {
        bool rebuilt = forceTourDarkTheme();
        // One rebuild serves both reasons. If the theme had to be forced, that rebuild also brings
        // the new language; if it was dark already, a language change needs its own rebuild here.
        if (!rebuilt && rebuildFirst) {
            rebuildUIPreservingFocus();
            rebuilt = true;
        }
        if (rebuilt)
            QTimer::singleShot(TourSettleMs, this, &MainWindow::beginTour);
        else
            beginTour();
    });
}

// Returns true only if it changed the theme and thereby requested a rebuild, which the caller must
// wait for.
bool MainWindow::forceTourDarkTheme()
{
    // A second call during a forced theme must not save the forced value as the one to restore.
    if (m_tourThemeForced || Theme::isDarkMode())
        return false;
    // Two values are kept: the mode in effect, to put back later, and the stored setting, to
    // detect whether the user saved another one during the tour.
    m_tourSavedTheme = Theme::forceTheme;
    m_tourStoredTheme = Theme::storedForceTheme();
    m_tourThemeForced = true;
    Theme::forceTheme = TourThemeDark;
    rebuildUIPreservingFocus();
    return true;
}

void MainWindow::restoreThemeAfterTour()
{
    if (!m_tourThemeForced)
        return;
    // Cleared before either exit, so the theme is restored at most once for each time it was
    // forced.
    m_tourThemeForced = false;
    // A mode the user saved during the tour is the one in effect now.
    if (Theme::storedForceTheme() != m_tourStoredTheme)
        return;
    if (Theme::forceTheme == TourThemeDark && m_tourSavedTheme != TourThemeDark) {
        Theme::forceTheme = m_tourSavedTheme;
        // Queued because endTour, which calls this, may itself be running inside
        // rebuildUIPreservingFocus.
        QTimer::singleShot(0, this, &MainWindow::rebuildUIPreservingFocus);
    }
}

// Starts the tour at its first card. Called again while the tour's overlay exists, it reuses that
// overlay and its connection.
void MainWindow::beginTour()
{
    if (!m_homeView || !m_bgContainer)
        return;
    // The rebuild before the tour has not swapped the tree in yet.
    if (m_pageTransitioning) {
        // Polls until the fade-out is over, so the overlay is not created over widgets about to be
        // replaced.
        QTimer::singleShot(TourSettleMs / 3, this, &MainWindow::beginTour);
        return;
    }
    if (!m_tourOverlay) {
        m_tourOverlay = new TourOverlay(this);
        connect(
            m_tourOverlay, &TourOverlay::advanced, this, [this] { showTourStep(m_tourStep + 1); });
    }
    // Snapshot of the categories and items that exist when the tour starts; whatever the user adds
    // during it is not in these sets.
    m_tourKnownCats.clear();
    m_tourKnownItems.clear();
    const LauncherData &data = m_model->data();
    for (const QString &name : data.categories) {
        m_tourKnownCats.insert(name);
        for (const LauncherElement &item : m_model->getItems(name))
            m_tourKnownItems.insert(item.id);
    }
    m_homeView->refreshCategories(-1, false);
    showTourStep(TourWelcome);
}

// Needs a valid step and a home view, both checked by showTourStep. Null means that the step has
// no widget target or that the editor is missing.
QWidget *MainWindow::tourTargetWidget(int step) const
{
    ItemEditorPanel *editor = m_homeView->m_itemEditorPanel;
    switch (kTourSteps[step].target) {
    case TourTarget::AddButton:
        return m_homeView->m_homeAddBtn;
    case TourTarget::SectionStrip:
        return m_homeView->m_catScroll;
    case TourTarget::TypeButton:
        return editor ? editor->typeButton() : nullptr;
    case TourTarget::NameInput:
        return editor ? editor->nameInput() : nullptr;
    case TourTarget::BrowseButton:
        return editor ? editor->browseButton() : nullptr;
    case TourTarget::SaveButton:
        return editor ? editor->saveButton() : nullptr;
    case TourTarget::SearchField:
        return m_homeView->m_searchInput;
    case TourTarget::None:
    case TourTarget::CurrentItem:
        break;
    }
    return nullptr;
}

// Every step change passes through here, as does showing the current step again. The last card's
// button asks for TourStepCount, which is out of range and so ends the tour.
void MainWindow::showTourStep(int step)
{
    if (!m_tourOverlay || !m_homeView || !m_bgContainer)
        return;
    if (step < 0 || step >= TourStepCount) {
        endTour();
        return;
    }
    m_tourStep = step;
    // Applies pending layout changes first, so the positions read below are current.
    if (layout())
        layout()->activate();
    m_tourOverlay->setGeometry(m_bgContainer->geometry());
    // onTourDataChanged waits for a count above this baseline. The item count is taken before the
    // form opens and kept through the form's steps, so it still holds the old total when the user
    // saves.
    if (step == TourMakeSection)
        m_tourBaseline = int(m_model->data().categories.size());
    else if (step == TourOpenItemForm)
        m_tourBaseline = totalItemCount();

    // Nothing is visible while the window is away, which would otherwise
    // read as a missing target; the next show brings the step back.
    if (!isVisible() || m_isClosing) {
        // Only the card goes away; m_tourStep keeps its value for the next show.
        m_tourOverlay->dismiss();
        return;
    }

    const TourStepDef &def = kTourSteps[step];
    QRect target;
    if (def.target == TourTarget::CurrentItem) {
        target = currentItemRectInWindow();
        // Without an item there is nothing to point at, so the tour ends rather than show a
        // misplaced hole. A missing or hidden target widget below is treated the same way.
        if (target.isNull()) {
            endTour();
            return;
        }
    } else if (def.target != TourTarget::None) {
        QWidget *widget = tourTargetWidget(step);
        if (!widget || !widget->isVisible()) {
            endTour();
            return;
        }
        target = QRect(widget->mapTo(this, QPoint(0, 0)), widget->size());
    }
    // Converts window coordinates to the overlay's own: a target at x = 100 with the overlay at x
    // = 10 gives a hole at x = 90.
    const QRect hole = target.isNull() ? QRect() : target.translated(-m_tourOverlay->pos());
    m_tourOverlay->showStep(hole, Tr::t(QLatin1String(def.titleKey)),
        Tr::t(QLatin1String(def.descKey)), step + 1, TourStepCount,
        def.buttonKey ? Tr::t(QLatin1String(def.buttonKey)) : QString());

    // The keyboard goes where the card points. The file step's path may
    // also be typed: its field takes the keyboard and the clicks, while the
    // hole stays on Browse.
    ItemEditorPanel *editor = m_homeView->m_itemEditorPanel;
    // Stays null for steps that leave the focus where it is.
    QWidget *focus = nullptr;
    if (step == TourSectionMade)
        focus = m_homeView->m_catScroll;
    else if (step == TourFillName || step == TourFinish)
        focus = tourTargetWidget(step);
    else if (step == TourPickFile && editor)
        focus = editor->valueInput();
    else if (step == TourItemMade)
        focus = m_homeView->m_listWidget;
    if (step == TourPickFile && focus && focus->isVisible()) {
        m_tourOverlay->setPassThrough(QRect(focus->mapTo(this, QPoint(0, 0)), focus->size())
                                          .translated(-m_tourOverlay->pos()));
    }
    if (focus)
        focus->setFocus();
}

bool MainWindow::handleTourEnter(QObject *watched, QKeyEvent *event)
{
    // Reorder mode keeps its own Enter, which ends it.
    if (!m_tourOverlay || !m_tourOverlay->isVisible() || m_homeView->isReorderMode())
        return false;
    // The card's button takes no focus, so Enter presses it where pressing
    // it is what the card asks for; elsewhere Enter keeps its own work.
    QPushButton *button = m_tourOverlay->nextButton();
    const bool panelOpen = m_itemEditorOpen || actionsStep() != ActionsNone;
    switch (m_tourStep) {
    case TourWelcome:
    case TourSectionMade:
        if (panelOpen || button->isHidden())
            return false;
        button->click();
        return true;
    case TourFillName: {
        ItemEditorPanel *editor = m_homeView->m_itemEditorPanel;
        QLineEdit *name = editor ? editor->nameInput() : nullptr;
        if (!name || watched != name || name->text().trimmed().isEmpty())
            return false;
        button->click();
        return true;
    }
    case TourSaveItem: {
        // The path was just typed, so the focus is still in its field, where
        // Enter would end the path with a line break.
        ItemEditorPanel *editor = m_homeView->m_itemEditorPanel;
        if (!editor || watched != editor->valueInput())
            return false;
        editor->saveButton()->click();
        return true;
    }
    case TourItemMade: {
        // "Press Enter to open it": the item is launched as ever, and the
        // tour follows.
        QListWidget *grid = m_homeView->m_listWidget;
        if (panelOpen || watched != grid || !grid->currentItem())
            return false;
        const bool handled = m_homeView->handleKeyPress(watched, event);
        if (m_tourOverlay && m_tourStep == TourItemMade)
            showTourStep(TourFinish);
        return handled;
    }
    case TourFinish: {
        // A search typed here is the user's own; only an empty field ends.
        QLineEdit *search = m_homeView->m_searchInput;
        if (panelOpen || watched != search || !search->text().isEmpty())
            return false;
        button->click();
        return true;
    }
    default:
        return false;
    }
}

// Depends on the form's steps being consecutive, from TourPickType to TourSaveItem.
bool MainWindow::tourStepInsideForm(int step)
{
    return step >= TourPickType && step <= TourSaveItem;
}

// Two quick text changes may both post the move from TourPickFile to TourSaveItem; the first one
// runs it, and the second finds another current step and does nothing.
void MainWindow::postTourStep(int from, int to)
{
    // Tested again when it runs: the step may have moved on meanwhile, and a
    // second signal of the same change must not skip a step.
    QTimer::singleShot(0, this, [this, from, to] {
        if (m_tourOverlay && m_tourStep == from)
            showTourStep(to);
    });
}

// May be called with no tour running, as each rebuild does; it then clears the state and returns
// before the refresh and the theme.
void MainWindow::endTour()
{
    // Read before the fields it may depend on are reset below.
    const bool wasRunning = tourActive();
    if (m_tourOverlay) {
        m_tourOverlay->dismiss();
        // Deferred, because the call can come from the overlay's own advanced signal. The pointer
        // is cleared at once, so queued steps see that the tour is over.
        m_tourOverlay->deleteLater();
    }
    m_tourOverlay = nullptr;
    m_tourStep = -1;
    m_tourKnownCats.clear();
    m_tourKnownItems.clear();
    if (!wasRunning)
        return;
    if (m_homeView)
        m_homeView->refreshCategories(-1, false);
    restoreThemeAfterTour();
}

// Hiding keeps the current step. Showing goes through showTourStep, which measures the target
// again, as the layout may have changed meanwhile.
void MainWindow::setTourOverlayVisible(bool visible)
{
    if (!m_tourOverlay)
        return;
    if (!visible) {
        m_tourOverlay->dismiss();
        return;
    }
    QTimer::singleShot(0, this, [this] {
        if (m_tourOverlay)
            showTourStep(m_tourStep);
    });
}

// Moves on from the two steps that wait for something to be created.
void MainWindow::onTourDataChanged()
{
    if (!tourActive())
        return;
    int count = 0;
    if (m_tourStep == TourMakeSection)
        count = int(m_model->data().categories.size());
    else if (m_tourStep == TourSaveItem)
        count = totalItemCount();
    else
        return;
    // Strictly greater, so editing or deleting does not count: with a baseline of 4 items, the
    // tour moves on when the total reaches 5.
    if (count > m_tourBaseline)
        postTourStep(m_tourStep, m_tourStep + 1);
}

void MainWindow::onTourItemFormOpened()
{
    if (tourActive() && m_tourStep == TourOpenItemForm)
        postTourStep(TourOpenItemForm, TourPickType);
}

void MainWindow::onTourItemFormClosed()
{
    if (!tourActive() || !tourStepInsideForm(m_tourStep))
        return;
    // Saving has already moved the tour on by the time this runs; a form
    // closed without saving sends the user back to opening it.
    QTimer::singleShot(0, this, [this] {
        if (m_tourOverlay && tourStepInsideForm(m_tourStep))
            showTourStep(TourOpenItemForm);
    });
}

// Needs a home view. The connections vanish with the editor they listen to, so a newly built
// editor has to be connected again.
void MainWindow::connectTourHooks()
{
    ItemEditorPanel *editor = m_homeView->m_itemEditorPanel;
    if (!editor)
        return;
    connect(editor, &ItemEditorPanel::editorTypeChanged, this, [this](const QString &type) {
        if (tourActive() && m_tourStep == TourPickType && type == kFileType)
            postTourStep(TourPickType, TourFillName);
    });
    if (QPlainTextEdit *value = editor->valueInput()) {
        // Reacts to any change of the text, typed or set by code, and ignores blank content. The
        // captured pointer is the sender itself, so it is valid whenever the handler runs.
        connect(value, &QPlainTextEdit::textChanged, this, [this, value] {
            if (tourActive() && m_tourStep == TourPickFile
                && !value->toPlainText().trimmed().isEmpty())
                postTourStep(TourPickFile, TourSaveItem);
        });
    }
}

// A null rectangle means there is nothing to point at, and showTourStep then ends the tour.
QRect MainWindow::currentItemRectInWindow() const
{
    QListWidget *grid = m_homeView ? m_homeView->m_listWidget : nullptr;
    if (!grid || !grid->isVisible() || grid->count() == 0)
        return {};
    // Falls back to the first item when none is current; the count was checked above, so it
    // exists.
    QListWidgetItem *item = grid->currentItem() ? grid->currentItem() : grid->item(0);
    const QRect rect = grid->visualItemRect(item);
    if (!rect.isValid())
        return {};
    // visualItemRect is relative to the viewport, so the mapping starts there; mapping from the
    // grid would miss the viewport's offset within it.
    return {grid->viewport()->mapTo(this, rect.topLeft()), rect.size()};
}

// Sums over all categories, so saving into a category other than the current one also raises the
// total.
int MainWindow::totalItemCount() const
{
    int total = 0;
    for (const QString &name : m_model->data().categories)
        total += int(m_model->getItems(name).size());
    return total;
}
