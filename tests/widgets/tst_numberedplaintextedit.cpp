/*
 * Tests the plain text editor with a line number gutter: how wide the gutter is, what it paints,
 * and that its numbers match the lines on screen. The gutter is a child widget lying in the
 * editor's left viewport margin, so most tests compare three values that must move together: the
 * computed width, the margin and the widget's own width. Painting is checked by grabbing the
 * gutter and reading pixels. The last test types or pastes line breaks and counts the text blocks
 * that result.
 */
#include "widgets/linenumberarea.h"
#include "widgets/numberedplaintextedit.h"
#include "theme/theme.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTextDocument>

class TestNumberedPlainTextEdit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void widensGutterByDigitCount_data();
    void widensGutterByDigitCount();
    void hidingGutterFreesTheMargin();
    void paintsGutterInFieldBackgroundByFocus();
    void rightAlignsNumbersEightPixelsIn();
    void everyShownLineBreakStartsANumberedLine_data();
    void everyShownLineBreakStartsANumberedLine();

private:
    // Joins the lines without a trailing break, since that would add an empty block: lines(3)
    // gives exactly three blocks.
    static QString lines(int count);
    static int leftMargin(const NumberedPlainTextEdit &editor);
    static QWidget *gutter(NumberedPlainTextEdit &editor);
};

QString TestNumberedPlainTextEdit::lines(int count)
{
    QStringList all;
    for (int i = 0; i < count; ++i)
        all << QStringLiteral("line %1").arg(i + 1);
    return all.join(QLatin1Char('\n'));
}

int TestNumberedPlainTextEdit::leftMargin(const NumberedPlainTextEdit &editor)
{
    // The margin is measured from the resulting geometry because viewportMargins() is protected.
    // It is 0 when the viewport fills the contents rectangle.
    return editor.viewport()->geometry().left() - editor.contentsRect().left();
}

QWidget *TestNumberedPlainTextEdit::gutter(NumberedPlainTextEdit &editor)
{
    for (QObject *child : editor.children()) {
        // Only direct children are searched. Without a gutter the result is null.
        if (auto *area = dynamic_cast<LineNumberArea *>(child))
            return area;
    }
    return nullptr;
}

void TestNumberedPlainTextEdit::widensGutterByDigitCount_data()
{
    QTest::addColumn<int>("blocks");
    QTest::addColumn<int>("digits");
    // An empty document still has one block, so its gutter has room for one digit.
    QTest::newRow("empty") << 1 << 1;
    QTest::newRow("nine") << 9 << 1;
    QTest::newRow("tenth-widens") << 10 << 2;
    QTest::newRow("ninety-nine") << 99 << 2;
    QTest::newRow("hundred") << 100 << 3;
    QTest::newRow("hundred-twenty") << 120 << 3;
}

void TestNumberedPlainTextEdit::widensGutterByDigitCount()
{
    QFETCH(int, blocks);
    QFETCH(int, digits);
    NumberedPlainTextEdit editor;
    editor.resize(300, 200);
    editor.show();
    editor.setPlainText(blocks > 1 ? lines(blocks) : QString());
    QCOMPARE(editor.blockCount(), blocks);

    const int nine = editor.fontMetrics().horizontalAdvance(QLatin1Char('9'));
    // One advance of "9" per digit plus 16 pixels of padding. With digits 8 pixels wide, 99 lines
    // need 2 * 8 + 16 = 32 and 100 lines need 40.
    QCOMPARE(editor.lineNumberAreaWidth(), digits * nine + 16);
    QCOMPARE(leftMargin(editor), editor.lineNumberAreaWidth());
    QCOMPARE(gutter(editor)->width(), editor.lineNumberAreaWidth());
}

void TestNumberedPlainTextEdit::hidingGutterFreesTheMargin()
{
    NumberedPlainTextEdit editor;
    editor.resize(300, 200);
    editor.setPlainText(lines(12));
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QWidget *area = gutter(editor);
    QVERIFY(area);
    QVERIFY(area->isVisible());
    QVERIFY(leftMargin(editor) > 0);

    editor.setLineNumbersVisible(false);
    QVERIFY(!editor.lineNumbersVisible());
    QVERIFY(!area->isVisible());
    QCOMPARE(editor.lineNumberAreaWidth(), 0);
    QCOMPARE(leftMargin(editor), 0);
    // Hiding twice must change nothing, so a repeated call may not shift the margin again.
    editor.setLineNumbersVisible(false);
    QCOMPARE(leftMargin(editor), 0);

    // The same gutter widget comes back, and width and margin are worked out anew from the text.
    editor.setLineNumbersVisible(true);
    QVERIFY(area->isVisible());
    QCOMPARE(leftMargin(editor), editor.lineNumberAreaWidth());
    QCOMPARE(area->width(), editor.lineNumberAreaWidth());

    // Typing the hundredth line widens the gutter widget with the margin.
    editor.setPlainText(lines(99));
    // Remembered at 99 lines, so the growth below can only come from the added line.
    const int twoDigits = area->width();
    // The cursor goes to the end, so Return appends block 100 through ordinary key handling and
    // not through setPlainText().
    editor.moveCursor(QTextCursor::End);
    QTest::keyClick(editor.viewport(), Qt::Key_Return);
    QCOMPARE(editor.blockCount(), 100);
    QVERIFY(editor.lineNumberAreaWidth() > twoDigits);
    QCOMPARE(area->width(), editor.lineNumberAreaWidth());
}

void TestNumberedPlainTextEdit::paintsGutterInFieldBackgroundByFocus()
{
    QWidget window;
    auto *editor = new NumberedPlainTextEdit(&window);
    // A second field is needed to take the focus away from the editor, so that the idle colour can
    // be seen first.
    auto *other = new QPlainTextEdit(&window);
    editor->setGeometry(0, 0, 200, 100);
    other->setGeometry(0, 110, 200, 50);
    window.resize(200, 160);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const ColorTokens c = Theme::colors();

    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    QWidget *area = gutter(*editor);
    // The probe sits near the bottom left corner, clear of the only number, which is painted at
    // the top. It is repeated until it matches because the repaint may lag behind the focus
    // change.
    QTRY_COMPARE(area->grab().toImage().pixelColor(2, area->height() - 2).name(),
        QColor(Theme::fieldIdleBg(c)).name());

    editor->setFocus();
    QTRY_VERIFY(editor->hasFocus());
    QTRY_COMPARE(area->grab().toImage().pixelColor(2, area->height() - 2).name(),
        QColor(Theme::fieldFocusBg(c)).name());
}

void TestNumberedPlainTextEdit::rightAlignsNumbersEightPixelsIn()
{
    NumberedPlainTextEdit editor;
    editor.setFont(QFont(QStringLiteral("Sans"), 12));
    editor.resize(300, 200);
    editor.setPlainText(lines(3));
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));

    QWidget *area = gutter(editor);
    const QImage image = area->grab().toImage();
    // Taken below the three numbered lines, where no digit is painted, so it holds the plain
    // gutter colour.
    const QColor background = image.pixelColor(1, image.height() - 2);
    // Stays -1 if no pixel differs from the background, which the check after the scan turns into
    // a failure.
    int rightmostInk = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < editor.fontMetrics().height() * 3; ++y) {
            if (image.pixelColor(x, y) != background)
                rightmostInk = x;
        }
    }
    QVERIFY(rightmostInk >= 0);
    // Half of the 16 pixels of padding lies right of the digits. With digits 8 pixels wide the
    // gutter is 24 wide and the limit is 16, so the last ink must fall on column 13, 14 or 15; the
    // slack allows for the blank edge within a glyph.
    const int limit = editor.lineNumberAreaWidth() - 8;
    QVERIFY2(rightmostInk < limit && rightmostInk >= limit - 3,
        qPrintable(
            QStringLiteral("ink ends at %1, gutter text edge %2").arg(rightmostInk).arg(limit)));
}

void TestNumberedPlainTextEdit::everyShownLineBreakStartsANumberedLine_data()
{
    // The row either presses a key with modifiers or pastes a text, between a typed "a" and a
    // typed "b".
    QTest::addColumn<int>("key"); // 0: paste `pasted` instead
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<int>("blocks");
    QTest::addColumn<QString>("text");

    const QChar separator = QChar::LineSeparator;
    QTest::newRow("return") << int(Qt::Key_Return) << 0 << QString() << 2 << "a\nb";
    // In a plain QPlainTextEdit this key inserts a line separator, which breaks the line on screen
    // without starting a new block; here it must give two blocks.
    QTest::newRow("shift+return") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << QString() << 2
                                  << "a\nb";
    QTest::newRow("shift+enter on the keypad")
        << int(Qt::Key_Enter) << int(Qt::ShiftModifier | Qt::KeypadModifier) << QString() << 2
        << "a\nb";
    // The text becomes "a1", "2" and "b": two separators make three blocks, and the last one
    // starts empty before "b" is typed into it.
    QTest::newRow("pasted separators")
        << 0 << 0 << QString(QStringLiteral("1") + separator + QStringLiteral("2") + separator) << 3
        << "a1\n2\nb";
    QTest::newRow("pasted paragraphs") << 0 << 0 << QStringLiteral("1\n2") << 2 << "a1\n2b";
    QTest::newRow("pasted without breaks") << 0 << 0 << QStringLiteral("12") << 1 << "a12b";
}

void TestNumberedPlainTextEdit::everyShownLineBreakStartsANumberedLine()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, pasted);
    QFETCH(int, blocks);
    QFETCH(QString, text);

    NumberedPlainTextEdit editor;
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // Typed before and after the break, the two letters show that the text is split at the cursor
    // and that the cursor ends up behind what was inserted.
    QTest::keyClick(&editor, Qt::Key_A);
    if (key) {
        QTest::keyClick(&editor, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    } else {
        QApplication::clipboard()->setText(pasted);
        editor.paste();
    }
    QTest::keyClick(&editor, Qt::Key_B);

    // The gutter numbers blocks: each line the user sees is one of them.
    QCOMPARE(editor.blockCount(), blocks);
    // toPlainText() turns line separators into "\n" as well, so the text comparison alone could
    // not tell them from real blocks; the raw text can.
    QVERIFY(!editor.document()->toRawText().contains(QChar::LineSeparator));
    QCOMPARE(editor.toPlainText(), text);
}

QTEST_MAIN(TestNumberedPlainTextEdit)
#include "tst_numberedplaintextedit.moc"
