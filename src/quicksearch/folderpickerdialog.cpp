/*
 * Shows a list of folders to tick, topped by a row that stands for no limit and counts as ticked
 * while no folder row is selected. The rows come from the standard user folders, the saved filter
 * and the folders added in this dialog, and buildRows() recreates them all whenever one is added.
 * The list's selection is the only record of the ticks: chosen() reads it, and isRowChecked()
 * derives from it what the delegate draws. Accepting stores nothing here, so the result has to be
 * taken from chosen().
 */
#include "quicksearch/folderpickerdialog.h"

#include "i18n/localization.h"
#include "platform/pathpolicy.h"
#include "quicksearch/fileindex.h"
#include "quicksearch/folderfilter.h"
#include "quicksearch/folderrowdelegate.h"
#include "theme/theme.h"
#include "widgets/autoquitblocker.h"
#include "widgets/custommessagebox.h"
#include "widgets/dialogbackkey.h"
#include "widgets/filedialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

QPushButton *makeButton(const QString &text, const QString &style, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setStyleSheet(style);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

FolderPickerDialog::FolderPickerDialog(QWidget *parent)
    : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    const ColorTokens tokens = Theme::colors();

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 10);
    QFrame *panel = Theme::createFramelessDialogBackground(this, tokens, 80, 24);
    panel->setMinimumWidth(MinPanelWidth);
    outer->addWidget(panel);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    auto *title = new QLabel(Tr::t(QStringLiteral("folderpick.title")), panel);
    title->setStyleSheet(Theme::dialogTitleStyle(tokens));
    layout->addWidget(title);

    auto *hint = new QLabel(Tr::t(QStringLiteral("folderpick.hint")), panel);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: %1; font-size: %2; border: none;")
                            .arg(tokens.onSurfaceVariant, FontTokens::SizeMd));
    layout->addWidget(hint);

    m_list = new QListWidget(panel);
    m_list->setObjectName(QStringLiteral("folderPickList"));
    m_list->setSelectionMode(QAbstractItemView::MultiSelection);
    m_list->setMinimumHeight(MinListHeight);
    m_list->setMouseTracking(true);
    m_list->setStyleSheet(QStringLiteral("QListWidget { background: %1; border: 1px solid %2; "
                                         "border-radius: %3px; outline: 0; padding: 4px; }")
                              .arg(Theme::fieldIdleBg(tokens), tokens.outline)
                              .arg(8));
    // The delegate asks back for the tick of a row, because the first row's tick is not its own
    // selection state but depends on all the others.
    m_list->setItemDelegate(new FolderRowDelegate(
        tokens, [this](const QModelIndex &index) { return isRowChecked(index); }, m_list));
    layout->addWidget(m_list, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    auto *addButton = makeButton(Tr::t(QStringLiteral("folderpick.add_other")),
        Theme::actionBtnStyle(tokens, QString()), panel);
    addButton->setObjectName(QStringLiteral("folderPickAddBtn"));
    auto *cancelButton = makeButton(Tr::t(QStringLiteral("dialog.btn_cancel")),
        Theme::actionBtnStyle(tokens, QStringLiteral("transparent")), panel);
    auto *okButton
        = makeButton(Tr::t(QStringLiteral("dialog.btn_ok")), Theme::primaryBtnStyle(tokens), panel);
    okButton->setObjectName(QStringLiteral("folderPickOkBtn"));
    okButton->setDefault(true);
    buttons->addWidget(addButton);
    buttons->addStretch();
    buttons->addWidget(cancelButton);
    buttons->addWidget(okButton);
    layout->addLayout(buttons);

    connect(addButton, &QPushButton::clicked, this, &FolderPickerDialog::addOtherFolder);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(
        m_list, &QListWidget::itemSelectionChanged, this, &FolderPickerDialog::onSelectionChanged);

    buildRows();
    m_list->setFocus(Qt::OtherFocusReason);
}

FolderPickerDialog::~FolderPickerDialog() = default;

QString FolderPickerDialog::homeFolder()
{
    return QDir::toNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::HomeLocation));
}

QStringList FolderPickerDialog::defaultFolders()
{
    static constexpr QStandardPaths::StandardLocation kLocations[]
        = {QStandardPaths::DesktopLocation, QStandardPaths::DownloadLocation,
            QStandardPaths::DocumentsLocation, QStandardPaths::PicturesLocation,
            QStandardPaths::MusicLocation, QStandardPaths::MoviesLocation};
    const QString home = homeFolder();
    QStringList folders;
    // Two locations can resolve to the same directory; the check against the folders gathered so
    // far then keeps only the first, so no folder gets two rows.
    for (QStandardPaths::StandardLocation location : kLocations) {
        const QString path = QDir::toNativeSeparators(QStandardPaths::writableLocation(location));
        // An unset user folder points at the home folder itself, which is
        // no narrowing at all.
        if (path.isEmpty() || PathPolicy::samePath(path, home) || !QFileInfo(path).isDir()
            || containsPath(folders, path))
            continue;
        folders.append(path);
    }
    return folders;
}

// Compares through the path policy, not by string equality, so the rows, the saved filter and the
// added folders share one idea of what a duplicate is.
bool FolderPickerDialog::containsPath(const QStringList &list, const QString &path)
{
    for (const QString &entry : list) {
        if (PathPolicy::samePath(entry, path))
            return true;
    }
    return false;
}

void FolderPickerDialog::buildRows()
{
    // clear() deletes the items, so m_allItem dangles until it is assigned again. Blocking the
    // list's signals keeps onSelectionChanged() from running in that gap and for each
    // setSelected() below.
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    m_allItem = new QListWidgetItem(Tr::t(QStringLiteral("folderpick.all")), m_list);
    m_allItem->setData(Qt::UserRole, QString());
    m_allItem->setToolTip(Tr::t(QStringLiteral("folderpick.all_tip")));

    const QStringList saved = FolderFilter::folders();
    QStringList paths = defaultFolders();
    // Standard folders come first, then saved ones, then those added here; a later duplicate is
    // dropped. A saved folder that is also a standard one thus gets a single row, and it is still
    // selected below because selection is looked up by path.
    for (const QStringList &more : {saved, m_extra}) {
        for (const QString &path : more) {
            if (!containsPath(paths, path))
                paths.append(path);
        }
    }

    // One pass over the index counts every row at once.
    const bool ready = FileIndex::isReady();
    // Counts are matched to rows by position, so `paths` must not be reordered after this call.
    // Until the index is ready the rows show the name alone.
    const QList<int> counts = ready ? FileIndex::countUnder(paths) : QList<int>();
    const QLocale locale;
    for (int i = 0; i < paths.size(); ++i) {
        const QString &path = paths.at(i);
        QString name = QDir(path).dirName();
        // A root such as "/" has no last component, so the path itself becomes the label.
        if (name.isEmpty())
            name = path;
        const QString text = ready && i < counts.size()
            ? Tr::t(QStringLiteral("folderpick.row")).arg(name, locale.toString(counts.at(i)))
            : name;
        auto *item = new QListWidgetItem(text, m_list);
        item->setData(Qt::UserRole, path);
        item->setToolTip(path);
        // Selection follows the saved filter only, so a folder just added starts unselected and
        // earlier unsaved ticks are lost; addOtherFolder() puts both right afterwards.
        item->setSelected(containsPath(saved, path));
    }
    // NoUpdate gives the keyboard a starting row without touching the selection just set.
    m_list->setCurrentRow(0, QItemSelectionModel::NoUpdate);
}

// Returns the selected folders in row order. An empty result means no limit, the same meaning an
// empty list has in FolderFilter.
QStringList FolderPickerDialog::chosen() const
{
    QStringList paths;
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem *item = m_list->item(row);
        if (item != m_allItem && item->isSelected())
            paths.append(item->data(Qt::UserRole).toString());
    }
    return paths;
}

bool FolderPickerDialog::isRowChecked(const QModelIndex &index) const
{
    if (!index.isValid())
        return false;
    QListWidgetItem *item = m_list->item(index.row());
    if (!item)
        return false;
    // With two folders selected this row is unticked; once both are deselected, chosen() is empty
    // and it shows its tick again.
    if (item == m_allItem)
        return chosen().isEmpty();
    return item->isSelected();
}

void FolderPickerDialog::onSelectionChanged()
{
    // Picking the first row drops every selection, its own included, which is the state in which
    // it draws as ticked. The blocker keeps clearSelection() from calling this slot again.
    if (m_allItem && m_allItem->isSelected()) {
        const QSignalBlocker blocker(m_list);
        m_list->clearSelection();
    }
    // A change in one row can flip the tick of the first, which the view would not repaint by
    // itself, so the whole viewport is redrawn.
    m_list->viewport()->update();
}

void FolderPickerDialog::addOtherFolder()
{
    // Stays in scope until the function returns, so it spans both the folder chooser and the
    // warning box.
    AutoQuitBlocker guard;
    const QString home = homeFolder();
    const QString answer
        = FileDialogs::existingFolder(this, Tr::t(QStringLiteral("folderpick.add_other")), home);
    if (answer.isEmpty())
        return;
    const QString folder = QDir::toNativeSeparators(answer);
    // The home folder itself may be added here, although defaultFolders() leaves it out.
    if (!PathPolicy::samePath(folder, home) && !PathPolicy::isUnder(folder, home)) {
        CustomMessageBox::warning(this, Tr::t(QStringLiteral("folderpick.outside_title")),
            Tr::t(QStringLiteral("folderpick.outside_msg")).arg(home));
        return;
    }
    // Kept in a member because buildRows() rebuilds the list from its sources, and a folder placed
    // only in the widget would vanish at the next rebuild.
    if (!containsPath(m_extra, folder))
        m_extra.append(folder);

    // Must be read before buildRows(), which deletes the items and selects by the saved filter
    // again. If Music is saved but the user switched to Pictures and now adds Work, the rebuild
    // selects Music; the loop below then deselects it and selects Pictures and Work.
    const QStringList before = chosen();
    buildRows();
    const QSignalBlocker blocker(m_list);
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem *item = m_list->item(row);
        if (item == m_allItem)
            continue;
        const QString path = item->data(Qt::UserRole).toString();
        // Also selects a folder that already had a row, so adding a known one simply ticks it. If
        // no limit was active before, the new folder becomes the only one chosen.
        item->setSelected(containsPath(before, path) || PathPolicy::samePath(path, folder));
    }
    // The slot that normally repaints is blocked here, so the redraw is requested directly.
    m_list->viewport()->update();
}

void FolderPickerDialog::keyPressEvent(QKeyEvent *event)
{
    // A key handled by the shared helper stops here; the rest keep QDialog's own handling, such as
    // Enter for the default button.
    if (handleDialogBackKey(this, event))
        return;
    QDialog::keyPressEvent(event);
}
