/*
 * Drives the folder picker dialog as a user would and reads back its rows, its check marks and its
 * choice. The saved folders go in through FolderFilter before the dialog is built, clicks and keys
 * change the selection, and chosen() gives the result, where an empty list stands for all folders.
 * Saved folders, the file dialog's answer and the file index belong to the whole process. The
 * first two are reset before each case, but an index stays once it is built.
 */
#include "quicksearch/fileindex.h"
#include "quicksearch/folderfilter.h"
#include "quicksearch/folderpickerdialog.h"
#include "quicksearch/folderrowdelegate.h"
#include "theme/theme.h"
#include "widgets/autoquitblocker.h"
#include "widgets/checkcircle.h"
#include "widgets/filedialogs.h"

#include "imageprobe.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

class TestFolderPickerDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void nothingSavedChecksOnlyTheAllRow();
    void folderRowsAndAllRowExcludeEachOther();
    void listsSavedFoldersOnceAndKeepsMissingOnes();
    void addingAFolderChecksItWithTheEarlierChoice_data();
    void addingAFolderChecksItWithTheEarlierChoice();
    void refusesAFolderOutsideTheHomeFolder_data();
    void refusesAFolderOutsideTheHomeFolder();
    void rowsCountIndexedEntriesOnceReady();
    void keysAcceptAndReject_data();
    void keysAcceptAndReject();
    void longFolderNamesStayInsideTheList();

private:
    static QString home() { return QDir::homePath(); }
    static QStringList rowPaths(const FolderPickerDialog &dialog);
    static bool checked(const FolderPickerDialog &dialog, int row);
    static void clickRow(FolderPickerDialog &dialog, int row);
};

// These folders fix the row numbers used below: 0 is the row for all folders, 1 is Desktop and 2
// is Documents. Projects/ulvana gets no row of its own until it is added.
void TestFolderPickerDialog::initTestCase()
{
    // Two of the user's standard folders exist; the others do not.
    QVERIFY(QDir(home()).mkpath(QStringLiteral("Desktop")));
    QVERIFY(QDir(home()).mkpath(QStringLiteral("Documents")));
    QVERIFY(QDir(home()).mkpath(QStringLiteral("Projects/ulvana")));
}

void TestFolderPickerDialog::init()
{
    FolderFilter::setFolders({});
    // Drops the answer of the case before, whose lambda refers to local variables that are gone by
    // now.
    FileDialogs::setAnswer({});
}

// The path of a row is in its user data; the row for all folders has an empty one.
QStringList TestFolderPickerDialog::rowPaths(const FolderPickerDialog &dialog)
{
    QStringList paths;
    for (int row = 0; row < dialog.list()->count(); ++row)
        paths.append(dialog.list()->item(row)->data(Qt::UserRole).toString());
    return paths;
}

bool TestFolderPickerDialog::checked(const FolderPickerDialog &dialog, int row)
{
    // Asks the painting code: a checked row's circle is filled with the primary colour.
    QListWidget *list = dialog.list();
    QStyleOptionViewItem option;
    option.initFrom(list);
    // A made-up rectangle, so the row can be checked without showing the dialog or scrolling to
    // it.
    option.rect = QRect(0, 0, 300, 40);
    QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    list->itemDelegate()->paint(&painter, option, list->model()->index(row, 0));
    // Ends the painting before the pixels are read.
    painter.end();
    // Cuts out just the circle, centred in the row's height, so that primary colour elsewhere in
    // the row does not count.
    const QRect circle(FolderRowDelegate::PadH, (option.rect.height() - CheckCircle::Box) / 2,
        CheckCircle::Box, CheckCircle::Box);
    const QRect fill = ImageProbe::boundsOf(image.copy(circle), QColor(Theme::colors().primary));
    // Half the box's width is enough to tell a filled circle from a few stray pixels.
    return fill.width() >= CheckCircle::Box / 2;
}

// Item rectangles are in viewport coordinates, so the click goes to the viewport and not to the
// list. The dialog must be shown first, or the layout is not final.
void TestFolderPickerDialog::clickRow(FolderPickerDialog &dialog, int row)
{
    QListWidget *list = dialog.list();
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

void TestFolderPickerDialog::nothingSavedChecksOnlyTheAllRow()
{
    FolderPickerDialog dialog;
    QCOMPARE(
        rowPaths(dialog), QStringList({QString(), home() + "/Desktop", home() + "/Documents"}));
    QCOMPARE(dialog.list()->item(0)->text(), QStringLiteral("All folders"));
    QCOMPARE(dialog.list()->item(1)->text(), QStringLiteral("Desktop"));
    QVERIFY(checked(dialog, 0));
    QVERIFY(!checked(dialog, 1));
    QVERIFY(dialog.chosen().isEmpty());
}

void TestFolderPickerDialog::folderRowsAndAllRowExcludeEachOther()
{
    FolderPickerDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    clickRow(dialog, 2);
    QCOMPARE(dialog.chosen(), QStringList({home() + "/Documents"}));
    QVERIFY(!checked(dialog, 0));
    // Desktop is clicked last but comes first: the choice follows the order of the rows, not of
    // the clicks.
    clickRow(dialog, 1);
    QCOMPARE(dialog.chosen(), QStringList({home() + "/Desktop", home() + "/Documents"}));

    clickRow(dialog, 0);
    QVERIFY(dialog.chosen().isEmpty());
    QVERIFY(checked(dialog, 0));
    // The row for all folders is never left selected itself; its check mark shows that no folder
    // is.
    QVERIFY(!dialog.list()->item(0)->isSelected());
}

void TestFolderPickerDialog::listsSavedFoldersOnceAndKeepsMissingOnes()
{
    const QString gone = home() + "/Gone";
    // Case matters on this platform: ~/documents is another folder.
    const QString otherCase = home() + "/documents";
    // Documents already has a standard row and must not get a second. The other two follow in
    // their saved order.
    FolderFilter::setFolders({home() + "/Documents", gone, otherCase});
    FolderPickerDialog dialog;
    QCOMPARE(rowPaths(dialog),
        QStringList({QString(), home() + "/Desktop", home() + "/Documents", gone, otherCase}));
    // Folders missing on disk stay chosen, so opening the dialog and accepting it does not lose
    // them.
    QCOMPARE(dialog.chosen(), QStringList({home() + "/Documents", gone, otherCase}));
    QVERIFY(!checked(dialog, 0));
}

void TestFolderPickerDialog::addingAFolderChecksItWithTheEarlierChoice_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("expectedChosen");
    QTest::newRow("inside home") << home() + "/Projects/ulvana"
                                 << QStringList({home() + "/Desktop", home() + "/Projects/ulvana"});
    QTest::newRow("home itself") << home() << QStringList({home() + "/Desktop", home()});
    // An empty answer means that the user closed the file dialog, and the earlier choice stays as
    // it was.
    QTest::newRow("cancelled") << QString() << QStringList({home() + "/Desktop"});
}

void TestFolderPickerDialog::addingAFolderChecksItWithTheEarlierChoice()
{
    QFETCH(QString, answer);
    QFETCH(QStringList, expectedChosen);
    QStringList asked;
    int guards = 0;
    FolderPickerDialog dialog;
    FileDialogs::setAnswer([&](FileDialogs::Kind kind, QWidget *parent, const QString &caption,
                               const QString &start, const QString &filter) {
        asked << caption << start << filter;
        // QCOMPARE and QVERIFY leave with a plain return, which a lambda that returns a string
        // cannot contain. The inner lambda returns nothing; if a check fails there, the answer is
        // still given.
        [&] {
            QCOMPARE(kind, FileDialogs::Kind::Folder);
            QCOMPARE(parent, &dialog);
            QVERIFY(g_autoQuitBlockCount > guards);
        }();
        return answer;
    });
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    clickRow(dialog, 1);

    // Held by the caller itself, not left over from an earlier one.
    guards = g_autoQuitBlockCount;
    dialog.findChild<QPushButton *>(QStringLiteral("folderPickAddBtn"))->click();
    // Exactly three texts also show that the file dialog was opened just once. It starts in the
    // home folder and has no filter.
    QCOMPARE(asked, QStringList({"Add another folder...", home(), QString()}));
    QCOMPARE(dialog.chosen(), expectedChosen);
}

void TestFolderPickerDialog::refusesAFolderOutsideTheHomeFolder_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("other tree") << QStringLiteral("/srv/data");
    // A sibling whose name starts with the home folder's is still outside.
    QTest::newRow("sibling prefix") << home() + "-archive";
    // Case counts in paths, so the home folder's name in capitals is another place.
    QTest::newRow("other case") << home().toUpper() + "/Desktop";
}

void TestFolderPickerDialog::refusesAFolderOutsideTheHomeFolder()
{
    QFETCH(QString, answer);
    FileDialogs::setAnswer([&](FileDialogs::Kind, QWidget *, const QString &, const QString &,
                               const QString &) { return answer; });
    FolderPickerDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QStringList before = rowPaths(dialog);

    QString warning;
    // The click below does not return while the warning box is open. This is queued beforehand and
    // runs in the box's own event loop, where it collects the text and closes the box with Escape.
    QTimer::singleShot(0, &dialog, [&] {
        QWidget *box = QApplication::activeModalWidget();
        QVERIFY(box && box != &dialog);
        const QList<QLabel *> labels = box->findChildren<QLabel *>();
        // Takes the text of every label, so it does not matter which one holds the title and which
        // the message.
        for (QLabel *label : labels)
            warning += label->text() + '\n';
        QTest::keyClick(box, Qt::Key_Escape);
    });
    dialog.findChild<QPushButton *>(QStringLiteral("folderPickAddBtn"))->click();

    QVERIFY2(warning.contains(QStringLiteral("Outside the home folder")), qPrintable(warning));
    QVERIFY2(warning.contains(home()), qPrintable(warning));
    // A refused folder must not leave a row behind.
    QCOMPARE(rowPaths(dialog), before);
}

void TestFolderPickerDialog::rowsCountIndexedEntriesOnceReady()
{
    // Made before the index is built, so that its first scan counts both files.
    QFile(home() + "/Documents/a.txt").open(QIODevice::WriteOnly);
    QFile(home() + "/Documents/b.txt").open(QIODevice::WriteOnly);
    {
        FolderPickerDialog dialog;
        // A built index cannot be taken back here, and then there is no row text without a count
        // to look at.
        if (FileIndex::isReady())
            QSKIP("the index was built by an earlier case");
        QCOMPARE(dialog.list()->item(2)->text(), QStringLiteral("Documents"));
    }
    FileIndex::build();
    QTRY_VERIFY_WITH_TIMEOUT(FileIndex::isReady(), 10000);
    // A new dialog, built when the index is ready, so its row texts carry the counts. An empty
    // folder shows 0 items instead of no count.
    FolderPickerDialog dialog;
    QCOMPARE(dialog.list()->item(1)->text(), QStringLiteral("Desktop  ·  0 items"));
    QCOMPARE(dialog.list()->item(2)->text(), QStringLiteral("Documents  ·  2 items"));
}

void TestFolderPickerDialog::keysAcceptAndReject_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");
    QTest::newRow("return") << int(Qt::Key_Return) << int(QDialog::Accepted);
    QTest::newRow("escape") << int(Qt::Key_Escape) << int(QDialog::Rejected);
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << int(QDialog::Rejected);
}

void TestFolderPickerDialog::keysAcceptAndReject()
{
    QFETCH(int, key);
    QFETCH(int, result);
    FolderPickerDialog dialog;
    // exec() blocks until the dialog closes, so the keys are sent from a timer that runs inside
    // it.
    QTimer::singleShot(0, &dialog, [&] {
        // Without an active window there is no focus widget to send keys to.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QWidget *focus = QApplication::focusWidget();
        QCOMPARE(focus, dialog.list());
        // Space checks the current row from the keyboard.
        QTest::keyClick(focus, Qt::Key_Down);
        QTest::keyClick(focus, Qt::Key_Space);
        QTest::keyClick(focus, Qt::Key(key));
    });
    QCOMPARE(dialog.exec(), result);
    // The choice is the same after a rejection: the dialog does not undo it, so a caller has to
    // look at the result of exec() before using chosen().
    QCOMPARE(dialog.chosen(), QStringList({home() + "/Desktop"}));
}

void TestFolderPickerDialog::longFolderNamesStayInsideTheList()
{
    // Sixty wide characters make a name far broader than the list. The folder need not exist,
    // since saved folders are listed anyway.
    const QString longName = home() + "/" + QString(60, QChar(u'\u30D5')) + "_folder";
    FolderFilter::setFolders({longName});
    FolderPickerDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QListWidget *list = dialog.list();
    // Read after the window is exposed, when the layout has given the list its real width.
    const int viewport = list->viewport()->width();
    for (int row = 0; row < list->count(); ++row)
        QVERIFY2(list->visualItemRect(list->item(row)).width() <= viewport,
            qPrintable(QString::number(row)));
}

QTEST_MAIN(TestFolderPickerDialog)
#include "tst_folderpickerdialog.moc"
