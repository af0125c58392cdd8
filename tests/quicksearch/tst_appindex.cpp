/*
 * Writes desktop entries and icons into folders of its own, has the index built from them once,
 * and checks listing, search, icons and launching against that result. initMain() runs before the
 * application object exists and points the environment at these folders; initTestCase() then fills
 * them and starts the build. The list and the icons already looked up are shared by the whole
 * process, so a test sees what earlier ones left there.
 */
#include "core/launchdispatcher.h"
#include "quicksearch/appindex.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// The desktop's application folders are read once per process, so the whole
// fixture is written before the first build and the environment that picks
// the folders, the desktop and its locale is set before anything starts.
class TstAppIndex : public QObject
{
    Q_OBJECT

public:
    static void initMain();

private Q_SLOTS:
    void initTestCase();
    void listsTheShownEntriesInFolderOrder();
    void searchesPrefixMatchesBeforeInnerOnes_data();
    void searchesPrefixMatchesBeforeInnerOnes();
    void makesShellItemsOfEntries();
    void findsIconsThroughTheThemeOrTheirFile_data();
    void findsIconsThroughTheThemeOrTheirFile();
    void looksEachIconUpOnce();
    void launchesAnEntryThroughTheDispatcher();

private:
    static QString root();
    static void writeEntry(const QString &folder, const QString &id, const QByteArray &lines);
    static AppIndex::Entry entryNamed(const QString &name);

    QTemporaryDir m_work;
};

// Goes two levels up from the data folder: /h/.local/share gives /h. The two system folders are
// placed directly below that.
QString TstAppIndex::root()
{
    // The home that run-test.sh made for this test alone.
    return QDir::cleanPath(qEnvironmentVariable("XDG_DATA_HOME") + "/../..");
}

void TstAppIndex::initMain()
{
    // Without the variable there is no private folder to point at. The environment stays as it is,
    // and initTestCase() fails with a message.
    if (qEnvironmentVariableIsEmpty("XDG_DATA_HOME"))
        return;
    // The order counts: entries of system-a are expected before those of system-b.
    qputenv("XDG_DATA_DIRS", QFile::encodeName(root() + "/system-a:" + root() + "/system-b"));
    qputenv("XDG_CURRENT_DESKTOP", "X-Ulvana");
    // Makes Name[de] win over Name where an entry has both, as "Alpha Notizen" does over "Alpha
    // Notes".
    qputenv("LANGUAGE", "de_DE");
}

// A failing check in here returns only from this helper: the failure is recorded, but
// initTestCase() goes on to its next line.
void TstAppIndex::writeEntry(const QString &folder, const QString &id, const QByteArray &lines)
{
    // `id` may hold a subfolder, as in "tools/org.ulvana.Nested.desktop", so the parent of the
    // whole path is created and not just "applications".
    const QString path = folder + "/applications/" + id;
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\n" + lines + "\n");
}

void TstAppIndex::initTestCase()
{
    const QString home = qEnvironmentVariable("XDG_DATA_HOME");
    QVERIFY2(!home.isEmpty(), "run through run-test.sh for a data folder of its own");
    QVERIFY(m_work.isValid());
    const QString systemA = root() + "/system-a";
    const QString systemB = root() + "/system-b";

    // A small icon theme; the offscreen platform brings none of the desktop's.
    const QString themeDir = home + "/icons/hicolor";
    QVERIFY(QDir().mkpath(themeDir + "/48x48/apps"));
    QImage pixel(48, 48, QImage::Format_ARGB32);
    pixel.fill(Qt::red);
    QVERIFY(pixel.save(themeDir + "/48x48/apps/ulvana-probe.png"));
    QFile index(themeDir + "/index.theme");
    QVERIFY(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n"
                "[48x48/apps]\nSize=48\nContext=Applications\nType=Fixed\n");
    // Closing writes the buffered text out; the theme and the broken image below are read back
    // through their paths while these objects still exist.
    index.close();
    QIcon::setThemeSearchPaths({home + "/icons"});
    QIcon::setThemeName("hicolor");
    QVERIFY(pixel.save(m_work.filePath("nested.png")));
    // Has the suffix of an image but not the content, so a lookup that trusts the name would
    // wrongly report an icon.
    QFile garbage(m_work.filePath("garbage.png"));
    QVERIFY(garbage.open(QIODevice::WriteOnly));
    garbage.write("no image");
    garbage.close();

    const QString touch = QStandardPaths::findExecutable("touch");
    QVERIFY(!touch.isEmpty());

    // Written before Alpha but expected after it, so the listing cannot simply follow the order of
    // creation.
    writeEntry(home, "org.ulvana.Zeta.desktop", "Name=Zeta Terminal\nExec=true\nIcon=ulvana-probe");
    writeEntry(home, "org.ulvana.Alpha.desktop",
        "Name=Alpha Notes\nName[de]=Alpha Notizen\nExec=true\nIcon=ulvana-missing");
    // Launching this one runs touch on a file in the work folder, which leaves a trace the last
    // test can wait for.
    writeEntry(home, "org.ulvana.Probe.desktop",
        "Name=Probe Launcher\nExec=" + QFile::encodeName(touch) + ' '
            + QFile::encodeName(m_work.filePath("launched")));
    // Shared exists under the same identifier in system-a as well; the entry in the home folder
    // has to win.
    writeEntry(home, "org.ulvana.Shared.desktop", "Name=Shared Home\nExec=true");
    writeEntry(home, "org.ulvana.Twin.desktop", "Name=Twin Home\nExec=true");
    // Neither this one nor the entry with the empty name may show up in the list.
    writeEntry(home, "org.ulvana.Hidden.desktop", "Name=Hidden One\nExec=true\nHidden=true");
    writeEntry(home, "org.ulvana.Unnamed.desktop", "Name=\nExec=true");

    writeEntry(systemA, "org.ulvana.Shared.desktop", "Name=Shared System\nExec=true");
    // Another identifier, but the same key once lower-cased.
    writeEntry(systemA, "org.ulvana.twin.desktop", "Name=Twin System\nExec=true");
    writeEntry(
        systemA, "org.ulvana.NoDisplay.desktop", "Name=No Display\nExec=true\nNoDisplay=true");
    // The desktop is set to X-Ulvana, so this entry is left out, while the next one, which names
    // that desktop, stays.
    writeEntry(systemA, "org.ulvana.Kde.desktop", "Name=Kde Only\nExec=true\nOnlyShowIn=KDE;");
    writeEntry(
        systemA, "org.ulvana.Here.desktop", "Name=Terminal Here\nExec=true\nOnlyShowIn=X-Ulvana;");
    writeEntry(systemA, "tools/org.ulvana.Nested.desktop",
        "Name=Nested Tool\nExec=true\nIcon=" + QFile::encodeName(m_work.filePath("nested.png")));

    writeEntry(systemB, "org.ulvana.Beta.desktop",
        "Name=Beta Browser\nExec=true\nIcon=" + QFile::encodeName(m_work.filePath("garbage.png")));
    // The image does not exist yet; looksEachIconUpOnce() creates it after the first lookup.
    writeEntry(systemB, "org.ulvana.Late.desktop",
        "Name=Late Icon\nExec=true\nIcon=" + QFile::encodeName(m_work.filePath("late.png")));
    writeEntry(
        systemB, "org.ulvana.NotHere.desktop", "Name=Not Here\nExec=true\nNotShowIn=X-Ulvana;");

    AppIndex::build();
}

// Gives an empty entry when nothing has that name, so a caller that could be misled by this checks
// the key first.
AppIndex::Entry TstAppIndex::entryNamed(const QString &name)
{
    for (const AppIndex::Entry &entry : AppIndex::entries()) {
        if (entry.name == name)
            return entry;
    }
    return {};
}

void TstAppIndex::listsTheShownEntriesInFolderOrder()
{
    // Folders come in the order home, system-a, system-b. Within one the identifier decides and
    // not the name: "Terminal Here" stands before "Nested Tool" because "org." sorts before
    // "tools-". The slash of a subfolder becomes a dash in the identifier.
    const QStringList expected {"org.ulvana.Alpha.desktop|Alpha Notizen",
        "org.ulvana.Probe.desktop|Probe Launcher", "org.ulvana.Shared.desktop|Shared Home",
        "org.ulvana.Twin.desktop|Twin Home", "org.ulvana.Zeta.desktop|Zeta Terminal",
        "org.ulvana.Here.desktop|Terminal Here", "tools-org.ulvana.Nested.desktop|Nested Tool",
        "org.ulvana.Beta.desktop|Beta Browser", "org.ulvana.Late.desktop|Late Icon"};

    AppIndex::build(); // once per run: a second call adds nothing
    QStringList listed;
    for (const AppIndex::Entry &entry : AppIndex::entries()) {
        listed << entry.launchPath + '|' + entry.name;
        // Lower-casing is what makes the two Twin entries collide, so only the one from the home
        // folder is left.
        QCOMPARE(entry.key, entry.launchPath.toLower());
        QVERIFY(entry.isShellItem);
        QVERIFY(entry.presetIcon.isNull());
    }
    QCOMPARE(listed, expected);
}

void TstAppIndex::searchesPrefixMatchesBeforeInnerOnes_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QStringList>("names");

    // Two names start with "t" and come first, then five that only contain it. Both groups keep
    // the order of the list.
    QTest::newRow("prefix-then-inner")
        << "t" << 12
        << QStringList {"Twin Home", "Terminal Here", "Alpha Notizen", "Zeta Terminal",
               "Nested Tool", "Beta Browser", "Late Icon"};
    QTest::newRow("case-and-blanks-ignored")
        << "  tERM " << 12 << QStringList {"Terminal Here", "Zeta Terminal"};
    // One name starts with "n", which leaves room for a single inner match, the first in the list.
    QTest::newRow("limit-cuts-inner") << "n" << 2 << QStringList {"Nested Tool", "Alpha Notizen"};
    QTest::newRow("limit-stops-prefix-walk") << "t" << 1 << QStringList {"Twin Home"};
    QTest::newRow("desktop-locale-name") << "notiz" << 12 << QStringList {"Alpha Notizen"};
    // Only the translated name is searched, so the word from the plain Name line finds nothing.
    QTest::newRow("untranslated-name-unknown") << "notes" << 12 << QStringList {};
    QTest::newRow("blank") << "   " << 12 << QStringList {};
    QTest::newRow("no-match") << "xyz" << 12 << QStringList {};
}

void TstAppIndex::searchesPrefixMatchesBeforeInnerOnes()
{
    QFETCH(QString, query);
    QFETCH(int, limit);
    QFETCH(QStringList, names);

    QStringList found;
    for (const AppIndex::Entry &entry : AppIndex::search(query, limit))
        found << entry.name;
    QCOMPARE(found, names);
}

void TstAppIndex::makesShellItemsOfEntries()
{
    // The identifier goes into `value`, which is what a launch needs; `id` and `iconPath` stay
    // empty.
    const LauncherElement element = AppIndex::asElement(entryNamed("Nested Tool"));
    QCOMPARE(element.id, QString());
    QCOMPARE(element.name, "Nested Tool");
    QCOMPARE(element.shortcutType, "ShellItem");
    QCOMPARE(element.value, "tools-org.ulvana.Nested.desktop");
    QCOMPARE(element.iconPath, QString());
}

void TstAppIndex::findsIconsThroughTheThemeOrTheirFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    QTest::newRow("theme-icon") << "Zeta Terminal" << true;
    QTest::newRow("theme-icon-missing") << "Alpha Notizen" << false;
    QTest::newRow("no-icon") << "Twin Home" << false;
    QTest::newRow("icon-file") << "Nested Tool" << true;
    QTest::newRow("icon-file-not-an-image") << "Beta Browser" << false;
}

void TstAppIndex::findsIconsThroughTheThemeOrTheirFile()
{
    QFETCH(QString, name);
    QFETCH(bool, found);
    const AppIndex::Entry entry = entryNamed(name);
    // An empty entry has no icon either, so without this check a misspelt name would pass in the
    // rows that expect none.
    QVERIFY(!entry.key.isEmpty());
    const QIcon icon = AppIndex::iconFor(entry);
    QCOMPARE(!icon.isNull(), found);
    // An icon can be non-null and still have nothing to draw, so a pixmap is asked for as well.
    if (found)
        QVERIFY(!icon.pixmap(QSize(48, 48)).isNull());
}

void TstAppIndex::looksEachIconUpOnce()
{
    const AppIndex::Entry late = entryNamed("Late Icon");
    // The failed lookup is remembered too: the image saved next is valid, yet the second call
    // still gives no icon.
    QVERIFY(AppIndex::iconFor(late).isNull());
    QImage pixel(16, 16, QImage::Format_ARGB32);
    pixel.fill(Qt::blue);
    QVERIFY(pixel.save(m_work.filePath("late.png")));
    QVERIFY(AppIndex::iconFor(late).isNull());

    const AppIndex::Entry nested = entryNamed("Nested Tool");
    QVERIFY(!AppIndex::iconFor(nested).isNull());
    QVERIFY(QFile::remove(m_work.filePath("nested.png")));
    // With the file gone, the pixmap can only come from what was loaded earlier, not from a new
    // read.
    QVERIFY(!AppIndex::iconFor(nested).pixmap(QSize(48, 48)).isNull());
}

void TstAppIndex::launchesAnEntryThroughTheDispatcher()
{
    // A failure box would wait for a user; close it so the test fails instead.
    QTimer closer;
    // A modal box runs an event loop of its own inside execute(), and the timer still fires there.
    // It repeats, so a second box would be closed as well.
    connect(&closer, &QTimer::timeout, [] {
        if (QWidget *box = QApplication::activeModalWidget())
            box->close();
    });
    closer.start(2000);

    const AppIndex::Entry probe = entryNamed("Probe Launcher");
    QVERIFY(!probe.key.isEmpty());
    QVERIFY(LaunchDispatcher::execute(AppIndex::asElement(probe), nullptr));
    // execute() returns without waiting for the program to finish, so the file is polled for.
    QTRY_VERIFY(QFile::exists(m_work.filePath("launched")));
}

QTEST_MAIN(TstAppIndex)
#include "tst_appindex.moc"
