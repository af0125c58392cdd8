/*
 * Tests FileCatalog with Qt Test, from the walk that fills its FileStore to ranked search, queued
 * changes and rescans. Tests that need exact contents feed the catalog a FakeTree, and those about
 * the disk work in a QTemporaryDir. The helper readyCatalog starts a scan and runs the event loop
 * until the list is handed over; search results are then compared with literal paths or with
 * plainRanking, a slow second implementation of the same rules. Usage scores and the folder list
 * are held outside the catalog, so init and cleanup reset them around each test run.
 */
#include "quicksearch/filecatalog.h"

#include "fakedirectoryscanner.h"
#include "quicksearch/folderfilter.h"
#include "quicksearch/usagestats.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <random>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

using Change = FileCatalog::Change;

namespace {

// Root reads every folder whatever its mode; this drops that right for the
// calling thread while it lives, so an unreadable folder is unreadable.
class WithoutReadOverride
{
public:
    WithoutReadOverride()
    {
        // The zero pid in the header selects the calling thread, so the walk under test must read
        // its folders on this same thread. When capget fails, m_active stays false and the
        // destructor leaves the capabilities alone.
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        // Both capability numbers are below 32, so their bits are in the first struct. Only the
        // effective set loses them: they stay in the permitted set, and that is what lets the
        // destructor raise them again.
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_active = syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~WithoutReadOverride()
    {
        // Writes back only after a drop that worked. If capget had failed, m_saved would still be
        // zeros, and setting those would ask for the removal of whatever the thread holds.
        if (m_active)
            syscall(SYS_capset, &m_header, m_saved);
    }

private:
    // Version 3 of the interface spreads 64 capability bits over two 32-bit structs, hence the
    // arrays of two.
    __user_cap_header_struct m_header {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2] {};
    bool m_active = false;
};

// Fourteen entries under five keys, small enough to work out expected results by hand. Keys are
// folder paths relative to the root, with "" for the root itself, and each child is a name with a
// flag that is true for a folder. Adding an entry changes the counts in
// countsEntriesUnderFolders_data and may change the ranking rows.
std::shared_ptr<FakeTree> searchTree()
{
    auto tree = std::make_shared<FakeTree>();
    tree->folders[""] = {{"Projects", true}, {"abc.txt", false}, {"docs", true},
        {"old-readme", false}, {"readme", false}, {"readme.txt", false}, {"work", true}};
    tree->folders["Projects"] = {{"ReadMe", true}};
    tree->folders["docs"] = {{"notes.md", false}, {"report.txt", false}};
    tree->folders["work"] = {{"a.txt", false}, {"notes.md", false}, {"repo", true}};
    tree->folders["work/repo"] = {{"main.cpp", false}};
    return tree;
}

// A tree large enough that every pool fills, with names of mixed case and
// script, some of them one letter long.
std::shared_ptr<FakeTree> randomTree()
{
    static const char *const parts[]
        = {"a", "b", "re", "po", "rt", "E", "é", "日本", "x", "ab", "Re", "o", ".", "-", "ß", "İ"};
    // The seed is fixed and the standard defines the output of mt19937, so the same tree comes out
    // on each run. The values are reduced with % because the results of the standard distributions
    // may differ between libraries.
    std::mt19937 random(7);
    auto tree = std::make_shared<FakeTree>();
    QList<QByteArray> folders {""};
    for (int i = 0; i < 6000; ++i) {
        QByteArray name;
        const int count = 1 + int(random() % 4);
        for (int p = 0; p < count; ++p)
            name += parts[random() % std::size(parts)];
        // A copy, not a reference: the append to folders further down may move the elements. The
        // parent is drawn from the folders made so far, so the tree gets deeper as the loop runs.
        const QByteArray parent = folders.at(int(random() % unsigned(folders.size())));
        const bool isDir = random() % 4 == 0;
        auto &children = tree->folders[parent];
        const bool taken = std::any_of(children.cbegin(), children.cend(),
            [&](const auto &child) { return child.first == name; });
        // A folder can't hold two entries of one name. No part contains a digit and i differs each
        // time, so a name with the number added can't clash with another one.
        if (taken)
            name += QByteArray::number(i);
        children.append({name, isDir});
        if (isDir)
            folders.append(parent.isEmpty() ? name : parent + '/' + name);
    }
    for (auto &children : tree->folders) {
        // Pairs compare by name first, and QByteArray compares bytes, so capitals come before
        // small letters, and letters outside ASCII after both.
        std::sort(children.begin(), children.end());
    }
    return tree;
}

// The ranking spelt out plainly over the whole list: contains, the folder
// list, tiers, a stable sort by tier, usage score and length, the first
// pool of each tier, limit.
QStringList plainRanking(const FileStore &store, const QString &query, int limit, bool folders)
{
    const QString q = query.trimmed().toLower();
    struct Candidate
    {
        quint32 index;
        int tier;
        double score;
        int length;
    };
    QList<Candidate> candidates;
    // A blank query is empty once trimmed. As contains("") is true for any name, the test on q is
    // what keeps such a query from matching the whole store.
    for (quint32 i = 0; i < store.size() && !q.isEmpty(); ++i) {
        const QString name = store.lowerNameText(i);
        if (!store.isLive(i) || !name.contains(q) || store.isDir(i) != folders
            || !FolderFilter::accepts(store.pathOf(i)))
            continue;
        // Tier 0 is the exact name, 1 a name that starts with the query and 2 one that has it
        // further in. For "readme" that gives readme 0, readme.txt 1 and old-readme 2. The tier is
        // also the index into inTier below.
        const int tier = name == q ? 0 : (name.startsWith(q) ? 1 : 2);
        candidates.append({i, tier, UsageStats::scoreFor(store.pathOf(i)), int(name.size())});
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const auto &a, const auto &b) {
        if (a.tier != b.tier)
            return a.tier < b.tier;
        // The higher score wins, and the length decides only between equal scores. So a long name
        // that has been used comes before a short one that has not, within the same tier.
        return a.score == b.score ? a.length < b.length : a.score > b.score;
    });
    QStringList paths;
    int inTier[3] = {0, 0, 0};
    for (const Candidate &candidate : std::as_const(candidates)) {
        if (paths.size() >= limit)
            break;
        // The cap is counted per tier after sorting, so it drops the worst of a tier and not the
        // last found. Entries beyond it are passed over without ending the loop, because later
        // tiers may still have room.
        if (inTier[candidate.tier]++ < FileIndex::PoolPerTier)
            paths.append(store.pathOf(candidate.index));
    }
    return paths;
}

// Five hundred projects under src, walked before Documents, each with a
// readme and an old report.
std::shared_ptr<FakeTree> crowdedTree()
{
    auto tree = std::make_shared<FakeTree>();
    tree->folders[""] = {{"Documents", true}, {"src", true}};
    tree->folders["Documents"] = {{"README.md", false}, {"q3-report.pdf", false},
        {"readme-of-the-whole-team.markdown", false}, {"readme.txt", false}, {"sub", true}};
    tree->folders["Documents/sub"] = {{"report.odt", false}};
    QList<QPair<QByteArray, bool>> projects;
    for (int i = 0; i < 500; ++i) {
        const QByteArray name = "p" + QByteArray::number(i);
        projects.append({name, true});
        tree->folders["src/" + name]
            = {{"old-report-" + QByteArray::number(i) + ".txt", false}, {"readme.rst.in", false}};
    }
    // In byte order p99 is the last of p0 to p499, since "p499" sorts before "p5". The walk takes
    // the last folder of a listing first, so the contents of src/p99 are the first project files
    // in the store.
    std::sort(projects.begin(), projects.end());
    tree->folders["src"] = projects;
    return tree;
}

QStringList pathsOf(const QList<FileIndex::Entry> &entries)
{
    QStringList paths;
    for (const FileIndex::Entry &entry : entries)
        paths.append(entry.path);
    return paths;
}

// Creates an empty file and the folders above it; an existing file is emptied. QVERIFY in a helper
// returns from the helper alone, so after a failure here the calling test is marked as failed but
// may run on.
void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

// One object serves all the tests, so m_now carries on from one to the next. Tests therefore move
// it forward by an amount, or set it outright as rescanWaitsAsLongAsTheLastScanTook does. A slot
// whose name ends in _data supplies the rows for the test of the same name.
class TestFileCatalog : public QObject
{
    Q_OBJECT

    qint64 m_now = 100000;
    // Replaced before each test and each data row, which gives usage counts and folder list an
    // empty directory of their own.
    std::unique_ptr<QTemporaryDir> m_state;

    // Without a tree the catalog keeps its own scanner and reads the disk under root. Factory and
    // clock have to be in place before startScan. A null result means that the scan wasn't done
    // within ten seconds, so callers check the pointer before using it.
    std::unique_ptr<FileCatalog> readyCatalog(
        const QString &root, std::shared_ptr<FakeTree> tree = nullptr)
    {
        auto catalog = std::make_unique<FileCatalog>(root);
        if (tree)
            catalog->setScannerFactory(FakeDirectoryScanner::factory(tree));
        // The clock reads m_now through this at each call, so a test can move time on after the
        // catalog has been made.
        catalog->setClock([this] { return m_now; });
        catalog->startScan();
        // qWaitFor runs the event loop while it waits, which a plain sleep would not, and the
        // hand-over to this thread needs it.
        if (!QTest::qWaitFor([&] { return catalog->isReady() && !catalog->isScanning(); }, 10000))
            return nullptr;
        return catalog;
    }

    // Lets data rows name folders relative to the root: "src/p7" becomes "/home/u/src/p7", ""
    // becomes the root without a trailing separator, and a path that starts with a separator is
    // kept, which is how a row names a folder outside the root.
    static QStringList absolute(const QString &root, const QStringList &rels)
    {
        QStringList paths;
        for (const QString &rel : rels)
            paths.append(rel.startsWith('/') ? rel : rel.isEmpty() ? root : root + '/' + rel);
        return paths;
    }

private Q_SLOTS:
    void init()
    {
        // Usage counts and the folder list of this test alone.
        m_state = std::make_unique<QTemporaryDir>();
        UsageStats::setDataFolder(m_state->path());
        // With time standing still, scores can't drift between the catalog's search and the
        // plainRanking call it is compared with.
        UsageStats::setClock([] { return qint64(1700000000); });
        FolderFilter::setDataFolder(m_state->path());
    }

    // The folder list and the clock are static state, so whatever a test put there would otherwise
    // reach the next one.
    void cleanup()
    {
        FolderFilter::setFolders({});
        UsageStats::setClock({});
    }

    void walkSkipsFoldersAndKeepsStackOrder()
    {
        QTemporaryDir dir;
        const QString root = dir.path();
        for (const char *file :
            {"b.txt", "A.txt", "NODE_MODULES/pkg.js", ".Git/config", "src/.venv", "src/main.c",
                "Data/.cache/x", "Data/AppData/y", "Data/z", "unreadable/secret"})
            touch(root + '/' + QLatin1String(file));
        // The link to a folder must be missing from the list, while the link to a file must appear
        // as a file.
        QVERIFY(QFile::link(root + "/src", root + "/linkdir"));
        QVERIFY(QFile::link(root + "/b.txt", root + "/linkfile"));
        QVERIFY(QFile::setPermissions(root + "/unreadable", {}));

        FileStore store(root);
        std::atomic_bool cancel = false;
        {
            // The scope ends right after the walk, so the rights are back before the permissions
            // are restored and the checks run.
            WithoutReadOverride unprivileged;
            FileCatalog::scanInto(
                *DirectoryScanner::create(), QFile::encodeName(root), store, nullptr, cancel);
        }
        // Without read and execute rights on the folder, QTemporaryDir could not delete the file
        // in it when run as an ordinary user.
        QFile::setPermissions(
            root + "/unreadable", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QStringList walked;
        for (quint32 i = 0; i < store.size(); ++i)
            walked.append(QString::fromUtf8(store.relOf(i)) + (store.isDir(i) ? "/" : ""));
        // The root's entries come first in byte order, then its folders from last to first:
        // unreadable, src, Data. The unreadable folder is listed without its contents.
        // NODE_MODULES and .Git are skipped whatever their case, and so are .cache and AppData
        // further down. src/.venv stays because here it is a file, and the exclusion concerns
        // folders.
        QCOMPARE(walked,
            QStringList({"A.txt", "Data/", "b.txt", "linkfile", "src/", "unreadable/", "src/.venv",
                "src/main.c", "Data/z"}));
        QCOMPARE(store.pathOf(8), root + "/Data/z");
        // The store keeps the name as written for paths and offers a lower-case form for matching.
        QCOMPARE(store.lowerNameText(0), QStringLiteral("a.txt"));
    }

    void walksTreesDeeperThanItKeepsOpen()
    {
        QTemporaryDir dir;
        QString rel;
        // Goes 20 levels past MaxOpenDepth, so the walk must also get through folders it can't
        // hold open all at once. The names repeat every three levels, so a mix-up of levels would
        // show in the paths.
        for (int depth = 0; depth < FileCatalog::MaxOpenDepth + 20; ++depth)
            rel += QStringLiteral("d%1/").arg(depth % 3);
        touch(dir.filePath(rel + "bottom.txt"));
        FileStore store(dir.path());
        std::atomic_bool cancel = false;
        FileCatalog::scanInto(
            *DirectoryScanner::create(), QFile::encodeName(dir.path()), store, nullptr, cancel);
        // One entry for each of the MaxOpenDepth + 20 folders plus the file; the root itself is
        // not an entry. Each folder has a single child, so the file is the last one stored.
        QCOMPARE(store.size(), quint32(FileCatalog::MaxOpenDepth + 21));
        QCOMPARE(store.pathOf(store.size() - 1), dir.filePath(rel + "bottom.txt"));
        QCOMPARE(store.find((rel + "bottom.txt").toUtf8()), qint64(store.size() - 1));
    }

    void searchRanksTiersScoresAndListOrder_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("expected");
        const QString r = QStringLiteral("/home/u/");
        // readme.txt and old-readme are both ten characters long, so only the tier puts them in
        // this order.
        QTest::newRow("trimmed ReadMe, exact then prefix then inside")
            << " ReadMe  " << 10 << int(FileIndex::Files)
            << QStringList {r + "readme", r + "readme.txt", r + "old-readme"};
        QTest::newRow("folders from the same hits")
            << "readme" << 10 << int(FileIndex::Folders) << QStringList {r + "Projects/ReadMe"};
        // Prefix matches come first, a.txt with 5 characters before abc.txt with 7. The others
        // contain the letter further in and go by length: readme 6, main.cpp 8, then old-readme
        // and readme.txt with 10 each, left in the order of the root's listing.
        QTest::newRow("equal scores: shorter first, then list order")
            << "a" << 10 << int(FileIndex::Files)
            << QStringList {r + "work/a.txt", r + "abc.txt", r + "readme", r + "work/repo/main.cpp",
                   r + "old-readme", r + "readme.txt"};
        // Both names match exactly and have the same length and score. The walk enters work before
        // docs because it takes the last folder of a listing first.
        QTest::newRow("full ties keep walk order")
            << "notes.md" << 10 << int(FileIndex::Files)
            << QStringList {r + "work/notes.md", r + "docs/notes.md"};
        QTest::newRow("limit") << "notes" << 1 << int(FileIndex::Files)
                               << QStringList {r + "work/notes.md"};
        QTest::newRow("files only")
            << "repo" << 10 << int(FileIndex::Files) << QStringList {r + "docs/report.txt"};
        QTest::newRow("folders only")
            << "repo" << 10 << int(FileIndex::Folders) << QStringList {r + "work/repo"};
        QTest::newRow("limit 0") << "readme" << 0 << int(FileIndex::Files) << QStringList {};
        QTest::newRow("blank query") << "   " << 10 << int(FileIndex::Files) << QStringList {};
        QTest::newRow("no match") << "zzz" << 10 << int(FileIndex::Files) << QStringList {};
        // The query is matched against names, not paths; against paths it would find work/a.txt.
        QTest::newRow("separator never matches")
            << "work/a" << 10 << int(FileIndex::Files) << QStringList {};
    }

    void searchRanksTiersScoresAndListOrder()
    {
        QFETCH(QString, query);
        QFETCH(int, limit);
        QFETCH(int, kind);
        QFETCH(QStringList, expected);
        auto catalog = readyCatalog("/home/u", searchTree());
        QVERIFY(catalog);
        const QList<FileIndex::Entry> found = catalog->search(query, limit, FileIndex::Kind(kind));
        QCOMPARE(pathsOf(found), expected);
        for (const FileIndex::Entry &entry : found) {
            QCOMPARE(entry.lowerName, entry.path.mid(entry.path.lastIndexOf('/') + 1).toLower());
            QCOMPARE(entry.isDir, kind == FileIndex::Folders);
        }
    }

    void countsEntriesUnderFolders_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("count");
        // A folder does not count itself, so docs gives its two files and work gives three
        // children plus main.cpp. The root is not an entry, which leaves 14 for it and for the
        // folders above it.
        QTest::newRow("folder") << "/home/u/docs" << 2;
        QTest::newRow("trailing separator") << "/home/u/docs/" << 2;
        QTest::newRow("nested") << "/home/u/work" << 4;
        QTest::newRow("name prefix only") << "/home/u/doc" << 0;
        QTest::newRow("the root") << "/home/u" << 14;
        QTest::newRow("above the root") << "/home" << 14;
        QTest::newRow("top") << "/" << 14;
        QTest::newRow("elsewhere") << "/home/v" << 0;
        QTest::newRow("a file") << "/home/u/work/a.txt" << 0;
        QTest::newRow("doubled separator") << "/home/u//work" << 0;
        QTest::newRow("other case") << "/home/u/Work" << 0;
        QTest::newRow("empty") << "" << 0;
    }

    void countsEntriesUnderFolders()
    {
        QFETCH(QString, folder);
        QFETCH(int, count);
        auto catalog = readyCatalog("/home/u", searchTree());
        QVERIFY(catalog);
        // Asks for two folders at once to check that the counts come back in the order of the
        // request; Projects holds just ReadMe.
        QCOMPARE(catalog->store().countUnder({folder, "/home/u/Projects"}), QList<int>({count, 1}));
        int plain = 0;
        // Counts again with PathPolicy::isUnder on each path, so that the store's count and the
        // path rule can't drift apart, odd spellings such as a doubled separator included.
        for (quint32 i = 0; i < catalog->store().size(); ++i)
            plain += PathPolicy::isUnder(catalog->store().pathOf(i), folder) ? 1 : 0;
        QCOMPARE(plain, count);
    }

    void searchKeepsAPoolPerTier()
    {
        auto tree = std::make_shared<FakeTree>();
        // Starting at 1000 gives all the names five characters, so they tie on length and keep the
        // listed order. The last one kept is f1199, the 200th, although the limit of 1000 has room
        // for more.
        for (int i = 0; i < 250; ++i)
            tree->folders[""].append({QByteArray("f") + QByteArray::number(1000 + i), false});
        // Matches in a lower tier with a pool of its own, so it must still appear although 50
        // names of the better tier were dropped.
        tree->folders[""].append({"zf", false});
        auto catalog = readyCatalog("/r", tree);
        QVERIFY(catalog);
        const QStringList found = pathsOf(catalog->search("f", 1000, FileIndex::Files));
        QCOMPARE(found.size(), FileIndex::PoolPerTier + 1);
        QCOMPARE(found.first(), QStringLiteral("/r/f1000"));
        QCOMPARE(found.at(FileIndex::PoolPerTier - 1), QStringLiteral("/r/f1199"));
        QCOMPARE(found.last(), QStringLiteral("/r/zf"));
    }

    void searchWithAFolderListFindsEveryMatchInside_data()
    {
        QTest::addColumn<QStringList>("whileTyping");
        QTest::addColumn<QStringList>("atTheEnd");
        QTest::addColumn<QStringList>("expected");
        const QStringList inDocuments {"Documents/sub/report.odt", "Documents/q3-report.pdf"};
        // No folder list applies while typing, so the searches for shorter queries see the whole
        // tree. The final search must still find the two files in Documents, which come after 500
        // others in the store.
        QTest::newRow("folder chosen after typing")
            << QStringList() << QStringList {"Documents"} << inDocuments;
        QTest::newRow("folder chosen before typing")
            << QStringList {"Documents"} << QStringList {"Documents"} << inDocuments;
        QTest::newRow("folder changed") << QStringList {"Documents/sub"} << QStringList {"src/p7"}
                                        << QStringList {"src/p7/old-report-7.txt"};
        // Documents covers Documents/sub, yet report.odt may appear only once. It leads as a
        // prefix match; the other two go by length, 13 characters before 18.
        QTest::newRow("two folders, one inside the other")
            << QStringList() << QStringList {"Documents/sub", "src/p499", "Documents"}
            << QStringList {"Documents/sub/report.odt", "Documents/q3-report.pdf",
                   "src/p499/old-report-499.txt"};
        QTest::newRow("folder removed after typing")
            << QStringList {"Documents/sub"} << QStringList() << QStringList();
        QTest::newRow("the home folder itself")
            << QStringList {"Documents"} << QStringList {""} << QStringList();
        QTest::newRow("a folder outside the home")
            << QStringList() << QStringList {"/elsewhere"} << QStringList();
    }

    // An empty expectation means: as the plain ranking has it.
    void searchWithAFolderListFindsEveryMatchInside()
    {
        QFETCH(QStringList, whileTyping);
        QFETCH(QStringList, atTheEnd);
        QFETCH(QStringList, expected);
        const QString root = QStringLiteral("/home/u");
        auto catalog = readyCatalog(root, crowdedTree());
        QVERIFY(catalog);
        FolderFilter::setFolders(absolute(root, whileTyping));
        // Each query extends the one before, as in a search box, so anything the catalog keeps
        // between searches is in play when the folder list changes afterwards.
        for (const char *typed : {"r", "re", "rep", "repo", "repor", "report"})
            catalog->search(typed, 12, FileIndex::Files);
        FolderFilter::setFolders(absolute(root, atTheEnd));
        const QStringList found = pathsOf(catalog->search("report", 12, FileIndex::Files));
        const QStringList plain = plainRanking(catalog->store(), "report", 12, false);
        if (!expected.isEmpty())
            QCOMPARE(found, absolute(root, expected));
        QCOMPARE(found, plain);
        // Guards against both sides agreeing on too little. Without a list, or with the home
        // folder as the list, more than ten hits are needed, otherwise at least one. The folder
        // outside the home is exempt, as nothing in the store is below it.
        QVERIFY(found.size() > (atTheEnd.isEmpty() || atTheEnd == QStringList {""} ? 10 : 0)
            || atTheEnd == QStringList {"/elsewhere"});
    }

    void searchSeesAChangeAppliedWithoutAFlush()
    {
        QTemporaryDir dir;
        touch(dir.filePath("reply.txt"));
        auto catalog = readyCatalog(dir.path());
        QVERIFY(catalog);
        QCOMPARE(catalog->search("rep", 10, FileIndex::Files).size(), 1);
        touch(dir.filePath("report.txt"));
        // The previous query "rep" never saw report.txt, so the longer "repo" can't be answered by
        // narrowing its hits.
        QVERIFY(catalog->applyChange({Change::Added, "report.txt"}));
        QCOMPARE(pathsOf(catalog->search("repo", 10, FileIndex::Files)),
            QStringList {dir.filePath("report.txt")});
        // reply.txt is still on disk: the entry goes by the change alone, and the one hit left is
        // report.txt.
        QVERIFY(catalog->applyChange({Change::Removed, "reply.txt"}));
        QCOMPARE(catalog->search("rep", 10, FileIndex::Files).size(), 1);

        // Added below a folder of the list after the walk.
        touch(dir.filePath("sub/old.txt"));
        catalog = readyCatalog(dir.path());
        QVERIFY(catalog);
        FolderFilter::setFolders({dir.filePath("sub")});
        // An empty result under the folder list comes first, so the same query has to be worked
        // out afresh after the change below.
        QVERIFY(catalog->search("rep", 10, FileIndex::Files).isEmpty());
        touch(dir.filePath("sub/report2.txt"));
        QVERIFY(catalog->applyChange({Change::Added, "sub/report2.txt"}));
        QCOMPARE(pathsOf(catalog->search("rep", 10, FileIndex::Files)),
            QStringList {dir.filePath("sub/report2.txt")});
    }

    void searchKeepsTheBestOfATierNotTheFirstFound_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("count");
        QTest::newRow("a window's worth") << 12 << 12;
        QTest::newRow("more than a pool") << 1000 << FileIndex::PoolPerTier;
    }

    void searchKeepsTheBestOfATierNotTheFirstFound()
    {
        QFETCH(int, limit);
        QFETCH(int, count);
        const QString root = QStringLiteral("/home/u");
        auto catalog = readyCatalog(root, crowdedTree());
        QVERIFY(catalog);
        // Five hundred readme.rst.in are walked first; the best come later.
        for (int i = 0; i < 10; ++i)
            UsageStats::record(root + "/Documents/readme-of-the-whole-team.markdown");
        const QStringList found = pathsOf(catalog->search("readme", limit, FileIndex::Files));
        QCOMPARE(found.size(), count);
        // After the used file, length decides: README.md 9, readme.txt 10, then the project files
        // with 13. Those tie, and the first one walked is in src/p99.
        QCOMPARE(found.mid(0, 4),
            absolute(root,
                {"Documents/readme-of-the-whole-team.markdown", "Documents/README.md",
                    "Documents/readme.txt", "src/p99/readme.rst.in"}));
        QCOMPARE(found, plainRanking(catalog->store(), "readme", limit, false));
    }

    void searchMatchesThePlainRankingWithUsageAndFolders_data()
    {
        QTest::addColumn<QString>("folders");
        QTest::newRow("no folder list") << "";
        QTest::newRow("the largest folder") << "largest";
        QTest::newRow("a folder and one inside it") << "nested";
        QTest::newRow("the home folder") << "home";
    }

    void searchMatchesThePlainRankingWithUsageAndFolders()
    {
        QFETCH(QString, folders);
        auto catalog = readyCatalog("/home/u", randomTree());
        QVERIFY(catalog);
        const FileStore &store = catalog->store();
        // Usage on every 23rd entry, with counts and ages that differ.
        for (quint32 i = 0; i < store.size(); i += 23) {
            // Neither 7 nor 3 divides 23, so the picked entries run through all 21 pairs of clock
            // setting and count. The clock has to be set before the uses are recorded, and goes
            // back to the fixed time before any ranking.
            UsageStats::setClock([i] { return qint64(1700000000) - qint64(i % 7) * 86400 * 9; });
            for (quint32 n = 0; n <= i % 3; ++n)
                UsageStats::record(store.pathOf(i));
        }
        UsageStats::setClock([] { return qint64(1700000000); });

        QStringList list;
        if (folders == "home") {
            list = {"/home/u"};
        } else if (!folders.isEmpty()) {
            QString largest, inside;
            int most = -1;
            for (quint32 i = 0; i < store.size(); ++i) {
                if (!store.isDir(i))
                    continue;
                // Picks the folder with the most entries below it, and the first of them on a tie,
                // so the filtered rows still have plenty of matches.
                const int count = store.countUnder({store.pathOf(i)}).first();
                if (count > most) {
                    most = count;
                    largest = store.pathOf(i);
                }
            }
            for (quint32 i = 0; i < store.size() && inside.isEmpty(); ++i) {
                if (store.isDir(i) && store.pathOf(i).startsWith(largest + '/'))
                    inside = store.pathOf(i);
            }
            // The tree is random, so this confirms that the rows test something: a folder with
            // little in it, or none inside it, would let them pass trivially.
            QVERIFY(most > 100 && !inside.isEmpty());
            list = folders == "largest" ? QStringList {largest} : QStringList {inside, largest};
        }
        FolderFilter::setFolders(list);
        // Queries grow, shrink and jump, so each meets the state left by another. Lower-casing
        // turns İ into i plus a combining dot, hence that query. ß stays as it is and no name part
        // holds an s, so "ss" must find nothing.
        const QStringList typed = {"r", "re", "rep", "repo", "re", "a", "ab", "abé", "ab", "e", "é",
            "éx", "日", "日本", "x", "xa", "i̇", "ss", "ß", "o", "o.", "o.b", "-", "ba", "b"};
        for (const QString &query : typed) {
            for (FileIndex::Kind kind : {FileIndex::Files, FileIndex::Folders}) {
                // One limit is smaller than a pool and one is larger than all three together.
                for (int limit : {12, 1000}) {
                    const QStringList expected
                        = plainRanking(store, query, limit, kind == FileIndex::Folders);
                    QCOMPARE(pathsOf(catalog->search(query, limit, kind)), expected);
                }
            }
        }
    }

    void searchShowsLaterTiersPastAFullPool_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("tail");
        QTest::newRow("a full pool, then the other tiers")
            << 1000 << FileIndex::PoolPerTier + 2 << QStringList {"/r/a/fa", "/r/a/zf"};
        QTest::newRow("the limit inside the pool") << 12 << 12 << QStringList {};
    }

    void searchShowsLaterTiersPastAFullPool()
    {
        QFETCH(int, limit);
        QFETCH(int, count);
        QFETCH(QStringList, tail);
        // Two hundred and fifty files named just f, walked before the others.
        auto tree = std::make_shared<FakeTree>();
        // Folder a sorts before the d folders and is therefore walked last, so both lower-tier
        // names are met only after 250 exact matches.
        tree->folders["a"] = {{"fa", false}, {"zf", false}};
        QList<QPair<QByteArray, bool>> top {{"a", true}};
        for (int i = 0; i < 250; ++i) {
            const QByteArray name = "d" + QByteArray::number(i);
            top.append({name, true});
            tree->folders[name] = {{"f", false}};
        }
        std::sort(top.begin(), top.end());
        tree->folders[""] = top;
        auto catalog = readyCatalog("/r", tree);
        QVERIFY(catalog);
        const QStringList found = pathsOf(catalog->search("f", limit, FileIndex::Files));
        QCOMPARE(found.size(), count);
        // With an empty tail, mid starts at the end of the list and yields an empty list, so the
        // row with the small limit passes this line and rests on the two other checks.
        QCOMPARE(found.mid(found.size() - tail.size()), tail);
        QCOMPARE(found, plainRanking(catalog->store(), "f", limit, false));
    }

    void searchBeforeTheFirstHandOverFindsNothing()
    {
        auto tree = searchTree();
        // Declared before the catalog and so destroyed after it; the tree holds only a pointer to
        // it.
        QSemaphore gate;
        tree->gate = &gate;
        FileCatalog catalog("/home/u");
        catalog.setScannerFactory(FakeDirectoryScanner::factory(tree));
        QVERIFY(catalog.search("readme", 10, FileIndex::Files).isEmpty());
        catalog.startScan();
        QVERIFY(catalog.search("readme", 10, FileIndex::Files).isEmpty());
        gate.release();
        QTRY_VERIFY(catalog.isReady());
        QCOMPARE(catalog.search("readme", 10, FileIndex::Files).size(), 3);
    }

    void narrowingAndWideningMatchAFreshSearch()
    {
        auto typed = readyCatalog("/home/u", searchTree());
        QVERIFY(typed);
        // One catalog lives through the whole sequence, while each comparison builds another that
        // has not been searched. The step from "repo" back to "re" must bring back the names that
        // narrowing had left out.
        for (const char *query : {"r", "re", "rep", "repo", "re", "rea", "readme", "e", "a"}) {
            for (FileIndex::Kind kind : {FileIndex::Files, FileIndex::Folders}) {
                auto fresh = readyCatalog("/home/u", searchTree());
                QVERIFY(fresh);
                QCOMPARE(pathsOf(typed->search(query, 50, kind)),
                    pathsOf(fresh->search(query, 50, kind)));
            }
        }
    }

    void searchMatchesThePlainRankingWhileTyping()
    {
        auto catalog = readyCatalog("/home/u", randomTree());
        QVERIFY(catalog);
        QVERIFY(catalog->store().size() > 5000);
        std::vector<quint32> hits;
        catalog->store().findContaining("a", false, nullptr, hits);
        // More matches than three pools hold, so the caps come into effect and the comparison
        // below covers what is dropped as well as what is kept.
        QVERIFY2(hits.size() > 3 * std::size_t(FileIndex::PoolPerTier), "every pool fills");
        const QStringList typed = {"r", "re", "rep", "repo", "re", "a", "ab", "abé", "ab", "e", "é",
            "éx", "日", "日本", "x", "xa", "i̇", "ss", "ß", "o", "o.", "o.b", "-", "ba", "b"};
        for (const QString &query : typed) {
            for (FileIndex::Kind kind : {FileIndex::Files, FileIndex::Folders}) {
                const QStringList expected
                    = plainRanking(catalog->store(), query, 1000, kind == FileIndex::Folders);
                QCOMPARE(pathsOf(catalog->search(query, 1000, kind)), expected);
            }
        }
        // A tier gives at most one pool, so more than two pools' worth of results proves that all
        // three tiers contributed.
        QVERIFY(pathsOf(catalog->search("a", 1000, FileIndex::Files)).size()
            > 2 * FileIndex::PoolPerTier);
    }

    void flushRules_data()
    {
        QTest::addColumn<QStringList>("create");
        QTest::addColumn<QStringList>("remove");
        QTest::addColumn<QList<Change>>("changes");
        QTest::addColumn<bool>("rescan");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        QTest::addColumn<bool>("notified");

        auto added = [](int count) {
            QStringList files;
            QList<Change> changes;
            for (int i = 0; i < count; ++i) {
                files.append(QStringLiteral("n%1.txt").arg(i));
                changes.append({Change::Added, files.last()});
            }
            return std::make_pair(files, changes);
        };
        // 32 changes are the most that are applied one at a time; one more turns the batch into a
        // rescan. In that row n0.txt is still absent, because the check comes before the new list
        // is handed over.
        const auto [files32, changes32] = added(32);
        const auto [files33, changes33] = added(33);
        QTest::newRow("32 applied one by one")
            << files32 << QStringList() << changes32 << false << QStringList {"n0.txt", "n31.txt"}
            << QStringList() << true;
        QTest::newRow("33 rescan") << files33 << QStringList() << changes33 << true << QStringList()
                                   << QStringList {"n0.txt"} << false;
        // No change names x.txt, so it can only get into the list by a walk of the added folder.
        QTest::newRow("folder added")
            << QStringList {"newdir/deep/x.txt"} << QStringList()
            << QList<Change> {{Change::Added, "newdir"}, {Change::Added, "newdir/deep"}} << false
            << QStringList {"newdir", "newdir/deep", "newdir/deep/x.txt"} << QStringList() << true;
        // mkdir and files: the folder's walk stands for the 40 below it, so
        // the batch stays under the rescan limit.
        QStringList burst {"burst"};
        QList<Change> burstChanges {{Change::Added, "burst"}};
        for (int i = 0; i < 40; ++i) {
            burst.append(QStringLiteral("burst/f%1.txt").arg(i));
            burstChanges.append({Change::Added, burst.last()});
        }
        QTest::newRow("folder added with 40 entries below it")
            << burst.mid(1) << QStringList() << burstChanges << false << burst << QStringList()
            << true;
        // The file is named before its folder because rmdir removes only empty folders.
        QTest::newRow("folder removed")
            << QStringList() << QStringList {"sub/inner.txt", "sub"}
            << QList<Change> {{Change::Removed, "sub/inner.txt"}, {Change::Removed, "sub"}} << false
            << QStringList {"keep.txt"} << QStringList {"sub", "sub/inner.txt"} << true;
        // The trailing separator tells the test to make a folder. Nothing reports sub/inner.txt,
        // so dropping the old name has to take the entries below it along.
        QTest::newRow("folder renamed")
            << QStringList {"sub2/"} << QStringList()
            << QList<Change> {{Change::RenamedOldName, "sub"}, {Change::RenamedNewName, "sub2"}}
            << false << QStringList {"sub2"} << QStringList {"sub", "sub/inner.txt"} << true;
        QTest::newRow("file renamed")
            << QStringList {"renamed.txt"} << QStringList {"keep.txt"}
            << QList<Change> {{Change::RenamedOldName, "keep.txt"},
                   {Change::RenamedNewName, "renamed.txt"}}
            << false << QStringList {"renamed.txt"} << QStringList {"keep.txt"} << true;
        QTest::newRow("duplicate add")
            << QStringList() << QStringList() << QList<Change> {{Change::Added, "keep.txt"}}
            << false << QStringList {"keep.txt"} << QStringList() << false;
        // src/.venv was listed by the walk and is deleted from disk, yet its change is ignored
        // like the others and the entry stays.
        QTest::newRow("excluded paths")
            << QStringList {"AppData/x.txt", "a/NODE_MODULES/y.txt"} << QStringList {"src/.venv"}
            << QList<Change> {{Change::Added, "AppData/x.txt"},
                   {Change::Added, "a/NODE_MODULES/y.txt"}, {Change::Removed, "src/.venv"}}
            << false << QStringList {"src/.venv"} << QStringList {"AppData/x.txt"} << false;
        // ghost.txt never existed, so its addition and its removal both come to nothing, as do a
        // change of content and an empty path. None of them may cause a notification.
        QTest::newRow("vanished or modified")
            << QStringList() << QStringList()
            << QList<Change> {{Change::Added, "ghost.txt"}, {Change::Modified, "keep.txt"},
                   {Change::Removed, "ghost.txt"}, {Change::Added, ""}}
            << false << QStringList {"keep.txt"} << QStringList {"ghost.txt"} << false;
    }

    void flushRules()
    {
        QFETCH(QStringList, create);
        QFETCH(QStringList, remove);
        QFETCH(QList<Change>, changes);
        QFETCH(bool, rescan);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        QFETCH(bool, notified);

        QTemporaryDir dir;
        for (const char *file : {"keep.txt", "sub/inner.txt", "src/.venv"})
            touch(dir.filePath(QLatin1String(file)));
        auto catalog = readyCatalog(dir.path());
        QVERIFY(catalog);
        int notifications = 0;
        catalog->setOnReady([&] { ++notifications; });

        for (const QString &path : create) {
            if (path.endsWith('/'))
                QVERIFY(QDir().mkpath(dir.filePath(path)));
            else
                touch(dir.filePath(path));
        }
        for (const QString &path : remove)
            QVERIFY(QFile::remove(dir.filePath(path)) || QDir().rmdir(dir.filePath(path)));

        // Moves the clock far past the last scan. Otherwise the row that rescans could be put off
        // by the waiting rule and isScanning would still be false below.
        m_now += 1000000;
        catalog->queueChanges(changes);
        QVERIFY(catalog->coalesceTimer()->isActive());
        QCOMPARE(catalog->coalesceTimer()->interval(), 800);
        // The flush is called by hand, so the timer must not run a second one while the test
        // waits.
        catalog->coalesceTimer()->stop();
        catalog->flushChanges();
        QTRY_VERIFY(!catalog->isApplying());

        QCOMPARE(catalog->isScanning(), rescan);
        QCOMPARE(catalog->pendingCount(), 0);
        QCOMPARE(notifications > 0, notified);
        for (const QString &rel : present)
            QVERIFY2(catalog->store().find(rel.toUtf8()) >= 0, qPrintable(rel));
        for (const QString &rel : absent)
            QVERIFY2(catalog->store().find(rel.toUtf8()) < 0, qPrintable(rel));
        // Lets a rescan finish while the counter is still there, since the callback refers to that
        // local variable.
        QTRY_VERIFY(!catalog->isScanning());
    }

    void overflowRescansAfterTheDebounce()
    {
        QTemporaryDir dir;
        auto catalog = readyCatalog(dir.path());
        QVERIFY(catalog);
        int notifications = 0;
        catalog->setOnReady([&] { ++notifications; });
        m_now += 1000000;
        catalog->requestRescan();
        QVERIFY(catalog->coalesceTimer()->isActive());
        QCOMPARE(catalog->coalesceTimer()->interval(), 800);
        // A rescan request only starts the timer. Further requests within the 800 ms can then
        // share one scan.
        QVERIFY(!catalog->isScanning());
        // The timer's own flush starts the scan, whose hand-over notifies.
        QTRY_COMPARE_WITH_TIMEOUT(notifications, 1, 5000);
    }

    void changeForgetsTheNarrowingCache()
    {
        QTemporaryDir dir;
        touch(dir.filePath("reply.txt"));
        auto catalog = readyCatalog(dir.path());
        QVERIFY(catalog);
        QCOMPARE(catalog->search("rep", 10, FileIndex::Files).size(), 1);
        touch(dir.filePath("report.txt"));
        catalog->queueChanges({{Change::Added, "report.txt"}});
        catalog->flushChanges();
        // Searched right after the flush without waiting, so adding a single file has to be
        // complete when flushChanges returns. "rep" then finds both files, the one from before and
        // the new one.
        QCOMPARE(pathsOf(catalog->search("repo", 10, FileIndex::Files)),
            QStringList {dir.filePath("report.txt")});
        QCOMPARE(catalog->search("rep", 10, FileIndex::Files).size(), 2);
    }

    void changesDuringAScanWaitForTheHandOver()
    {
        QTemporaryDir dir;
        touch(dir.filePath("old.txt"));
        auto tree = std::make_shared<FakeTree>();
        // The fake listing leaves out new.txt, so it can reach the store only through the queued
        // change. The file is made on disk too, because an addition of something that isn't there
        // is ignored.
        tree->folders[""] = {{"old.txt", false}};
        QSemaphore gate;
        tree->gate = &gate;
        FileCatalog catalog(dir.path());
        catalog.setScannerFactory(FakeDirectoryScanner::factory(tree));
        catalog.startScan();

        // The walk has passed the root already when the file appears.
        touch(dir.filePath("new.txt"));
        catalog.queueChanges({{Change::Added, "new.txt"}});
        catalog.coalesceTimer()->stop(); // as if its flush ran during the walk
        catalog.flushChanges();
        // A flush during a scan keeps the change; applied at once, it would be lost when the
        // finished scan replaces the list.
        QCOMPARE(catalog.pendingCount(), 1);

        gate.release();
        QTRY_VERIFY(catalog.isReady());
        QCOMPARE(catalog.pendingCount(), 0);
        QVERIFY(catalog.store().find("new.txt") >= 0);
        QVERIFY(catalog.store().find("old.txt") >= 0);
        QVERIFY(!catalog.isScanning());
    }

    void rescanWaitsAsLongAsTheLastScanTook()
    {
        auto tree = searchTree();
        QSemaphore gate;
        tree->gate = &gate;
        FileCatalog catalog("/home/u");
        catalog.setScannerFactory(FakeDirectoryScanner::factory(tree));
        catalog.setClock([this] { return m_now; });
        // The scan starts at 1000 and ends at 1500, so it counts as 500 long. The gate holds the
        // walk until the clock has been moved on.
        m_now = 1000;
        catalog.startScan();
        m_now = 1500;
        gate.release();
        QTRY_VERIFY(catalog.isReady());

        m_now = 1600;
        catalog.requestRescan();
        catalog.flushChanges();
        QVERIFY(!catalog.isScanning());
        QVERIFY(catalog.rescanTimer()->isActive());
        // 100 of the 500 have passed since the scan ended, which leaves 400 to wait.
        QCOMPARE(catalog.rescanTimer()->interval(), 400);
        // A scan already due stands for what changes meanwhile.
        catalog.queueChanges({{Change::Added, "x"}});
        catalog.flushChanges();
        QCOMPARE(catalog.pendingCount(), 0);

        // The timer runs on real time while m_now does not, so it is stopped to keep it from
        // starting the scan by itself.
        catalog.rescanTimer()->stop();
        // Exactly 500 after the end of the last scan, the first moment at which a request starts a
        // scan at once. The gate is released beforehand so that this walk can get through.
        m_now = 2000;
        gate.release();
        catalog.requestRescan();
        catalog.flushChanges();
        QVERIFY(catalog.isScanning());
        QTRY_VERIFY(!catalog.isScanning());
    }

    void stopDuringAScanDiscardsTheList()
    {
        auto tree = std::make_shared<FakeTree>();
        tree->endless = true;
        auto catalog = std::make_unique<FileCatalog>("/home/u");
        catalog->setScannerFactory(FakeDirectoryScanner::factory(tree));
        int notifications = 0;
        catalog->setOnReady([&] { ++notifications; });
        catalog->startScan();
        // Waits until the walk is well under way, so that stop interrupts reading and not a scan
        // that has yet to begin.
        QTRY_VERIFY(tree->reads.loadRelaxed() > 5);

        QElapsedTimer stopping;
        stopping.start();
        catalog->stop();
        // Staying below StopWaitMs shows that the walk ended because it was told to, and not that
        // stop gave up waiting.
        QVERIFY(stopping.elapsed() < FileIndex::StopWaitMs);
        const int readsAtStop = tree->reads.loadRelaxed();
        QTRY_VERIFY(!catalog->isScanning());
        // An unchanged count means that no folder was read after stop returned. The partial list
        // is dropped as well: not ready, no notification, an empty store.
        QCOMPARE(tree->reads.loadRelaxed(), readsAtStop);
        QVERIFY(!catalog->isReady());
        QCOMPARE(notifications, 0);
        QCOMPARE(catalog->store().size(), 0u);
    }
};

// Supplies a main with a QCoreApplication, which gives the timers and hand-overs an event loop
// without needing a display. The moc include after it is required because the Q_OBJECT class is
// defined in a source file.
QTEST_GUILESS_MAIN(TestFileCatalog)
#include "tst_filecatalog.moc"
