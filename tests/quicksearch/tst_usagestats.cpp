/*
 * Checks launch counts that fade with time and are kept in a JSON file: the score formula, the
 * exact bytes written, and what becomes of damaged or unreadable files. The module under test is
 * reached through static calls and keeps state between them, so init() empties the folder, resets
 * the clock and calls restart() before each test. Tests place their file after that, which works
 * because the file is read on first use. Time moves only when a test changes m_now.
 */
#include "quicksearch/usagestats.h"

#include "oddfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 Day = 86400;
// The expected JSON spells out this value and Start + 5 as digits, so a new start time means new
// strings there.
constexpr qint64 Start = 1700000000;

// True only when every byte was accepted. The file closes on return, which flushes the buffer
// before the module looks at the path.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A missing or unreadable file gives an empty array, which fails against the non-empty content the
// tests expect.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestUsageStats : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_device;
    qint64 m_now = Start;

    QString path(const QString &name = QStringLiteral("usage.json")) const
    {
        return m_dir.filePath(name);
    }

    // A new run on the files of the temporary folder.
    void restart() { UsageStats::setDataFolder(m_dir.path()); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Set once: setDataFolder() leaves the clock in place, so restart() does not have to
        // install it again.
        UsageStats::setClock([this] { return m_now; });
    }

    void init()
    {
        // Any warning with text fails the test unless ignoreMessage() announced it. The filter
        // lasts for one test function, so it is set anew each time.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        QDir(m_dir.path()).removeRecursively();
        QVERIFY(QDir().mkpath(m_dir.path()));
        m_now = Start;
        restart();
    }

    void usesTheApplicationDataFolder()
    {
        // An empty folder name brings back the default place under the home folder. Nothing is
        // recorded here, since that would write to the user's own file; init() returns to the
        // temporary folder.
        UsageStats::setDataFolder(QString());
        QCOMPARE(QFileInfo(UsageStats::filePath()).fileName(), QStringLiteral("usage.json"));
        QVERIFY(UsageStats::filePath().startsWith(QDir::homePath() + u'/'));
    }

    void decaysWithAHalfLifeOfThirtyDays_data()
    {
        QTest::addColumn<int>("launches");
        QTest::addColumn<qint64>("elapsed");
        QTest::addColumn<double>("score");

        // The expected score is launches * 2^(-days / 30). Four launches 15 days ago give 4 *
        // 2^-0.5, about 2.83; two launches 60 days ago give 2 * 0.25 = 0.5. A clock set back
        // counts as no time passed: the score stays 2.0 instead of growing to about 2.52.
        QTest::newRow("today") << 1 << qint64(0) << 1.0;
        QTest::newRow("same day, later") << 3 << Day / 2 << 3 * std::exp2(-0.5 / 30);
        QTest::newRow("half a half-life") << 4 << 15 * Day << 4 * std::exp2(-0.5);
        QTest::newRow("one half-life") << 1 << 30 * Day << 0.5;
        QTest::newRow("two half-lives") << 2 << 60 * Day << 0.5;
        QTest::newRow("clock set back") << 2 << -10 * Day << 2.0;
        QTest::newRow("never launched") << 0 << qint64(0) << 0.0;
    }

    void decaysWithAHalfLifeOfThirtyDays()
    {
        QFETCH(int, launches);
        QFETCH(qint64, elapsed);
        QFETCH(double, score);

        for (int i = 0; i < launches; ++i)
            UsageStats::record(QStringLiteral("item"));
        m_now += elapsed;
        QCOMPARE(UsageStats::scoreFor(QStringLiteral("item")), score);

        // The same after reading the file back in a new run.
        restart();
        QCOMPARE(UsageStats::scoreFor(QStringLiteral("item")), score);
        QCOMPARE(UsageStats::scoreFor(QString()), 0.0);
    }

    void writesEveryLaunchThroughInItsExactForm()
    {
        // An empty key is ignored, and no file is created for it.
        UsageStats::record(QString());
        QVERIFY(!QFileInfo::exists(path()));

        UsageStats::record(QStringLiteral("k"));
        QCOMPARE(readFile(path()), QByteArray(R"({"k":{"c":1,"t":1700000000}})"));

        m_now += 5;
        // Quotes and backslashes must come out escaped. The path is recorded after "k" but stands
        // first in the file, because the keys of a JSON object are sorted and '/' comes before
        // 'k'.
        UsageStats::record(QStringLiteral("/home/u/a \"b\"\\c.txt"));
        UsageStats::record(QStringLiteral("k"));
        QCOMPARE(readFile(path()),
            QByteArray("{\"/home/u/a \\\"b\\\"\\\\c.txt\":{\"c\":1,\"t\":1700000005},"
                       "\"k\":{\"c\":2,\"t\":1700000005}}"));
    }

    void keepsOnlyWholePositiveCounts()
    {
        // Three of the eight entries survive. A zero, a fraction, a negative number, a string and
        // a value that is no object are dropped. A missing time becomes 0, a fractional time loses
        // its fraction, and a count of 1e12 is cut to the largest int.
        QVERIFY(writeFile(path(),
            R"({"a":{"c":3,"t":1699999000.9},"zero":{"c":0,"t":1},"half":{"c":2.5,"t":1},)"
            R"("negative":{"c":-4,"t":1},"text":{"c":"5","t":1},"bare":7,"untimed":{"c":2},)"
            R"("huge":{"c":1e12,"t":1e300}})"));

        QCOMPARE(UsageStats::scoreFor(QStringLiteral("zero")), 0.0);
        const QHash<QString, UsageStats::Stat> &stats = UsageStats::stats();
        QCOMPARE(stats.keys().size(), 3);
        QCOMPARE(stats.value(QStringLiteral("a")).count, 3);
        QCOMPARE(stats.value(QStringLiteral("a")).last, qint64(1699999000));
        QCOMPARE(stats.value(QStringLiteral("untimed")).last, qint64(0));
        // A hand-edited file must not overflow the counters.
        QCOMPARE(stats.value(QStringLiteral("huge")).count, std::numeric_limits<int>::max());
        // 1e300 fits no 64-bit integer, so only the sign is checked. The time still lies ahead of
        // the clock, which counts as no age, hence the full count as the score.
        QVERIFY(stats.value(QStringLiteral("huge")).last > 0);
        QCOMPARE(
            UsageStats::scoreFor(QStringLiteral("huge")), double(std::numeric_limits<int>::max()));
        // One more launch at the limit must stay there instead of wrapping to a negative count;
        // only the time changes, to Start.
        UsageStats::record(QStringLiteral("huge"));
        QCOMPARE(UsageStats::stats().value(QStringLiteral("huge")).count,
            std::numeric_limits<int>::max());

        // Saving writes back the table as it was read, so the dropped entries vanish from the file
        // as well.
        QCOMPARE(readFile(path()),
            QByteArray(R"({"a":{"c":3,"t":1699999000},"huge":{"c":2147483647,"t":1700000000},)"
                       R"("untimed":{"c":2,"t":0}})"));
    }

    void movesAFileItCannotParseAside_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");

        // The text breaks off after 11 bytes, so the parser reports offset 11, its end. An empty
        // reason marks content that is treated like an empty file: no warning and no backup.
        QTest::newRow("parse error") << QByteArray("{\"k\":{\"c\":1") << "pada offset 11";
        QTest::newRow("not an object") << QByteArray("[1,2]") << "bukan objek JSON";
        QTest::newRow("blank") << QByteArray(" \n") << "";
    }

    void movesAFileItCannotParseAside()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);

        // Two broken files in a row: the earlier backup is kept, not replaced.
        const QByteArray earlier = "earlier " + content;
        QVERIFY(writeFile(path(QStringLiteral("usage.json.bak")), earlier));
        QVERIFY(writeFile(path(QStringLiteral("usage.json.bak.1")), "oldest"));
        QVERIFY(writeFile(path(), content));
        if (!reason.isEmpty()) {
            QTest::ignoreMessage(QtWarningMsg,
                QRegularExpression(QRegularExpression::escape(reason)
                    + R"(.*dipindahkan ke .*usage\.json\.bak$)"));
        }

        // The newest broken file gets the plain .bak name. The .bak already there moves to the
        // first free number, which is 2 because .bak.1 is taken, so no older backup is lost.
        UsageStats::record(QStringLiteral("k"));
        QCOMPARE(readFile(path()), QByteArray(R"({"k":{"c":1,"t":1700000000}})"));
        if (reason.isEmpty()) {
            QCOMPARE(readFile(path(QStringLiteral("usage.json.bak"))), earlier);
            QVERIFY(!QFileInfo::exists(path(QStringLiteral("usage.json.bak.2"))));
        } else {
            QCOMPARE(readFile(path(QStringLiteral("usage.json.bak"))), content);
            QCOMPARE(readFile(path(QStringLiteral("usage.json.bak.2"))), earlier);
        }
        QCOMPARE(readFile(path(QStringLiteral("usage.json.bak.1"))), QByteArray("oldest"));
    }

    void leavesAFileItCannotOpenAlone_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("no read permission") << "unreadable";
        QTest::newRow("pipe") << "fifo";
        QTest::newRow("folder") << "folder";
        QTest::newRow("link to nowhere") << "dangling";
        QTest::newRow("link to a device") << "device";
    }

    void leavesAFileItCannotOpenAlone()
    {
        QFETCH(QString, kind);
        const QByteArray file = QFile::encodeName(path());
        if (kind == QLatin1String("unreadable")) {
            if (geteuid() == 0)
                QSKIP("Permissions do not stop root from reading.");
            QVERIFY(writeFile(path(), R"({"k":{"c":9,"t":1}})"));
            QVERIFY(::chmod(file.constData(), 0) == 0);
        } else if (kind == QLatin1String("fifo")) {
            // A plain open for reading blocks on a pipe without a writer, so opening this path
            // unchecked would hang the test.
            QVERIFY(::mkfifo(file.constData(), 0600) == 0);
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path()));
        } else if (kind == QLatin1String("device")) {
            // Made here, outside the data folder: never the machine's own.
            m_device = QDir::temp().filePath(QStringLiteral("usage-device"));
            // This path lies outside m_dir, so init() does not clear it, and a node from an
            // earlier run could still be there.
            QFile::remove(m_device);
            if (!OddFiles::makeNullDevice(m_device))
                QSKIP("device nodes cannot be made here");
            QVERIFY(QFile::link(m_device, path()));
        } else {
            QVERIFY(QFile::link(path(QStringLiteral("gone")), path()));
        }
        const QFileInfo before(path());
        // ignoreMessage() covers one message. The two record() calls must therefore warn once in
        // all; a second warning would trip the filter set in init().
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(R"(usage\.json tidak dapat dibaca; dibiarkan)"));

        UsageStats::record(QStringLiteral("k"));
        UsageStats::record(QStringLiteral("k"));
        // Launches still count in memory when nothing can be saved. The 9 in the unreadable file
        // plays no part.
        QCOMPARE(UsageStats::scoreFor(QStringLiteral("k")), 2.0);

        const QFileInfo after(path());
        QCOMPARE(after.isSymLink(), before.isSymLink());
        QCOMPARE(after.isDir(), before.isDir());
        QCOMPARE(after.isFile(), before.isFile());
        QCOMPARE(after.lastModified(), before.lastModified());
        // QDir::System is needed to list pipes, device nodes and links to nowhere. The single name
        // also shows that no .bak was made.
        QCOMPARE(
            QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
            QStringList {QStringLiteral("usage.json")});
        if (kind == QLatin1String("unreadable")) {
            // Reading is allowed again only now, to prove that the old content was not
            // overwritten.
            QVERIFY(::chmod(file.constData(), 0600) == 0);
            QCOMPARE(readFile(path()), QByteArray(R"({"k":{"c":9,"t":1}})"));
        }
        if (kind == QLatin1String("device"))
            QCOMPARE(OddFiles::describe(m_device), QStringLiteral("device 1:3"));
    }
};

QTEST_GUILESS_MAIN(TestUsageStats)
#include "tst_usagestats.moc"
