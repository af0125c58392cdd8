/*
 * Checks where a tour step puts its card in relation to the highlighted hole, which points of the
 * overlay let clicks through, and how the card sits beside a separate dialog. The cases build a
 * host of one body size with an overlay covering it, show the host and then drive the overlay
 * through showStep, setPassThrough, showCompanion and dismiss. Placement is read from the card's
 * own window position and click-through from the overlay's mask, since a point outside a widget's
 * mask gets no mouse events and leaves them to what lies below.
 */
#include "i18n/localization.h"
#include "views/touroverlay.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {

// The body of the main window on the home page.
constexpr QSize kBody(553, 552);
// Taken from the class so that the expected positions follow a change of the margin; the card
// width of 280 is a literal and does not.
constexpr int kMargin = TourOverlay::CardMargin;

} // namespace

class TestTourOverlay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("Ulvana"));
        QCoreApplication::setOrganizationName(QStringLiteral("Ulvana"));
    }

    void placesTheCardBesideTheHole_data()
    {
        QTest::addColumn<QRect>("hole");
        QTest::addColumn<QString>("where");
        // A null hole means that nothing is highlighted.
        QTest::newRow("no hole") << QRect() << "centred";
        // The centre of the hole, about x = 80, lies left of the body's middle at 276, so the card
        // goes to the opposite edge.
        QTest::newRow("narrow, left half") << QRect(20, 20, 120, 32) << "right edge";
        QTest::newRow("narrow, right half") << QRect(480, 20, 40, 32) << "left edge";
        // A hole 500 px wide leaves 53 of the 553 px free, too little for a 280 px card on either
        // side, so the card has to go below or above.
        QTest::newRow("wide, near the top") << QRect(20, 20, 500, 40) << "below";
        // With the padding the hole ends at y = 532, which leaves 19 rows of the 552 under it and
        // forces the card above.
        QTest::newRow("wide, near the bottom") << QRect(20, 470, 500, 60) << "above";
    }

    void placesTheCardBesideTheHole()
    {
        QFETCH(QRect, hole);
        QFETCH(QString, where);
        QWidget host;
        host.resize(kBody);
        TourOverlay overlay(&host);
        overlay.setGeometry(QRect(QPoint(0, 0), kBody));
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        overlay.showStep(
            hole, QStringLiteral("Title"), QStringLiteral("Text"), 2, 10, QStringLiteral("Next"));

        QWidget *card = overlay.cardWindow();
        QVERIFY(card->isVisible());
        QCOMPARE(card->width(), 280);
        // The card is a window of its own, so pos() is in screen coordinates and is mapped back
        // before it is compared with the hole.
        const QPoint at = overlay.mapFromGlobal(card->pos());
        // The cut-out is 3 px larger than the hole on all sides: QRect(20, 20, 120, 32) becomes
        // QRect(17, 17, 126, 38), and the card lines up with 17, not 20.
        const QRect padded = hole.adjusted(-3, -3, 3, 3);
        // QRect::bottom() is the last row inside the rectangle, hence the + 1 in the "below" case:
        // a hole from y = 20 with height 40 is padded to end at 62, and the margin is counted from
        // 63.
        if (where == QLatin1String("centred"))
            QCOMPARE(at,
                QPoint((kBody.width() - card->width()) / 2, (kBody.height() - card->height()) / 2));
        else if (where == QLatin1String("right edge"))
            QCOMPARE(at, QPoint(kBody.width() - card->width() - kMargin, padded.top()));
        else if (where == QLatin1String("left edge"))
            QCOMPARE(at, QPoint(kMargin, padded.top()));
        else if (where == QLatin1String("below"))
            QCOMPARE(at, QPoint(padded.left(), padded.bottom() + 1 + kMargin));
        else
            QCOMPARE(at, QPoint(padded.left(), padded.top() - kMargin - card->height()));
    }

    void cardFollowsTheWindow()
    {
        QWidget host;
        host.resize(kBody);
        TourOverlay overlay(&host);
        overlay.setGeometry(QRect(QPoint(0, 0), kBody));
        host.move(50, 40);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        overlay.showStep(QRect(20, 20, 40, 32), QStringLiteral("Title"), QStringLiteral("Text"), 2,
            10, QStringLiteral("Next"));
        const QPoint before = overlay.mapFromGlobal(overlay.cardWindow()->pos());
        host.move(150, 90);
        // Both positions are relative to the overlay, so they match only once the card has made
        // the same move of 100, 50 as the host. Window moves are reported through the event loop,
        // so the comparison is retried.
        QTRY_COMPARE(overlay.mapFromGlobal(overlay.cardWindow()->pos()), before);
    }

    void holeLetsClicksThrough()
    {
        QWidget host;
        host.resize(kBody);
        TourOverlay overlay(&host);
        overlay.setGeometry(QRect(QPoint(0, 0), kBody));
        host.show();
        const QRect hole(100, 100, 80, 40);
        overlay.showStep(hole, QStringLiteral("Title"), QStringLiteral("Text"), 5, 10, QString());
        QVERIFY(!overlay.mask().contains(hole.center()));
        // Two pixels left of the hole, yet inside its 3 px padding, so it is cut out as well.
        QVERIFY(!overlay.mask().contains(QPoint(98, 120)));
        QVERIFY(overlay.mask().contains(QPoint(300, 300)));
        // An empty button text leaves the step without a Next button. isHidden() asks for the
        // button's own state, where !isVisible() would also hold under a hidden parent.
        QVERIFY(overlay.nextButton()->isHidden());
        QCOMPARE(
            overlay.stepLabel()->text(), Tr::t(QStringLiteral("tour.step_counter")).arg(5).arg(10));

        overlay.showStep(QRect(), QStringLiteral("Title"), QStringLiteral("Text"), 1, 10,
            QStringLiteral("Begin"));
        // This point lay in the previous hole. QWidget::mask() is empty for a widget with no mask
        // set, so a step without a hole still has to set the full area for this to hold.
        QVERIFY(overlay.mask().contains(QPoint(120, 120)));
        QVERIFY(overlay.nextButton()->isVisible());
    }

    void passThroughAreaTakesClicksUntilTheNextStep()
    {
        QWidget host;
        host.resize(kBody);
        TourOverlay overlay(&host);
        overlay.setGeometry(QRect(QPoint(0, 0), kBody));
        host.show();
        const QRect hole(400, 200, 80, 36);
        const QRect field(60, 260, 420, 90);
        overlay.showStep(hole, QStringLiteral("Title"), QStringLiteral("Text"), 7, 10, QString());
        overlay.setPassThrough(field);
        QVERIFY(!overlay.mask().contains(field.center()));
        QVERIFY(!overlay.mask().contains(field.topLeft()));
        QVERIFY(!overlay.mask().contains(hole.center()));
        // Unlike the hole, the pass-through area gets no padding: two pixels to its left the
        // overlay still takes the click.
        QVERIFY(overlay.mask().contains(QPoint(field.left() - 2, field.top())));

        // The hole stays the same, so a change in the mask at the field can only come from
        // showStep dropping the pass-through area.
        overlay.showStep(hole, QStringLiteral("Title"), QStringLiteral("Text"), 8, 10, QString());
        QVERIFY(overlay.passThrough().isNull());
        QVERIFY(overlay.mask().contains(field.center()));
    }

    void companionCardSitsBesideTheDialog_data()
    {
        QTest::addColumn<int>("dialogLeft");
        QTest::addColumn<bool>("onTheRight");
        QTest::newRow("room on the right") << 40 << true;
        // The -1 is a marker: the test replaces it with a position worked out from the screen,
        // which the data function does not look up.
        QTest::newRow("screen edge on the right") << -1 << false;
    }

    void companionCardSitsBesideTheDialog()
    {
        QFETCH(int, dialogLeft);
        QFETCH(bool, onTheRight);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        if (dialogLeft < 0)
            dialogLeft = area.right() - 320;
        // For the marker the dialog ends about 20 px before the right screen edge, too close for
        // the card, which must then go to the left.
        const QRect dialog(dialogLeft, 80, 300, 200);
        QWidget host;
        host.resize(kBody);
        TourOverlay overlay(&host);
        overlay.setGeometry(QRect(QPoint(0, 0), kBody));
        host.show();
        overlay.showStep(QRect(10, 10, 40, 30), QStringLiteral("Title"), QStringLiteral("Text"), 2,
            10, QStringLiteral("Next"));

        overlay.showCompanion(dialog, QStringLiteral("Name it"), QStringLiteral("Type a name"));
        QWidget *card = overlay.cardWindow();
        QVERIFY(overlay.isCompanion());
        // The overlay is hidden while its card stays on screen, so the card's visibility must not
        // depend on the overlay's.
        QVERIFY(overlay.isHidden());
        QVERIFY(card->isVisible());
        QVERIFY(overlay.nextButton()->isHidden());
        QCOMPARE(overlay.titleLabel()->text(), QStringLiteral("Name it"));
        // The dialog rectangle is in screen coordinates, so the card's position is compared
        // directly, without mapping through the overlay.
        QCOMPARE(card->pos().y(), dialog.top());
        QCOMPARE(card->pos().x(),
            onTheRight ? dialog.right() + 1 + kMargin : dialog.left() - kMargin - card->width());

        overlay.dismiss();
        QVERIFY(!card->isVisible());
    }
};

QTEST_MAIN(TestTourOverlay)
#include "tst_touroverlay.moc"
