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

#include <QDir>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenu>
#include <QScreen>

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
    // Row order is a contract. The row with the empty key stands for all scopes and must stay
    // first, because applySettingsChoice() maps a dialog index to the row one further on. Chips,
    // menu rows and stored defaults are also read in this order. A glyph of 0 means the icon is
    // looked up from the type key.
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
    QStringList keys;
    // Walking the table rather than the stored list drops unknown keys and duplicates and gives
    // table order: a stored File, Bogus, URL, File comes back as URL, File.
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
    // The comparison is order-sensitive, and an equal list skips the rebuild of chips and results.
    // Callers that need the chips redrawn anyway, such as applySettingsChoice(), do it themselves.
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
    // The folder list lives in FolderFilter, not in a member, so it is read, changed and written
    // back. A path that is no longer there leaves everything as it is.
    QStringList folders = FolderFilter::folders();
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
    // Deleted later: this may run from a chip's own click.
    for (GlyphButton *chip : std::as_const(m_chips)) {
        // The old chip leaves the layout and the view at once, so it neither takes up space nor
        // shows beside its replacement while it waits for deletion.
        m_chipLayout->removeWidget(chip);
        chip->hide();
        chip->deleteLater();
    }
    m_chips.clear();

    // Chips come in table order, whatever order the scopes were chosen in.
    for (const ScopeDef &def : scopeDefs()) {
        const QString key = keyOf(def);
        if (key.isEmpty() || !m_scopeKeys.contains(key))
            continue;
        GlyphButton *chip = addFilterChip(scopeGlyph(def), scopeLabel(def));
        connect(chip, &QPushButton::clicked, this, [this, key] { removeScope(key); });
    }
    const QStringList folders = FolderFilter::folders();
    for (const QString &path : folders) {
        // dirName() gives the last path part, "reports" for /data/reports, and nothing for a root
        // such as /, where the whole path is shown instead.
        QString name = QDir(path).dirName();
        if (name.isEmpty())
            name = path;
        GlyphButton *chip = addFilterChip(FolderGlyph, name);
        // Replaces the plain tip set by addFilterChip(), so two folders with the same last name
        // can be told apart by their paths.
        chip->setToolTip(path + QLatin1Char('\n') + Tr::t(QStringLiteral("spotlight.chip_remove")));
        connect(chip, &QPushButton::clicked, this, [this, path] { removeFolder(path); });
    }

    m_chipRow->setVisible(!m_chips.isEmpty());
    // The chips may have wrapped to another line or gone, so the strip height is worked out again
    // for the unchanged row count.
    applyResultsLayout(m_resultsList->count());
}

// Creates a chip under m_chipRow, fits its label and records it in both m_chipLayout and m_chips,
// which must agree for refreshFilterChips() to clear them. Connecting the click is left to the
// caller.
GlyphButton *SpotlightWindow::addFilterChip(unsigned int glyph, const QString &label)
{
    auto *chip = new GlyphButton(m_chipRow);
    chip->setFocusPolicy(Qt::NoFocus);
    chip->setCursor(Qt::PointingHandCursor);
    chip->setToolTip(Tr::t(QStringLiteral("spotlight.chip_remove")));
    chip->setAccessibleName(label);
    // Elided in the font the button will paint with.
    chip->ensurePolished();
    const QFontMetrics metrics = chip->fontMetrics();
    QString shown = metrics.elidedText(label, Qt::ElideRight, ChipLabelMaxPx);
    PillStyle::applyFilterChip(chip, glyph, shown);
    // With its glyphs a label of the full width would no longer fit the row,
    // and the row would widen the whole window.
    const QMargins margins = m_chipLayout->contentsMargins();
    // Relies on applyFilterChip() having sized the chip. With 400 px free in the row and a chip of
    // 420, the overflow is 20, so a text drawn 200 wide is cut again to 180. The cut starts from
    // the full label, which avoids a second ellipsis.
    const int overflow = chip->width() - (ChipRowWidth - margins.left() - margins.right());
    if (overflow > 0) {
        shown = metrics.elidedText(
            label, Qt::ElideRight, metrics.horizontalAdvance(shown) - overflow);
        PillStyle::applyFilterChip(chip, glyph, shown);
    }
    m_chipLayout->addWidget(chip);
    m_chips.append(chip);
    chip->show();
    return chip;
}

// Filter menu

void SpotlightWindow::placeConfirmDot(QWidget *dot, QMenu *menu, QAction *row)
{
    const QRect rowRect = menu->actionGeometry(row);
    int x = menu->mapToGlobal(QPoint(menu->width(), 0)).x() + DotGap;
    const QScreen *screen = menu->screen() ? menu->screen() : QGuiApplication::primaryScreen();
    if (screen && x + ConfirmDot::Size - 2 >= screen->availableGeometry().right())
        x = menu->mapToGlobal(QPoint(0, 0)).x() - ConfirmDot::Size - DotGap;
    // Centres the dot on the row: for a row 40 px high at y 300 and a dot of 30, y is 300 + 20 -
    // 15 = 305.
    const int y
        = menu->mapToGlobal(rowRect.topLeft()).y() + rowRect.height() / 2 - ConfirmDot::Size / 2;
    dot->move(x, y);
    dot->show();
    dot->raise();
}

void SpotlightWindow::showFilterMenu()
{
    const AutoQuitBlocker blocker;
    const ColorTokens c = Theme::colors();
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("spotlightFilterMenu"));
    ActionsMenu::style(menu, c);
    // Toggles work on this copy. m_scopeKeys changes in one step after confirmation, so the
    // results are not rebuilt for each click.
    QStringList pending = m_scopeKeys;

    QList<QAction *> rows;
    QStringList rowKeys;
    for (const ScopeDef &def : scopeDefs()) {
        const QString key = keyOf(def);
        if (key.isEmpty())
            continue;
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
    // Flips the key of the toggled row and moves the dot beside it, so the dot first appears with
    // the first toggle. New keys go to the end, which keeps the order of choice.
    auto *toggles = new ActionsMenu::ToggleFilter(&menu, [&](QAction *row) {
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
    // menu.close() makes exec() return no action, just as Escape does, so the flag is what tells
    // the two apart.
    const auto confirm = [&] {
        confirmed = true;
        menu.close();
    };
    toggles->watchArea(&dot, confirm);
    dot.attachKeys(&menu, confirm);

    QAction *chosen = menu.exec(ActionsMenu::anchorBelow(m_addFilterBtn, menu));
    dot.hide();
    // An unconfirmed menu drops the toggles, also when it ends in the folder row.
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
        // Folders are not part of m_scopeKeys, so setScopeKeys() would not notice the change;
        // chips and results are refreshed here directly.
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
    // The ticks show the stored defaults, not the scopes of the current search. Defaults of URL
    // and Folder become indices 1 and 3.
    const QStringList defaults = defaultScopeKeys();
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
        // Index 1 maps to row 2, URL. With seven rows, indices 0 to 5 are accepted and others are
        // ignored.
        if (index >= 0 && index + 1 < scopeDefs().size())
            keys.append(keyOf(scopeDefs().at(index + 1)));
    }
    setDefaultScopeKeys(keys);
    setScopeKeys(keys);
    refreshFilterChips();
    if (restyle) {
        applyThemeColors();
        // The rows' headers and web labels were made in the old language.
        refreshResultsKeepingSelection();
        Q_EMIT appearanceChanged();
    }
}
