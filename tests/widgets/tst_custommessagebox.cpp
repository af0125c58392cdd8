/*
 * Checks message boxes from inside their own modal loops: which button a key or click chooses,
 * what is returned, and how the box looks. A test first queues its actions with whenBoxIsUp() and
 * then makes the blocking call, whose event loop runs them. Whatever the actions observe is copied
 * into locals of the test and compared after the call returns, when the box may be gone. Tests of
 * title colour and plain text only show the box and need no queued actions. The forced theme is
 * process-wide state, reset by init().
 */
#include "widgets/custommessagebox.h"

#include "imageprobe.h"
#include "theme/theme.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <functional>

namespace {

// Runs `act` on the modal box once it is shown and active, from inside its
// exec() loop.
void whenBoxIsUp(std::function<void(QDialog *)> act)
{
    // The timer can fire only once an event loop runs, so this must be called before the blocking
    // call. Callers may capture locals by reference, because that call keeps their scope alive
    // meanwhile.
    QTimer::singleShot(0, [act] {
        // Null when no modal widget is up or it is of another type. The failed check then leaves
        // this lambda only, not the test.
        QDialog *box = qobject_cast<CustomMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        // A failed check must not leave the box's loop running.
        const auto rejectLeftOpen = qScopeGuard([box] {
            // Usually `act` has closed the box already. The box still exists then, because exec()
            // can't return before this handler does.
            if (box->isVisible())
                box->reject();
        });
        QVERIFY(QTest::qWaitForWindowActive(box));
        act(box);
    });
}

// Sends keys as a user types them: to whatever has the keyboard focus.
void type(const QList<int> &keys)
{
    // Without a widget, QTest picks the receiver from the current focus. The cast chooses between
    // the overloads for widgets and windows, which a bare nullptr leaves ambiguous.
    for (int key : keys)
        QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key(key));
}

QList<QPushButton *> buttonsLeftToRight(QDialog *box)
{
    // findChildren() follows the object tree, which need not match the screen. Sorting by global x
    // gives the order a user sees, and needs a box that has been laid out.
    QList<QPushButton *> buttons = box->findChildren<QPushButton *>();
    std::sort(buttons.begin(), buttons.end(), [](QPushButton *a, QPushButton *b) {
        return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
    });
    return buttons;
}

QStringList texts(const QList<QPushButton *> &buttons)
{
    QStringList out;
    for (QPushButton *b : buttons)
        out << b->text();
    return out;
}

} // namespace

class TstCustomMessageBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void questionFollowsTheKeys_data();
    void questionFollowsTheKeys();
    void questionReturnsTheClickedIndex();
    void destructiveDefaultKeepsBothRoles();
    void standardButtonsComeInFixedOrder_data();
    void standardButtonsComeInFixedOrder();
    void messageBoxesReturnOneForOkAndZeroWhenDismissed();
    void coloursTheTitleBySeverity_data();
    void coloursTheTitleBySeverity();
    void showsTitleAndTextAsPlainText();
};

void TstCustomMessageBox::init()
{
    // Runs before each data row, so a theme left behind by the severity test or its data function
    // does not reach the next one.
    Theme::forceTheme = 1;
}

void TstCustomMessageBox::questionFollowsTheKeys_data()
{
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<int>("defaultIdx");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("result");

    const QStringList deleteCancel {"Delete", "Cancel"};
    const QStringList abc {"A", "B", "C"};
    // In every row the last key is the one that must close the box; the keys before it must leave
    // it open.
    QTest::newRow("enter-chooses-default") << deleteCancel << 1 << QList<int> {Qt::Key_Enter} << 1;
    QTest::newRow("return-chooses-default")
        << deleteCancel << 1 << QList<int> {Qt::Key_Return} << 1;
    QTest::newRow("left-then-enter")
        << deleteCancel << 1 << QList<int> {Qt::Key_Left, Qt::Key_Enter} << 0;
    // The focus starts on C, index 2, and Right leads past the end to A, index 0.
    QTest::newRow("right-wraps-to-first")
        << abc << 2 << QList<int> {Qt::Key_Right, Qt::Key_Return} << 0;
    QTest::newRow("left-wraps-to-last")
        << abc << 0 << QList<int> {Qt::Key_Left, Qt::Key_Return} << 2;
    QTest::newRow("right-moves-on")
        << abc << 0 << QList<int> {Qt::Key_Right, Qt::Key_Right, Qt::Key_Return} << 2;
    // Dismissing gives -1, which can't be confused with the index of a button.
    QTest::newRow("escape") << deleteCancel << 1 << QList<int> {Qt::Key_Escape} << -1;
    QTest::newRow("backspace") << deleteCancel << 1 << QList<int> {Qt::Key_Backspace} << -1;
    QTest::newRow("backspace-after-moving")
        << deleteCancel << 1 << QList<int> {Qt::Key_Left, Qt::Key_Backspace} << -1;
    // With no button to press or move to, Return and Right must do nothing, and the box stays open
    // until Escape.
    QTest::newRow("no-buttons-only-back-key")
        << QStringList() << -1 << QList<int> {Qt::Key_Return, Qt::Key_Right, Qt::Key_Escape} << -1;
}

void TstCustomMessageBox::questionFollowsTheKeys()
{
    QFETCH(QStringList, labels);
    QFETCH(int, defaultIdx);
    QFETCH(QList<int>, keys);
    QFETCH(int, result);

    bool stillOpenBeforeLastKey = false;
    whenBoxIsUp([&](QDialog *box) {
        // A focus chain against the row's order: the arrows must follow the
        // row, not the toolkit's own focus moves.
        const QList<QPushButton *> row = buttonsLeftToRight(box);
        // For A, B, C this chains C to B and B to A. With no buttons the index starts at -1 and
        // nothing happens.
        for (qsizetype i = row.size() - 1; i > 0; --i)
            QWidget::setTabOrder(row.at(i), row.at(i - 1));
        // For a single key this list is empty, and the check after it only confirms that the box
        // is open.
        type(keys.mid(0, keys.size() - 1));
        stillOpenBeforeLastKey = box->isVisible();
        type(keys.mid(keys.size() - 1));
    });
    QCOMPARE(CustomMessageBox::customQuestion(
                 nullptr, "Delete Section?", "Delete it?", labels, defaultIdx, {0}),
        result);
    // Also fails if the queued actions stopped early, since the flag starts as false.
    QVERIFY(stillOpenBeforeLastKey);
}

void TstCustomMessageBox::questionReturnsTheClickedIndex()
{
    // Each click closes its box, so every index needs a new one.
    for (int i = 0; i < 3; ++i) {
        QStringList order;
        whenBoxIsUp([&](QDialog *box) {
            const QList<QPushButton *> buttons = buttonsLeftToRight(box);
            order = texts(buttons);
            QTest::mouseClick(buttons.at(i), Qt::LeftButton);
        });
        // The default is index 1, so the results 0 and 2 can only come from the click.
        QCOMPARE(CustomMessageBox::customQuestion(nullptr, "T", "X", {"A", "B", "C"}, 1, {}), i);
        QCOMPARE(order, QStringList({"A", "B", "C"}));
    }

    // Closing the window counts as dismissing, like Escape.
    whenBoxIsUp([](QDialog *box) { box->close(); });
    QCOMPARE(CustomMessageBox::customQuestion(nullptr, "T", "X", {"A", "B"}, 0, {}), -1);
}

void TstCustomMessageBox::destructiveDefaultKeepsBothRoles()
{
    const ColorTokens c = Theme::colors();
    QString deleteStyle, cancelStyle;
    bool deleteIsDefault = false;
    whenBoxIsUp([&](QDialog *box) {
        const QList<QPushButton *> buttons = buttonsLeftToRight(box);
        // The styles are copied out here because the buttons can't be reached once
        // customQuestion() has returned.
        deleteStyle = buttons.at(0)->styleSheet();
        deleteIsDefault = buttons.at(0)->isDefault();
        cancelStyle = buttons.at(1)->styleSheet();
        type({Qt::Key_Return});
    });
    QCOMPARE(CustomMessageBox::customQuestion(nullptr, "T", "X", {"Delete", "Cancel"}, 0, {0}), 0);
    // Being the default must not replace the destructive look: button 0 has both roles, and Return
    // still chooses it.
    QCOMPARE(deleteStyle, Theme::destructiveBtnStyle(c));
    QVERIFY(deleteIsDefault);
    QCOMPARE(cancelStyle, Theme::actionBtnStyle(c, QString()));
}

void TstCustomMessageBox::standardButtonsComeInFixedOrder_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QList<int>>("results");

    using B = CustomMessageBox;
    // The flags are combined in another order than the one expected on screen. The results 2, 4,
    // 1, 8 belong to the labels at the same positions and show that the row is not sorted by flag
    // value.
    QTest::newRow("all") << int(B::Cancel | B::Ok | B::No | B::Yes)
                         << QStringList {"Yes", "No", "OK", "Cancel"} << QList<int> {2, 4, 1, 8};
    QTest::newRow("ok-cancel") << int(B::Cancel | B::Ok) << QStringList {"OK", "Cancel"}
                               << QList<int> {1, 8};
    QTest::newRow("no-yes") << int(B::No | B::Yes) << QStringList {"Yes", "No"}
                            << QList<int> {2, 4};
}

void TstCustomMessageBox::standardButtonsComeInFixedOrder()
{
    QFETCH(int, buttons);
    QFETCH(QStringList, labels);
    QFETCH(QList<int>, results);

    for (int i = 0; i < labels.size(); ++i) {
        CustomMessageBox box(
            nullptr, "Title", "Text", buttons, CustomMessageBox::Ok, CustomMessageBox::Info);
        QStringList shown;
        whenBoxIsUp([&](QDialog *dialog) {
            const QList<QPushButton *> row = buttonsLeftToRight(dialog);
            shown = texts(row);
            QTest::mouseClick(row.at(i), Qt::LeftButton);
        });
        // Unlike customQuestion(), exec() returns the flag of the clicked button, not its
        // position: the first button of the ok-cancel row gives 1, the second 8.
        QCOMPARE(box.exec(), results.at(i));
        QCOMPARE(shown, labels);
    }
}

void TstCustomMessageBox::messageBoxesReturnOneForOkAndZeroWhenDismissed()
{
    using Show = int (*)(QWidget *, const QString &, const QString &);
    // The three functions share one signature, so the same checks run on each through a pointer.
    for (Show show :
        {&CustomMessageBox::information, &CustomMessageBox::warning, &CustomMessageBox::critical}) {
        QStringList shown;
        whenBoxIsUp([&](QDialog *box) {
            shown = texts(buttonsLeftToRight(box));
            type({Qt::Key_Return});
        });
        QCOMPARE(show(nullptr, "Error", "Something failed"), 1);
        QCOMPARE(shown, QStringList {"OK"});

        whenBoxIsUp([](QDialog *) { type({Qt::Key_Escape}); });
        // These functions report a dismissal as 0, where customQuestion() gives -1.
        QCOMPARE(show(nullptr, "Error", "Something failed"), 0);
        whenBoxIsUp([](QDialog *) { type({Qt::Key_Backspace}); });
        QCOMPARE(show(nullptr, "Error", "Something failed"), 0);
    }
}

void TstCustomMessageBox::coloursTheTitleBySeverity_data()
{
    QTest::addColumn<int>("severity");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("colour");
    Theme::forceTheme = 1;
    // colors() depends on the theme forced at the time of the call, so both sets are fetched here,
    // one after each switch.
    const ColorTokens light = Theme::colors();
    Theme::forceTheme = 2;
    const ColorTokens dark = Theme::colors();
    // Info has no colour of its own and uses that of ordinary text.
    QTest::newRow("info-light") << int(CustomMessageBox::Info) << 1 << light.onSurface;
    QTest::newRow("warning-light") << int(CustomMessageBox::Warning) << 1 << light.warning;
    QTest::newRow("critical-light") << int(CustomMessageBox::Critical) << 1 << light.errorColor;
    QTest::newRow("warning-dark") << int(CustomMessageBox::Warning) << 2 << dark.warning;
    QTest::newRow("critical-dark") << int(CustomMessageBox::Critical) << 2 << dark.errorColor;
}

void TstCustomMessageBox::coloursTheTitleBySeverity()
{
    QFETCH(int, severity);
    QFETCH(int, mode);
    QFETCH(QString, colour);
    // Set before the box is built, so that the box takes its colours from this variant.
    Theme::forceTheme = mode;

    CustomMessageBox box(nullptr, "Title", "Text", CustomMessageBox::Ok, CustomMessageBox::Ok,
        CustomMessageBox::Severity(severity));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QLabel *title = nullptr;
    for (QLabel *l : box.findChildren<QLabel *>()) {
        // The label is found by its text, which must therefore differ from the body text.
        if (l->text() == "Title")
            title = l;
    }
    QVERIFY(title);
    // Bold 16 px strokes have pixels fully in the title colour.
    const QImage image = box.grab(QRect(title->mapTo(&box, QPoint()), title->size())).toImage();
    // One matching pixel is enough, and both loops stop at it. They run over the image's own size,
    // which on a scaled screen is larger than the label's.
    bool found = false;
    for (int y = 0; y < image.height() && !found; ++y) {
        for (int x = 0; x < image.width() && !found; ++x)
            found = ImageProbe::near(image.pixelColor(x, y), QColor(colour), 6);
    }
    QVERIFY(found);
}

void TstCustomMessageBox::showsTitleAndTextAsPlainText()
{
    // Both strings hold complete tags, which a label left to guess its format would take for rich
    // text.
    const QString title = "<u>Work</u>";
    const QString text = "Delete <b>&amp;</b> section?";
    CustomMessageBox box(nullptr, title, text, CustomMessageBox::Ok, CustomMessageBox::Ok,
        CustomMessageBox::Warning);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QLabel *titleLabel = nullptr;
    QLabel *textLabel = nullptr;
    for (QLabel *l : box.findChildren<QLabel *>()) {
        // text() returns the raw string whether or not it is drawn as markup, so finding the
        // labels proves nothing about how they look.
        if (l->text() == title)
            titleLabel = l;
        if (l->text() == text)
            textLabel = l;
    }
    QVERIFY(titleLabel && textLabel);
    // Markup would be rendered narrower than its raw characters.
    QCOMPARE(titleLabel->sizeHint().width(), titleLabel->fontMetrics().horizontalAdvance(title));
    // PlainText switches off the guessing, so the tags and the entity in the body are shown as
    // characters.
    QCOMPARE(textLabel->textFormat(), Qt::PlainText);
}

QTEST_MAIN(TstCustomMessageBox)
#include "tst_custommessagebox.moc"
