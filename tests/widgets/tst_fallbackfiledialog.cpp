// needs: xserver
#include "app/startup.h"
#include "theme/theme.h"
#include "widgets/filedialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFile>
#include <QFileDialog>
#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <functional>

namespace {

// Counts the paint events of the object it is installed on. Returning false lets each event go on
// to its receiver, so the watched widget still draws itself.
struct PaintCounter : QObject
{
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

} // namespace

// Qt's own file dialog, the one shown where the desktop offers none, opened
// from a page whose style sheet has rules without a selector.
class TstFallbackFileDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void fileNamesReadInEitherVariant_data();
    void fileNamesReadInEitherVariant();

private:
    // What was read from the screen for one name. A contrast of 0 means that the name was not
    // found or had too few pixels, so a caller waiting for a minimum contrast simply tries again.
    struct Measure
    {
        QColor background;
        double contrast = 0;
    };

    static QAbstractItemView *shownView(QFileDialog *dialog);
    static Measure measureName(QAbstractItemView *view, const QString &name);
};

void TstFallbackFileDialog::initTestCase()
{
    // Here the desktop's own dialog could only come from the test's
    // surroundings; this test is about Qt's.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    // An application style sheet reaches every widget, the file dialog included, so the dialog is
    // measured with it in force.
    qApp->setStyleSheet(Startup::scrollBarStyleSheet());
}

void TstFallbackFileDialog::cleanup()
{
    // Runs after each data row, even a failed one, since the forced theme is shared by the whole
    // process.
    Theme::forceTheme = 0;
}

QAbstractItemView *TstFallbackFileDialog::shownView(QFileDialog *dialog)
{
    const QList<QAbstractItemView *> views = dialog->findChildren<QAbstractItemView *>();
    for (QAbstractItemView *view : views) {
        const QString name = view->objectName();
        // Qt's dialog holds a list and a tree view and shows one at a time. These are its internal
        // object names. Null means that neither is visible yet, and the caller retries.
        if ((name == QLatin1String("listView") || name == QLatin1String("treeView"))
            && view->isVisible())
            return view;
    }
    return nullptr;
}

// The colours come from the screen: the most common colour of the file list
// is its background, and a file name's pixels are those of its text, past
// the icon.
TstFallbackFileDialog::Measure TstFallbackFileDialog::measureName(
    QAbstractItemView *view, const QString &name)
{
    // Looked up anew each time: the rows are sorted after they arrive.
    const QModelIndexList found = view->model()->match(
        view->model()->index(0, 0, view->rootIndex()), Qt::DisplayRole, name, 1, Qt::MatchExactly);
    // Also taken while the folder has no rows yet, because the search then starts from an invalid
    // index.
    if (found.isEmpty())
        return {};
    QWidget *viewport = view->viewport();
    // grabWindow() counts from the window's corner, so the viewport's position has to be
    // translated first.
    const QPoint origin = viewport->mapTo(viewport->window(), QPoint(0, 0));
    const QImage shot = viewport->screen()
                            ->grabWindow(viewport->window()->winId(), origin.x(), origin.y(),
                                viewport->width(), viewport->height())
                            .toImage();
    Measure m;
    QHash<QRgb, int> counts;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x)
            ++counts[shot.pixel(x, y)];
    }
    QRgb common = 0;
    // Starting below zero lets the first colour counted become the leader.
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            common = it.key();
        }
    }
    m.background = QColor(common);

    // A view without an icon size of its own reports an invalid one; 16 pixels stand in for it,
    // and the text is then taken to start 24 pixels into the row.
    QSize icon = view->iconSize();
    if (!icon.isValid())
        icon = QSize(16, 16);
    // Clipping to the shot keeps pixel() within the image. A row scrolled out of view leaves an
    // empty rectangle, so no pixel is read and the contrast stays 0.
    const QRect text = view->visualRect(found.first())
                           .adjusted(icon.width() + 8, 0, 0, 0)
                           .intersected(shot.rect());
    QList<double> contrasts;
    for (int y = text.top(); y <= text.bottom(); ++y) {
        for (int x = text.left(); x <= text.right(); ++x)
            contrasts << Theme::contrastRatio(m.background, QColor(shot.pixel(x, y)));
    }
    // A glyph's stems, not one stray pixel, carry the name.
    constexpr int Stems = 12;
    if (contrasts.size() >= Stems) {
        // Puts the twelfth highest contrast at index 11 without sorting the rest. If eleven stray
        // pixels reached 12 and all others 2, the result would be 2.
        std::nth_element(contrasts.begin(), contrasts.begin() + Stems - 1, contrasts.end(),
            std::greater<double>());
        m.contrast = contrasts.at(Stems - 1);
    }
    return m;
}

void TstFallbackFileDialog::fileNamesReadInEitherVariant_data()
{
    QTest::addColumn<int>("force");
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << 1 << false;
    QTest::newRow("dark") << 2 << true;
}

void TstFallbackFileDialog::fileNamesReadInEitherVariant()
{
    QFETCH(int, force);
    QFETCH(bool, dark);
    Theme::forceTheme = force;
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QStringList names {"alpha.txt", "beta.txt", "gamma.txt"};
    for (const QString &name : names) {
        // Opening for writing creates the empty file, and the destructor closes it at the end of
        // each pass.
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    // Like the launcher: a window with a style sheet, a page with rules
    // that apply to every widget below it.
    QWidget window;
    window.setStyleSheet(QStringLiteral("QWidget { font-family: %1; }").arg(FontTokens::Family));
    auto *page = new QWidget(&window);
    page->setStyleSheet(QStringLiteral("background: transparent;"));
    (new QVBoxLayout(&window))->addWidget(page);
    window.resize(300, 200);
    // The window must be shown before the dialog opens, as its native handle is compared below
    // with the dialog's transient parent.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Filled by the lambda while openFileName() blocks, and compared after it returns.
    Measure measure;
    Measure completion;
    QStringList shownNames;
    bool blocksTheWindow = false;
    QString inherited;
    // Must be queued before the blocking call, whose event loop runs it.
    QTimer::singleShot(0, this, [&] {
        QPointer<QFileDialog> dialog;
        const auto closeAnyway = qScopeGuard([&] {
            // After any failed check the dialog would otherwise stay open and openFileName() would
            // not return. The QPointer turns null if the dialog is deleted first.
            if (dialog && dialog->isVisible())
                dialog->reject();
        });
        // The assignment is part of the retried condition, so the lookup repeats until a file
        // dialog is the active modal widget.
        QTRY_VERIFY(dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget()));
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        blocksTheWindow = dialog->windowModality() != Qt::NonModal
            && dialog->windowHandle()->transientParent() == window.windowHandle();
        // Collects the style sheets of the dialog and all its parents. Any rule that could cascade
        // down from the page or its window would show up here.
        for (QWidget *w = dialog; w; w = w->parentWidget())
            inherited += w->styleSheet();

        QAbstractItemView *view = nullptr;
        QTRY_VERIFY(view = shownView(dialog));
        const QModelIndex root = view->rootIndex();
        // The file model reads the folder in the background, so the rows appear some time after
        // the view.
        QTRY_COMPARE(view->model()->rowCount(root), int(names.size()));
        for (int row = 0; row < view->model()->rowCount(root); ++row)
            shownNames << view->model()->index(row, 0, root).data().toString();
        // Measured again on each try, as the rows may still be moving or unpainted. 4.5 is the
        // WCAG minimum for normal text.
        QTRY_VERIFY2((measure = measureName(view, QStringLiteral("beta.txt"))).contrast >= 4.5,
            qPrintable(QStringLiteral("name over %1: contrast %2")
                           .arg(measure.background.name())
                           .arg(measure.contrast)));

        // The keyboard alone: a typed path, its completions, and Return.
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        // Finding the field also confirms that this is Qt's own dialog, since the name is internal
        // to it.
        QVERIFY(edit && edit->completer());
        QAbstractItemView *completions = edit->completer()->popup();
        // Until it has painted, the screen shows what lies below it.
        PaintCounter painted;
        // Item views paint on their viewport, so the filter has to sit there and not on the popup
        // itself.
        completions->viewport()->installEventFilter(&painted);
        // Of the three files only gamma.txt starts with g, so the completion to look for is known.
        QTest::keyClicks(edit, folder.filePath(QStringLiteral("g")));
        QTRY_VERIFY(completions->isVisible() && painted.count > 0);
        QTRY_VERIFY2(
            (completion = measureName(completions, QStringLiteral("gamma.txt"))).contrast >= 4.5,
            qPrintable(QStringLiteral("completion over %1: contrast %2")
                           .arg(completion.background.name())
                           .arg(completion.contrast)));
        // Completes the typed path to gamma.txt; Return then accepts it and ends the dialog's
        // loop.
        QTest::keyClicks(edit, QStringLiteral("amma.txt"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    const QString chosen
        = FileDialogs::openFileName(page, QStringLiteral("Pick"), folder.path(), "All Files (*.*)");
    // A failed check inside the lambda leaves only the lambda. Stopping here avoids comparing
    // values that were never filled in.
    if (QTest::currentTestFailed())
        return;

    // The view's own sort order is not under test, only which names it lists.
    shownNames.sort();
    QCOMPARE(shownNames, names);
    QVERIFY(blocksTheWindow);
    QCOMPARE(inherited, QString());
    // Drawn in the variant the launcher shows.
    QCOMPARE(measure.background.lightness() < 128, dark);
    // Lightness runs from 0 to 255, so below 128 counts as dark. The popup is a window of its own
    // and is therefore checked separately.
    QCOMPARE(completion.background.lightness() < 128, dark);
    QCOMPARE(chosen, folder.filePath(QStringLiteral("gamma.txt")));
}

QTEST_MAIN(TstFallbackFileDialog)
#include "tst_fallbackfiledialog.moc"
