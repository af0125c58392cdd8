/*
 * Checks how PreviewTooltip turns a stored value into its body text, where it places itself beside
 * an anchor rectangle and when it hides. The static body functions are called directly with a font
 * and a width of 276 pixels where the exact cut matters; the other tests go through showFor() and
 * read the label, position and visibility. The last test attaches the tooltip to a widget and
 * sends it a wheel event, which must hide the tooltip and still arrive.
 */
#include "views/previewtooltip.h"

#include "theme/theme.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest>

class TstPreviewTooltip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void buildsBodies_data();
    void buildsBodies();
    void cutsLongSnippetToFourLines();
    void elidesLongSingleLine();
    void showsNothingForBlankValue();
    void staysOnScreenNearTheTopEdge();
    void wheelHidesAndStillReachesTheWidget();
};

void TstPreviewTooltip::init()
{
    // Theme::forceTheme is global, so it is set before each test to give them all the same theme.
    Theme::forceTheme = 1;
}

void TstPreviewTooltip::buildsBodies_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("body");

    // Blank lines are dropped and the rest trimmed, which leaves a to f. Four of these six are
    // shown and the other two become "+2 more".
    QTest::newRow("bulk-six-lines") << "Bulk"
                                    << "a\nb\n\n c \nd\ne\nf"
                                    << "a\nb\nc\nd\n+2 more";
    QTest::newRow("bulk-four-lines") << "Bulk"
                                     << "a\nb\nc\nd"
                                     << "a\nb\nc\nd";
    // A URL shows its first line alone, with the count of the others after three spaces on the
    // same line.
    QTest::newRow("url-three-lines") << "URL"
                                     << "first\nsecond\nthird"
                                     << "first   +2 more";
    QTest::newRow("url-one-line") << "URL"
                                  << "  https://example.com  "
                                  << "https://example.com";
    QTest::newRow("snippet-short") << "Snippet"
                                   << "Hi\n\nthere"
                                   << "Hi\nthere";
    // The tags must come out as typed, which is why the label's format is checked to be plain text
    // for every row.
    QTest::newRow("markup-kept") << "URL"
                                 << "<b>x</b>"
                                 << "<b>x</b>";
}

void TstPreviewTooltip::buildsBodies()
{
    QFETCH(QString, type);
    QFETCH(QString, value);
    QFETCH(QString, body);

    PreviewTooltip tip;
    tip.showFor(QStringLiteral("Name"), type, value, QRect(200, 300, 40, 40));
    QVERIFY(tip.isVisible());
    QCOMPARE(tip.valueLabel()->text(), body);
    QCOMPARE(tip.valueLabel()->textFormat(), Qt::PlainText);
    QCOMPARE(tip.valueLabel()->wordWrap(), type == QLatin1String("Snippet"));
}

void TstPreviewTooltip::cutsLongSnippetToFourLines()
{
    QStringList lines;
    for (int i = 1; i <= 10; ++i)
        lines.append(QStringLiteral("line %1").arg(i));
    const QString joined = lines.join(QLatin1Char('\n'));
    const QFontMetrics fm(QFont(QStringLiteral("Sans"), 10));

    const QString body = PreviewTooltip::snippetBody(joined, fm, 276);
    QVERIFY(body.endsWith(QStringLiteral("...")));
    // Removes the three dots. What is left must be a true beginning of the input, which holds here
    // because no line is blank or padded.
    const QString kept = body.chopped(3);
    QVERIFY(joined.startsWith(kept));
    QVERIFY(kept.contains(QStringLiteral("line 3")));
    QVERIFY(!kept.contains(QStringLiteral("line 6")));
    // The rectangle is far taller than needed, so only its width of 276 makes the text wrap and
    // the height is that of the wrapped lines.
    const int height = fm.boundingRect(QRect(0, 0, 276, 100000), Qt::TextWordWrap, body).height();
    QVERIFY(height <= 4 * fm.lineSpacing());
}

void TstPreviewTooltip::elidesLongSingleLine()
{
    const QFontMetrics fm(QFont(QStringLiteral("Sans"), 10));
    const QString url = QStringLiteral("https://example.com/") + QString(200, QLatin1Char('a'));
    const QString body = PreviewTooltip::singleLineBody(url, fm, 276);
    // A single line ends in the one-character ellipsis, unlike a snippet with its three dots.
    QVERIFY(body.endsWith(QChar(0x2026)));
    QVERIFY(fm.horizontalAdvance(body) <= 276);

    const QString withMore
        = PreviewTooltip::singleLineBody(url + QStringLiteral("\nnext"), fm, 276);
    // The suffix must survive whole and count towards the 276 pixels, so the URL itself is cut
    // shorter to make room.
    QVERIFY(withMore.endsWith(QStringLiteral("   +1 more")));
    QVERIFY(fm.horizontalAdvance(withMore) <= 276);
}

void TstPreviewTooltip::showsNothingForBlankValue()
{
    const QFontMetrics fm(QFont(QStringLiteral("Sans"), 10));
    // Covers both a null string and one made only of whitespace; each has to give an empty body,
    // and showFor() must then leave the tooltip hidden.
    for (const QString &blank : {QString(), QStringLiteral("  \n \t\n")}) {
        QCOMPARE(PreviewTooltip::singleLineBody(blank, fm, 276), QString());
        QCOMPARE(PreviewTooltip::bulkBody(blank, fm, 276), QString());
        QCOMPARE(PreviewTooltip::snippetBody(blank, fm, 276), QString());
    }
    PreviewTooltip tip;
    tip.showFor(QStringLiteral("Name"), QStringLiteral("Snippet"), QStringLiteral(" \n "),
        QRect(200, 300, 40, 40));
    QVERIFY(!tip.isVisible());
}

void TstPreviewTooltip::staysOnScreenNearTheTopEdge()
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    PreviewTooltip tip;
    const QRect anchor(area.left() + 100, area.top() + 4, 40, 40);
    tip.showFor(QStringLiteral("Name"), QStringLiteral("URL"), QStringLiteral("https://x"), anchor);
    QVERIFY(tip.isVisible());
    // Four pixels above the anchor are too few for the tooltip, so it goes to the right, with its
    // top held at the screen's edge. QRect::right() is the last pixel inside: for a left of 100 it
    // is 139, and the tooltip starts at 147.
    QCOMPARE(tip.pos(), QPoint(anchor.right() + 8, area.top()));

    const QRect low(area.left() + 100, area.top() + 400, 40, 40);
    tip.showFor(QStringLiteral("Name"), QStringLiteral("URL"), QStringLiteral("https://x"), low);
    // With room above, it sits over the anchor with a gap of 8. The extra 1 is there because
    // QRect::bottom() is the last row inside the rectangle.
    QCOMPARE(tip.geometry().bottom() + 1 + 8, low.top());
    QVERIFY(tip.width() <= PreviewTooltip::MaxWidth);
}

void TstPreviewTooltip::wheelHidesAndStillReachesTheWidget()
{
    class WheelCounter : public QWidget
    {
    public:
        int wheels = 0;

    protected:
        void wheelEvent(QWheelEvent *event) override
        {
            ++wheels;
            event->accept();
        }
    };
    WheelCounter grid;
    PreviewTooltip tip;
    QTimer delay;
    delay.setSingleShot(true);
    delay.setInterval(PreviewTooltip::DelayMs);
    tip.setDelayTimer(&delay);
    tip.attachTo(&grid);
    // A null widget must leave the earlier attachment in place, or the wheel event below would no
    // longer hide the tooltip.
    tip.attachTo(nullptr);
    tip.showFor(QStringLiteral("Name"), QStringLiteral("URL"), QStringLiteral("https://x"),
        QRect(200, 300, 40, 40));
    delay.start();
    QVERIFY(tip.isVisible());

    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&grid, &wheel);
    QVERIFY(!tip.isVisible());
    // sendEvent() returns without running the event loop, so the timer can't have timed out; it is
    // inactive only because the wheel stopped it.
    QVERIFY(!delay.isActive());
    QCOMPARE(grid.wheels, 1);
}

QTEST_MAIN(TstPreviewTooltip)
#include "tst_previewtooltip.moc"
