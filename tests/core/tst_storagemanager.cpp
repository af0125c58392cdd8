/*
 * Checks how StorageManager reads and writes the launcher's data file, with real files in a
 * temporary folder made anew for each case. Most reading slots write bytes to a path, call
 * loadData or readData, then compare the result code, the parsed data and what is left in the
 * folder. The writing slots go the other way: they save a LauncherData and compare the bytes on
 * disk. Helpers at the top build records, read and write raw files and compare two data sets field
 * by field. Two pieces of state outlive a single call: the list of captured warnings, which its
 * user clears first, and StorageManager's file size limit, which is set back after every test.
 */
#include "core/storagemanager.h"
#include "filesizecap.h"
#include "oddfiles.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// Lets LauncherData and ReadResult travel in a QVariant, which is how QTest hands table columns to
// QFETCH.
Q_DECLARE_METATYPE(LauncherData)
Q_DECLARE_METATYPE(StorageManager::ReadResult)

namespace {

// Lives at namespace level because a Qt message handler is a plain function and cannot carry a
// pointer to the running test.
QStringList s_warnings;

// While this is installed, messages of other types are swallowed, not passed on, so it should stay
// in place just for the calls under test.
void captureWarnings(QtMsgType type, const QMessageLogContext &, const QString &msg)
{
    if (type == QtWarningMsg)
        s_warnings << msg;
}

// The argument order is not the field order: id comes last here but first in LauncherElement,
// because most expected items have none. An item built without an id compares equal to a loaded
// one after takeGeneratedIds has blanked the loaded id.
LauncherElement element(const QString &name, const QString &type = QString(),
    const QString &value = QString(), const QString &iconPath = QString(),
    const QString &id = QString())
{
    return LauncherElement {id, name, type, value, iconPath};
}

// The data a load is expected to fall back to when a file is missing, blank, unreadable or holds
// no sections. Tests compare against it, so a change of the built-in defaults has to be made here
// too.
LauncherData defaults()
{
    LauncherData data;
    data.categories = {QStringLiteral("Default")};
    data.defaultCategory = QStringLiteral("Default");
    return data;
}

// Opening with WriteOnly cuts an existing file to nothing, so the bytes given become its whole
// content. The folder must already exist, or the open fails and the result is false.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A null result stands for a file that does not exist.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray bytes = file.readAll();
    // QFile may return a null array for an empty file. It is turned into an empty, non-null one
    // here, so that isNull() tells a missing file from an empty one.
    return bytes.isNull() ? QByteArray("") : bytes;
}

// Generated identifiers cannot be predicted: check their form and that no
// two are alike, then blank them so the rest compares exactly.
bool takeGeneratedIds(LauncherData &data)
{
    static const QRegularExpression uuid(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    // One set spans the sections, so an identifier shared by items of two different sections fails
    // just as a repeat within one section does.
    QSet<QString> seen;
    // The loop takes references because the identifiers are cleared in the caller's data. On a
    // false result the items before the offending one are already blank.
    for (QList<LauncherElement> &items : data.sectionElements) {
        for (LauncherElement &item : items) {
            if (!uuid.match(item.id).hasMatch() || seen.contains(item.id))
                return false;
            seen.insert(item.id);
            item.id.clear();
        }
    }
    return true;
}

// A failing QCOMPARE returns from this helper, not from the slot that called it: the test is
// marked as failed, but the caller's next lines still run. Identifiers are compared too, so
// generated ones must be blanked beforehand, or known in advance.
void compareData(const LauncherData &actual, const LauncherData &expected)
{
    QCOMPARE(actual.categories, expected.categories);
    QCOMPARE(actual.defaultCategory, expected.defaultCategory);
    // Keys and values are compared as two lists in the same map order, which together amounts to
    // comparing the pairs.
    QCOMPARE(actual.categoryIcons.keys(), expected.categoryIcons.keys());
    QCOMPARE(actual.categoryIcons.values(), expected.categoryIcons.values());
    QCOMPARE(actual.sectionElements.keys(), expected.sectionElements.keys());
    for (const QString &key : expected.sectionElements.keys()) {
        const QList<LauncherElement> got = actual.sectionElements.value(key);
        const QList<LauncherElement> want = expected.sectionElements.value(key);
        // The sizes are checked before the loop because at(i) must not be called past the end of
        // the shorter list. The template lists below are guarded the same way.
        QCOMPARE(got.size(), want.size());
        for (int i = 0; i < want.size(); ++i) {
            QCOMPARE(got.at(i).id, want.at(i).id);
            QCOMPARE(got.at(i).name, want.at(i).name);
            QCOMPARE(got.at(i).shortcutType, want.at(i).shortcutType);
            QCOMPARE(got.at(i).value, want.at(i).value);
            QCOMPARE(got.at(i).iconPath, want.at(i).iconPath);
        }
    }
    QCOMPARE(actual.templates.size(), expected.templates.size());
    for (int i = 0; i < expected.templates.size(); ++i) {
        QCOMPARE(actual.templates.at(i).name, expected.templates.at(i).name);
        QCOMPARE(actual.templates.at(i).icon, expected.templates.at(i).icon);
        QVERIFY(actual.templates.at(i).items == expected.templates.at(i).items);
    }
}

// The exact bytes a save must give for the data built in writesTheDocumentedForm, final newline
// included. Object keys are in sorted order, while "categories" keeps the user's order: Work comes
// before Home there and after it under "sectionElements". Template items carry neither "id" nor
// "type". Other tests use this text as a good earlier file.
const char WrittenForm[] = R"({
    "categories": [
        "Work",
        "Home"
    ],
    "categoryIcons": {
        "Work": 58055
    },
    "defaultCategory": "Work",
    "sectionElements": {
        "Home": [
        ],
        "Work": [
            {
                "iconPath": "glyph:e158",
                "id": "11111111-2222-3333-4444-555555555555",
                "name": "Mail",
                "shortcutType": "URL",
                "type": "shortcut",
                "value": "mailto:x"
            }
        ]
    },
    "templates": [
        {
            "icon": 58055,
            "items": [
                {
                    "iconPath": "",
                    "name": "Git",
                    "shortcutType": "Application",
                    "value": "git"
                }
            ],
            "name": "Dev"
        }
    ]
}
)";

} // namespace

// QTest runs each private slot as a test. A slot whose name ends in _data fills the table for the
// slot of the same name without that ending, which then runs once per row.
class TestStorageManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The lookup by name comes before the typed uses below, so it succeeds only if the type was
    // registered before this slot ran.
    void knowsTheItemRecordByName()
    {
        const QMetaType type = QMetaType::fromName("LauncherElement");
        QVERIFY(type.isValid());
        QCOMPARE(type, QMetaType::fromType<LauncherElement>());
        const LauncherElement item {"i", "n", "t", "v", "p"};
        QVERIFY(QVariant::fromValue(item).value<LauncherElement>() == item);
    }

    // Each row gives the file and the backup before the load, then the result code, the data and
    // both files after it. Three outcomes are kept apart: a missing or blank file is left as it
    // is, text that is not a JSON object is moved to the backup name, and an object of the wrong
    // shape is reported but stays in place.
    void readsDamagedFilesAsDefaults_data()
    {
        QTest::addColumn<QByteArray>("content"); // null: no file
        QTest::addColumn<QByteArray>("olderBackup"); // null: none
        QTest::addColumn<StorageManager::ReadResult>("result");
        QTest::addColumn<LauncherData>("expected");
        QTest::addColumn<QByteArray>("fileAfter"); // null: gone
        QTest::addColumn<QByteArray>("backupAfter"); // null: none

        using R = StorageManager::ReadResult;
        const QByteArray none;
        QTest::newRow("missing") << none << none << R::Missing << defaults() << none << none;
        // Whitespace alone counts as blank, not as broken JSON. The file is therefore not moved,
        // and an older backup keeps its name.
        const QByteArray blank(" \r\n\t\n  ");
        QTest::newRow("blank") << blank << none << R::Blank << defaults() << blank << none;
        QTest::newRow("blank keeps an older backup")
            << blank << QByteArray("old") << R::Blank << defaults() << blank << QByteArray("old");
        // Valid JSON, but an array at the top, so it is treated like broken text: "[]" goes to
        // data.json.bak and the "old" backup moves on to data.json.bak.1.
        QTest::newRow("empty array") << QByteArray("[]") << QByteArray("old") << R::NotObject
                                     << defaults() << none << QByteArray("[]");
        const QByteArray broken(R"({"categories": ["A")");
        QTest::newRow("broken json")
            << broken << QByteArray("old") << R::NotObject << defaults() << none << broken;

        const QByteArray wrongTypes(R"({
            "categories": ["A", 5],
            "defaultCategory": 3,
            "categoryIcons": {"A": "x", "B": 1.5, "C": 62000},
            "sectionElements": {
                "A": [{"type": 1, "name": 1, "shortcutType": null, "value": "v", "iconPath": []}, 3],
                "B": "nope"
            },
            "templates": [
                {"name": 4, "icon": "E2C7", "items": [5, {"name": "n", "id": "x", "type": "t"}]},
                {"name": "T"},
                7
            ]
        })");
        // What lenient reading makes of the text above. In "categories" the 5 becomes an empty
        // name but keeps its place. The default 3 is no text, so the first section, "A", takes
        // over. Icons "x" and 1.5 become 0, while 62000 is kept. The stray 3 among the items of A
        // becomes an item with empty fields, and "nope" becomes an empty list.
        LauncherData typed;
        typed.categories = {QStringLiteral("A"), QString()};
        typed.defaultCategory = QStringLiteral("A");
        typed.categoryIcons
            = {{QStringLiteral("A"), 0}, {QStringLiteral("B"), 0}, {QStringLiteral("C"), 62000}};
        typed.sectionElements.insert(QStringLiteral("A"),
            {element(QString(), QString(), QStringLiteral("v")), element(QString())});
        typed.sectionElements.insert(QStringLiteral("B"), {});
        // A template icon that is present but not a number is read as 0, whereas a missing one
        // leaves SectionTemplate's own default, as in noIcon. The "id" given to a template item is
        // dropped, so the expected item has none.
        SectionTemplate textIcon;
        textIcon.icon = 0;
        textIcon.items = {element(QString()), element(QStringLiteral("n"))};
        SectionTemplate noIcon;
        noIcon.name = QStringLiteral("T");
        typed.templates = {textIcon, noIcon, SectionTemplate()};
        // Read leniently, but not in the shape of launcher data for an import.
        QTest::newRow("wrong field types")
            << wrongTypes << none << R::NoLauncherData << typed << wrongTypes << none;

        // The object has a "defaultCategory" but no sections, so that "A" is not taken over and
        // the plain defaults come back.
        const QByteArray foreign(R"({"launches": {"a1": 3}, "defaultCategory": "A"})");
        QTest::newRow("object of another kind")
            << foreign << none << R::NoLauncherData << defaults() << foreign << none;

        const QByteArray noSections(R"({"categories": [], "sectionElements": {}})");
        QTest::newRow("no sections")
            << noSections << none << R::NoLauncherData << defaults() << noSections << none;

        // "Z" is not among the sections, so another default must be picked. A listed "Default"
        // wins over the first entry, "A"; in the wrong field types row no "Default" is listed and
        // the first entry is used.
        LauncherData fallback;
        fallback.categories = {QStringLiteral("A"), QStringLiteral("Default")};
        fallback.defaultCategory = QStringLiteral("Default");
        const QByteArray unlisted(
            R"({"categories": ["A", "Default"], "defaultCategory": "Z", "sectionElements": {}})");
        QTest::newRow("unlisted default with Default listed")
            << unlisted << none << R::Loaded << fallback << unlisted << none;
    }

    void readsDamagedFilesAsDefaults()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, olderBackup);
        QFETCH(StorageManager::ReadResult, result);
        QFETCH(LauncherData, expected);
        QFETCH(QByteArray, fileAfter);
        QFETCH(QByteArray, backupAfter);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("data.json"));
        if (!content.isNull())
            QVERIFY(writeFile(path, content));
        if (!olderBackup.isNull())
            QVERIFY(writeFile(path + QStringLiteral(".bak"), olderBackup));

        // Starts as Loaded so that a load that forgot to set it would fail every row expecting
        // another result.
        StorageManager::ReadResult outcome = StorageManager::ReadResult::Loaded;
        LauncherData data = StorageManager::loadData(path, &outcome);
        QCOMPARE(outcome, result);
        // Must come before compareData, since the expected items have empty identifiers while each
        // loaded one has been given a fresh one.
        QVERIFY(takeGeneratedIds(data));
        compareData(data, expected);
        QCOMPARE(readFile(path), fileAfter);
        QCOMPARE(readFile(path + QStringLiteral(".bak")), backupAfter);
        // A backup that was there is kept, never replaced.
        const QByteArray kept = readFile(path + QStringLiteral(".bak.1"));
        // A second backup name is needed just when the file itself was moved; in the other rows
        // data.json.bak.1 must not appear.
        QCOMPARE(
            kept, result == StorageManager::ReadResult::NotObject ? olderBackup : QByteArray());
        // Counting the files catches strays under names not looked at above. It also tells a
        // missing file from an empty one, which QCOMPARE does not, as a null and an empty
        // QByteArray are equal. For "empty array" the sum is 0 + 1 + 1 = 2.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(),
            int(!fileAfter.isNull()) + int(!backupAfter.isNull()) + int(!kept.isNull()));
    }

    void keepsEveryEarlierBackup_data()
    {
        QTest::addColumn<bool>("danglingBackup");
        QTest::newRow("no backup before") << false;
        QTest::newRow("backup name taken by a link to nothing") << true;
    }
    void keepsEveryEarlierBackup()
    {
        QFETCH(bool, danglingBackup);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("data.json"));
        const QString backup = path + QStringLiteral(".bak");
        const QString nowhere = dir.filePath(QStringLiteral("nowhere"));
        // QFile::exists() follows links and is false for one that leads nowhere, so a check with
        // it alone would take the backup name as free.
        if (danglingBackup)
            QVERIFY(QFile::link(nowhere, backup));
        // The list is shared by the whole program, so it is emptied before the handler goes in;
        // the count and the indexes below rely on that.
        s_warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(captureWarnings);
        // Three broken files are loaded in turn from the same path. Each load moves the file away,
        // which frees the path for the next one, and must first make room at the .bak name.
        for (const QByteArray &broken :
            {QByteArray("{\"categories\": ["), QByteArray("[1]"), QByteArray("nonsense")}) {
            QVERIFY(writeFile(path, broken));
            StorageManager::loadData(path);
        }
        qInstallMessageHandler(previous);
        QVERIFY(!QFile::exists(path));
        // The link is an earlier backup like any other, and nothing is
        // written through it.
        const int first = danglingBackup ? 2 : 1;
        // The link was in the way at the first load, so it got the number 1. It must still point
        // to its old target, and the target must still not exist, which shows the backup was moved
        // to the name and not written through the link.
        if (danglingBackup) {
            const QFileInfo link(backup + QStringLiteral(".1"));
            QVERIFY(link.isSymLink());
            QCOMPARE(link.symLinkTarget(), nowhere);
            QVERIFY(!QFileInfo::exists(nowhere));
        }
        // The newest backup has the plain name and the older ones are numbered in order of age.
        // Without the link, the first text ends up in .bak.1, the second in .bak.2 and the third
        // in .bak. With it, the first two end up in .bak.2 and .bak.3.
        QCOMPARE(
            readFile(backup + QStringLiteral(".%1").arg(first)), QByteArray("{\"categories\": ["));
        QCOMPARE(readFile(backup + QStringLiteral(".%1").arg(first + 1)), QByteArray("[1]"));
        QCOMPARE(readFile(backup), QByteArray("nonsense"));
        // One line per move, with why.
        QCOMPARE(s_warnings.size(), 3);
        // The first text is 16 bytes long, so offset 16 is its end, where the parser still waited
        // for the array to close.
        QVERIFY2(s_warnings.at(0).endsWith(
                     QStringLiteral("data.json.bak: unterminated array at offset 16")),
            qPrintable(s_warnings.at(0)));
        // "[1]" parses without error, so the reason given is the kind of value, with no offset.
        QVERIFY2(s_warnings.at(1).endsWith(QStringLiteral("data.json.bak: not an object")),
            qPrintable(s_warnings.at(1)));
    }

    // A FIFO would block the open for ever, a device would read without end:
    // neither is read, moved or touched, and the defaults stand in.
    void readsOnlyRegularFilesOfSaneSize_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("fifo") << "fifo";
        QTest::newRow("link to a device") << "device";
        QTest::newRow("folder") << "folder";
        QTest::newRow("too large") << "large";
    }
    void readsOnlyRegularFilesOfSaneSize()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("data.json"));
        const QString device = dir.filePath(QStringLiteral("zero"));
        QStringList entries {QStringLiteral("data.json")};
        if (kind == "fifo") {
            QVERIFY(OddFiles::makeFifo(path));
        } else if (kind == "device") {
            // Making a device node usually takes special rights, so the row is skipped, not
            // failed, where that is refused.
            if (!OddFiles::makeZeroDevice(device))
                QSKIP("device nodes cannot be made here");
            QVERIFY(QFile::link(device, path));
            entries << QStringLiteral("zero");
        } else if (kind == "folder") {
            QVERIFY(QDir().mkpath(path));
        } else {
            // One byte past the limit is the smallest size that must be refused. Resizing sets the
            // length without writing the content out.
            QFile file(path);
            QVERIFY(
                file.open(QIODevice::WriteOnly) && file.resize(StorageManager::MaxFileSize + 1));
        }
        const QFileInfo before(path);

        // Both entry points must refuse the path: loadData gives the defaults and reports
        // Unreadable, and readData reports the same.
        StorageManager::ReadResult outcome = StorageManager::ReadResult::Loaded;
        compareData(StorageManager::loadData(path, &outcome), defaults());
        QCOMPARE(outcome, StorageManager::ReadResult::Unreadable);
        LauncherData imported;
        QCOMPARE(StorageManager::readData(path, imported), StorageManager::ReadResult::Unreadable);
        // QDir::System is needed for FIFOs and device nodes to be listed at all. The list must
        // equal the entries made above, so neither a backup nor any other new name may turn up.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
            entries);
        QCOMPARE(QFileInfo(path).isSymLink(), before.isSymLink());
        // The link's target must still be the device node itself, not a regular file put in its
        // place.
        if (kind == "device")
            QCOMPARE(OddFiles::describe(device), QStringLiteral("device 1:5"));
    }

    // readData parses like loadData but leaves the file alone: "[]" is reported as NotObject, yet
    // it is neither moved nor backed up. This matters for a file the user picked, which is not the
    // program's own. The defaults are filled in here as well.
    void readsWithoutTouchingTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("chosen.json"));
        QVERIFY(writeFile(path, "[]"));
        LauncherData data;
        QCOMPARE(StorageManager::readData(path, data), StorageManager::ReadResult::NotObject);
        compareData(data, defaults());
        QCOMPARE(readFile(path), QByteArray("[]"));
        QVERIFY(!QFile::exists(path + QStringLiteral(".bak")));
    }

    void givesEveryItemWithoutIdentifierAFreshOne()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("data.json"));
        QVERIFY(
            writeFile(path, R"({"categories": ["A"], "sectionElements": {"A": [{"name": "x"}]}})"));
        // The same file is loaded twice. Different identifiers show that they are neither derived
        // from the content nor written back to the file by a load.
        const QString first = StorageManager::loadData(path).sectionElements.value("A").at(0).id;
        const QString second = StorageManager::loadData(path).sectionElements.value("A").at(0).id;
        QVERIFY(!first.isEmpty());
        QVERIFY(first != second);
    }

    void givesRepeatedIdentifiersFreshOnes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("data.json"));
        QVERIFY(writeFile(path, R"({"categories": ["A", "B"], "sectionElements": {
            "A": [{"id": "same", "name": "1"}, {"id": "same", "name": "2"}],
            "B": [{"id": "same", "name": "3"}, {"id": "other", "name": "4"}]}})"));
        // The first item to use an identifier keeps it, and later ones get new ones, across
        // sections too: item 1 stays "same", items 2 and 3 are renamed, and "other" is not
        // affected.
        const LauncherData data = StorageManager::loadData(path);
        const QList<LauncherElement> a = data.sectionElements.value("A");
        const QList<LauncherElement> b = data.sectionElements.value("B");
        QCOMPARE(a.at(0).id, QStringLiteral("same"));
        QCOMPARE(b.at(1).id, QStringLiteral("other"));
        // A set drops repeats, so a size of 4 means that all four identifiers differ.
        const QSet<QString> ids = {a.at(0).id, a.at(1).id, b.at(0).id, b.at(1).id};
        QCOMPARE(ids.size(), 4);
    }

    void writesTheDocumentedForm()
    {
        LauncherData data;
        data.categories = {QStringLiteral("Work"), QStringLiteral("Home")};
        data.defaultCategory = QStringLiteral("Work");
        // 0xE2C7 is the 58055 of the written form. The template below sets no icon, so the 58055
        // written for it is SectionTemplate's default; changing that default breaks this
        // comparison.
        data.categoryIcons.insert(QStringLiteral("Work"), 0xE2C7);
        data.sectionElements.insert(QStringLiteral("Work"),
            {element(QStringLiteral("Mail"), QStringLiteral("URL"), QStringLiteral("mailto:x"),
                QStringLiteral("glyph:e158"),
                QStringLiteral("11111111-2222-3333-4444-555555555555"))});
        data.sectionElements.insert(QStringLiteral("Home"), {});
        SectionTemplate tpl;
        tpl.name = QStringLiteral("Dev");
        // An identifier that slipped into a template item is not written.
        tpl.items = {element(QStringLiteral("Git"), QStringLiteral("Application"),
            QStringLiteral("git"), QString(), QStringLiteral("stray"))};
        data.templates = {tpl};

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("data.json"));
        // An existing file makes the save replace something. Afterwards the folder must hold
        // data.json alone, with no temporary file or backup beside it.
        QVERIFY(writeFile(path, "previous"));
        StorageManager::saveData(path, data);
        QCOMPARE(QString::fromUtf8(readFile(path)), QString::fromUtf8(WrittenForm));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList {"data.json"});
    }

    // The writer prints the document itself; it must match the toolkit's
    // indented form byte for byte, escapes and key order included.
    void writesWhatTheToolkitWrites_data()
    {
        QTest::addColumn<LauncherData>("data");
        QTest::newRow("empty") << LauncherData();

        QString everyUnit;
        // The counter is an int because a 16-bit one would wrap after 0xFFFF and never end the
        // loop. In the resulting text 0xDBFF stands right before 0xDC00 and forms a valid pair,
        // while every other surrogate is a lone half. NUL is left to the row on edges.
        for (int u = 1; u <= 0xFFFF; ++u)
            everyUnit.append(QChar(char16_t(u)));
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
        LauncherData tricky;
        tricky.categories = {everyUnit, emoji, QString(), QStringLiteral("\\\"/")};
        tricky.defaultCategory = QString(QChar(0xDBFF)) + QLatin1Char('a');
        // The keys are chosen for their sort order. The emoji starts with the unit 0xD83D and so
        // sorts before 0xFF01 by UTF-16 unit, but after it by code point; "B" comes before "a" by
        // unit, but not when case is ignored. The largest 32-bit value must not come out negative.
        tricky.categoryIcons = {{emoji, 1}, {QString(QChar(0xFF01)), 0xFFFFFFFF},
            {QStringLiteral("B"), 0}, {QStringLiteral("a"), 58055}, {QString(QChar(0xE9)), 5}};
        tricky.sectionElements.insert(emoji, {});
        tricky.sectionElements.insert(QStringLiteral("\t"),
            {element(everyUnit, emoji, "\r\n", QString(QChar(0xDC00)), "x"), element("")});
        SectionTemplate tpl;
        tpl.name = everyUnit;
        tpl.icon = 0;
        tpl.items = {element("a", "b", "c", "d"), element(QString())};
        tricky.templates = {tpl, SectionTemplate()};
        QTest::newRow("every code unit") << tricky;

        // Pairs and lone halves at the ends of texts, NUL, and the non-characters
        // that a UTF-8 encoder might refuse.
        const QString edges = QString(QChar(0)) + QChar(0xD83F) + QChar(0xDFFE) + QChar(0xDBFF)
            + QChar(0xDFFF) + QChar(0xFFFE) + QChar(0xFFFF) + QChar(0xD800);
        LauncherData ends;
        // A low half followed by a high one is no pair, so both must be treated as lone.
        ends.categories = {edges, QString(QChar(0xDC00)) + QChar(0xD800)};
        // The first high half is lone and the second starts a pair. A writer that skips two units
        // after any high half would go wrong here.
        ends.defaultCategory = QString(QChar(0xD800)) + QChar(0xD800) + QChar(0xDC00);
        ends.categoryIcons = {{edges, 1}, {QString(QChar(0xE000)), 2}};
        ends.sectionElements.insert(edges, {element(edges, edges, edges, edges, edges)});
        QTest::newRow("edges of texts") << ends;
    }

    // Builds the same document with QJsonObject and compares it with the saved bytes. Items and
    // templates go through their own toJson(), so this slot checks the printing against those
    // functions, while writesTheDocumentedForm pins the fields themselves.
    void writesWhatTheToolkitWrites()
    {
        QFETCH(LauncherData, data);
        QJsonObject icons;
        // The cast picks QJsonValue's 64-bit integer constructor, which has room for values past
        // the range of an int.
        for (auto it = data.categoryIcons.cbegin(); it != data.categoryIcons.cend(); ++it)
            icons.insert(it.key(), qint64(it.value()));
        QJsonObject sections;
        for (auto it = data.sectionElements.cbegin(); it != data.sectionElements.cend(); ++it) {
            QJsonArray items;
            for (const LauncherElement &item : it.value())
                items.append(item.toJson());
            sections.insert(it.key(), items);
        }
        QJsonArray templates;
        for (const SectionTemplate &tpl : data.templates)
            templates.append(tpl.toJson());
        // The order of the keys in this list does not matter, as QJsonObject sorts them itself.
        const QJsonObject root {{"categories", QJsonArray::fromStringList(data.categories)},
            {"categoryIcons", icons}, {"defaultCategory", data.defaultCategory},
            {"sectionElements", sections}, {"templates", templates}};

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("data.json"));
        StorageManager::saveData(path, data);
        QCOMPARE(readFile(path), QJsonDocument(root).toJson(QJsonDocument::Indented));
    }

    void readsBackWhatItWrote()
    {
        // The names and items are deliberately unsorted, since a round trip must keep their order.
        // "orphan" has an icon and an item without being a listed section, and both must survive.
        // No empty list may be added for "alpha" or "日本" either, because compareData compares the
        // section keys.
        LauncherData data;
        data.categories = {QStringLiteral("Zeta"), QStringLiteral("alpha"), QStringLiteral("日本")};
        data.defaultCategory = QStringLiteral("alpha");
        data.categoryIcons = {{QStringLiteral("Zeta"), 0xE2C7}, {QStringLiteral("日本"), 0xF09A},
            {QStringLiteral("orphan"), 1}};
        // Real identifiers are needed because an empty one would be replaced on loading and the
        // comparison would fail.
        data.sectionElements.insert(QStringLiteral("Zeta"),
            {element("b", "Bulk", "https://a\nhttps://b", "/tmp/x.png", LauncherElement::newId()),
                element("a \"quoted\"", "Snippet", "tab\there", "", LauncherElement::newId())});
        data.sectionElements.insert(
            QStringLiteral("orphan"), {element("kept", "File", "/", "", LauncherElement::newId())});
        SectionTemplate tpl;
        tpl.name = QStringLiteral("T");
        tpl.icon = 0xE943;
        tpl.items = {element("x", "URL", "mailto:x")};
        data.templates = {tpl, SectionTemplate()};

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("data.json"));
        StorageManager::saveData(path, data);
        compareData(StorageManager::loadData(path), data);
    }

    void writesNothingWhereItCannotOpen()
    {
        QTemporaryDir dir;
        // The folder "missing" does not exist, and a save must not create it: afterwards the
        // temporary folder is still empty.
        const QString path = dir.filePath(QStringLiteral("missing/data.json"));
        StorageManager::saveData(path, defaults());
        QVERIFY(!QFile::exists(path));
        QVERIFY(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }

    // The older layout keeps all items in one list, each naming its section and a group within it.
    // Loading sorts them into sections and drops the groups, but leaves the file on disk as it
    // was.
    void convertsTheOlderLayout()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("data.json"));
        const QByteArray older(R"({
            "categories": ["Home", {"name": "Work"}, 7, null],
            "categoryIcons": {"Home": 62504},
            "defaultCategory": "Work",
            "items": [
                {"category": "Home", "subCategory": "Work", "name": "a", "type": "URL",
                 "value": "mailto:a", "iconPath": "glyph:e158", "id": "kept-not"},
                {"category": "Home", "subCategory": "General", "name": "b", "type": "File"},
                {"category": "Home", "subCategory": "Work", "name": "c"},
                {"category": "Home", "subCategory": "", "name": "d"},
                {"category": "Home", "subCategory": "apps", "name": "e"},
                {"category": "Home", "subCategory": "Zed", "name": "f"},
                {"category": "Extra", "name": "g"},
                {"category": "Home", "name": "h"}
            ],
            "templates": [{"name": "T", "icon": 59000, "items": [{"name": "t"}]}]
        })");
        QVERIFY(writeFile(path, older));

        LauncherData data = StorageManager::loadData(path);
        QVERIFY(takeGeneratedIds(data));
        LauncherData expected;
        // Names come from plain texts and from objects with a "name"; 7 and null are skipped.
        // "Extra" is not listed, but an item names it, so it is added at the end.
        expected.categories
            = {QStringLiteral("Home"), QStringLiteral("Work"), QStringLiteral("Extra")};
        expected.defaultCategory = QStringLiteral("Work");
        // Items with the group "General", an empty one or none come first, in file order: b, d, h.
        // The other groups follow sorted by name with capitals first: Work (a, c), Zed (f), apps
        // (e). The group "Work" has nothing to do with the section "Work", which stays empty. The
        // icon set for Home is not carried over, and "kept-not" gives way to a generated
        // identifier.
        expected.sectionElements.insert(QStringLiteral("Home"),
            {element("b", "File"), element("d"), element("h"),
                element("a", "URL", "mailto:a", "glyph:e158"), element("c"), element("f"),
                element("e")});
        expected.sectionElements.insert(QStringLiteral("Work"), {});
        expected.sectionElements.insert(QStringLiteral("Extra"), {element("g")});
        SectionTemplate tpl;
        tpl.name = QStringLiteral("T");
        tpl.icon = 59000;
        tpl.items = {element("t")};
        expected.templates = {tpl};
        compareData(data, expected);
        QCOMPARE(readFile(path), older);
    }

    // Only a file in the shape this program writes, with something to show,
    // counts as launcher data; what is wrong inside an entry is still read
    // leniently.
    void knowsLauncherDataByTheTypesOfItsKeys_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("launcherData");
        // Spares each row the conversion to QByteArray, without which a plain C string would not
        // match the type of the column.
        const auto row = [](const char *name, const char *content, bool launcherData) {
            QTest::newRow(name) << QByteArray(content) << launcherData;
        };
        row("sections as a number", R"({"categories": 3})", false);
        row("templates as a text", R"({"templates": "none"})", false);
        row("another program's items", R"({"items": [{"title": "x"}]})", false);
        row("empty object", "{}", false);
        row("nothing to show", R"({"categories": [], "sectionElements": {}, "templates": []})",
            false);
        // A number among the names is refused here, beside "sectionElements", but passed over in
        // the "older layout" row, whose names may be objects.
        row("section name not a text", R"({"categories": ["A", 1], "sectionElements": {}})", false);
        row("section items not a list", R"({"categories": ["A"], "sectionElements": {"A": {}}})",
            false);
        row("section item not an object",
            R"({"categories": ["A"], "sectionElements": {"A": ["x"]}})", false);
        row("sections not an object", R"({"categories": ["A"], "sectionElements": []})", false);
        row("template not an object", R"({"categories": ["A"], "templates": [1]})", false);
        row("icons not an object", R"({"categories": ["A"], "categoryIcons": [1]})", false);
        row("older item not an object", R"({"categories": ["A"], "items": [1]})", false);
        row("older items not a list", R"({"categories": ["A"], "items": {}})", false);
        row("one section", R"({"categories": ["A"]})", true);
        // Without sections, templates count only if at least one has a name that is a text and not
        // empty. The rows that follow try an empty name, a number and a mix in which one good name
        // is enough.
        row("another program's templates", R"({"templates": [{"title": "x"}]})", false);
        row("template named nothing", R"({"templates": [{"name": ""}]})", false);
        row("template name not a text", R"({"templates": [{"name": 5}]})", false);
        row("one template", R"({"templates": [{"name": "T"}]})", true);
        row("one named template of two", R"({"templates": [{"title": "x"}, {"name": "T"}]})", true);
        row("written form", WrittenForm, true);
        row("odd entries", R"({"categories": ["A"], "categoryIcons": {"A": "x"},
            "sectionElements": {"A": [{"id": 5, "name": 1}]},
            "templates": [{"icon": "x", "items": [3]}]})",
            true);
        row("older layout", R"({"categories": [{"name": "A"}, 7], "items": [{"name": "x"}]})",
            true);
        // No section is listed, but the item names one, and that is something to show. The row
        // "another program's items" has no such name and is refused.
        row("older items naming their section", R"({"items": [{"category": "B"}]})", true);
    }
    void knowsLauncherDataByTheTypesOfItsKeys()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, launcherData);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("chosen.json"));
        QVERIFY(writeFile(path, content));
        LauncherData data;
        QCOMPARE(StorageManager::readData(path, data),
            launcherData ? StorageManager::ReadResult::Loaded
                         : StorageManager::ReadResult::NoLauncherData);
        // Accepted or not, the file must keep its bytes, as readData never moves or rewrites it.
        QCOMPARE(readFile(path), content);
    }

    // What is written must be read at the next start.
    void writesNothingItCouldNotReadBack()
    {
        LauncherData data = defaults();
        data.sectionElements.insert(QStringLiteral("Default"),
            {element("Mail", "URL", "mailto:x", QString(), LauncherElement::newId())});
        QTemporaryDir dir;
        const QString measured = dir.filePath(QStringLiteral("measured.json"));
        // A first save under the normal limit gives the exact size of this data. The identifier is
        // fixed in data, so later saves give the same bytes.
        QVERIFY(StorageManager::saveData(measured, data));
        const qint64 size = QFileInfo(measured).size();
        const QString path = dir.filePath(QStringLiteral("data.json"));
        QVERIFY(writeFile(path, WrittenForm));

        // One byte too few: the save must return false, keep the earlier file and leave no
        // temporary file. Hidden files are listed as well, since a temporary file may have a
        // hidden name.
        StorageManager::setFileSizeLimit(size - 1);
        QVERIFY(!StorageManager::saveData(path, data));
        QCOMPARE(readFile(path), QByteArray(WrittenForm));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
            QStringList({"data.json", "measured.json"}));
        // The limit is inclusive, so a file of exactly that size is written.
        StorageManager::setFileSizeLimit(size);
        QVERIFY(StorageManager::saveData(path, data));
        QCOMPARE(readFile(path), readFile(measured));
    }

    // A full disk cuts the write short; the cut-off file must never take
    // the place of the good one. The file device buffers 16384 bytes, so a
    // smaller save only fails when the buffer reaches the disk.
    void keepsThePreviousFileWhenTheWriteIsCutShort_data()
    {
        // A save should succeed exactly when room is at least size. The rows sit on both sides of
        // that line for files below, at and just above one 16384-byte buffer, where the error
        // shows up at different moments.
        QTest::addColumn<qint64>("size"); // of the file the save writes
        QTest::addColumn<qint64>("room"); // what the disk still takes
        QTest::newRow("9 KB, disk full") << qint64(9000) << qint64(0);
        QTest::newRow("9 KB, 4 KB free") << qint64(9000) << qint64(4096);
        QTest::newRow("9 KB, all but the last byte") << qint64(9000) << qint64(8999);
        QTest::newRow("9 KB, just room") << qint64(9000) << qint64(9000);
        QTest::newRow("one buffer, all but the last byte") << qint64(16384) << qint64(16383);
        QTest::newRow("one buffer, just room") << qint64(16384) << qint64(16384);
        QTest::newRow("past one buffer, all but the last byte") << qint64(16385) << qint64(16384);
        QTest::newRow("past one buffer, just room") << qint64(16385) << qint64(16385);
        QTest::newRow("58 KB, disk full") << qint64(58 * 1024) << qint64(0);
        QTest::newRow("124 KB, 4 KB free") << qint64(124 * 1024) << qint64(4096);
    }
    void keepsThePreviousFileWhenTheWriteIsCutShort()
    {
        QFETCH(qint64, size);
        QFETCH(qint64, room);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("data.json"));
        // One item's value pads the written file to the size wanted.
        LauncherData data = defaults();
        LauncherElement padded
            = element("Pad", "URL", QString(), QString(), LauncherElement::newId());
        data.sectionElements.insert(QStringLiteral("Default"), {padded});
        // Saved once with an empty value to learn how many bytes everything else takes. Each "x"
        // then adds one byte, so if that file has n bytes, a value of size - n characters brings
        // it to exactly the size wanted.
        QVERIFY(StorageManager::saveData(path, data));
        padded.value = QString(size - QFileInfo(path).size(), QLatin1Char('x'));
        data.sectionElements.insert(QStringLiteral("Default"), {padded});
        QVERIFY(writeFile(path, WrittenForm));

        bool capped = false;
        bool saved = false;
        {
            // The cap lasts as long as this block. Both results are kept in variables and checked
            // after it, when the cap object is gone.
            const FileSizeCap cap {rlim_t(room)};
            capped = cap.isValid();
            saved = StorageManager::saveData(path, data);
        }
        QVERIFY(capped);
        // With a size of 9000, a room of 8999 must give false and 9000 must give true.
        QCOMPARE(saved, room >= size);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
            QStringList {QStringLiteral("data.json")});
        if (saved) {
            QCOMPARE(QFileInfo(path).size(), size);
            compareData(StorageManager::loadData(path), data);
            return;
        }
        QCOMPARE(readFile(path), QByteArray(WrittenForm));
        // The same save works once there is room again, so the failed attempt left nothing behind
        // that blocks the next.
        QVERIFY(StorageManager::saveData(path, data));
        QCOMPARE(QFileInfo(path).size(), size);
    }

    // QTest calls this after every test function and every table row, failed ones included. The
    // limit belongs to the whole program, so a small one left by writesNothingItCouldNotReadBack
    // would make later saves fail.
    void cleanup() { StorageManager::setFileSizeLimit(StorageManager::MaxFileSize); }
};

// Provides a main() with a QCoreApplication, so no display is needed. The .moc file is included
// below because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(TestStorageManager)
#include "tst_storagemanager.moc"
