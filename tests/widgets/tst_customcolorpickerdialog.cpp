/*
 * Drives a real colour dialog with synthetic key and mouse events and checks that its text,
 * pickers and swatch follow one another. The tests show the dialog without exec(), so control
 * stays with them and result() can be read after a key has closed it. They reach the inner widgets
 * through partsOf() and wait for the text field to take focus before typing. Comparing the live
 * text with getHex() tells an edit in progress from a saved colour. Theme::seedColorHex is shared
 * by the whole process, so the test that changes it puts it back.
 */
#include "widgets/customcolorpickerdialog.h"
#include "widgets/hueslider.h"
#include "widgets/svfield.h"
#include "theme/theme.h"

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTest>

class TestCustomColorPickerDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensOnInitialOrSeedColour_data();
    void opensOnInitialOrSeedColour();
    void typedColourMovesPickersAndSavesTrimmed();
    void acceptsTextThatIsNoColour();
    void draggingWritesUpperCaseHex();
    void backKeys_data();
    void backKeys();

private:
    struct Parts
    {
        QLineEdit *hex;
        SvField *field;
        HueSlider *slider;
        QFrame *swatch;
    };
    static Parts partsOf(CustomColorPickerDialog &dialog);
    static void open(CustomColorPickerDialog &dialog);
    static void drag(QWidget *w, const QPointF &from, const QPointF &to);
};

TestCustomColorPickerDialog::Parts TestCustomColorPickerDialog::partsOf(
    CustomColorPickerDialog &dialog)
{
    // findChild() matches by type and gives null when there is no such child. The swatch starts as
    // null because the loop below has to find it another way.
    Parts parts {dialog.findChild<QLineEdit *>(), dialog.findChild<SvField *>(),
        dialog.findChild<HueSlider *>(), nullptr};
    for (QFrame *frame : dialog.findChildren<QFrame *>()) {
        // The swatch has no type of its own, so its fixed size of 28 by 28 identifies it. Another
        // frame fixed to that size would be mistaken for it, and the last match wins.
        if (frame->minimumSize() == QSize(28, 28) && frame->maximumSize() == QSize(28, 28))
            parts.swatch = frame;
    }
    return parts;
}

void TestCustomColorPickerDialog::open(CustomColorPickerDialog &dialog)
{
    dialog.show();
    // A failure here leaves only this helper: the calling test is marked as failed but runs on.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCoreApplication::processEvents();
}

void TestCustomColorPickerDialog::drag(QWidget *w, const QPointF &from, const QPointF &to)
{
    // sendEvent() delivers straight to the widget and returns after its handlers have run. Points
    // outside the widget therefore still reach it, as they do while a pressed button holds the
    // mouse.
    QMouseEvent press(QEvent::MouseButtonPress, from, w->mapToGlobal(from), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    // A move has no button that caused it, but the left one is still held, which is how a widget
    // tells a drag from hovering.
    QMouseEvent move(
        QEvent::MouseMove, to, w->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, w->mapToGlobal(to), Qt::LeftButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

void TestCustomColorPickerDialog::opensOnInitialOrSeedColour_data()
{
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("seed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("hue");
    QTest::addColumn<int>("sat");
    QTest::addColumn<int>("val");
    // Hue is in degrees, saturation and value run from 0 to 255. Pure red is thus 0, 255, 255.
    QTest::newRow("red") << "#ff0000"
                         << "#0284c7"
                         << "#ff0000" << 0 << 255 << 255;
    // A colour name is kept as written instead of being turned into hex.
    QTest::newRow("named-colour") << "blue"
                                  << "#0284c7"
                                  << "blue" << 240 << 255 << 255;
    // The seed's upper case must survive too: it is taken over as text, not rebuilt from the
    // parsed colour.
    QTest::newRow("empty-takes-seed") << ""
                                      << "#00FF00"
                                      << "#00FF00" << 120 << 255 << 255;
    QTest::newRow("no-colour-takes-seed") << "zzz"
                                          << "#0000ff"
                                          << "#0000ff" << 240 << 255 << 255;
    // Greys have no hue: the slider keeps its starting hue.
    QTest::newRow("grey") << "#808080"
                          << "#0284c7"
                          << "#808080" << 0 << 0 << 128;
}

void TestCustomColorPickerDialog::opensOnInitialOrSeedColour()
{
    QFETCH(QString, initial);
    QFETCH(QString, seed);
    QFETCH(QString, text);
    QFETCH(int, hue);
    QFETCH(int, sat);
    QFETCH(int, val);
    const QString oldSeed = Theme::seedColorHex;
    Theme::seedColorHex = seed;
    CustomColorPickerDialog dialog(nullptr, initial);
    // Restored before the first check, since a failing QCOMPARE returns at once and would leave
    // the changed seed to later tests.
    Theme::seedColorHex = oldSeed;
    QCOMPARE(dialog.width(), 320);
    QCOMPARE(dialog.getHex(), text);
    const Parts p = partsOf(dialog);
    QVERIFY(p.hex && p.field && p.slider && p.swatch);
    QCOMPARE(p.hex->text(), text);
    QCOMPARE(p.slider->hue(), hue);
    QCOMPARE(p.field->hue(), hue);
    QCOMPARE(p.field->sat(), sat);
    QCOMPARE(p.field->val(), val);
    // The style holds the text itself, so the row with "blue" expects "background-color: blue;".
    QVERIFY(p.swatch->styleSheet().contains(QStringLiteral("background-color: %1;").arg(text)));

    open(dialog);
    QTRY_COMPARE(QApplication::focusWidget(), p.hex);
    // With the whole text selected, the first typed character replaces it. The typing tests below
    // rely on this and don't clear the field first.
    QCOMPARE(p.hex->selectedText(), text);
}

void TestCustomColorPickerDialog::typedColourMovesPickersAndSavesTrimmed()
{
    CustomColorPickerDialog dialog(nullptr, QStringLiteral("#ff0000"));
    open(dialog);
    const Parts p = partsOf(dialog);
    QTRY_COMPARE(QApplication::focusWidget(), p.hex);

    QTest::keyClicks(p.hex, QStringLiteral("  #00ff00 "));
    QCOMPARE(p.hex->text(), QStringLiteral("  #00ff00 "));
    // Pure green has hue 120, so the pickers parse the text without its surrounding spaces.
    QCOMPARE(p.slider->hue(), 120);
    QCOMPARE(p.field->hue(), 120);
    QCOMPARE(p.field->sat(), 255);
    QCOMPARE(p.field->val(), 255);
    // The swatch reads the text untrimmed, so it shows no fill.
    QVERIFY(p.swatch->styleSheet().contains(QStringLiteral("transparent")));

    // A short form moves the pickers but is left as typed.
    p.hex->selectAll();
    QTest::keyClicks(p.hex, QStringLiteral("#abc"));
    QCOMPARE(p.hex->text(), QStringLiteral("#abc"));
    // The short form stands for #aabbcc, that is 170, 187, 204. Blue is highest and red lies half
    // the spread below green, which gives hue 210.
    QCOMPARE(p.slider->hue(), QColor(QStringLiteral("#abc")).hsvHue());
    QVERIFY(p.swatch->styleSheet().contains(QStringLiteral("#aabbcc")));

    p.hex->selectAll();
    QTest::keyClicks(p.hex, QStringLiteral(" #0000ff "));
    QTest::keyClick(p.hex, Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The spaces are dropped on accepting, although the field kept them while typing.
    QCOMPARE(dialog.getHex(), QStringLiteral("#0000ff"));
}

void TestCustomColorPickerDialog::acceptsTextThatIsNoColour()
{
    CustomColorPickerDialog dialog(nullptr, QStringLiteral("#ff0000"));
    open(dialog);
    const Parts p = partsOf(dialog);
    QTRY_COMPARE(QApplication::focusWidget(), p.hex);
    QTest::keyClicks(p.hex, QStringLiteral("zzz"));
    QCOMPARE(p.hex->text(), QStringLiteral("zzz"));
    // Text that can't be parsed leaves the pickers where they were, here on the red of the start.
    QCOMPARE(p.slider->hue(), 0);
    QCOMPARE(p.field->sat(), 255);
    QVERIFY(p.swatch->styleSheet().contains(QStringLiteral("background-color: transparent")));
    // Key_Enter is the keypad's key; the test above covers Key_Return.
    QTest::keyClick(p.hex, Qt::Key_Enter);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.getHex(), QStringLiteral("zzz"));
}

void TestCustomColorPickerDialog::draggingWritesUpperCaseHex()
{
    CustomColorPickerDialog dialog(nullptr, QStringLiteral("#ff0000"));
    open(dialog);
    const Parts p = partsOf(dialog);
    const QRegularExpression upperHex(QStringLiteral("^#[0-9A-F]{6}$"));

    // Left edge, half way down: no saturation, half value.
    drag(p.field, QPointF(p.field->width() / 2, 10), QPointF(-30, (p.field->height() - 1) / 2.0));
    // The drag ends 30 pixels left of the field, which must clamp to saturation 0. Half way down,
    // value is 127.5, rounded to 128, or 0x80 in each channel.
    QCOMPARE(p.field->sat(), 0);
    QCOMPARE(p.field->val(), 128);
    QCOMPARE(p.hex->text(), QStringLiteral("#808080"));
    QVERIFY(upperHex.match(p.hex->text()).hasMatch());
    QCOMPARE(p.slider->hue(), 0); // the grey text does not pull the hue

    // Ending beyond the top right corner clamps saturation and value to 255. Getting red back
    // shows that the hue outlived the grey, and the letters show the upper case, which #808080
    // could not.
    drag(p.field, QPointF(10, 10), QPointF(p.field->width() + 40, -40));
    QCOMPARE(p.hex->text(), QStringLiteral("#FF0000"));

    // The slider drives the field's hue and the text.
    const qreal h = p.slider->height();
    // The handle's centre travels from h / 2 to width - h / 2 over hues 0 to 359. On a slider 200
    // wide and 20 high, hue 120 would lie at 10 + 180 * 120 / 359, about 70.
    const qreal x = h / 2 + (p.slider->width() - h) * 120.0 / 359.0;
    drag(p.slider, QPointF(h / 2, h / 2), QPointF(x, h / 2));
    QCOMPARE(p.slider->hue(), 120);
    QCOMPARE(p.field->hue(), 120);
    QCOMPARE(p.hex->text(), QStringLiteral("#00FF00"));
    QVERIFY(p.swatch->styleSheet().contains(QStringLiteral("#00ff00")));
    QCOMPARE(dialog.getHex(), QStringLiteral("#ff0000")); // unchanged until Save
}

void TestCustomColorPickerDialog::backKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("open");
    QTest::addColumn<QString>("text");
    // Backspace belongs to the text field while that has focus, so it removes the last digit and
    // the dialog stays open.
    QTest::newRow("backspace-edits") << int(Qt::Key_Backspace) << true << "#ff000";
    QTest::newRow("escape-rejects") << int(Qt::Key_Escape) << false << "#ff0000";
}

void TestCustomColorPickerDialog::backKeys()
{
    QFETCH(int, key);
    QFETCH(bool, open);
    QFETCH(QString, text);
    CustomColorPickerDialog dialog(nullptr, QStringLiteral("#ff0000"));
    // The qualified name is needed because the fetched bool `open` hides the helper.
    TestCustomColorPickerDialog::open(dialog);
    const Parts p = partsOf(dialog);
    QTRY_COMPARE(QApplication::focusWidget(), p.hex);
    // End drops the initial selection; otherwise Backspace would delete the whole text.
    QTest::keyClick(p.hex, Qt::Key_End);
    QTest::keyClick(p.hex, Qt::Key(key));
    QCOMPARE(dialog.isVisible(), open);
    // Rejected is also the result of a dialog that has not finished, so the visibility check above
    // is what separates the two rows.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(p.hex->text(), text);
    QCOMPARE(dialog.getHex(), QStringLiteral("#ff0000"));
}

QTEST_MAIN(TestCustomColorPickerDialog)
#include "tst_customcolorpickerdialog.moc"
