// The quick-search scopes and folders: the scope table, the stored default
// scopes, the removable chips, the filter menu and the two dialogs.

#include "quicksearch/spotlightwindow.h"

#include "i18n/localization.h"
#include "platform/settingsfile.h"
#include "quicksearch/confirmdot.h"
#include "quicksearch/folderfilter.h"
#include "quicksearch/folderpickerdialog.h"
#include "quicksearch/ghostlineedit.h"
#include "quicksearch/spotlightresultdelegate.h"
#include "quicksearch/spotlightsettingsdialog.h"
#include "theme/iconhelper.h"
#include "theme/theme.h"
#include "widgets/actionsmenu.h"
#include "widgets/autoquitblocker.h"
#include "widgets/flowlayout.h"
#include "widgets/glyphbutton.h"
#include "widgets/pillstyle.h"
#include "widgets/togglefilter.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>

namespace {

constexpr const char *DefaultScopeSetting = "Spotlight/DefaultScope";
constexpr unsigned int AllScopesGlyph = 0xE5C3;

QString keyOf(const SpotlightWindow::ScopeDef &def)
{
    return QString::fromLatin1(def.typeKey);
}

} // namespace

// Scopes

const QList<SpotlightWindow::ScopeDef> &SpotlightWindow::scopeDefs()
{
    // The empty key is the row for all scopes and must stay first, because applySettingsChoice()
    // adds 1 to skip it. The order here also sets the order of chips and menu rows. A glyph of 0
    // means that scopeGlyph() looks it up by type.
    static const QList<ScopeDef> defs {
        {"", AllScopesGlyph},
        {"Application", 0},
        {"URL", 0},
        {"File", 0},
        {"Folder", FolderGlyph},
        {"Snippet", 0},
        {"Bulk", 0},
    };
    return defs;
}

unsigned int SpotlightWindow::scopeGlyph(const ScopeDef &def)
{
    return def.glyph ? def.glyph : IconHelper::codepointForType(keyOf(def));
}

QString SpotlightWindow::scopeLabel(const ScopeDef &def)
{
    const QString key = keyOf(def);
    if (key.isEmpty())
        return Tr::t(QStringLiteral("spotlight.scope_all"));
    if (key == QLatin1String("Folder"))
        return Tr::t(QStringLiteral("spotlight.scope_folder"));
    return SpotlightResultDelegate::typeLabel(key);
}

QStringList SpotlightWindow::defaultScopeKeys()
{
    const QStringList stored = SettingsFile(Theme::settingsFilePath())
                                   .value(QLatin1String(DefaultScopeSetting))
                                   .toStringList();
    // Walking the table instead of the stored list drops unknown and repeated keys and gives table
    // order: a stored "File", "Nope", "Application" comes back as "Application", "File".
    QStringList keys;
    for (const ScopeDef &def : scopeDefs()) {
        const QString key = keyOf(def);
        if (!key.isEmpty() && stored.contains(key))
            keys.append(key);
    }
    return keys;
}

void SpotlightWindow::setDefaultScopeKeys(const QStringList &keys)
{
    SettingsFile(Theme::settingsFilePath()).setValue(QLatin1String(DefaultScopeSetting), keys);
}

QStringList SpotlightWindow::scopeKeys() const
{
    return m_scopeKeys;
}

void SpotlightWindow::setScopeKeys(const QStringList &keys)
{
    // The comparison minds the order, so the same keys in another order still refresh the chips
    // and search again.
    if (keys == m_scopeKeys)
        return;
    m_scopeKeys = keys;
    refreshFilterChips();
    rebuildResults(m_searchInput->text(), m_scopeKeys);
}

void SpotlightWindow::removeScope(const QString &key)
{
    QStringList keys = m_scopeKeys;
    keys.removeAll(key);
    setScopeKeys(keys);
}

void SpotlightWindow::removeFolder(const QString &path)
{
    QStringList folders = FolderFilter::folders();
    // A path that is no longer in the list causes no file write and no new search.
    if (folders.removeAll(path) == 0)
        return;
    FolderFilter::setFolders(folders);
    refreshFilterChips();
    rebuildResults(m_searchInput->text(), m_scopeKeys);
}

// Chips

void SpotlightWindow::refreshFilterChips()
{
    if (!m_chipRow || !m_chipLayout)
        return;
    // Scopes come first in table order, then folders in stored order. Exactly one of the last two
    // fields is filled for a scope, and an empty folder field later marks the chip as a scope
    // chip.
    QList<ChipSpec> specs;
    for (const ScopeDef &def : scopeDefs()) {
        const QString key = keyOf(def);
        if (!key.isEmpty() && m_scopeKeys.contains(key))
            specs.append({scopeGlyph(def), scopeLabel(def), key, QString()});
    }
    const QStringList folders = FolderFilter::folders();
    for (const QString &path : folders) {
        // dirName() is empty for a root such as "/", so the whole path becomes the label.
        QString name = QDir(path).dirName();
        if (name.isEmpty())
            name = path;
        specs.append({FolderGlyph, name, QString(), path});
    }

    // Every show and every colour step asks for the chips again, and with a
    // long folder list building them all anew made the window slow to come
    // up. Chips that would come out the same are kept, and a removed scope
    // or folder takes only its own chip away.
    const ColorTokens c = Theme::colors();
    const QString removeText = Tr::t(QStringLiteral("spotlight.chip_remove"));
    // What shapes a chip besides its spec: two colours, the language, seen through the tooltip
    // text, and the font. A change in one of them makes every existing chip stale.
    const QStringList look {
        c.primaryContainer, c.onPrimaryContainer, removeText, QApplication::font().key()};
    const auto dropChip = [this](GlyphButton *chip) {
        // Deleted later: this may run from a chip's own click.
        m_chipLayout->removeWidget(chip);
        // Out of the layout but not yet deleted, the chip would still be painted at its old place.
        chip->hide();
        chip->deleteLater();
    };
    // Keeping chips works only when the new list is the old one with entries taken out. From A, B,
    // C to A, C keeps two chips and drops B; from A, C to A, B, C rebuilds all, since a chip can
    // only be appended at the end.
    if (look == m_chipLook && isSubsequence(specs, m_chipSpecs)) {
        QList<GlyphButton *> kept;
        qsizetype next = 0;
        for (qsizetype i = 0; i < m_chipSpecs.size(); ++i) {
            // m_chips and m_chipSpecs run in parallel, so index i names the same chip in both.
            // Whatever changes one list must change the other before this function returns.
            if (next < specs.size() && m_chipSpecs.at(i) == specs.at(next)) {
                kept.append(m_chips.at(i));
                ++next;
            } else {
                dropChip(m_chips.at(i));
            }
        }
        m_chips = kept;
    } else {
        // A chip shown or hidden in a visible row lays out every row above
        // it again, which made building n chips cost n layouts; the row is
        // shown once below.
        m_chipRow->hide();
        for (GlyphButton *chip : std::as_const(m_chips))
            dropChip(chip);
        // Emptied before the loop, because addFilterChip() appends each new chip to this list.
        m_chips.clear();
        for (const ChipSpec &spec : std::as_const(specs)) {
            GlyphButton *chip = addFilterChip(spec.glyph, spec.label);
            // The handlers capture copies of the key or path, because specs is gone by the time a
            // chip is clicked.
            if (spec.folder.isEmpty()) {
                connect(chip, &QPushButton::clicked, this,
                    [this, key = spec.scope] { removeScope(key); });
            } else {
                chip->setToolTip(spec.folder + QLatin1Char('\n') + removeText);
                connect(chip, &QPushButton::clicked, this,
                    [this, path = spec.folder] { removeFolder(path); });
            }
        }
    }
    m_chipSpecs = specs;
    m_chipLook = look;

    // This also undoes the hide() done before a rebuild.
    m_chipRow->setVisible(!m_chips.isEmpty());
    m_chipScroll->setVisible(!m_chips.isEmpty());
    // The chips may now wrap to another number of lines, which changes the height of the strip and
    // with it the window.
    applyResultsLayout(m_resultsList->count());
}

bool SpotlightWindow::isSubsequence(const QList<ChipSpec> &part, const QList<ChipSpec> &whole)
{
    // One pass is enough: next moves on at each match. For the part A, C in the whole A, B, C it
    // goes 1, 1, 2 and equals the size of the part. An empty part always matches, so removing the
    // last filter drops the chips without a rebuild.
    qsizetype next = 0;
    for (const ChipSpec &spec : whole) {
        if (next < part.size() && part.at(next) == spec)
            ++next;
    }
    return next == part.size();
}

GlyphButton *SpotlightWindow::addFilterChip(unsigned int glyph, const QString &label)
{
    auto *chip = new GlyphButton(m_chipRow);
    // A click on the chip must not take the keyboard focus from the search field.
    chip->setFocusPolicy(Qt::NoFocus);
    chip->setCursor(Qt::PointingHandCursor);
    chip->setToolTip(Tr::t(QStringLiteral("spotlight.chip_remove")));
    // Screen readers get the full label even when the painted one is cut short.
    chip->setAccessibleName(label);
    // Elided in the font the button will paint with.
    chip->ensurePolished();
    const QFontMetrics metrics = chip->fontMetrics();
    QString shown = metrics.elidedText(label, Qt::ElideRight, ChipLabelMaxPx);
    PillStyle::applyFilterChip(chip, glyph, shown);
    // With its glyphs a label of the full width would no longer fit the row,
    // and the row would widen the whole window.
    const QMargins margins = m_chipLayout->contentsMargins();
    // If the row leaves 600 pixels and the chip comes out 620 wide, overflow is 20, and the label
    // is cut again to 20 pixels less than the text shown so far. The cut starts from the full
    // label, so there is never a second ellipsis.
    const int overflow = chip->width() - (ChipRowWidth - margins.left() - margins.right());
    if (overflow > 0) {
        shown = metrics.elidedText(
            label, Qt::ElideRight, metrics.horizontalAdvance(shown) - overflow);
        PillStyle::applyFilterChip(chip, glyph, shown);
    }
    m_chipLayout->addWidget(chip);
    // Keeps m_chips in the order in which the caller walks its specs.
    m_chips.append(chip);
    chip->show();
    return chip;
}

// Filter menu

void SpotlightWindow::placeConfirmDot(QWidget *dot, QMenu *menu, QAction *row)
{
    // The row's rectangle is in menu coordinates, while the dot is placed in global ones, hence
    // the mapToGlobal() calls below.
    const QRect rowRect = menu->actionGeometry(row);
    int x = menu->mapToGlobal(QPoint(menu->width(), 0)).x() + DotGap;
    const QScreen *screen = menu->screen() ? menu->screen() : QGuiApplication::primaryScreen();
    // Without room to the right of the menu, the dot goes to its left side.
    if (screen && x + ConfirmDot::Size - 2 >= screen->availableGeometry().right())
        x = menu->mapToGlobal(QPoint(0, 0)).x() - ConfirmDot::Size - DotGap;
    const int y
        = menu->mapToGlobal(rowRect.topLeft()).y() + rowRect.height() / 2 - ConfirmDot::Size / 2;
    dot->move(x, y);
    dot->show();
    dot->raise();
}

void SpotlightWindow::showFilterMenu()
{
    // Lives until the function returns, so it covers the nested event loop that menu.exec() runs.
    const AutoQuitBlocker blocker;
    const ColorTokens c = Theme::colors();
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("spotlightFilterMenu"));
    ActionsMenu::style(menu, c);
    // Toggling edits this copy only. The window's scopes change once, after confirmation, and
    // closing the menu in another way discards the copy.
    QStringList pending = m_scopeKeys;

    QList<QAction *> rows;
    QStringList rowKeys;
    for (const ScopeDef &def : scopeDefs()) {
        const QString key = keyOf(def);
        if (key.isEmpty())
            continue;
        // The check state is read from pending through a reference; key is captured by value
        // because it ends with this pass of the loop.
        rows.append(ActionsMenu::addCheckRow(
            menu, [&pending, key] { return pending.contains(key); }, scopeGlyph(def),
            scopeLabel(def), c));
        rowKeys.append(key);
    }
    menu.addSeparator();
    QAction *folderRow = ActionsMenu::addRow(
        menu, FolderGlyph, Tr::t(QStringLiteral("spotlight.filter_folders")), c, true, {});

    ConfirmDot dot(this);
    dot.setObjectName(QStringLiteral("spotlightConfirmDot"));
    dot.setAccessibleName(Tr::t(QStringLiteral("dialog.btn_done")));
    dot.setColors(QColor(c.primary), QColor(c.onPrimary));

    bool confirmed = false;
    auto *toggles = new ActionsMenu::ToggleFilter(&menu, [&](QAction *row) {
        // rows and rowKeys have the same order, so the position of the action finds its key. An
        // action that is not a scope row gives -1 and is ignored.
        const qsizetype i = rows.indexOf(row);
        if (i < 0)
            return;
        const QString &key = rowKeys.at(i);
        if (pending.contains(key))
            pending.removeAll(key);
        else
            pending.append(key);
        placeConfirmDot(&dot, &menu, row);
    });
    for (QAction *row : std::as_const(rows))
        toggles->watch(row);
    const auto confirm = [&] {
        // Closing ends menu.exec(), and the flag then tells a confirmed close from a dismissed
        // one.
        confirmed = true;
        menu.close();
    };
    toggles->watchArea(&dot, confirm);
    dot.attachKeys(&menu, confirm);

    QAction *chosen = menu.exec(ActionsMenu::anchorBelow(m_addFilterBtn, menu));
    dot.hide();
    // Confirmation is tested first. Choosing the folder row opens the picker and leaves the scopes
    // as they were before the menu.
    if (confirmed)
        setScopeKeys(pending);
    else if (chosen == folderRow)
        showFolderPicker();
    m_searchInput->setFocus();
}

// Dialogs

void SpotlightWindow::showFolderPicker()
{
    const AutoQuitBlocker blocker;
    FolderPickerDialog dialog(this);
    alignDialogToSearchBar(&dialog);
    if (dialog.exec() == QDialog::Accepted) {
        // Stored before the refresh, because refreshFilterChips() reads the folders back from
        // FolderFilter. An empty choice is stored too and lifts the limit.
        FolderFilter::setFolders(dialog.chosen());
        refreshFilterChips();
        rebuildResults(m_searchInput->text(), m_scopeKeys);
    }
    // Not every window system hands the activation back when a dialog closes.
    activateWindow();
    m_searchInput->setFocus();
}

void SpotlightWindow::showSettingsDialog()
{
    const AutoQuitBlocker blocker;
    SpotlightSettingsDialog::Option allOption;
    // options and optionKeys are filled together, so an index from the dialog points to the same
    // scope in both.
    QList<SpotlightSettingsDialog::Option> options;
    QStringList optionKeys;
    for (const ScopeDef &def : scopeDefs()) {
        SpotlightSettingsDialog::Option option;
        option.label = scopeLabel(def);
        option.glyph = scopeGlyph(def);
        if (keyOf(def).isEmpty()) {
            allOption = option;
        } else {
            options.append(option);
            optionKeys.append(keyOf(def));
        }
    }
    QList<int> indices;
    const QStringList defaults = defaultScopeKeys();
    // Turns stored keys into positions: "URL" and "Folder" become 1 and 3, because the row for all
    // scopes is not counted.
    for (int i = 0; i < optionKeys.size(); ++i) {
        if (defaults.contains(optionKeys.at(i)))
            indices.append(i);
    }
    SpotlightSettingsDialog dialog(this, options, indices, allOption);
    alignDialogToSearchBar(&dialog);
    if (dialog.exec() == QDialog::Accepted)
        applySettingsChoice(dialog.chosenIndices(), dialog.appearanceChanged());
    activateWindow();
    m_searchInput->setFocus();
}

void SpotlightWindow::applySettingsChoice(const QList<int> &chosenIndices, bool restyle)
{
    // The dialog's options are the table's rows after "All", in table order.
    QStringList keys;
    for (int index : chosenIndices) {
        // Index 2 leads to table row 3, "File". The table has seven rows, so 5 is the last index
        // accepted and 6 is ignored.
        if (index >= 0 && index + 1 < scopeDefs().size())
            keys.append(keyOf(scopeDefs().at(index + 1)));
    }
    setDefaultScopeKeys(keys);
    // The new defaults also replace the scopes of the search now on screen, rather than waiting
    // for the next show.
    setScopeKeys(keys);
    refreshFilterChips();
    if (restyle) {
        applyThemeColors();
        // The rows' headers and web labels were made in the old language.
        refreshResultsKeepingSelection();
        Q_EMIT appearanceChanged();
    }
}
