/*
 * Builds the settings page with its export, import and reset rows and runs the dialogs around each
 * of these actions. The constructor wires one button to one handler. Export only reads, from the
 * data file or from the model, while import and reset change the data through the model and act on
 * the result it returns. A cancelled dialog ends a handler without a message. dataChanged is
 * emitted as the last step of a successful import or reset, so listeners hear nothing of a cancel,
 * a failure or an export.
 */
#include "views/settings/datasettingspage.h"

#include "core/storagemanager.h"
#include "i18n/localization.h"
#include "model/launchermodel.h"
#include "platform/atomicfile.h"
#include "platform/fileidentity.h"
#include "theme/theme.h"
#include "views/settings/settingscardfilter.h"
#include "widgets/autoquitblocker.h"
#include "widgets/custommessagebox.h"
#include "widgets/filedialogs.h"

#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kFilter = QStringLiteral("JSON Files (*.json)");
const QString kExportName = QStringLiteral("halvory_data.json");

// A byte copy of the data file. The target is replaced only once the whole
// copy is written, so a failure leaves whatever was there before; a target
// that is the data file itself, by any path, is left alone.
bool copyDataFile(const QString &source, const QString &target)
{
    // isFile() follows links, so a link to a regular file passes, while a missing path, a
    // directory or a dangling link fails here before the target is touched.
    if (!QFileInfo(source).isFile())
        return false;
    // Counts as success: the target already holds the bytes asked for, so the user sees the normal
    // export message.
    if (FileIdentity::sameFile(source, target))
        return true;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    return AtomicFile::copy(in, target);
}

// The button is returned without a parent; makeRow() hands it to its card, which then owns it.
QPushButton *makeButton(const QString &text, const QString &objectName, const QString &style)
{
    auto *button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setMinimumWidth(DataSettingsPage::ButtonMinWidth);
    button->setFixedHeight(DataSettingsPage::ButtonHeight);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(style);
    return button;
}

} // namespace

// jsonPath has to be the file the model saves to, because exportData() takes its absence to mean
// that nothing has been saved yet. The model may be null; each handler checks for that.
DataSettingsPage::DataSettingsPage(LauncherModel *model, const QString &jsonPath, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_jsonPath(jsonPath)
{
    setStyleSheet(QStringLiteral("background: transparent;"));
    const ColorTokens c = Theme::colors();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(16);

    // The extra rule follows the shared style because, between rules of equal weight, the later
    // one wins.
    const QString pillStyle = Theme::pillSecondaryStyle(c)
        + QStringLiteral("QPushButton { border-radius: 18px; padding: 0 16px; font-size: 12px; }");
    // The four colours are filled in by one arg() call, which replaces every occurrence of a
    // marker: %3 and %4 each serve both hover and focus, so keyboard focus looks the same as
    // hovering.
    const QString deleteStyle
        = QStringLiteral(
            "QPushButton { background-color: %1; color: %2; border: 1px solid transparent; "
            "border-radius: 18px; padding: 0 16px; font-size: 12px; font-weight: bold; "
            "outline: 0; }QPushButton:hover { background-color: %3; color: %4; }"
            "QPushButton:focus { background-color: %3; color: %4; outline: 0; }")
              .arg(c.errorContainer, c.onErrorContainer, c.errorColor, c.onError);

    QPushButton *exportBtn = makeButton(Tr::t(QStringLiteral("settings.data.btn_export")),
        QStringLiteral("btnExportData"), pillStyle);
    QPushButton *importBtn = makeButton(Tr::t(QStringLiteral("settings.data.btn_import")),
        QStringLiteral("btnImportData"), pillStyle);
    QPushButton *resetBtn = makeButton(Tr::t(QStringLiteral("settings.data.btn_reset")),
        QStringLiteral("btnResetData"), deleteStyle);

    layout->addWidget(makeRow(Tr::t(QStringLiteral("settings.data.export_title")), exportBtn, c));
    layout->addWidget(makeRow(Tr::t(QStringLiteral("settings.data.import_title")), importBtn, c));
    layout->addWidget(makeRow(Tr::t(QStringLiteral("settings.data.reset_title")), resetBtn, c));

    connect(exportBtn, &QPushButton::clicked, this, &DataSettingsPage::exportData);
    connect(importBtn, &QPushButton::clicked, this, &DataSettingsPage::importData);
    connect(resetBtn, &QPushButton::clicked, this, &DataSettingsPage::resetData);
}

// The card takes focus itself, beside its button, and a plain frame has no text to announce, so
// the title doubles as its accessible name.
QFrame *DataSettingsPage::makeRow(const QString &title, QPushButton *button, const ColorTokens &c)
{
    auto *card = new QFrame(this);
    card->setFocusPolicy(Qt::StrongFocus);
    card->setAccessibleName(title);
    auto *layout = new QHBoxLayout(card);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(12);

    auto *label = new QLabel(title, card);
    label->setObjectName(QStringLiteral("titleStatic"));
    label->setStyleSheet(QStringLiteral("QLabel#titleStatic { background-color: transparent; "
                                        "padding-left: 8px; color: %1; font-size: 14px; "
                                        "font-weight: bold; border: none; }")
                             .arg(c.onSurface));
    // The label's stretch of 1 against the button's 0 gives it all the spare width, which keeps
    // the button at the right edge.
    layout->addWidget(label, 1, Qt::AlignLeft);
    button->setParent(card);
    layout->addWidget(button, 0, Qt::AlignVCenter);
    new SettingsCardFilter(card, button, card);
    return card;
}

void DataSettingsPage::exportData()
{
    // Lives until the function returns, so it spans both the file dialog and the message box on
    // every path.
    AutoQuitBlocker guard;
    const QString target
        = FileDialogs::saveFileName(this, QStringLiteral("Export Data"), kExportName, kFilter);
    if (target.isEmpty())
        return;
    // Until the first change the model has written no data file; what it
    // holds is exported in the very bytes that first save would write.
    const QFileInfo dataFile(m_jsonPath);
    // exists() follows links and is false for a dangling one, hence the extra isSymLink() test:
    // such a link means the data file is unreachable, not that it was never written. It goes to
    // copyDataFile(), which fails, and the user gets the warning instead of an export of the
    // model's data. A null model with no file ends the same way.
    const bool exported = m_model && !dataFile.exists() && !dataFile.isSymLink()
        ? StorageManager::saveData(target, m_model->data())
        : copyDataFile(m_jsonPath, target);
    if (exported) {
        CustomMessageBox::information(this,
            Tr::t(QStringLiteral("settings.data.export_success_title")),
            Tr::t(QStringLiteral("settings.data.export_success_msg")).arg(target));
    } else {
        CustomMessageBox::warning(this, Tr::t(QStringLiteral("settings.data.export_fail_title")),
            Tr::t(QStringLiteral("settings.data.export_fail_msg")).arg(target));
    }
}

void DataSettingsPage::importData()
{
    AutoQuitBlocker guard;
    const QString source
        = FileDialogs::openFileName(this, QStringLiteral("Import Data"), QString(), kFilter);
    if (source.isEmpty())
        return;
    const auto refuse = [this, &source] {
        CustomMessageBox::warning(this, Tr::t(QStringLiteral("settings.data.import_fail_title")),
            Tr::t(QStringLiteral("settings.data.import_fail_msg")).arg(source));
    };
    // A file that holds no launcher data is refused before the user is asked
    // to give up everything for it.
    LauncherData probe;
    // The probe is only a check and is then dropped; importData() below is given the path, not
    // this data. A null model is reported as a failed import.
    if (!m_model || StorageManager::readData(source, probe) != StorageManager::ReadResult::Loaded) {
        refuse();
        return;
    }
    const int choice = CustomMessageBox::customQuestion(this,
        Tr::t(QStringLiteral("settings.data.import_confirm_title")),
        Tr::t(QStringLiteral("settings.data.import_confirm_msg")),
        {Tr::t(QStringLiteral("dialog.btn_yes")), Tr::t(QStringLiteral("dialog.btn_cancel"))}, 1,
        {0});
    // The answer is an index into the button list: 0 is yes, 1 is cancel. Anything but 0 leaves
    // the data as it is.
    if (choice != 0)
        return;
    // Only Imported leaves the switch by break; the other cases return. A new result needs its own
    // returning case, or it would be announced as a success.
    switch (m_model->importData(source)) {
    case LauncherModel::ImportResult::Imported:
        break;
    case LauncherModel::ImportResult::NoLauncherData:
        refuse();
        return;
    // This message names the data file rather than the chosen one, since it was the saving that
    // failed.
    case LauncherModel::ImportResult::NotSaved:
        CustomMessageBox::warning(this, Tr::t(QStringLiteral("settings.data.import_fail_title")),
            Tr::t(QStringLiteral("data.import_save_failed")).arg(m_jsonPath));
        return;
    }
    CustomMessageBox::information(this, Tr::t(QStringLiteral("settings.data.import_success_title")),
        Tr::t(QStringLiteral("settings.data.import_success_msg")));
    emit dataChanged();
}

void DataSettingsPage::resetData()
{
    AutoQuitBlocker guard;
    // Tested before the question, so the user is never asked to confirm a reset that cannot run.
    if (!m_model)
        return;
    const int choice = CustomMessageBox::customQuestion(this,
        Tr::t(QStringLiteral("settings.data.reset_confirm_title")),
        Tr::t(QStringLiteral("settings.data.reset_confirm_msg")),
        {Tr::t(QStringLiteral("settings.data.btn_reset_confirm")),
            Tr::t(QStringLiteral("dialog.btn_cancel"))},
        1, {0});
    if (choice != 0)
        return;
    if (!m_model->resetData()) {
        CustomMessageBox::warning(this, Tr::t(QStringLiteral("settings.data.reset_title")),
            Tr::t(QStringLiteral("data.reset_failed")).arg(m_jsonPath));
        return;
    }
    CustomMessageBox::information(this, Tr::t(QStringLiteral("settings.data.reset_success_title")),
        Tr::t(QStringLiteral("settings.data.reset_success_msg")));
    emit dataChanged();
}
