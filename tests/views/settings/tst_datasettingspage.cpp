/*
 * Clicks the export, import and reset buttons of a real DataSettingsPage and checks what follows:
 * the message boxes, the files on disk and the data in the LauncherModel. A test first installs
 * the answer for file dialogs and queues its answers for message boxes in a ModalScript. Both must
 * be in place before the click, because the outcome is checked straight after it. Page, model and
 * data file belong together: the model is read from the file, and the page gets the model and the
 * same path. Tests that need another file drop page and model and build them again.
 */
#include "core/storagemanager.h"
#include "filesizecap.h"
#include "i18n/localization.h"
#include "modalscript.h"
#include "model/launchermodel.h"
#include "views/settings/datasettingspage.h"
#include "widgets/autoquitblocker.h"
#include "widgets/filedialogs.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

#include <memory>

// Qt Test runs the private slots by name: a slot ending in _data supplies the rows for the slot
// without that ending, and init and cleanup run around every row. So no row sees the files or the
// model of the row before it.
class TstDataSettingsPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void buildsThreeRowsWithNamedButtons();
    void exportCopiesTheDataFile_data();
    void exportCopiesTheDataFile();
    void exportThatCannotBeWrittenLeavesNothing_data();
    void exportThatCannotBeWrittenLeavesNothing();
    void cancelledFileDialogsChangeNothing_data();
    void cancelledFileDialogsChangeNothing();
    void importTakesOnlyLauncherData_data();
    void importTakesOnlyLauncherData();
    void importAndResetNeedConsent_data();
    void importAndResetNeedConsent();
    void resetLeavesOneEmptySection();
    void writesThatFailChangeNothing_data();
    void writesThatFailChangeNothing();

private:
    // What the page asked of one file dialog. The tests compare these fields to see that the right
    // kind of dialog was opened with the right texts.
    struct Dialog
    {
        FileDialogs::Kind kind;
        QString caption;
        QString start;
        QString filter;
    };

    void answerFileDialogs(const QString &path);
    QPushButton *button(const char *name) const;

    // Members are destroyed in reverse order, so the page goes before the model it points to, and
    // the folder goes last. Keep this order when adding members.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_dataPath;
    std::unique_ptr<LauncherModel> m_model;
    std::unique_ptr<DataSettingsPage> m_page;
    QList<Dialog> m_dialogs;
};

namespace {

// The layout with sectionElements, one list per section. Its spacing and key order are written by
// hand, so these bytes differ from what a save of the same data produces; the export test relies
// on that.
const QByteArray kCurrentData = R"({
    "categories": ["Work", "Home"],
    "categoryIcons": {"Work": 58055},
    "defaultCategory": "Work",
    "sectionElements": {
        "Home": [],
        "Work": [{"id": "11111111-2222-3333-4444-555555555555", "name": "Mail",
                  "shortcutType": "URL", "value": "mailto:x", "iconPath": ""}]
    },
    "templates": [{"name": "Dev", "icon": 58055,
                   "items": [{"name": "Git", "shortcutType": "Application", "value": "git"}]}]
})";

// The older layout: one flat list of items, each naming its section in "category". An import of it
// must end with the single section "Old".
const QByteArray kOlderData = R"({
    "categories": ["Old"],
    "defaultCategory": "Old",
    "items": [{"category": "Old", "name": "Wiki", "type": "URL", "value": "https://w"}]
})";

// Gives an empty array for a file that is missing or cannot be opened, a folder included.
// Comparing a target before and after a failed step therefore also works when the target never
// existed.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces what the file held. A write that takes fewer bytes than given counts as a failure, as
// does the -1 of a write error.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Looks the text up by the key the page is expected to use, so the comparisons hold whatever
// language is current.
QString txt(const char *key)
{
    return Tr::t(QString::fromLatin1(key));
}

} // namespace

void TstDataSettingsPage::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_dataPath = m_dir->filePath(QStringLiteral("data.json"));
    // Must come before the model is built, since the model takes its data from this file.
    QVERIFY(writeFile(m_dataPath, kCurrentData));
    m_model = std::make_unique<LauncherModel>(m_dataPath);
    // The model keeps the file as it was read; the tests compare against
    // what it holds now.
    m_page = std::make_unique<DataSettingsPage>(m_model.get(), m_dataPath);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    // The test object lives through all rows. Without this, dialogs of an earlier row would still
    // be counted by the checks that expect exactly one.
    m_dialogs.clear();
}

void TstDataSettingsPage::cleanup()
{
    // The dialog answer and the size limit are held outside this object and would otherwise reach
    // into the next row. The answer also captures this object.
    FileDialogs::setAnswer({});
    StorageManager::setFileSizeLimit(StorageManager::MaxFileSize);
    // The page holds a plain pointer to the model, so it has to go first. The folder is removed
    // last, when nothing built on its files is left.
    m_page.reset();
    m_model.reset();
    m_dir.reset();
}

// From here on a file dialog is answered with `path` at once and its request is added to
// m_dialogs. An empty path plays the user who cancels. The path is captured by value, so the
// caller's string need not outlive the call.
void TstDataSettingsPage::answerFileDialogs(const QString &path)
{
    FileDialogs::setAnswer(
        [this, path](FileDialogs::Kind kind, QWidget *parent, const QString &caption,
            const QString &start, const QString &filter) {
            m_dialogs.append({kind, caption, start, filter});
            // Every file dialog is shown under a guard, with the page as parent.
            [&] {
                // The check macros leave their function with a plain return, which a function
                // returning a QString does not allow. The inner lambda gives them one that returns
                // nothing; a failure is still recorded, and the path is returned all the same.
                QCOMPARE(parent, m_page.get());
                QVERIFY(g_autoQuitBlockCount > 0);
            }();
            return path;
        });
}

// Finds the button by object name anywhere below the page; null when there is none.
QPushButton *TstDataSettingsPage::button(const char *name) const
{
    return m_page->findChild<QPushButton *>(QString::fromLatin1(name));
}

void TstDataSettingsPage::buildsThreeRowsWithNamedButtons()
{
    const struct
    {
        const char *name;
        const char *text;
        const char *title;
    } rows[] = {
        {"btnExportData", "settings.data.btn_export", "settings.data.export_title"},
        {"btnImportData", "settings.data.btn_import", "settings.data.import_title"},
        {"btnResetData", "settings.data.btn_reset", "settings.data.reset_title"},
    };
    // Starts below zero so that a first card at y 0 passes. Each later card must lie strictly
    // lower, which ties the order of `rows` to the order on screen.
    int lastTop = -1;
    for (const auto &row : rows) {
        QPushButton *b = button(row.name);
        // Ends the test with the missing name in the message, before the null pointer is used
        // below.
        QVERIFY2(b, row.name);
        QCOMPARE(b->text(), txt(row.text));
        QCOMPARE(b->height(), DataSettingsPage::ButtonHeight);
        QVERIFY(b->width() >= DataSettingsPage::ButtonMinWidth);
        QCOMPARE(b->focusPolicy(), Qt::StrongFocus);
        // The button has to sit directly in its card: the card is the row that takes focus and
        // carries the title as its accessible name.
        auto *card = qobject_cast<QFrame *>(b->parentWidget());
        QVERIFY(card);
        QCOMPARE(card->focusPolicy(), Qt::StrongFocus);
        QCOMPARE(card->accessibleName(), txt(row.title));
        QVERIFY(card->y() > lastTop);
        lastTop = card->y();
    }
}

void TstDataSettingsPage::exportCopiesTheDataFile_data()
{
    QTest::addColumn<QString>("target"); // relative to the test folder
    QTest::addColumn<QString>("prepare");
    QTest::addColumn<bool>("succeeds");

    // An empty `prepare` leaves the folder as init made it, with just the data file in it.
    QTest::newRow("new file") << "out.json"
                              << "" << true;
    QTest::newRow("replaces an older export") << "out.json"
                                              << "old export" << true;
    QTest::newRow("onto the data file") << "data.json"
                                        << "" << true;
    // In this row and the next the target is another name for the data file. Opening it for
    // writing with truncation would empty the source before it was copied.
    QTest::newRow("through a link to the data file") << "link.json"
                                                     << "symlink" << true;
    QTest::newRow("through a hard link to the data file") << "hard.json"
                                                          << "hardlink" << true;
    QTest::newRow("data file not written yet") << "out.json"
                                               << "no data file" << true;
    // Whatever it led to is not what the model holds.
    QTest::newRow("data file a link to nothing") << "out.json"
                                                 << "dangling" << false;
    QTest::newRow("folder that does not exist") << "missing/out.json"
                                                << "" << false;
    QTest::newRow("onto a folder") << "folder"
                                   << "folder" << false;
}

void TstDataSettingsPage::exportCopiesTheDataFile()
{
    QFETCH(QString, target);
    QFETCH(QString, prepare);
    QFETCH(bool, succeeds);

    const QString path = m_dir->filePath(target);
    // Read before the preparation below, which in some rows removes the data file.
    QByteArray data = readFile(m_dataPath);
    QVERIFY(!data.isEmpty());
    if (prepare == "no data file") {
        // What the model holds, in the bytes its own save writes.
        QTemporaryDir other;
        QVERIFY(StorageManager::saveData(other.filePath("saved.json"), m_model->data()));
        data = readFile(other.filePath("saved.json"));
        // Makes sure the two contents can be told apart. If they were equal, the row could not
        // show that the export came from the model and not from the old file.
        QVERIFY(data != readFile(m_dataPath));
    }
    if (prepare == "old export")
        QVERIFY(writeFile(path, "{\"categories\": [\"Stale\"]}"));
    else if (prepare == "symlink")
        QVERIFY(QFile::link(m_dataPath, path));
    else if (prepare == "hardlink")
        QCOMPARE(
            ::link(QFile::encodeName(m_dataPath).constData(), QFile::encodeName(path).constData()),
            0);
    else if (prepare == "no data file")
        QVERIFY(QFile::remove(m_dataPath));
    else if (prepare == "folder")
        QVERIFY(QDir(m_dir->path()).mkdir(target));
    else if (prepare == "dangling")
        QVERIFY(QFile::remove(m_dataPath) && QFile::link(m_dir->filePath("gone.json"), m_dataPath));
    // Taken after the preparation. In the rows that must fail the target is a folder or does not
    // exist, so this is empty and has to stay so.
    const QByteArray before = readFile(path);

    answerFileDialogs(path);
    QStringList boxes;
    ModalScript script;
    // Answers one box by its OK button and notes it in `boxes` as "title | text". A box beyond the
    // queued ones shows up in unexpected().
    script.then(ModalScript::note(&boxes, txt("dialog.btn_ok")));
    button("btnExportData")->click();

    QCOMPARE(m_dialogs.size(), 1);
    QCOMPARE(m_dialogs.at(0).kind, FileDialogs::Kind::Save);
    QCOMPARE(m_dialogs.at(0).caption, QStringLiteral("Export Data"));
    QCOMPARE(m_dialogs.at(0).start, QStringLiteral("halvory_data.json"));
    QCOMPARE(m_dialogs.at(0).filter, QStringLiteral("JSON Files (*.json)"));
    QCOMPARE(script.unexpected(), QStringList());
    if (succeeds) {
        QCOMPARE(boxes,
            QStringList {txt("settings.data.export_success_title") + " | "
                + txt("settings.data.export_success_msg").arg(path)});
        QCOMPARE(readFile(path), data);
        // isFile() follows links, so a data file replaced by a link to a copy would pass it. That
        // is why isSymLink() is asked as well.
        if (prepare != "no data file") {
            QCOMPARE(readFile(m_dataPath), data);
            QVERIFY(QFileInfo(m_dataPath).isFile());
            QVERIFY(!QFileInfo(m_dataPath).isSymLink());
        }
    } else {
        QCOMPARE(boxes,
            QStringList {txt("settings.data.export_fail_title") + " | "
                + txt("settings.data.export_fail_msg").arg(path)});
        QCOMPARE(readFile(path), before);
    }
    // Nothing is left beside the target or the data file.
    QStringList expected {QStringLiteral("data.json")};
    if (prepare == "no data file" || prepare == "dangling")
        expected.clear(); // a link to nothing is not listed
    // Adds the target when it should be listed beside the data file. For "link.json" the folder
    // must hold data.json and link.json; "missing/out.json" is not in this folder, and "data.json"
    // is already in the list.
    if (QFileInfo::exists(path) && !target.contains('/') && target != "data.json")
        expected << target;
    // entryList() returns names in sorted order, so the expected list has to be sorted too.
    expected.sort();
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), expected);
}

// A full disk cuts the export short. The file device buffers 16384 bytes,
// so a smaller export only fails when the buffer reaches the disk; either
// way no cut-off export may be left, nor success reported.
void TstDataSettingsPage::exportThatCannotBeWrittenLeavesNothing_data()
{
    QTest::addColumn<QString>("prepare");
    QTest::addColumn<qint64>("size"); // of the export
    QTest::addColumn<qint64>("room"); // what the disk still takes

    QTest::newRow("copy, 9 KB, disk full") << "" << qint64(9000) << qint64(0);
    // The counterpart of the failing rows: 9000 bytes fit into a room of 9000, so this export must
    // succeed and be complete.
    QTest::newRow("copy, 9 KB, just room") << "" << qint64(9000) << qint64(9000);
    QTest::newRow("copy over an older export, 9 KB, 4 KB free")
        << "old export" << qint64(9000) << qint64(4096);
    // This row and the next are one byte short, on either side of the buffer's edge: 16384 bytes
    // with room for 16383, then 16385 with room for 16384.
    QTest::newRow("copy, one buffer, all but the last byte")
        << "" << qint64(16384) << qint64(16383);
    QTest::newRow("copy, past one buffer, all but the last byte")
        << "" << qint64(16385) << qint64(16384);
    QTest::newRow("copy, 58 KB, 4 KB free") << "" << qint64(58 * 1024) << qint64(4096);
    QTest::newRow("not written yet, 9 KB, 4 KB free")
        << "no data file" << qint64(9000) << qint64(4096);
    QTest::newRow("not written yet, 9 KB, just room")
        << "no data file" << qint64(9000) << qint64(9000);
    QTest::newRow("not written yet, 58 KB, disk full")
        << "no data file" << qint64(58 * 1024) << qint64(0);
}

// Makes a data file of exactly `size` bytes, limits how much may be written while the export runs,
// and expects either a complete export or no trace of one.
void TstDataSettingsPage::exportThatCannotBeWrittenLeavesNothing()
{
    QFETCH(QString, prepare);
    QFETCH(qint64, size);
    QFETCH(qint64, room);
    // A data file of the size wanted: one item's value pads it.
    m_page.reset();
    m_model.reset();
    LauncherData data;
    data.categories = {QStringLiteral("Default")};
    data.defaultCategory = QStringLiteral("Default");
    LauncherElement padded {LauncherElement::newId(), QStringLiteral("Pad"), QStringLiteral("URL"),
        QString(), QString()};
    data.sectionElements.insert(QStringLiteral("Default"), {padded});
    // The first save, with an empty value, measures everything but the padding. Each 'x' then adds
    // one byte: if this save took 400 bytes, a size of 9000 would need 8600 of them. The id is
    // made once, so both saves have the same remainder.
    QVERIFY(StorageManager::saveData(m_dataPath, data));
    padded.value = QString(size - QFileInfo(m_dataPath).size(), QLatin1Char('x'));
    data.sectionElements.insert(QStringLiteral("Default"), {padded});
    QVERIFY(StorageManager::saveData(m_dataPath, data));
    // Also the expected export when the data file is removed below: the model then holds the same
    // data, and saving it gives the same bytes.
    const QByteArray written = readFile(m_dataPath);
    QCOMPARE(written.size(), size);
    m_model = std::make_unique<LauncherModel>(m_dataPath);
    m_page = std::make_unique<DataSettingsPage>(m_model.get(), m_dataPath);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));

    const QString path = m_dir->filePath(QStringLiteral("out.json"));
    if (prepare == "old export")
        QVERIFY(writeFile(path, "{\"categories\": [\"Stale\"]}"));
    else if (prepare == "no data file")
        QVERIFY(QFile::remove(m_dataPath));
    const QByteArray before = readFile(path);
    // Listed after the preparation, so a partial or temporary file left by the export would show
    // as a difference.
    const QStringList entries
        = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    answerFileDialogs(path);
    QStringList boxes;
    ModalScript script;
    script.then(ModalScript::note(&boxes, txt("dialog.btn_ok")));
    bool capped = false;
    {
        // The cap lives in a block of its own, so it is gone before the checks that follow. Its
        // validity is carried out in `capped`, because without a working cap the failing rows
        // would prove nothing.
        const FileSizeCap cap {rlim_t(room)};
        capped = cap.isValid();
        button("btnExportData")->click();
    }
    QVERIFY(capped);
    QCOMPARE(script.unexpected(), QStringList());
    // True for the two rows where room and size are both 9000. In the others the room is smaller
    // and the export has to fail.
    if (room >= size) {
        QCOMPARE(boxes,
            QStringList {txt("settings.data.export_success_title") + " | "
                + txt("settings.data.export_success_msg").arg(path)});
        QCOMPARE(readFile(path), written);
        return;
    }
    QCOMPARE(boxes,
        QStringList {txt("settings.data.export_fail_title") + " | "
            + txt("settings.data.export_fail_msg").arg(path)});
    // With an older export this is the stale file, which must survive unharmed; in the other rows
    // it is empty because there was no target.
    QCOMPARE(readFile(path), before);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), entries);
}

void TstDataSettingsPage::cancelledFileDialogsChangeNothing_data()
{
    QTest::addColumn<QByteArray>("button");
    QTest::newRow("export") << QByteArray("btnExportData");
    QTest::newRow("import") << QByteArray("btnImportData");
}

void TstDataSettingsPage::cancelledFileDialogsChangeNothing()
{
    QFETCH(QByteArray, button);
    const QByteArray data = readFile(m_dataPath);
    const LauncherData held = m_model->data();
    QSignalSpy changed(m_page.get(), &DataSettingsPage::dataChanged);
    answerFileDialogs(QString());
    // Nothing is queued, so any message box at all counts as unexpected.
    ModalScript script;
    // The fetched column `button` hides the method of that name, hence the explicit this.
    this->button(button.constData())->click();
    QCOMPARE(m_dialogs.size(), 1);
    QCOMPARE(m_dialogs.at(0).kind,
        button == "btnExportData" ? FileDialogs::Kind::Save : FileDialogs::Kind::Open);
    // Leaves the script a few polls' time to notice a box that opens only after the click has
    // returned.
    QTest::qWait(3 * ModalScript::PollMs);
    QCOMPARE(script.unexpected(), QStringList());
    QCOMPARE(readFile(m_dataPath), data);
    QVERIFY(m_model->data() == held);
    QCOMPARE(changed.count(), 0);
}

void TstDataSettingsPage::importTakesOnlyLauncherData_data()
{
    QTest::addColumn<QByteArray>("content"); // null: the file is a folder
    QTest::addColumn<QStringList>("sections"); // empty: refused

    QTest::newRow("garbage") << QByteArray("\x01\x02not json at all") << QStringList();
    QTest::newRow("blank") << QByteArray(" \n\t") << QStringList();
    QTest::newRow("array") << QByteArray("[]") << QStringList();
    QTest::newRow("empty object") << QByteArray("{}") << QStringList();
    QTest::newRow("a folder") << QByteArray() << QStringList();
    // From here to the templates of another program the files are valid JSON with keys the program
    // knows, but with values of the wrong type or entries without the expected fields. Knowing a
    // key is not enough to accept a file.
    QTest::newRow("sections as a number") << QByteArray(R"({"categories": 3})") << QStringList();
    QTest::newRow("templates as a text") << QByteArray(R"({"templates": "none"})") << QStringList();
    QTest::newRow("another program's items")
        << QByteArray(R"({"items": [{"title": "x"}]})") << QStringList();
    QTest::newRow("another program's templates")
        << QByteArray(R"({"templates": [{"title": "from another program"}]})") << QStringList();
    // "B" is the default section yet has no entry in sectionElements; it must be taken as a
    // section all the same.
    QTest::newRow("current layout")
        << QByteArray(R"({"categories": ["A", "B"], "defaultCategory": "B",
                          "sectionElements": {"A": [{"id": "x", "name": "n", "value": "v"}]}})")
        << QStringList {"A", "B"};
    QTest::newRow("older layout") << kOlderData << QStringList {"Old"};
}

void TstDataSettingsPage::importTakesOnlyLauncherData()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, sections);
    const QString chosen = m_dir->filePath(QStringLiteral("chosen.json"));
    // Null and empty differ here: the folder row alone passes a null array, while the other rows
    // have content to write.
    if (content.isNull())
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("chosen.json")));
    else
        QVERIFY(writeFile(chosen, content));
    const QByteArray data = readFile(m_dataPath);
    const LauncherData held = m_model->data();
    QSignalSpy changed(m_page.get(), &DataSettingsPage::dataChanged);
    // Watches the model itself, so a refused import that changed the sections and then put them
    // back would still be noticed.
    QSignalSpy modelChanged(m_model.get(), &LauncherModel::categoriesChanged);

    answerFileDialogs(chosen);
    QStringList boxes;
    ModalScript script;
    // A file that is refused must be refused before the question, so it brings a single box. An
    // accepted one brings the question and then the report of success.
    if (!sections.isEmpty())
        script.then(ModalScript::note(&boxes, txt("dialog.btn_yes")));
    script.then(ModalScript::note(&boxes, txt("dialog.btn_ok")));
    button("btnImportData")->click();

    QCOMPARE(m_dialogs.size(), 1);
    QCOMPARE(m_dialogs.at(0).kind, FileDialogs::Kind::Open);
    QCOMPARE(m_dialogs.at(0).caption, QStringLiteral("Import Data"));
    QCOMPARE(m_dialogs.at(0).start, QString());
    QCOMPARE(m_dialogs.at(0).filter, QStringLiteral("JSON Files (*.json)"));
    QCOMPARE(script.unexpected(), QStringList());
    // Each queued answer was used, so no expected box failed to appear.
    QCOMPARE(script.pending(), 0);
    if (!content.isNull())
        QCOMPARE(readFile(chosen), content);

    if (sections.isEmpty()) {
        QCOMPARE(boxes,
            QStringList {txt("settings.data.import_fail_title") + " | "
                + txt("settings.data.import_fail_msg").arg(chosen)});
        QCOMPARE(readFile(m_dataPath), data);
        QVERIFY(m_model->data() == held);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(modelChanged.count(), 0);
        return;
    }
    QCOMPARE(boxes,
        QStringList({txt("settings.data.import_confirm_title") + " | "
                + txt("settings.data.import_confirm_msg"),
            txt("settings.data.import_success_title") + " | "
                + txt("settings.data.import_success_msg")}));
    QCOMPARE(m_model->data().categories, sections);
    QCOMPARE(changed.count(), 1);
    // What the data file now holds is what a fresh start would read.
    LauncherModel reread(m_dataPath);
    QVERIFY(reread.data() == m_model->data());
}

void TstDataSettingsPage::importAndResetNeedConsent_data()
{
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<int>("answer"); // a key, or 0 for the Cancel button
    QTest::newRow("import, cancel") << QByteArray("btnImportData") << 0;
    QTest::newRow("import, escape") << QByteArray("btnImportData") << int(Qt::Key_Escape);
    QTest::newRow("import, backspace") << QByteArray("btnImportData") << int(Qt::Key_Backspace);
    QTest::newRow("reset, cancel") << QByteArray("btnResetData") << 0;
    QTest::newRow("reset, escape") << QByteArray("btnResetData") << int(Qt::Key_Escape);
    QTest::newRow("reset, backspace") << QByteArray("btnResetData") << int(Qt::Key_Backspace);
}

void TstDataSettingsPage::importAndResetNeedConsent()
{
    QFETCH(QByteArray, button);
    QFETCH(int, answer);
    const QString chosen = m_dir->filePath(QStringLiteral("chosen.json"));
    // A file that would be accepted, so the missing consent is the one thing that stops the
    // import.
    QVERIFY(writeFile(chosen, kOlderData));
    const QByteArray data = readFile(m_dataPath);
    const LauncherData held = m_model->data();
    QSignalSpy changed(m_page.get(), &DataSettingsPage::dataChanged);

    answerFileDialogs(chosen);
    QStringList boxes;
    ModalScript script;
    // Queues either a key press or a click on Cancel; the test then expects the same result from
    // both.
    if (answer)
        script.then(ModalScript::key(Qt::Key(answer), &boxes));
    else
        script.then(ModalScript::note(&boxes, txt("dialog.btn_cancel")));
    this->button(button.constData())->click();

    // Time for a second box to show up, such as a report of success that must not follow a
    // refusal.
    QTest::qWait(3 * ModalScript::PollMs);
    QCOMPARE(script.unexpected(), QStringList());
    const bool isImport = button == "btnImportData";
    QCOMPARE(boxes,
        QStringList {isImport ? txt("settings.data.import_confirm_title") + " | "
                    + txt("settings.data.import_confirm_msg")
                              : txt("settings.data.reset_confirm_title") + " | "
                    + txt("settings.data.reset_confirm_msg")});
    QCOMPARE(readFile(m_dataPath), data);
    QVERIFY(m_model->data() == held);
    QCOMPARE(changed.count(), 0);
}

void TstDataSettingsPage::resetLeavesOneEmptySection()
{
    QSignalSpy changed(m_page.get(), &DataSettingsPage::dataChanged);
    QStringList boxes;
    ModalScript script;
    // The question of a reset has a confirming button with its own label, unlike the Yes of an
    // import.
    script.then(ModalScript::note(&boxes, txt("settings.data.btn_reset_confirm")))
        .then(ModalScript::note(&boxes, txt("dialog.btn_ok")));
    button("btnResetData")->click();

    QCOMPARE(script.unexpected(), QStringList());
    QCOMPARE(boxes,
        QStringList({txt("settings.data.reset_confirm_title") + " | "
                + txt("settings.data.reset_confirm_msg"),
            txt("settings.data.reset_success_title") + " | "
                + txt("settings.data.reset_success_msg")}));
    QCOMPARE(changed.count(), 1);
    // The sections "Work" and "Home" and the template from init must be gone, with an empty
    // "Default" in their place.
    QCOMPARE(m_model->data().categories, QStringList {"Default"});
    QCOMPARE(m_model->data().defaultCategory, QStringLiteral("Default"));
    QCOMPARE(m_model->currentCategory(), QStringLiteral("Default"));
    QVERIFY(m_model->templates().isEmpty());
    QVERIFY(m_model->getItems(QStringLiteral("Default")).isEmpty());
    // Reads the file afresh to show that the reset reached the disk and not just the model in
    // memory.
    LauncherModel reread(m_dataPath);
    QVERIFY(reread.data() == m_model->data());
}

void TstDataSettingsPage::writesThatFailChangeNothing_data()
{
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<QString>("fault");
    QTest::newRow("reset, data folder is a file") << QByteArray("btnResetData") << "folder";
    QTest::newRow("import, data folder is a file") << QByteArray("btnImportData") << "folder";
    QTest::newRow("import, too large to read back") << QByteArray("btnImportData") << "size";
}

// Lets the user agree to a reset or an import whose save then fails, and expects the file and the
// model to be as they were.
void TstDataSettingsPage::writesThatFailChangeNothing()
{
    QFETCH(QByteArray, button);
    QFETCH(QString, fault);
    // The data file gets a folder of its own, which can then be taken away.
    m_page.reset();
    m_model.reset();
    const QString folder = m_dir->filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(folder));
    m_dataPath = folder + QStringLiteral("/data.json");
    QVERIFY(writeFile(m_dataPath, kCurrentData));
    m_model = std::make_unique<LauncherModel>(m_dataPath);
    m_page = std::make_unique<DataSettingsPage>(m_model.get(), m_dataPath);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    const QString chosen = m_dir->filePath(QStringLiteral("chosen.json"));
    QVERIFY(writeFile(chosen, kOlderData));

    // Where the original data file can be found at the end: its own path, unless the folder is
    // moved away below.
    QString kept = m_dataPath;
    if (fault == "folder") {
        // Root writes through any file mode, but nothing writes into a file.
        kept = m_dir->filePath(QStringLiteral("kept/data.json"));
        // After these two steps "data" is a plain file, so data/data.json can be neither opened
        // nor created, while the original bytes wait under "kept".
        QVERIFY(QDir().rename(folder, m_dir->filePath(QStringLiteral("kept"))));
        QVERIFY(writeFile(folder, "not a folder"));
    } else {
        // Read within the limit, the file would be written past it.
        StorageManager::setFileSizeLimit(QFileInfo(chosen).size());
    }
    // Taken from the model, which was loaded before the fault and still holds the original data.
    const LauncherData held = m_model->data();
    QSignalSpy changed(m_page.get(), &DataSettingsPage::dataChanged);

    answerFileDialogs(chosen);
    QStringList boxes;
    ModalScript script;
    const bool isImport = button == "btnImportData";
    // Both cases show two boxes: the question, which is accepted, and the report of the failure.
    script
        .then(ModalScript::note(
            &boxes, txt(isImport ? "dialog.btn_yes" : "settings.data.btn_reset_confirm")))
        .then(ModalScript::note(&boxes, txt("dialog.btn_ok")));
    this->button(button.constData())->click();

    QCOMPARE(script.unexpected(), QStringList());
    QCOMPARE(script.pending(), 0);
    // The messages name the data file that could not be saved, not the file chosen for the import.
    const QString failure = isImport
        ? txt("settings.data.import_fail_title") + " | "
            + txt("data.import_save_failed").arg(m_dataPath)
        : txt("settings.data.reset_title") + " | " + txt("data.reset_failed").arg(m_dataPath);
    // value() gives an empty string when there is no second box, so the comparison fails cleanly
    // where an index would be out of range.
    QCOMPARE(boxes.value(1), failure);
    QCOMPARE(readFile(kept), kCurrentData);
    QCOMPARE(readFile(chosen), kOlderData);
    // The plain file in the folder's place must not have been replaced to make room for a save.
    if (fault == "folder")
        QCOMPARE(readFile(folder), QByteArray("not a folder"));
    QVERIFY(m_model->data() == held);
    QCOMPARE(changed.count(), 0);
}

// Supplies main() with the application object that widgets need. The moc file is included after it
// because a class with Q_OBJECT declared in a source file needs its generated code in the same
// file.
QTEST_MAIN(TstDataSettingsPage)
#include "tst_datasettingspage.moc"
