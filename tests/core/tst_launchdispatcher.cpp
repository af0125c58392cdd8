/*
 * Checks how LaunchDispatcher::execute turns an item's type and value into effects. Most tests put
 * a FakeLaunchEffects in place and compare its log in order: "start" with a program and its
 * arguments, "desktop" with an entry, "default" with what the desktop is asked to open, "clip"
 * with a text, "box" with a message. The last three use the real effects and look at files,
 * clipboard and message box instead. The bulk tests rely on the folders, PATH and working folder
 * that initTestCase sets up and cleanupTestCase puts back.
 */
#include "core/launchdispatcher.h"
#include "fakelauncheffects.h"
#include "oddfiles.h"
#include "widgets/autoquitblocker.h"
#include "widgets/custommessagebox.h"

#include <QApplication>
#include <QLabel>
#include <functional>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMap>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The name is the same throughout, as the expected logs depend on type and value alone.
LauncherElement item(const QString &type, const QString &value)
{
    LauncherElement el;
    el.name = QStringLiteral("Item");
    el.shortcutType = type;
    el.value = value;
    return el;
}

// Shown when a command or desktop entry does not start. It leaves out the value, unlike the box
// for files and addresses.
const QString ProgramFailure = QStringLiteral("box Error: Failed to execute local application!");

// Counts a short write as a failure. The permissions are set outright after closing, so the run
// bit depends on the argument and not on the umask.
bool writeFile(const QString &path, const QByteArray &content, bool runBit)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return false;
    file.close();
    return file.setPermissions(
        QFile::ReadOwner | QFile::WriteOwner | (runBit ? QFile::ExeOwner : QFile::Permissions()));
}

// The script does nothing when run; its first two bytes are enough to mark it as a program.
bool makeExecutable(const QString &path)
{
    return writeFile(path, "#!/bin/sh\n", true);
}

// A relative path stays relative, so "notes" becomes "file:notes". The bulk tests use this to show
// that a line was handed on as typed.
QString fileUrl(const QString &path)
{
    return QUrl::fromLocalFile(path).toString();
}

} // namespace

// Qt Test calls the data functions after initTestCase, so their rows can already use m_bin and
// m_elf.
class TstLaunchDispatcher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void dispatchesByExactType_data();
    void dispatchesByExactType();
    void reportsWhatCouldNotBeLaunched_data();
    void reportsWhatCouldNotBeLaunched();
    void opensExistingFilesAndFolders_data();
    void opensExistingFilesAndFolders();
    void runsBulkLinesInOrder();
    void runsOnlyProgramsFromBulkLines_data();
    void runsOnlyProgramsFromBulkLines();
    void neverReadsAFifoToTellAProgram();
    void keepsRunningBulkLinesAfterAFailure();
    void opensBulkLinesWithTheDesktopsHandlers();
    void putsSnippetOnTheSystemClipboard();
    void showsTheProgramMessageBoxOnFailure();

private:
    // The working folder and PATH of the bulk tests: bin/ is the PATH,
    // and the launcher "was started" in work/.
    QTemporaryDir m_dir;
    // Both are absolute, so they stay valid after the working folder has changed.
    QString m_bin;
    QString m_work;
    // A real ELF program of the system, which GIO types by its name alone.
    QByteArray m_elf;
    // Kept for cleanupTestCase, since PATH and working folder belong to the whole process.
    QByteArray m_oldPath;
    QString m_oldCurrent;
};

void TstLaunchDispatcher::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_bin = m_dir.filePath("bin");
    m_work = m_dir.filePath("work");
    QVERIFY(QDir().mkpath(m_bin + "/sub"));
    QVERIFY(QDir().mkpath(m_work + "/sub"));
    // Both are runnable; a later test has the fake refuse "broken", so that its start is tried and
    // fails.
    QVERIFY(makeExecutable(m_bin + "/tool"));
    QVERIFY(makeExecutable(m_bin + "/broken"));
    // Found under PATH only by joining a relative path to it.
    QVERIFY(makeExecutable(m_bin + "/sub/tool"));
    // Has the run bit and lies on the PATH, but its content is plain text, so a bulk line naming
    // it must open it.
    QVERIFY(writeFile(m_bin + "/readme", "words, not a program\n", true));
    // These could really be run from the working folder, which makes opening them a matter of
    // choice and not of a missing file.
    QVERIFY(makeExecutable(m_work + "/sub/evil.exe"));
    QVERIFY(makeExecutable(m_work + "/evil.exe"));
    // Read before PATH is replaced below: touch and install are looked up in the system's folders,
    // which are then no longer on it.
    m_oldPath = qgetenv("PATH");
    const QStringList systemPath = QString::fromLocal8Bit(m_oldPath).split(':');
    QFile touch(QStandardPaths::findExecutable("touch", systemPath));
    QVERIFY(touch.open(QIODevice::ReadOnly));
    m_elf = touch.readAll();
    // The rows built on m_elf need a real binary. A system whose touch is a script stops here and
    // not in a puzzling row later.
    QVERIFY(m_elf.startsWith("\177ELF"));
    // GIO calls this one "text/x-install".
    QVERIFY(QFile::copy(QStandardPaths::findExecutable("install", systemPath), m_bin + "/install"));
    QVERIFY(writeFile(m_work + "/sub/prog", m_elf, true));
    // From here on only the files made above are found by a bare name, so the results do not
    // depend on what the machine has installed.
    qputenv("PATH", QFile::encodeName(m_bin));
    m_oldCurrent = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_work));
}

void TstLaunchDispatcher::cleanupTestCase()
{
    qputenv("PATH", m_oldPath);
    // Also leaves work/ before m_dir removes its folder on destruction.
    QDir::setCurrent(m_oldCurrent);
}

void TstLaunchDispatcher::dispatchesByExactType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("value");
    // The whole log, so an extra effect fails a row as much as a missing one.
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("snippet") << "Snippet"
                             << "hello" << QStringList {"clip hello"};
    // An empty snippet is no failure: the clipboard is set to the empty text.
    QTest::newRow("empty-snippet") << "Snippet"
                                   << "" << QStringList {"clip "};
    QTest::newRow("url") << "URL"
                         << "example.com" << QStringList {"default http://example.com"};
    QTest::newRow("shell-item") << "ShellItem"
                                << "org.example.Known.desktop"
                                << QStringList {"desktop org.example.Known.desktop"};
    // The log joins the program and its arguments with "|", which shows where the command line was
    // split.
    QTest::newRow("application") << "Application"
                                 << "gedit --new-window notes.txt"
                                 << QStringList {"start gedit|--new-window|notes.txt"};
    // An item without a type is run as a command line too.
    QTest::newRow("empty-type") << ""
                                << "gedit" << QStringList {"start gedit"};
    // Other capitals are no known type: the value runs as a command line.
    QTest::newRow("lower-snippet") << "snippet"
                                   << "hello" << QStringList {"start hello"};
    QTest::newRow("lower-url") << "url"
                               << "example.com" << QStringList {"start example.com"};
    // The quotes hold the blank inside the program's path and are then dropped; "--fast" is an
    // argument of its own.
    QTest::newRow("quoted-path-with-blank")
        << "App"
        << "\"/opt/My Tools/run\" --fast" << QStringList {"start /opt/My Tools/run|--fast"};
    // Quotes and separators are plain text for the program, never a shell.
    QTest::newRow("no-shell") << "Application"
                              << "echo hi; rm -rf x && true"
                              << QStringList {"start echo|hi;|rm|-rf|x|&&|true"};
}

void TstLaunchDispatcher::dispatchesByExactType()
{
    QFETCH(QString, type);
    QFETCH(QString, value);
    QFETCH(QStringList, expected);

    // Has to exist before execute is called, so that the effects land in its log and nothing is
    // really started.
    FakeLaunchEffects fake;
    // An entry that is not listed counts as missing, which the failure test uses.
    fake.knownEntries << "org.example.Known.desktop";
    QVERIFY(LaunchDispatcher::execute(item(type, value), nullptr));
    QCOMPARE(fake.log, expected);
}

void TstLaunchDispatcher::reportsWhatCouldNotBeLaunched_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("expected");

    // No "start" comes before the box: without a program name there is nothing to try.
    QTest::newRow("empty-command") << "Application"
                                   << "" << QStringList {ProgramFailure};
    QTest::newRow("blank-command") << "Application"
                                   << "   " << QStringList {ProgramFailure};
    // Here the start is tried and refused, so the log has both the attempt and the box, in that
    // order.
    QTest::newRow("failing-program")
        << "Application"
        << "missing-tool -x" << QStringList {"start missing-tool|-x", ProgramFailure};
    QTest::newRow("unknown-shell-item")
        << "ShellItem"
        << "org.example.Gone.desktop"
        << QStringList {"desktop org.example.Gone.desktop", ProgramFailure};
    // No "default" line is expected: the desktop must not be asked to open a file that does not
    // exist.
    QTest::newRow("missing-file") << "File"
                                  << "/nonexistent/report.pdf"
                                  << QStringList {
                                         "box Error: Failed to execute: /nonexistent/report.pdf"};
    // The line break at the end is left out of the message as well.
    QTest::newRow("missing-file-ending-in-a-line-break")
        << "File"
        << "/nonexistent/report.pdf\r\n"
        << QStringList {"box Error: Failed to execute: /nonexistent/report.pdf"};
    // With nothing to name, the message ends right after the colon and its blank.
    QTest::newRow("empty-url") << "URL"
                               << "" << QStringList {"box Error: Failed to execute: "};
    QTest::newRow("refused-url") << "URL"
                                 << "https://refused.example/"
                                 << QStringList {"default https://refused.example/",
                                        "box Error: Failed to execute: https://refused.example/"};
}

void TstLaunchDispatcher::reportsWhatCouldNotBeLaunched()
{
    QFETCH(QString, type);
    QFETCH(QString, value);
    QFETCH(QStringList, expected);

    FakeLaunchEffects fake;
    fake.refusedPrograms << "missing-tool";
    fake.refusedUrls << "https://refused.example/";
    // The caller gets false in addition to the box shown to the user.
    QVERIFY(!LaunchDispatcher::execute(item(type, value), nullptr));
    QCOMPARE(fake.log, expected);
}

void TstLaunchDispatcher::opensExistingFilesAndFolders_data()
{
    // "<name>" stands for a file or folder made by the test.
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("opened"); // empty: nothing is opened
    QTest::addColumn<QString>("failure"); // what the box names; empty: no box

    QTest::newRow("file") << "<file>"
                          << "<file>"
                          << "";
    QTest::newRow("folder") << "<folder>"
                            << "<folder>"
                            << "";
    // The editor keeps a value as typed, Enter after the path included.
    QTest::newRow("line feed at the end") << "<file>\n"
                                          << "<file>"
                                          << "";
    QTest::newRow("carriage return and line feed at the end") << "<file>\r\n"
                                                              << "<file>"
                                                              << "";
    QTest::newRow("line break at the start") << "\n<file>"
                                             << "<file>"
                                             << "";
    QTest::newRow("line breaks at both ends") << "\r\n<folder>\n\n"
                                              << "<folder>"
                                              << "";
    QTest::newRow("blank before the line break kept") << "<blank>\n"
                                                      << "<blank>"
                                                      << "";
    // A blank at the end can belong to a file name, so it is not cut off. Here no such file
    // exists, and the box names the value with its blank.
    QTest::newRow("blank is no line break") << "<file> "
                                            << ""
                                            << "<file> ";
    QTest::newRow("line break inside kept") << "<file>\nx"
                                            << ""
                                            << "<file>\nx";
    // The value as typed already names a file. Cutting line breaks off without looking for that
    // file first would miss it.
    QTest::newRow("name that ends in a line break") << "<break>"
                                                    << "<break>"
                                                    << "";
    // The desktop refusing to open it is no launch either.
    QTest::newRow("refused") << "<refused>"
                             << "<refused>"
                             << "<refused>";
    QTest::newRow("refused, with a line feed") << "<refused>\n"
                                               << "<refused>"
                                               << "<refused>";
}

void TstLaunchDispatcher::opensExistingFilesAndFolders()
{
    QFETCH(QString, value);
    QFETCH(QString, opened);
    QFETCH(QString, failure);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The marks stand in for paths that are known only once the temporary folder exists. One name
    // contains a blank, to show that a file's value is not split like a command line.
    const QMap<QString, QString> paths {{"<file>", dir.filePath("notes with blank.txt")},
        {"<folder>", dir.path()}, {"<blank>", dir.filePath("ends in a blank ")},
        {"<break>", dir.filePath("ends in a line break\n")},
        {"<refused>", dir.filePath("refused.txt")}};
    for (auto it = paths.cbegin(); it != paths.cend(); ++it) {
        if (it.key() != "<folder>")
            QVERIFY(writeFile(it.value(), "words\n", false));
        value.replace(it.key(), it.value());
        opened.replace(it.key(), it.value());
        failure.replace(it.key(), it.value());
    }
    // The attempt comes before the box. Refused rows fill both columns and expect both lines; a
    // missing file expects the box alone.
    QStringList expected;
    if (!opened.isEmpty())
        expected << "default " + fileUrl(opened);
    if (!failure.isEmpty())
        expected << "box Error: Failed to execute: " + failure;

    FakeLaunchEffects fake;
    fake.refusedUrls << fileUrl(paths["<refused>"]);
    // Success is expected exactly when no box is.
    QCOMPARE(LaunchDispatcher::execute(item("File", value), nullptr), failure.isEmpty());
    QCOMPARE(fake.log, expected);
}

void TstLaunchDispatcher::runsBulkLinesInOrder()
{
    const QString script = m_dir.filePath("run.sh");
    QVERIFY(makeExecutable(script));
    const QString document = m_dir.filePath("plan.txt");
    QVERIFY(writeFile(document, "plan\n", false));

    // Thirteen lines give eleven effects: the empty one and the one with a lone ";" do nothing.
    // Both kinds of line end occur, and "  notepad.exe ;" loses its blanks and its semicolon.
    // "tool" is found on the PATH and started, while "sub/tool" exists only below bin/ and is
    // opened as a relative path.
    const QString value = "HTTPS://Example.com/a?b=1\r\n"
                          "\r\n"
                          "  notepad.exe ;\r\n"
                          "docs.example.org\r\n"
                          "notes\r\n"
                          ";\n"
                          "Tool.EXE -x\n"
                          "tool --flag \"two words\"\n"
                          "sub/tool\n"
                          "mailto:team@example\n"
                          "ftp://files.example.org/pub\n"
        + script + " now\n" + document + "\n";

    FakeLaunchEffects fake;
    // The call succeeds although one of the lines ends in a box.
    QVERIFY(LaunchDispatcher::execute(item("Bulk", value), nullptr));
    // Scheme and host come out in lower case, and the path and query are unchanged.
    QCOMPARE(fake.log,
        (QStringList {
            "default https://example.com/a?b=1",
            "default " + fileUrl("notepad.exe"),
            "default http://docs.example.org",
            "default " + fileUrl("notes"),
            // Opening it would drop the argument.
            "box Error: Failed to execute: Tool.EXE -x",
            "start tool|--flag|two words",
            "default " + fileUrl("sub/tool"),
            "default mailto:team@example",
            "default ftp://files.example.org/pub",
            "start " + script + "|now",
            "default " + fileUrl(document),
        }));
}

void TstLaunchDispatcher::runsOnlyProgramsFromBulkLines_data()
{
    QTest::addColumn<QString>("file"); // made in the test's folder; empty: none
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("runBit");
    QTest::addColumn<QString>("line"); // "%1" is the file's absolute path
    QTest::addColumn<QString>("expected"); // "%1" likewise

    const QByteArray script = "#!/bin/sh\necho hello\n";
    QTest::newRow("script") << "go.sh" << script << true << "%1 -v"
                            << "start %1|-v";
    QTest::newRow("script without a suffix") << "go" << script << true << "%1"
                                             << "start %1";
    // The running test program serves as a binary that surely exists. The fake only logs it, so it
    // is not started again.
    QTest::newRow("binary") << "" << QByteArray() << false
                            << QCoreApplication::applicationFilePath() + " -x"
                            << "start " + QCoreApplication::applicationFilePath() + "|-x";
    // GIO knows no binary without its MIME database: the run bit decides.
    QTest::newRow("binary of unknown type")
        << "blob" << QByteArray("\x01\x02\x03\xfe\xff\x00\x10", 7) << true << "%1"
        << "start %1";
    // The same bytes as in the row before; the missing run bit alone turns the start into an
    // opening.
    QTest::newRow("unknown type without the run bit")
        << "blob2" << QByteArray("\x01\x02\x03\xfe\xff\x00\x10", 7) << false << "%1"
        << "default file://%1";
    QTest::newRow("script without the run bit") << "off.sh" << script << false << "%1"
                                                << "default file://%1";
    // The run bit is not enough on its own. Files copied from a medium without permissions often
    // all have it, and a text must still open in an editor.
    QTest::newRow("text file with the run bit")
        << "notes.txt" << QByteArray("plain words\n") << true << "%1"
        << "default file://%1";
    QTest::newRow("text without a suffix with the run bit")
        << "notes" << QByteArray("plain words\n") << true << "%1"
        << "default file://%1";
    QTest::newRow("markdown with the run bit")
        << "read.md" << QByteArray("# Title\n\nwords\n") << true << "%1"
        << "default file://%1";
    // The content outweighs the name: "#!" at the start makes it a program in spite of ".txt".
    QTest::newRow("script named like a text file") << "todo.txt" << script << true << "%1"
                                                   << "start %1";
    // GIO types these by their names, as a manual page and as plain text.
    QTest::newRow("program named like a manual page") << "touch-1.2" << m_elf << true << "%1 -c"
                                                      << "start %1|-c";
    QTest::newRow("program named like a document") << "report.txt" << m_elf << true << "%1"
                                                   << "start %1";
    // Being a binary is not enough either: without the run bit it is handed to the desktop.
    QTest::newRow("program without the run bit") << "touch-1.3" << m_elf << false << "%1"
                                                 << "default file://%1";
    // The blank after "#" breaks the two-byte mark, so this is plain text.
    QTest::newRow("almost a script mark")
        << "hash.txt" << QByteArray("# !/bin/sh\n") << true << "%1"
        << "default file://%1";
    // Has three of the four bytes of the ELF mark. A check that does not mind the length could
    // take it for a program.
    QTest::newRow("program mark cut short") << "cut.txt" << QByteArray("\177EL") << true << "%1"
                                            << "default file://%1";
    QTest::newRow("folder") << "" << QByteArray() << false << m_bin << "default " + fileUrl(m_bin);
    // The file exists, is an ELF binary and has the run bit, yet a relative path with a slash is
    // opened and not started.
    QTest::newRow("relative path to a program in the working folder")
        << "" << QByteArray() << false << "sub/prog"
        << "default " + fileUrl("sub/prog");
    QTest::newRow("relative exe in the working folder")
        << "" << QByteArray() << false << "sub/evil.exe"
        << "default " + fileUrl("sub/evil.exe");
    // Opening it would drop the argument.
    QTest::newRow("bare exe in the working folder with an argument")
        << "" << QByteArray() << false << "evil.exe --now"
        << "box Error: Failed to execute: evil.exe --now";
    // No such file exists anywhere, and the line is still passed on to be opened.
    QTest::newRow("exe found nowhere") << "" << QByteArray() << false << "setup.exe"
                                       << "default " + fileUrl("setup.exe");
    // A bare name is looked up on the PATH, where initTestCase put this one.
    QTest::newRow("program on the path") << "" << QByteArray() << false << "tool -q"
                                         << "start tool|-q";
    QTest::newRow("program on the path typed by its name")
        << "" << QByteArray() << false << "install -d made"
        << "start install|-d|made";
    // Being found on the PATH does not make a text file a program.
    QTest::newRow("text with the run bit on the path") << "" << QByteArray() << false << "readme"
                                                       << "default " + fileUrl("readme");
}

void TstLaunchDispatcher::runsOnlyProgramsFromBulkLines()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(bool, runBit);
    QFETCH(QString, line);
    QFETCH(QString, expected);

    const QString path = m_dir.filePath("case/" + file);
    // Rows without a file have no "%1" in their line, so path goes unused for them.
    if (!file.isEmpty()) {
        QVERIFY(QDir().mkpath(m_dir.filePath("case")));
        QFile::remove(path);
        QVERIFY(writeFile(path, content, runBit));
    }

    FakeLaunchEffects fake;
    // True in every row, the one that ends in a box included.
    QVERIFY(LaunchDispatcher::execute(item("Bulk", line.replace("%1", path)), nullptr));
    QCOMPARE(fake.log, QStringList {expected.replace("%1", path)});
}

void TstLaunchDispatcher::neverReadsAFifoToTellAProgram()
{
    const QString fifo = m_dir.filePath("pipe.sh");
    QVERIFY(OddFiles::makeFifo(fifo));
    // With the run bit set, the permissions alone do not rule the file out as a program.
    QVERIFY(QFile::setPermissions(fifo, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // In place before the launch, so that a read during it is noticed.
    OddFiles::FifoWatch watch(fifo);

    FakeLaunchEffects fake;
    QVERIFY(LaunchDispatcher::execute(item("Bulk", fifo), nullptr));
    QCOMPARE(fake.log, QStringList {"default " + fileUrl(fifo)});
    // Reading a FIFO that nobody writes to would block the launch for ever.
    QVERIFY(!watch.wasRead());
}

void TstLaunchDispatcher::keepsRunningBulkLinesAfterAFailure()
{
    FakeLaunchEffects fake;
    fake.refusedPrograms << "broken";
    // "setup.exe" exists nowhere and "evil.exe" lies in the working folder. Both are tried and
    // refused, and each gets its box.
    fake.refusedUrls << "https://two.example" << fileUrl("setup.exe") << fileUrl("evil.exe");
    // What nothing opens is logged, never shown, unless it is a ".exe".
    QTest::ignoreMessage(QtWarningMsg, "Baris aksi massal tidak terbuka: https://two.example");
    // A bulk item reports success in spite of failing lines, because the lines after a failure
    // still run.
    QVERIFY(
        LaunchDispatcher::execute(item("Bulk",
                                      "https://one.example\nbroken --now;\nhttps://two.example\n"
                                      "setup.exe\nevil.exe\nhttps://three.example"),
            nullptr));
    // The refused web address leaves only its attempt here; its failure goes to the log as a
    // warning and not into a box.
    QCOMPARE(fake.log,
        (QStringList {"default https://one.example", "start broken|--now",
            "box Error: Failed to execute: broken --now", "default https://two.example",
            "default " + fileUrl("setup.exe"), "box Error: Failed to execute: setup.exe",
            "default " + fileUrl("evil.exe"), "box Error: Failed to execute: evil.exe",
            "default https://three.example"}));
}

void TstLaunchDispatcher::opensBulkLinesWithTheDesktopsHandlers()
{
    // A handler of this test's own, in its own XDG folders, for a scheme of
    // its own and for plain text.
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The test writes a desktop entry and mimeapps.list below these folders, so it refuses to run
    // on the defaults, where it would overwrite the user's own choices.
    QVERIFY2(!dataHome.isEmpty() && !configHome.isEmpty(),
        "run through run-test.sh for folders of its own");
    const QString received = m_dir.filePath("received");
    const QString ran = m_dir.filePath("ran");
    const QString handler = m_dir.filePath("handler.sh");
    // Appends its first argument as one line, so the file shows what was opened and how often.
    QVERIFY(writeFile(handler,
        "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + QFile::encodeName(received) + "'\n", true));
    QVERIFY(QDir().mkpath(dataHome + "/applications"));
    // "%u" passes one address or file per call, which gives one line per opened target.
    QVERIFY(writeFile(dataHome + "/applications/org.ulvana.BulkProbe.desktop",
        "[Desktop Entry]\nType=Application\nName=Probe\nExec=" + QFile::encodeName(handler)
            + " %u\nMimeType=text/plain;x-scheme-handler/ulvana-probe;\n",
        false));
    QVERIFY(QDir().mkpath(configHome));
    // Names the probe as the default for both types, so that no other installed program is chosen
    // for them.
    QVERIFY(writeFile(configHome + "/mimeapps.list",
        "[Default Applications]\ntext/plain=org.ulvana.BulkProbe.desktop\n"
        "x-scheme-handler/ulvana-probe=org.ulvana.BulkProbe.desktop\n",
        false));
    // Run by a shell, it would leave a mark; opened, the handler gets its path.
    const QString notes = m_dir.filePath("copied-from-a-stick.txt");
    QVERIFY(writeFile(notes, ": > '" + QFile::encodeName(ran) + "'\n", true));
    // Programs whatever GIO makes of their names.
    const QString scriptRan = m_dir.filePath("script ran");
    const QString script = m_dir.filePath("todo.txt");
    QVERIFY(writeFile(script, "#!/bin/sh\n: > '" + QFile::encodeName(scriptRan) + "'\n", true));
    const QString touchRan = m_dir.filePath("touch ran");
    const QString touch = m_dir.filePath("touch-1.2");
    // A real copy of touch under a misleading name: if it is started with its argument, the file
    // touchRan appears.
    QVERIFY(writeFile(touch, m_elf, true));
    const QString installRan = m_dir.filePath("install ran");

    // A failure box would wait for the user: note and close any.
    int boxes = 0;
    // A modal box runs its own event loop inside execute, and this timer goes on firing there.
    // Without it the call below would not return.
    QTimer closer;
    connect(&closer, &QTimer::timeout, [&boxes] {
        if (QWidget *box = QApplication::activeModalWidget()) {
            ++boxes;
            box->close();
        }
    });
    closer.start(20);

    // A scheme without a handler gives two warnings, one from opening it and one from the bulk
    // run. An announced message that does not come fails the test.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Gagal membuka ulvana-nothing:x"));
    QTest::ignoreMessage(QtWarningMsg, "Baris aksi massal tidak terbuka: ulvana-nothing:x");
    // Only the first of the two warnings is announced for this line, as an ".exe" that cannot be
    // opened is reported in a box.
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression("^Gagal membuka file://.*/gone/setup\\.exe"));
    // Eight lines: two reach the probe, three start programs, one finds no handler and two end in
    // boxes. The quotes keep the blanks in the two target paths.
    QVERIFY(LaunchDispatcher::execute(
        item("Bulk",
            "ulvana-probe:bulk?x=1\n" + notes + "\nulvana-nothing:x\n" + script + "\n" + touch
                + " \"" + touchRan + "\"\ninstall -d \"" + installRan + "\"\n"
                + m_dir.filePath("gone") + "/setup.exe\nSetup.EXE --silent"),
        nullptr));
    // The programs run on their own after execute has returned, so their traces have to be waited
    // for.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(scriptRan), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(touchRan), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(installRan).isDir(), 10000);

    QStringList got;
    // The lambda reads the file afresh on each try and leaves the last content in got. Two
    // complete lines are needed, as the two handler calls may finish at different times.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            QFile file(received);
            if (!file.open(QIODevice::ReadOnly))
                return false;
            got = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
            return got.size() == 2;
        }(),
        10000);
    got.sort();
    // A file may reach the handler as a path or as its file URL.
    QVERIFY2(got.contains(notes) || got.contains(fileUrl(notes)), qPrintable(got.join(", ")));
    QVERIFY2(got.contains("ulvana-probe:bulk?x=1"), qPrintable(got.join(", ")));
    // Checked after the handler has reported the file, when it is known that the line was dealt
    // with.
    QVERIFY(!QFile::exists(ran));
    // One for each ".exe" line: one nothing opens, one whose argument opening would drop.
    QCOMPARE(boxes, 2);
}

void TstLaunchDispatcher::putsSnippetOnTheSystemClipboard()
{
    // A known text beforehand, so that a launch that leaves the clipboard alone cannot pass.
    QGuiApplication::clipboard()->setText("before");
    QVERIFY(LaunchDispatcher::execute(item("Snippet", "line one\nline two"), nullptr));
    // The line break inside the snippet must survive.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("line one\nline two"));
}

void TstLaunchDispatcher::showsTheProgramMessageBoxOnFailure()
{
    QWidget owner;
    QString shownText;
    bool guarded = false;
    bool closed = false;
    QWidget *boxParent = nullptr;
    // A std::function and not an auto lambda, because it names itself to try again.
    std::function<void()> closeBox = [&] {
        auto *box = dynamic_cast<CustomMessageBox *>(QApplication::activeModalWidget());
        // The box may not be open yet, so the search is repeated after 10 ms.
        if (!box) {
            QTimer::singleShot(10, closeBox);
            return;
        }
        // Each label ends in a line feed, so "Error\n" below matches the end of a label and not
        // the middle of a longer text.
        for (const QLabel *label : box->findChildren<QLabel *>())
            shownText += label->text() + '\n';
        // Read while the box is open, since the block is expected for just that long.
        guarded = g_blockAutoQuit && g_autoQuitBlockCount > 0;
        // Noted before reject(), after which the box may be gone.
        boxParent = box->parentWidget();
        box->reject();
        closed = true;
    };
    // Queued before the launch, because execute does not return until the box is closed. The timer
    // fires in the event loop of the box.
    QTimer::singleShot(0, closeBox);

    // A blank command starts nothing, so the real effects only show the box.
    QVERIFY(!LaunchDispatcher::execute(item("Application", "  "), &owner));
    // Shows that a box really appeared; without one the remaining values would still be the
    // initial ones.
    QVERIFY(closed);
    QVERIFY(shownText.contains("Error\n"));
    QVERIFY(shownText.contains("Failed to execute local application!"));
    QVERIFY(guarded);
    // The box must belong to the window that asked for the launch.
    QCOMPARE(boxParent, &owner);
}

// Creates the application object that the widgets and the clipboard need.
QTEST_MAIN(TstLaunchDispatcher)
#include "tst_launchdispatcher.moc"
