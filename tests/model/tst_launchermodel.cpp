/*
 * Runs LauncherModel against a real data file in a temporary folder and compares what the model
 * holds, what it signals and what ends up on disk. The usual path is openModel(), which saves a
 * data set and lets a new model read it, then a change to the file behind the model's back, then
 * the operation, then the checks. Operations are named by strings and carried out by run(), so the
 * same ones can be tried with working saves, with arguments the model refuses and with saves that
 * fail. Order matters in these tests: the file may be swapped only after the model has read it,
 * and record() is attached after the setup so that setup signals are not counted.
 */
#include "core/storagemanager.h"
#include "model/launchermodel.h"
#include "oddfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>

namespace {

// Global because a Qt message handler is a plain function pointer and cannot carry state. The test
// that installs the handler clears this list first.
QStringList s_warnings;

// While this is installed, messages do not reach the handler that was there before, so the caller
// has to keep that one and put it back.
void captureWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        s_warnings << message;
}

// Stands in for the data file after the model has read it: any save
// replaces it, so it shows whether an operation wrote.
const QByteArray Untouched("untouched");

// Value and icon follow from the arguments alone: item("a1", "Mail") has the value "mailto:Mail".
// Two calls with the same arguments therefore give equal elements, which lets tests rebuild an
// item to compare against instead of keeping a copy.
LauncherElement item(const QString &id, const QString &name)
{
    return LauncherElement {id, name, QStringLiteral("URL"), QStringLiteral("mailto:") + name,
        QStringLiteral("glyph:e158")};
}

// Sections A, B, C with A the default; B has an icon of its own, C none.
LauncherData fixture()
{
    // This data has to come back unchanged from a save and a load, because tests compare
    // model->data() with a freshly built fixture().
    LauncherData data;
    data.categories = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    data.defaultCategory = QStringLiteral("A");
    data.categoryIcons = {{QStringLiteral("A"), 0xE2C7}, {QStringLiteral("B"), 0xE40A}};
    // "Mail" and "Mail 2" are both taken on purpose: a copy of a1 has to skip to "Mail 3".
    data.sectionElements.insert(
        QStringLiteral("A"), {item("a1", "Mail"), item("a2", "Web"), item("a3", "Mail 2")});
    data.sectionElements.insert(QStringLiteral("B"), {item("b1", "Notes")});
    // An empty list is not the same as no entry: the key "C" is expected among the section keys
    // after loading, and has to follow a rename.
    data.sectionElements.insert(QStringLiteral("C"), {});
    SectionTemplate dev;
    dev.name = QStringLiteral("Dev");
    dev.icon = 0xE943;
    // Template items carry no identifier. A section made from the template has to give its own
    // items new ones.
    dev.items = {item(QString(), "Git"), item(QString(), "Docs")};
    SectionTemplate empty;
    empty.name = QStringLiteral("Empty");
    data.templates = {dev, empty};
    return data;
}

// A file that cannot be opened gives a null array, which compares equal to the content of an empty
// file. Tests that care about the difference also check that the file exists or what kind it is.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Opening for writing truncates, so nothing of a longer old content remains. The size comparison
// turns a short write into false.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Every file of a folder with its content, to prove that nothing changed.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    // One level deep only. A subfolder cannot be opened as a file and enters the map with empty
    // content, so just its presence is compared. The map sorts by name, which makes two snapshots
    // comparable whatever order the folder is listed in.
    QMap<QString, QByteArray> files;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        files.insert(name, readFile(dir.filePath(name)));
    return files;
}

// What stands at `path`, without following a link.
QString kindOf(const QString &path)
{
    // The words returned here are also the values of the "kind" column in
    // keepsAnUnreadableDataFileAside_data(), so both sides must be changed together. Asking for
    // the status opens nothing, so a FIFO cannot block the test.
    struct stat info;
    // Any failure counts as "none", not just a missing entry.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("none");
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("folder");
    if (S_ISFIFO(info.st_mode))
        return QStringLiteral("fifo");
    if (S_ISLNK(info.st_mode))
        return QStringLiteral("link");
    // Whatever is left ends up here, a device node included.
    return QStringLiteral("file");
}

} // namespace

// One object serves all tests, and Qt Test calls init() before each function and each data row.
// What a test leaves in the members or in its folder is therefore gone before the next row starts.
class TestLauncherModel : public QObject
{
    Q_OBJECT

public:
    // Records the model's signals and, for each, whether the data file
    // already held the model's data when it arrived.
    QStringList m_events;

private:
    // Held by pointer so that init() can swap in a new folder; destroying the old object deletes
    // its folder with the content.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The data file of the model under test. Two tests point it into a subfolder before they call
    // openModel(), so that they can take that folder away; init() sets it back.
    QString m_path;

    // The model returned has no current section yet. Tests that depend on one call
    // setCurrentCategory() before they start recording.
    std::unique_ptr<LauncherModel> openModel(const LauncherData &data = fixture())
    {
        StorageManager::saveData(m_path, data);
        return std::make_unique<LauncherModel>(m_path);
    }

    // Writes the model's data once more with the same saver and compares bytes, which relies on
    // equal data giving equal output. A missing or unreadable data file reads as empty and so does
    // not match. It is also called from signal handlers, in the middle of a model operation.
    bool fileHoldsModelData(const LauncherModel &model)
    {
        const QString expected = m_dir->filePath(QStringLiteral("expected.json"));
        StorageManager::saveData(expected, model.data());
        const bool same = readFile(expected) == readFile(m_path);
        // Must not stay behind, or a later snapshot() of the folder would show a file that the
        // model did not make.
        QFile::remove(expected);
        return same;
    }

    // Call it once per model and after the setup. The handlers run directly inside the model's
    // emit, so the file is examined at the very moment the signal goes out. They refer to the
    // model, which therefore has to be the object that emits. saveFailed is not recorded; tests
    // that need it use a spy of their own.
    void record(LauncherModel &model)
    {
        const auto note = [this, &model](const QString &event) {
            // "items:B saved" means that the signal for section B came when the file already held
            // the new data; "current:D unsaved" means that the model had changed but the file had
            // not.
            m_events.append(event
                + (fileHoldsModelData(model) ? QStringLiteral(" saved")
                                             : QStringLiteral(" unsaved")));
        };
        connect(&model, &LauncherModel::categoriesChanged, this,
            [note] { note(QStringLiteral("categories")); });
        connect(&model, &LauncherModel::itemsChanged, this,
            [note](const QString &category) { note(QStringLiteral("items:") + category); });
        connect(&model, &LauncherModel::currentCategoryChanged, this,
            [note](const QString &category) { note(QStringLiteral("current:") + category); });
        connect(&model, &LauncherModel::templatesChanged, this,
            [note] { note(QStringLiteral("templates")); });
    }

    // Runs a named operation on the fixture; void operations give false.
    bool run(LauncherModel &model, const QString &op)
    {
        const QString importPath = m_dir->filePath(QStringLiteral("import.json"));
        if (op == "add")
            return model.addCategory("D", 1);
        if (op == "add empty")
            return model.addCategory(QString(), 1);
        // The fixture's own "B" collides here, whereas "b" would be accepted as a different
        // section.
        if (op == "add existing")
            return model.addCategory("B", 1);
        if (op == "rename")
            return model.editCategory("A", "Z", 5);
        if (op == "edit icon")
            return model.editCategory("A", "A", 5);
        if (op == "rename to empty")
            return model.editCategory("A", QString(), 5);
        if (op == "rename to existing")
            return model.editCategory("A", "B", 5);
        // The new name is free, so the missing source is the sole reason for nothing to happen.
        if (op == "rename missing section")
            return model.editCategory("Nope", "Free", 5);
        // The comma operator runs the call first and then yields false, which gives void
        // operations the same shape as those that return a result.
        if (op == "delete current")
            return model.deleteCategory("C"), false;
        if (op == "delete other")
            return model.deleteCategory("B"), false;
        if (op == "reorder")
            return model.saveReorderedCategories({"C", "A", "B"});
        if (op == "reorder dropping")
            return model.saveReorderedCategories({"C", "A"});
        // Three names for three sections, but A stands twice and B is lost. A check of the count
        // alone would let this through.
        if (op == "reorder repeating")
            return model.saveReorderedCategories({"C", "A", "A"});
        if (op == "reorder adding")
            return model.saveReorderedCategories({"C", "A", "B", "D"});
        // Again the right count, but "b" is not "B": the names have to match in case too.
        if (op == "reorder renaming")
            return model.saveReorderedCategories({"C", "A", "b"});
        if (op == "from template")
            return model.createCategoryFromTemplate("Dev", "D", 2);
        if (op == "from missing template")
            return model.createCategoryFromTemplate("dev", "D", 2);
        if (op == "from template to existing")
            return model.createCategoryFromTemplate("Dev", "A", 2);
        if (op == "from template to empty")
            return model.createCategoryFromTemplate("Dev", QString(), 2);
        if (op == "save item")
            return model.saveItem("B", item("n1", "New"), -1), false;
        if (op == "delete item")
            return model.deleteItem("A", "a2"), false;
        if (op == "delete unknown item")
            return model.deleteItem("A", "zz"), false;
        // a1 exists, only in section A. Deleting has to look in the named section and not anywhere
        // else.
        if (op == "delete item of other section")
            return model.deleteItem("B", "a1"), false;
        if (op == "duplicate")
            return model.duplicateItem("A", "a1");
        if (op == "duplicate unknown")
            return model.duplicateItem("A", "zz");
        if (op == "duplicate in section without items")
            return model.duplicateItem("Nope", "a1");
        if (op == "move")
            return model.moveItemToCategory("A", "a1", "B");
        if (op == "move to same")
            return model.moveItemToCategory("A", "a1", "A");
        if (op == "move to unlisted")
            return model.moveItemToCategory("A", "a1", "Nope");
        // b1 is a real item, but it belongs to B, so taking it out of A must fail.
        if (op == "move unknown")
            return model.moveItemToCategory("A", "b1", "B");
        if (op == "move from section without items")
            return model.moveItemToCategory("Nope", "a1", "B");
        if (op == "reorder items")
            return model.saveReorderedItems(
                       "A", {item("a3", "Mail 2"), item("a1", "Mail"), item("a2", "Web")}),
                   false;
        if (op == "reorder items dropping")
            return model.saveReorderedItems("A", {item("a2", "Web"), item("a1", "Mail")}), false;
        // Three items as in the fixture, with a1 twice and a3 missing, the item counterpart of
        // "reorder repeating".
        if (op == "reorder items repeating")
            return model.saveReorderedItems(
                       "A", {item("a2", "Web"), item("a1", "Mail"), item("a1", "Mail")}),
                   false;
        if (op == "reorder items adding")
            return model.saveReorderedItems("A",
                       {item("a2", "Web"), item("a1", "Mail"), item("a3", "Mail 2"),
                           item("b1", "Notes")}),
                   false;
        if (op == "save template") {
            SectionTemplate tpl;
            tpl.name = "New";
            return model.saveTemplate(tpl), false;
        }
        if (op == "save unnamed template")
            return model.saveTemplate(SectionTemplate()), false;
        if (op == "rename template")
            return model.renameTemplate("Dev", "Tools", 3);
        if (op == "rename missing template")
            return model.renameTemplate("dev", "Tools", 3);
        if (op == "rename template to empty")
            return model.renameTemplate("Dev", QString(), 3);
        if (op == "rename template to existing")
            return model.renameTemplate("Dev", "Empty", 3);
        if (op == "delete template")
            return model.deleteTemplate("Empty"), false;
        if (op == "delete missing template")
            return model.deleteTemplate("empty"), false;
        if (op == "reset")
            return model.resetData(), false;
        // The import file is written by the saver itself, so this operation covers an import in
        // the current format; the older layout has its own test.
        if (op == "import") {
            LauncherData other;
            other.categories = {"X"};
            other.defaultCategory = "X";
            StorageManager::saveData(importPath, other);
            return model.importData(importPath) == LauncherModel::ImportResult::Imported;
        }
        // Stopping hard matters because refusals are expected to give false: with a plain "return
        // false" here, a mistyped name would look like a successful refusal.
        qFatal("unknown operation");
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // A failed check in init() keeps Qt Test from running the test function, so no test works
        // on a path without a folder.
        QVERIFY(m_dir->isValid());
        m_path = m_dir->filePath(QStringLiteral("data.json"));
        m_events.clear();
    }

    // The expected events assume that C is current when the operation starts, as
    // savesBeforeEachChangeSignal() arranges.
    void savesBeforeEachChangeSignal_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QStringList>("events");
        const QString categories("categories saved");
        // Changing the current section is announced before the save and the change of the sections
        // after it. A listener to currentCategoryChanged must therefore not read the data file to
        // learn the new state.
        QTest::newRow("add") << "add" << QStringList {"current:D unsaved", categories};
        // Renaming A makes Z current although C was current before.
        QTest::newRow("rename") << "rename" << QStringList {"current:Z unsaved", categories};
        QTest::newRow("edit icon") << "edit icon" << QStringList {categories};
        // C is current and goes away, so the current section falls back to A, the default.
        // Deleting B in the next row leaves C current and gives no such signal.
        QTest::newRow("delete current")
            << "delete current" << QStringList {"current:A unsaved", categories};
        QTest::newRow("delete other") << "delete other" << QStringList {categories};
        QTest::newRow("reorder") << "reorder" << QStringList {categories};
        QTest::newRow("from template")
            << "from template" << QStringList {"current:D unsaved", categories};
        QTest::newRow("save item") << "save item" << QStringList {"items:B saved"};
        QTest::newRow("delete item") << "delete item" << QStringList {"items:A saved"};
        QTest::newRow("duplicate") << "duplicate" << QStringList {"items:A saved"};
        // Both A and B change, but just the source section is announced.
        QTest::newRow("move") << "move" << QStringList {"items:A saved"};
        QTest::newRow("reorder items") << "reorder items" << QStringList {"items:A saved"};
        QTest::newRow("save template") << "save template" << QStringList {"templates saved"};
        QTest::newRow("rename template") << "rename template" << QStringList {"templates saved"};
        QTest::newRow("delete template") << "delete template" << QStringList {"templates saved"};
        // Reset and import save first and take over the new data afterwards, so here even the
        // current section is announced with the file already written. This is what lets both leave
        // the model unchanged when the save fails.
        QTest::newRow("reset") << "reset" << QStringList {"current:Default saved", categories};
        QTest::newRow("import") << "import" << QStringList {"current:X saved", categories};
    }

    void savesBeforeEachChangeSignal()
    {
        QFETCH(QString, op);
        QFETCH(QStringList, events);
        auto model = openModel();
        model->setCurrentCategory("C");
        QVERIFY(writeFile(m_path, Untouched));
        record(*model);
        // The result is not checked, since run() gives false for void operations even when they
        // succeed.
        run(*model, op);
        QCOMPARE(m_events, events);
        // Checked once more after the last signal, so that a change made after the save would
        // show.
        QVERIFY(fileHoldsModelData(*model));
    }

    void refusalsWriteAndEmitNothing_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<bool>("result");
        // Most of these rows differ from a working operation in one argument, so that a single
        // rule is responsible for the refusal.
        for (const char *op : {"add empty", "add existing", "rename to empty", "rename to existing",
                 "reorder dropping", "reorder repeating", "reorder adding", "reorder renaming",
                 "reorder items dropping", "reorder items repeating", "reorder items adding",
                 "from missing template", "from template to existing", "from template to empty",
                 "delete unknown item", "delete item of other section", "duplicate unknown",
                 "duplicate in section without items", "move to same", "move to unlisted",
                 "move unknown", "move from section without items", "save unnamed template",
                 "rename missing template", "rename template to empty",
                 "rename template to existing", "delete missing template"})
            QTest::newRow(op) << QString::fromLatin1(op) << false;
        // The odd one out: editing a section that does not exist reports success although it
        // changes nothing. This is why the result needs a column of its own.
        QTest::newRow("rename missing section") << "rename missing section" << true;
    }

    void refusalsWriteAndEmitNothing()
    {
        QFETCH(QString, op);
        QFETCH(bool, result);
        auto model = openModel();
        model->setCurrentCategory("C");
        QVERIFY(writeFile(m_path, Untouched));
        record(*model);
        QCOMPARE(run(*model, op), result);
        QCOMPARE(m_events, QStringList());
        // The marker has to be still there. Comparing with the saved fixture would miss a needless
        // save, because it would write the same bytes again.
        QCOMPARE(readFile(m_path), Untouched);
        QVERIFY(model->data() == fixture());
        QCOMPARE(model->currentCategory(), QStringLiteral("C"));
    }

    // The current section belongs to the running model and not to the data file, so changing it
    // must not cost a write.
    void changesTheCurrentSectionWithoutSaving()
    {
        auto model = openModel();
        QVERIFY(model->currentCategory().isEmpty());
        QVERIFY(writeFile(m_path, Untouched));
        QSignalSpy spy(model.get(), &LauncherModel::currentCategoryChanged);
        model->setCurrentCategory("B");
        model->setCurrentCategory("B");
        // The name is taken as given, without a look at the list of sections. Three calls give two
        // signals, because the second one repeats "B" and changes nothing.
        model->setCurrentCategory("not a section");
        QCOMPARE(spy.size(), 2);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("B"));
        QCOMPARE(model->currentCategory(), QStringLiteral("not a section"));
        QCOMPARE(readFile(m_path), Untouched);
    }

    void addsSectionsCaseSensitively()
    {
        auto model = openModel();
        QVERIFY(model->addCategory("b", 0xE86F));
        QCOMPARE(model->data().categories, QStringList({"A", "B", "C", "b"}));
        QCOMPARE(model->getCategoryIcon("b"), 0xE86Fu);
        // Adding a section makes no item list; the entry appears once an item is saved or moved
        // there. Code that walks sectionElements must not expect a key for each section.
        QVERIFY(!model->data().sectionElements.contains("b"));
        QCOMPARE(model->data().defaultCategory, QStringLiteral("A"));
        QCOMPARE(model->currentCategory(), QStringLiteral("b"));
    }

    void renamesSectionsInPlace()
    {
        auto model = openModel();
        model->setCurrentCategory("C");
        // Keeping the name changes the icon alone, and C stays current. With a new name, further
        // down, the renamed section becomes the current one.
        QVERIFY(model->editCategory("A", "A", 0xE429));
        QCOMPARE(model->getCategoryIcon("A"), 0xE429u);
        QCOMPARE(model->currentCategory(), QStringLiteral("C"));

        // A copy, taken before the rename, since the list under the key "A" is gone afterwards.
        const QList<LauncherElement> items = model->getItems("A");
        QVERIFY(model->editCategory("A", "Z", 0xF20E));
        const LauncherData &data = model->data();
        // Z takes the first place that A had. The keys compared below are in sorted order instead,
        // which is why Z comes last there.
        QCOMPARE(data.categories, QStringList({"Z", "B", "C"}));
        QCOMPARE(data.defaultCategory, QStringLiteral("Z"));
        QCOMPARE(data.categoryIcons.keys(), QStringList({"B", "Z"}));
        QCOMPARE(model->getCategoryIcon("Z"), 0xF20Eu);
        QCOMPARE(data.sectionElements.keys(), QStringList({"B", "C", "Z"}));
        QVERIFY(model->getItems("Z") == items);
        QCOMPARE(model->currentCategory(), QStringLiteral("Z"));

        // A section without an icon entry takes its (empty) item list along.
        QVERIFY(model->editCategory("C", "Y", 7));
        QCOMPARE(model->data().categories, QStringList({"Z", "B", "Y"}));
        QVERIFY(model->data().sectionElements.contains("Y"));
        QVERIFY(!model->data().sectionElements.contains("C"));
    }

    void deletesSections()
    {
        auto model = openModel();
        // A is both current and default, so one deletion has to replace both. The first section
        // that remains, B, takes over each role.
        model->setCurrentCategory("A");
        model->deleteCategory("A");
        QCOMPARE(model->data().categories, QStringList({"B", "C"}));
        QCOMPARE(model->data().defaultCategory, QStringLiteral("B"));
        QCOMPARE(model->currentCategory(), QStringLiteral("B"));
        QVERIFY(!model->data().sectionElements.contains("A"));
        QVERIFY(!model->data().categoryIcons.contains("A"));

        model->deleteCategory("C");
        QCOMPARE(model->currentCategory(), QStringLiteral("B"));

        QSignalSpy spy(model.get(), &LauncherModel::categoriesChanged);
        // Deleting the last section leaves none at all: no "Default" section is made up, unlike
        // after a reset.
        model->deleteCategory("B");
        QCOMPARE(spy.size(), 1);
        QVERIFY(model->data().categories.isEmpty());
        QVERIFY(model->data().defaultCategory.isEmpty());
        QVERIFY(model->currentCategory().isEmpty());
        QVERIFY(fileHoldsModelData(*model));
        // The comparison above proves just that file and model agree. Looking for the quoted name
        // also rules out that both still carry an icon or an item list of the deleted section.
        QVERIFY(!readFile(m_path).contains("\"B\""));
    }

    void suggestsFreeNames_data()
    {
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("expected");
        // Holds "Mail" and then "Mail 2" up to "Mail 999", 999 names in all.
        QStringList upTo999 = {"Mail"};
        for (int n = 2; n <= 999; ++n)
            upTo999.append(QStringLiteral("Mail %1").arg(n));
        QTest::newRow("free") << QStringList {"Web"} << "Mail"
                              << "Mail";
        // An empty base comes back empty even though it is taken; no " 2" is put behind nothing.
        QTest::newRow("empty") << QStringList {""} << ""
                               << "";
        QTest::newRow("other case") << QStringList {"mail"} << "Mail"
                                    << "Mail";
        QTest::newRow("taken") << QStringList {"Mail"} << "Mail"
                               << "Mail 2";
        QTest::newRow("next") << QStringList {"Mail", "Mail 2"} << "Mail"
                              << "Mail 3";
        // The lowest free number is used, not the one after the highest.
        QTest::newRow("gap") << QStringList {"Mail", "Mail 3"} << "Mail"
                             << "Mail 2";
        // A number at the end of the base is not counted up. It is part of the name and gets a
        // number of its own behind it.
        QTest::newRow("numbered base") << QStringList {"Mail 2"} << "Mail 2"
                                       << "Mail 2 2";
        // The first 998 entries end at "Mail 998", so the last number that is tried is the free
        // one.
        QTest::newRow("998 free") << upTo999.mid(0, 998) << "Mail"
                                  << "Mail 999";
        // With no number left the base itself comes back, although it is taken. A suggestion is
        // therefore not a promise: addCategory() would still refuse this one.
        QTest::newRow("all taken") << upTo999 << "Mail"
                                   << "Mail";
    }

    void suggestsFreeNames()
    {
        QFETCH(QStringList, taken);
        QFETCH(QString, base);
        QFETCH(QString, expected);
        LauncherData data;
        data.categories = taken;
        QList<LauncherElement> items;
        // Each item needs an identifier of its own, because loading replaces repeated ones. The
        // same names serve as sections and as items, so both suggestion methods can be held to one
        // expected value.
        for (const QString &name : taken)
            items.append(item(LauncherElement::newId(), name));
        // "S" is not among the sections. Its item list still survives the save and load, and
        // suggesting an item name does not ask whether the section is listed.
        data.sectionElements.insert("S", items);
        auto model = openModel(data);
        QCOMPARE(model->suggestSectionName(base), expected);
        QCOMPARE(model->suggestItemName("S", base), expected);
        QCOMPARE(model->suggestItemName("no items", "Mail"), QStringLiteral("Mail"));
    }

    void duplicatesItemsRightAfterTheirSource()
    {
        auto model = openModel();
        QString newId;
        // The third argument is optional and receives the identifier of the copy; the second
        // duplication below goes without it.
        QVERIFY(model->duplicateItem("A", "a1", &newId));
        const QList<LauncherElement> items = model->getItems("A");
        QCOMPARE(items.size(), 4);
        QCOMPARE(items.at(1).id, newId);
        // "Mail" and "Mail 2" are taken, so the copy becomes "Mail 3". The next copy of a1 is
        // "Mail 4" and goes to index 1 again, pushing "Mail 3" to index 2.
        QCOMPARE(items.at(1).name, QStringLiteral("Mail 3"));
        QCOMPARE(items.at(1).value, items.at(0).value);
        QCOMPARE(items.at(1).iconPath, items.at(0).iconPath);
        QCOMPARE(items.at(2).id, QStringLiteral("a2"));
        QVERIFY(newId.size() == 36 && newId != "a1");
        QVERIFY(model->duplicateItem("A", "a1"));
        QCOMPARE(model->getItems("A").at(1).name, QStringLiteral("Mail 4"));
    }

    void savesItemsByIndex_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("append") << "A" << -1 << QStringList {"Mail", "Web", "Mail 2", "New"};
        // The list has three items, so index 3 is just past the end and appends like -1. An index
        // from 0 to 2 replaces the item there and leaves the count at three.
        QTest::newRow("beyond") << "A" << 3 << QStringList {"Mail", "Web", "Mail 2", "New"};
        QTest::newRow("first") << "A" << 0 << QStringList {"New", "Web", "Mail 2"};
        QTest::newRow("last") << "A" << 2 << QStringList {"Mail", "Web", "New"};
        // "Fresh" has neither a list nor a place among the sections. The list is created, and
        // index 0 lies past its end, so the item is appended.
        QTest::newRow("section without items") << "Fresh" << 0 << QStringList {"New"};
    }

    void savesItemsByIndex()
    {
        QFETCH(QString, section);
        QFETCH(int, index);
        QFETCH(QStringList, names);
        auto model = openModel();
        model->saveItem(section, item("n1", "New"), index);
        QStringList got;
        for (const LauncherElement &element : model->getItems(section))
            got.append(element.name);
        QCOMPARE(got, names);
        // Read back from disk, which shows that the items of an unlisted section are saved as
        // well.
        QCOMPARE(
            StorageManager::loadData(m_path).sectionElements.value(section).size(), names.size());
    }

    void movesItemsToTheEndOfAnotherSection()
    {
        auto model = openModel();
        QSignalSpy spy(model.get(), &LauncherModel::itemsChanged);
        QVERIFY(model->moveItemToCategory("A", "a2", "B"));
        QCOMPARE(spy.size(), 1);
        // A view of B would get no signal of its own for the item that arrived there.
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("A"));
        QCOMPARE(model->getItems("A").size(), 2);
        QVERIFY(model->getItems("B")
            == QList<LauncherElement>({item("b1", "Notes"), item("a2", "Web")}));
        // A listed section without an item list gets one.
        QVERIFY(model->moveItemToCategory("B", "b1", "C"));
        QVERIFY(model->getItems("C") == QList<LauncherElement>({item("b1", "Notes")}));
    }

    void createsSectionsFromTemplates()
    {
        auto model = openModel();
        QVERIFY(model->createCategoryFromTemplate("Dev", "Work", 0xE684));
        QCOMPARE(model->data().categories.last(), QStringLiteral("Work"));
        QCOMPARE(model->getCategoryIcon("Work"), 0xE684u);
        QCOMPARE(model->currentCategory(), QStringLiteral("Work"));
        const QList<LauncherElement> items = model->getItems("Work");
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.at(0).name, QStringLiteral("Git"));
        QCOMPARE(items.at(1).name, QStringLiteral("Docs"));
        // Two items of one template must not share an identifier, since items are found and
        // deleted by it.
        QVERIFY(!items.at(0).id.isEmpty());
        QVERIFY(items.at(0).id != items.at(1).id);
        // The new identifiers go to the copies alone. If they were written into the template, the
        // next section made from it could repeat them.
        for (const LauncherElement &element : model->templates().at(0).items)
            QVERIFY(element.id.isEmpty());
        QVERIFY(model->createCategoryFromTemplate("Empty", "Blank", 1));
        // Even a template without items gives the section an item list, where addCategory() makes
        // none.
        QVERIFY(model->data().sectionElements.contains("Blank"));
    }

    void locatesItemsInSectionOrder()
    {
        LauncherData data = fixture();
        // Its items are stored but must stay out of the search, which follows the list of
        // sections. The identifier u1 is looked for below without success.
        data.sectionElements.insert("unlisted", {item("u1", "Hidden")});
        auto model = openModel(data);
        model->saveItem("C", item("b1", "Copy"), -1); // same identifier as in B

        // Deliberately wrong starting values: they show that both outputs are set on a miss too,
        // and not left as the caller had them.
        QString category = "stale";
        int index = 7;
        const QList<LauncherElement> *items = model->locateElementById("b1", category, index);
        // b1 is in B and in C, and B comes first among the sections.
        QCOMPARE(category, QStringLiteral("B"));
        QCOMPARE(index, 0);
        // The address is compared, not the content: the result points at the model's own list and
        // is no copy.
        QVERIFY(items == &model->getItems("B"));

        model->locateElementById("a3", category, index);
        QCOMPARE(category, QStringLiteral("A"));
        QCOMPARE(index, 2);

        for (const QString &id : {QString(), QStringLiteral("u1"), QStringLiteral("zz")}) {
            category = "stale";
            index = 7;
            QVERIFY(!model->locateElementById(id, category, index));
            QVERIFY(category.isEmpty());
            QCOMPARE(index, -1);
        }
    }

    void queriesCreateNothing()
    {
        auto model = openModel();
        QVERIFY(model->getItems("Nope").isEmpty());
        QCOMPARE(model->getCategoryIcon("C"), LauncherModel::DefaultCategoryIcon);
        QCOMPARE(model->templateIndexOf("Empty"), 1);
        QCOMPARE(model->templateIndexOf("empty"), -1);
        // A lookup that inserts a missing key, as operator[] on a map does, would leave an entry
        // for "Nope" or an icon for C and break this comparison.
        QVERIFY(model->data() == fixture());
    }

    void keepsTemplatesInPlace()
    {
        auto model = openModel();
        SectionTemplate replacement;
        replacement.name = "Dev";
        replacement.icon = 9;
        // The name "Dev" exists, so the whole template is replaced at index 0, and its two items
        // are gone with it.
        model->saveTemplate(replacement);
        QCOMPARE(model->templates().size(), 2);
        QVERIFY(model->templates().at(0) == replacement);

        // Its own name does not count as taken, so this changes the icon alone. Renaming "Dev" to
        // "Empty" is refused, as the table of refusals shows.
        QVERIFY(model->renameTemplate("Empty", "Empty", 0xEA28));
        QCOMPARE(model->templates().at(1).icon, 0xEA28u);
        QVERIFY(model->renameTemplate("Empty", "Full", 1));
        QCOMPARE(model->templateIndexOf("Full"), 1);

        model->deleteTemplate("Dev");
        QCOMPARE(model->templates().size(), 1);
        QCOMPARE(StorageManager::loadData(m_path).templates, model->templates());
    }

    void resetsToOneEmptySection()
    {
        auto model = openModel();
        model->setCurrentCategory("B");
        QSignalSpy templates(model.get(), &LauncherModel::templatesChanged);
        model->resetData();
        // No icons, item lists or templates: a reset clears the templates as well as the sections.
        LauncherData expected;
        expected.categories = {"Default"};
        expected.defaultCategory = "Default";
        QVERIFY(model->data() == expected);
        QCOMPARE(model->currentCategory(), QStringLiteral("Default"));
        QVERIFY(StorageManager::loadData(m_path) == expected);
        // The templates are gone, yet templatesChanged stays silent. Whoever shows templates has
        // to refresh on categoriesChanged after a reset.
        QCOMPARE(templates.size(), 0);
    }

    // The imported file brings the sections Work and Home, with Home as the default. "Work" is
    // still there and stays current; "B" and the empty name are not, so the default takes their
    // place.
    void importsAndKeepsTheCurrentSectionWhenItRemains_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("expected");
        QTest::newRow("kept") << "Work"
                              << "Work";
        QTest::newRow("gone") << "B"
                              << "Home";
        QTest::newRow("none") << ""
                              << "Home";
    }

    void importsAndKeepsTheCurrentSectionWhenItRemains()
    {
        QFETCH(QString, current);
        QFETCH(QString, expected);
        auto model = openModel();
        model->setCurrentCategory(current);
        const QString chosen = m_dir->filePath("older.json");
        // An older layout: one flat list in which each item names its section. The default section
        // is missing from "categories" and has to be added behind Work.
        const QByteArray older(R"({"categories": ["Work"], "defaultCategory": "Home",
            "items": [{"name": "x", "type": "URL", "category": "Home", "subCategory": "b"},
                      {"name": "y", "type": "URL", "category": "Home", "subCategory": "a"}]})");
        QVERIFY(writeFile(chosen, older));
        QCOMPARE(model->importData(chosen), LauncherModel::ImportResult::Imported);
        QCOMPARE(model->data().categories, QStringList({"Work", "Home"}));
        // The item y stands second in the file but comes first here, because its subCategory "a"
        // sorts before "b".
        QCOMPARE(model->getItems("Home").at(0).name, QStringLiteral("y"));
        QVERIFY(model->templates().isEmpty());
        QCOMPARE(model->currentCategory(), expected);
        QVERIFY(fileHoldsModelData(*model));
        // The conversion goes into the model's own data file; the file that was chosen is only
        // read.
        QCOMPARE(readFile(chosen), older);
    }

    void refusesImportsWithoutLauncherData_data()
    {
        QTest::addColumn<QByteArray>("content"); // null: no file
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("blank") << QByteArray("  \n");
        QTest::newRow("array") << QByteArray("[]");
        QTest::newRow("broken") << QByteArray(R"({"categories": [)");
        QTest::newRow("text") << QByteArray("\"data\"");
        QTest::newRow("empty object") << QByteArray("{}");
        // Valid JSON with no key that belongs to launcher data. Accepting it, or the empty object
        // above, would replace the user's sections with nothing.
        QTest::newRow("object of another kind") << QByteArray(R"({"folders": ["/home"]})");
    }

    void refusesImportsWithoutLauncherData()
    {
        QFETCH(QByteArray, content);
        auto model = openModel();
        model->setCurrentCategory("B");
        QVERIFY(writeFile(m_path, Untouched));
        // A backup from earlier has to survive a refused import too; the snapshot below covers it
        // together with the data file.
        QVERIFY(writeFile(m_path + ".bak", "older backup"));
        const QString chosen = m_dir->filePath("chosen.json");
        // Null means that no file is written at all, while the "blank" row does write one.
        if (!content.isNull())
            QVERIFY(writeFile(chosen, content));
        // Taken after the last file is written and before the import, so any difference comes from
        // the model.
        const QMap<QString, QByteArray> before = snapshot(m_dir->path());
        record(*model);

        QCOMPARE(model->importData(chosen), LauncherModel::ImportResult::NoLauncherData);
        QCOMPARE(snapshot(m_dir->path()), before);
        QCOMPARE(m_events, QStringList());
        QVERIFY(model->data() == fixture());
        QCOMPARE(model->currentCategory(), QStringLiteral("B"));
    }

    // The path exists, so a mere check for existence would pass, yet there is nothing to read.
    void refusesImportingAFolder()
    {
        auto model = openModel();
        const QString chosen = m_dir->filePath("folder.json");
        QVERIFY(QDir().mkpath(chosen));
        const QMap<QString, QByteArray> before = snapshot(m_dir->path());
        QCOMPARE(model->importData(chosen), LauncherModel::ImportResult::NoLauncherData);
        QCOMPARE(snapshot(m_dir->path()), before);
        QVERIFY(QFileInfo(chosen).isDir());
    }

    // The first two rows need a rewrite of the file, the third must not cause one.
    void migratesLegacyIconsOnlyWhenOneChanged_data()
    {
        QTest::addColumn<quint32>("icon");
        QTest::addColumn<quint32>("migrated");
        QTest::newRow("legacy") << 0xF2F6u << 0xE40Au;
        QTest::newRow("last legacy") << 0xF2D1u << 0xF09Au;
        QTest::newRow("current") << 0xE40Au << 0xE40Au;
    }

    void migratesLegacyIconsOnlyWhenOneChanged()
    {
        QFETCH(quint32, icon);
        QFETCH(quint32, migrated);
        // Written by hand, so that any rewrite shows in the bytes.
        const QByteArray content = QStringLiteral(
            R"({"categories": ["A", "B"], "categoryIcons": {"A": 58055, "B": %1, "gone": 58055},
                "sectionElements": {"A": [{"id": "a1", "iconPath": "glyph:f428"}]},
                "templates": [{"name": "T", "icon": 62504}]})")
                                       .arg(icon)
                                       .toUtf8();
        QVERIFY(writeFile(m_path, content));
        LauncherModel model(m_path);
        QCOMPARE(model.getCategoryIcon("B"), migrated);
        QCOMPARE(model.getCategoryIcon("A"), 0xE2C7u);
        // The template's icon and the item's glyph come through unchanged; in this data just the
        // icon of section B is replaced.
        QCOMPARE(model.templates().at(0).icon, 0xF428u);
        QCOMPARE(model.getItems("A").at(0).iconPath, QStringLiteral("glyph:f428"));
        // An unchanged icon must leave the handwritten bytes as they are. A replaced one has to be
        // saved at once, by the constructor, without waiting for a change by the user.
        if (icon == migrated)
            QCOMPARE(readFile(m_path), content);
        else
            QVERIFY(fileHoldsModelData(model));
    }

    void leavesTheDataFileAloneUntilAChange_data()
    {
        QTest::addColumn<QByteArray>("content"); // null: no file
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("blank") << QByteArray(" \n");
    }

    void leavesTheDataFileAloneUntilAChange()
    {
        QFETCH(QByteArray, content);
        if (!content.isNull())
            QVERIFY(writeFile(m_path, content));
        const QMap<QString, QByteArray> before = snapshot(m_dir->path());
        LauncherModel model(m_path);
        QCOMPARE(model.data().categories, QStringList({"Default"}));
        // The "Default" section exists in memory alone at this point; merely opening the model
        // creates no file.
        QCOMPARE(snapshot(m_dir->path()), before);

        QVERIFY(model.addCategory("Work", 1));
        QVERIFY(fileHoldsModelData(model));
        // A blank file holds nothing worth keeping, so it is overwritten without a backup, unlike
        // the unreadable ones in the next test.
        QVERIFY(!QFile::exists(m_path + ".bak"));
    }

    // A FIFO or a device would block or never end; a folder cannot be
    // opened, even by root. Each is kept aside whole before the first save.
    void keepsAnUnreadableDataFileAside_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("folder") << "folder";
        QTest::newRow("fifo") << "fifo";
        QTest::newRow("link to a device") << "link";
    }
    void keepsAnUnreadableDataFileAside()
    {
        QFETCH(QString, kind);
        const QString device = m_dir->filePath("zero");
        if (kind == "folder") {
            QVERIFY(QDir().mkpath(m_path));
            // A file inside shows later that the folder was moved with its content and not
            // replaced by an empty one.
            QVERIFY(writeFile(m_path + "/inside", "keep me"));
        } else if (kind == "fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(m_path).constData(), 0600), 0);
        } else {
            // Making a device node usually needs rights that an ordinary user lacks, so this row
            // is skipped where it does not work.
            if (!OddFiles::makeZeroDevice(device))
                QSKIP("device nodes cannot be made here");
            QVERIFY(QFile::link(device, m_path));
        }
        // This has to return for the FIFO as well, where a plain blocking open for reading would
        // wait for a writer.
        LauncherModel model(m_path);
        QCOMPARE(model.data().categories, QStringList({"Default"}));
        // Loading moves nothing. The odd entry is put aside by the first save, just before the new
        // file takes its name.
        QCOMPARE(kindOf(m_path), kind);
        QVERIFY(!QFile::exists(m_path + ".bak"));

        QVERIFY(model.addCategory("Work", 1));
        QCOMPARE(kindOf(m_path + ".bak"), kind);
        QVERIFY(fileHoldsModelData(model));
        // The second save finds an ordinary file. It must not be put aside in turn, or it would
        // take the place of the backup that matters.
        QVERIFY(model.addCategory("Home", 1));
        QCOMPARE(kindOf(m_path + ".bak"), kind);
        if (kind == "folder")
            QCOMPARE(readFile(m_path + ".bak/inside"), QByteArray("keep me"));
        if (kind == "link") {
            // The link itself was moved and still leads to the device, which was neither replaced
            // nor written to.
            QCOMPARE(OddFiles::describe(m_path + ".bak"), "link to " + device);
            QCOMPARE(OddFiles::describe(device), QStringLiteral("device 1:5"));
        }
    }

    void importThatCannotBeSavedChangesNothing()
    {
        const QString folder = m_dir->filePath("gone");
        QVERIFY(QDir().mkpath(folder));
        // The data file gets a folder of its own so that the folder can be removed while the
        // import file beside it stays.
        m_path = folder + "/data.json";
        auto model = openModel();
        const LauncherData before = model->data();
        const QString importPath = m_dir->filePath("import.json");
        LauncherData other;
        other.categories = {"X"};
        other.defaultCategory = "X";
        QVERIFY(StorageManager::saveData(importPath, other));
        // The data file's folder is gone: the write fails, even for root.
        QVERIFY(QDir(folder).removeRecursively());
        record(*model);
        QSignalSpy failed(model.get(), &LauncherModel::saveFailed);

        // NotSaved tells the caller that the file was good but the data could not be written,
        // which is a different message from NoLauncherData.
        QCOMPARE(model->importData(importPath), LauncherModel::ImportResult::NotSaved);
        QVERIFY(model->data() == before);
        QCOMPARE(m_events, QStringList());
        QVERIFY(!QFile::exists(m_path));
        // The caller reports this one itself.
        QCOMPARE(failed.count(), 0);
    }

    void resetThatCannotBeSavedChangesNothing()
    {
        const QString folder = m_dir->filePath("gone");
        QVERIFY(QDir().mkpath(folder));
        m_path = folder + "/data.json";
        auto model = openModel();
        model->setCurrentCategory("B");
        const QByteArray written = readFile(m_path);
        // A file where the data file's folder was: no write gets through,
        // even for root.
        QVERIFY(QDir().rename(folder, m_dir->filePath("kept")));
        QVERIFY(writeFile(folder, "not a folder"));
        record(*model);
        QSignalSpy failed(model.get(), &LauncherModel::saveFailed);

        QVERIFY(!model->resetData());
        QVERIFY(model->data() == fixture());
        QCOMPARE(model->currentCategory(), QStringLiteral("B"));
        QCOMPARE(m_events, QStringList());
        QCOMPARE(failed.count(), 0);
        QCOMPARE(readFile(m_dir->filePath("kept/data.json")), written);
        QCOMPARE(readFile(folder), QByteArray("not a folder"));
    }

    // Root writes through any file mode, so the data file becomes a folder
    // once it has been read: no save can replace it.
    void keepsAndReportsChangesThatCannotBeSaved_data()
    {
        QTest::addColumn<QString>("op");
        // Reset and import are left out: when a save fails they keep the old data, while the
        // operations here keep the change in memory.
        for (const char *op : {"add", "rename", "edit icon", "delete current", "delete other",
                 "reorder", "from template", "save item", "delete item", "duplicate", "move",
                 "reorder items", "save template", "rename template", "delete template"})
            QTest::newRow(op) << QString::fromLatin1(op);
    }
    void keepsAndReportsChangesThatCannotBeSaved()
    {
        QFETCH(QString, op);
        auto model = openModel();
        model->setCurrentCategory("C");
        // The model has already read a good file, so it does not put this folder aside as it does
        // with one found at the start, and the save fails instead.
        QVERIFY(QFile::remove(m_path));
        QVERIFY(QDir().mkpath(m_path));
        record(*model);
        QSignalSpy failed(model.get(), &LauncherModel::saveFailed);
        s_warnings.clear();
        // Installed after the setup, so that the counts below cover just the operations that
        // follow.
        const QtMessageHandler previous = qInstallMessageHandler(captureWarnings);

        run(*model, op);
        const LauncherData changed = model->data();
        // The change stays in memory although it was not written, so the user's work is not lost
        // while the program runs.
        QVERIFY(changed != fixture());
        // Equal counts mean that each event was marked " unsaved". The next check is needed
        // because an empty list would pass this one.
        QCOMPARE(m_events.size(), m_events.filter(" unsaved").size());
        QVERIFY(!m_events.isEmpty());
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(0).toString(), m_path);
        QCOMPARE(s_warnings.size(), 1);
        QVERIFY2(s_warnings.at(0).contains(m_path), qPrintable(s_warnings.at(0)));

        // Told once until a save gets through again; each failure is logged.
        QVERIFY(model->addCategory("Second", 1));
        QCOMPARE(failed.count(), 1);
        QCOMPARE(s_warnings.size(), 2);
        // With the way free again, "Third" is saved and takes along the earlier changes that were
        // stuck in memory. This success also arms the report again: "Fourth" fails and brings the
        // second saveFailed, along with the third warning.
        QVERIFY(QDir(m_path).removeRecursively());
        QVERIFY(model->addCategory("Third", 1));
        QVERIFY(fileHoldsModelData(*model));
        QVERIFY(QFile::remove(m_path));
        QVERIFY(QDir().mkpath(m_path));
        QVERIFY(model->addCategory("Fourth", 1));
        qInstallMessageHandler(previous);
        QCOMPARE(failed.count(), 2);
        QCOMPARE(s_warnings.size(), 3);
        // Nothing was dropped on the way: sections added during a failure stand in the list in
        // order, like the one that was saved.
        QCOMPARE(model->data().categories.sliced(model->data().categories.size() - 3),
            QStringList({"Second", "Third", "Fourth"}));
    }

    void actsOnTheSecondOfTwoItemsWithOneIdentifier()
    {
        QVERIFY(writeFile(m_path, R"({"categories": ["A"], "sectionElements": {"A": [
            {"id": "same", "name": "first"}, {"id": "same", "name": "second"}]}})"));
        LauncherModel model(m_path);
        const QString second = model.getItems("A").at(1).id;
        // Loading keeps the identifier of the first item and gives the second a new one. Without
        // this, deleting by identifier could not tell the two apart and might remove the first.
        QVERIFY(second != QStringLiteral("same"));
        model.deleteItem("A", second);
        QCOMPARE(model.getItems("A").size(), 1);
        QCOMPARE(model.getItems("A").at(0).name, QStringLiteral("first"));
    }
};

// The guiless variant runs on a QCoreApplication, so no display is needed. The include below
// brings in the generated meta-object code, required because the Q_OBJECT class is defined in a
// source file.
QTEST_GUILESS_MAIN(TestLauncherModel)
#include "tst_launchermodel.moc"
