#include "widgets/autoquitblocker.h"
#include "widgets/custommessagebox.h"
#include "fakelauncheffects.h"
#include "core/launchdispatcher.h"

#include <QApplication>
#include <QLabel>
#include <functional>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtTest>

namespace {

LauncherElement item(const QString &type, const QString &value)
{
    LauncherElement el;
    el.name = QStringLiteral("Item");
    el.shortcutType = type;
    el.value = value;
    return el;
}

const QString ProgramFailure = QStringLiteral("box Error: Failed to execute local application!");

bool makeExecutable(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("#!/bin/sh\n");
    file.close();
    return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

class TstLaunchDispatcher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dispatchesByExactType_data();
    void dispatchesByExactType();
    void reportsWhatCouldNotBeLaunched_data();
    void reportsWhatCouldNotBeLaunched();
    void opensExistingFilesAndFolders();
    void runsBulkLinesInOrder();
    void keepsRunningBulkLinesAfterAFailure();
    void putsSnippetOnTheSystemClipboard();
    void showsTheProgramMessageBoxOnFailure();
};

void TstLaunchDispatcher::dispatchesByExactType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("snippet") << "Snippet"
                             << "hello" << QStringList {"clip hello"};
    QTest::newRow("empty-snippet") << "Snippet"
                                   << "" << QStringList {"clip "};
    QTest::newRow("url") << "URL"
                         << "example.com" << QStringList {"default http://example.com"};
    QTest::newRow("shell-item") << "ShellItem"
                                << "org.example.Known.desktop"
                                << QStringList {"desktop org.example.Known.desktop"};
    QTest::newRow("application") << "Application"
                                 << "gedit --new-window notes.txt"
                                 << QStringList {"start gedit|--new-window|notes.txt"};
    QTest::newRow("empty-type") << ""
                                << "gedit" << QStringList {"start gedit"};
    // Other capitals are no known type: the value runs as a command line.
    QTest::newRow("lower-snippet") << "snippet"
                                   << "hello" << QStringList {"start hello"};
    QTest::newRow("lower-url") << "url"
                               << "example.com" << QStringList {"start example.com"};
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

    FakeLaunchEffects fake;
    fake.knownEntries << "org.example.Known.desktop";
    QVERIFY(LaunchDispatcher::execute(item(type, value), nullptr));
    QCOMPARE(fake.log, expected);
}

void TstLaunchDispatcher::reportsWhatCouldNotBeLaunched_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("empty-command") << "Application"
                                   << "" << QStringList {ProgramFailure};
    QTest::newRow("blank-command") << "Application"
                                   << "   " << QStringList {ProgramFailure};
    QTest::newRow("failing-program")
        << "Application"
        << "missing-tool -x" << QStringList {"start missing-tool|-x", ProgramFailure};
    QTest::newRow("unknown-shell-item")
        << "ShellItem"
        << "org.example.Gone.desktop"
        << QStringList {"desktop org.example.Gone.desktop", ProgramFailure};
    QTest::newRow("missing-file") << "File"
                                  << "/nonexistent/report.pdf"
                                  << QStringList {
                                         "box Error: Failed to execute: /nonexistent/report.pdf"};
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
    QVERIFY(!LaunchDispatcher::execute(item(type, value), nullptr));
    QCOMPARE(fake.log, expected);
}

void TstLaunchDispatcher::opensExistingFilesAndFolders()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath("notes with blank.txt");
    QVERIFY(QFile(file).open(QIODevice::WriteOnly));

    FakeLaunchEffects fake;
    QVERIFY(LaunchDispatcher::execute(item("File", file), nullptr));
    QVERIFY(LaunchDispatcher::execute(item("File", dir.path()), nullptr));
    QCOMPARE(fake.log,
        (QStringList {"default " + QUrl::fromLocalFile(file).toString(),
            "default " + QUrl::fromLocalFile(dir.path()).toString()}));

    // The desktop refusing to open it is no launch either.
    fake.log.clear();
    fake.refusedUrls << QUrl::fromLocalFile(file).toString();
    QVERIFY(!LaunchDispatcher::execute(item("File", file), nullptr));
    QCOMPARE(fake.log.size(), 2);
    QCOMPARE(fake.log.at(1), "box Error: Failed to execute: " + file);
}

void TstLaunchDispatcher::runsBulkLinesInOrder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString bin = dir.filePath("bin");
    QVERIFY(QDir().mkpath(bin));
    QVERIFY(makeExecutable(bin + "/tool"));
    // Found under PATH only by joining a relative path to it.
    QVERIFY(QDir().mkpath(bin + "/sub"));
    QVERIFY(makeExecutable(bin + "/sub/tool"));
    const QString script = dir.filePath("run.sh");
    QVERIFY(makeExecutable(script));
    const QString document = dir.filePath("plan.txt");
    QVERIFY(QFile(document).open(QIODevice::WriteOnly));
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", bin.toLocal8Bit());

    const QString value = "HTTPS://Example.com/a?b=1\r\n"
                          "\r\n"
                          "  notepad.exe ;\r\n"
                          "docs.example.org\r\n"
                          "notes\r\n"
                          ";\n"
                          "Tool.EXE -x\n"
                          "tool --flag \"two words\"\n"
                          "sub/tool\n"
        + script + " now\n" + document + "\n";

    FakeLaunchEffects fake;
    const bool result = LaunchDispatcher::execute(item("Bulk", value), nullptr);
    qputenv("PATH", oldPath);

    QVERIFY(result);
    QCOMPARE(fake.log,
        (QStringList {
            "open https://example.com/a?b=1",
            "start notepad.exe",
            "open http://docs.example.org",
            "open " + QUrl::fromLocalFile("notes").toString(),
            "start Tool.EXE|-x",
            "start tool|--flag|two words",
            "open " + QUrl::fromLocalFile("sub/tool").toString(),
            "start " + script + "|now",
            "open " + QUrl::fromLocalFile(document).toString(),
        }));
}

void TstLaunchDispatcher::keepsRunningBulkLinesAfterAFailure()
{
    FakeLaunchEffects fake;
    fake.refusedPrograms << "broken.exe";
    QVERIFY(LaunchDispatcher::execute(
        item("Bulk", "https://one.example\nbroken.exe --now;\nhttps://three.example"), nullptr));
    QCOMPARE(fake.log,
        (QStringList {"open https://one.example", "start broken.exe|--now",
            "box Error: Failed to execute: broken.exe --now", "open https://three.example"}));
}

void TstLaunchDispatcher::putsSnippetOnTheSystemClipboard()
{
    QGuiApplication::clipboard()->setText("before");
    QVERIFY(LaunchDispatcher::execute(item("Snippet", "line one\nline two"), nullptr));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("line one\nline two"));
}

void TstLaunchDispatcher::showsTheProgramMessageBoxOnFailure()
{
    QWidget owner;
    QString shownText;
    bool guarded = false;
    bool closed = false;
    QWidget *boxParent = nullptr;
    std::function<void()> closeBox = [&] {
        auto *box = dynamic_cast<CustomMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            QTimer::singleShot(10, closeBox);
            return;
        }
        for (const QLabel *label : box->findChildren<QLabel *>())
            shownText += label->text() + '\n';
        guarded = g_blockAutoQuit && g_autoQuitBlockCount > 0;
        boxParent = box->parentWidget();
        box->reject();
        closed = true;
    };
    QTimer::singleShot(0, closeBox);

    // A blank command starts nothing, so the real effects only show the box.
    QVERIFY(!LaunchDispatcher::execute(item("Application", "  "), &owner));
    QVERIFY(closed);
    QVERIFY(shownText.contains("Error\n"));
    QVERIFY(shownText.contains("Failed to execute local application!"));
    QVERIFY(guarded);
    QCOMPARE(boxParent, &owner);
}

QTEST_MAIN(TstLaunchDispatcher)
#include "tst_launchdispatcher.moc"
