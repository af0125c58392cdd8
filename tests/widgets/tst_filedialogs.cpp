/*
 * Compares rewritten name filters with expected ones, then checks that a callback set with
 * setAnswer receives the open, save and folder calls and supplies their results. The first part is
 * table driven, while the second records its calls in a local list and reads that list once all
 * three have run. The callback is shared by the static FileDialogs functions, so it has to be
 * taken out again afterwards.
 */
#include "widgets/filedialogs.h"

#include <QWidget>
#include <QtTest>

class TstFileDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writesFiltersTheWayThisPlatformReadsThem_data();
    void writesFiltersTheWayThisPlatformReadsThem();
    void anAnswerStandsInForTheDialogs();
};

void TstFileDialogs::writesFiltersTheWayThisPlatformReadsThem_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("native");
    QTest::newRow("all files") << "All Files (*.*)"
                               << "All Files (*)";
    QTest::newRow("kept as it is") << "JSON Files (*.json)"
                                   << "JSON Files (*.json)";
    // In a list joined by ;; the entries are rewritten one by one: the image patterns stay and the
    // last entry alone changes.
    QTest::newRow("among others") << "Images (*.png *.jpg);;All Files (*.*)"
                                  << "Images (*.png *.jpg);;All Files (*)";
    // Replacing *.* as bare text would turn *.*.gz into *.gz, so a pattern has to be *.* as a
    // whole before it is rewritten.
    QTest::newRow("only a whole pattern") << "Archives (*.*.gz)"
                                          << "Archives (*.*.gz)";
}

void TstFileDialogs::writesFiltersTheWayThisPlatformReadsThem()
{
    QFETCH(QString, filter);
    QFETCH(QString, native);
    QCOMPARE(FileDialogs::nativeFilter(filter), native);
}

void TstFileDialogs::anAnswerStandsInForTheDialogs()
{
    QWidget parent;
    QStringList asked;
    FileDialogs::setAnswer([&](FileDialogs::Kind kind, QWidget *p, const QString &caption,
                               const QString &start, const QString &filter) {
        // The three strings go into one arg call, which fills %3 to %5 in a single pass, so a
        // percent sign inside a caption or filter could not be taken for a placeholder.
        asked << QStringLiteral("%1|%2|%3|%4|%5")
                     .arg(kind == FileDialogs::Kind::Open      ? "open"
                             : kind == FileDialogs::Kind::Save ? "save"
                                                               : "folder")
                     .arg(p == &parent)
                     .arg(caption, start, filter);
        return kind == FileDialogs::Kind::Open ? QStringLiteral("/in") : QString();
    });
    QCOMPARE(FileDialogs::openFileName(&parent, "Pick", "/home", "All Files (*.*)"),
        QStringLiteral("/in"));
    QCOMPARE(
        FileDialogs::saveFileName(&parent, "Keep", "a.json", "JSON Files (*.json)"), QString());
    QCOMPARE(FileDialogs::existingFolder(&parent, "Where", "/srv"), QString());
    // The callback refers to asked and parent, which are locals here, so it must not stay
    // installed after they are gone.
    FileDialogs::setAnswer({});
    // The open call was given *.* but recorded *, which shows that the filter is converted before
    // the callback sees it. A folder request has no filter, hence the trailing bar.
    QCOMPARE(asked,
        QStringList({"open|1|Pick|/home|All Files (*)", "save|1|Keep|a.json|JSON Files (*.json)",
            "folder|1|Where|/srv|"}));
}

QTEST_MAIN(TstFileDialogs)
#include "tst_filedialogs.moc"
