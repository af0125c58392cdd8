/*
 * Checks the conversion between packed ARGB colours and hue, chroma and lightness, in both
 * directions, and the search that finds a displayable colour for a wanted hue, chroma and tone.
 * Reference figures and fixed results pin exact values, a grid of requests checks the general
 * promises, and further tests cover the grey fallback and the rounding of single channels. Colours
 * travel as int, so opaque ones are negative; the tests cast between int and uint when they meet
 * hex constants.
 */
#include "theme/hct.h"

#include <QtTest>

#include <cmath>

class TestHct : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void matchesPublishedCam16_data();
    void matchesPublishedCam16();
    void solveHoldsToneHueAndChromaCeiling();
    void solveGivesKnownColours_data();
    void solveGivesKnownColours();
    void conversionEdgeCases();
    void solveFallsBackToGrey_data();
    void solveFallsBackToGrey();
    void findCamByJReportsOnlyDisplayableMatches_data();
    void findCamByJReportsOnlyDisplayableMatches();
    void ignoresAlphaOfArguments();
    void delinearizedMatchesTransferCurve();
};

void TestHct::matchesPublishedCam16_data()
{
    QTest::addColumn<uint>("argb");
    QTest::addColumn<double>("hue");
    QTest::addColumn<double>("chroma");
    QTest::addColumn<double>("j");

    // The figures are rounded to three decimals, which the tolerance of 0.01 allows for. White
    // keeps a chroma of 2.869 rather than 0, so its hue is a definite number too.
    QTest::newRow("red") << 0xFFFF0000u << 27.408 << 113.357 << 46.445;
    QTest::newRow("green") << 0xFF00FF00u << 142.139 << 108.410 << 79.331;
    QTest::newRow("blue") << 0xFF0000FFu << 282.788 << 87.230 << 25.465;
    QTest::newRow("white") << 0xFFFFFFFFu << 209.492 << 2.869 << 100.0;
}

void TestHct::matchesPublishedCam16()
{
    QFETCH(uint, argb);
    QFETCH(double, hue);
    QFETCH(double, chroma);
    QFETCH(double, j);

    const Hct::Cam cam = Hct::Cam::fromArgb(int(argb));
    QVERIFY2(std::fabs(cam.hue - hue) < 0.01, qPrintable(QString::number(cam.hue, 'f', 4)));
    QVERIFY2(
        std::fabs(cam.chroma - chroma) < 0.01, qPrintable(QString::number(cam.chroma, 'f', 4)));
    QVERIFY2(std::fabs(cam.j - j) < 0.01, qPrintable(QString::number(cam.j, 'f', 4)));

    // The way back lands on the same colour, from the published figures
    // as well as from the computed ones.
    QCOMPARE(uint(Hct::Cam::toArgb(j, chroma, hue)), argb);
    // The arguments run from lightness to hue, the reverse of solve(). Equality can be exact
    // because rounding to 8-bit channels swallows the error left in the third decimal.
    QCOMPARE(uint(Hct::Cam::toArgb(cam.j, cam.chroma, cam.hue)), argb);

    // Tone is L* taken from the colour itself, not the j of CAM16, and the two differ: red has a j
    // of 46.445 but a tone of about 53.2.
    const Hct::Color color = Hct::fromArgb(int(argb));
    QCOMPARE(color.hue, cam.hue);
    QCOMPARE(color.chroma, cam.chroma);
    QCOMPARE(color.tone, Hct::lstarFromArgb(int(argb)));
    QCOMPARE(uint(color.argb), argb);
}

void TestHct::solveHoldsToneHueAndChromaCeiling()
{
    // The loops make 12 * 11 * 9 = 1188 requests. Misses are gathered instead of stopping at the
    // first, so one run shows whether a fault is local or spread out.
    int failures = 0;
    QStringList report;
    for (int hue = 0; hue < 360; hue += 30) {
        for (int chroma = 0; chroma <= 100; chroma += 10) {
            for (int tone = 10; tone <= 90; tone += 10) {
                const int argb = Hct::solve(hue, chroma, tone);
                const Hct::Color got = Hct::fromArgb(argb);
                // remainder() measures the short way round the circle: 359 for a wanted 0 gives 1,
                // not 359.
                const double hueError = std::fabs(std::remainder(got.hue - hue, 360.0));
                // Chroma 0 asks for the grey of the tone; greys keep a CAM16 chroma of
                // up to 2.9 under these viewing conditions, so the ceiling is checked
                // through the grey itself.
                const bool chromaOk
                    = chroma == 0 ? argb == Hct::argbFromLstar(tone) : got.chroma <= chroma + 2.5;
                // Tone has to hold within 0.6 everywhere. Chroma is only a ceiling, since sRGB
                // cannot show every request and the result may be duller. Hue is judged only above
                // a chroma of 5, because near grey a single channel step can swing it widely.
                const bool ok = (uint(argb) >> 24) == 0xFF && std::fabs(got.tone - tone) <= 0.6
                    && chromaOk && (got.chroma <= 5 || hueError <= 4.0);
                // The right side runs only for a miss, so all misses are counted while just the
                // first ten are described.
                if (!ok && ++failures <= 10)
                    report << QStringLiteral("h%1 c%2 t%3 -> h%4 c%5 t%6")
                                  .arg(hue)
                                  .arg(chroma)
                                  .arg(tone)
                                  .arg(got.hue, 0, 'f', 2)
                                  .arg(got.chroma, 0, 'f', 2)
                                  .arg(got.tone, 0, 'f', 2);
            }
        }
    }
    QVERIFY2(failures == 0, qPrintable(report.join(QStringLiteral("; "))));
}

void TestHct::solveGivesKnownColours_data()
{
    QTest::addColumn<double>("hue");
    QTest::addColumn<double>("chroma");
    QTest::addColumn<double>("tone");
    QTest::addColumn<uint>("argb");

    // Results of the plain step-by-step computation, which the faster
    // search must reproduce bit for bit.
    QTest::newRow("red-in-gamut") << 27.0 << 60.0 << 50.0 << 0xffc85041u;
    QTest::newRow("green-capped") << 142.0 << 100.0 << 80.0 << 0xff1de50eu;
    QTest::newRow("blue-dark") << 282.0 << 90.0 << 25.0 << 0xff0000ceu;
    QTest::newRow("azure-capped") << 250.0 << 120.0 << 60.0 << 0xff0096efu;
    QTest::newRow("light-orange") << 60.0 << 80.0 << 90.0 << 0xffffdcbfu;
    QTest::newRow("near-white-cyan") << 200.0 << 40.0 << 97.0 << 0xffcfffffu;
    QTest::newRow("deep-purple") << 320.0 << 70.0 << 15.0 << 0xff41005du;
    QTest::newRow("error-red") << 22.5 << 84.0 << 37.0 << 0xffb00d1du;
    QTest::newRow("teal-accent") << 209.0 << 49.07 << 43.0 << 0xff00707du;
    QTest::newRow("almost-black") << 0.0 << 30.0 << 0.5 << 0xff090002u;
}

void TestHct::solveGivesKnownColours()
{
    QFETCH(double, hue);
    QFETCH(double, chroma);
    QFETCH(double, tone);
    QFETCH(uint, argb);
    QCOMPARE(uint(Hct::solve(hue, chroma, tone)), argb);
}

void TestHct::conversionEdgeCases()
{
    QCOMPARE(uint(Hct::argbFromLstar(100)), 0xFFFFFFFFu);
    QCOMPARE(uint(Hct::argbFromLstar(0)), 0xFF000000u);

    QCOMPARE(Hct::sanitizeDegrees(-30), 330.0);
    QCOMPARE(Hct::sanitizeDegrees(720), 0.0);

    // Linear values run from 0 to 100; those outside are clamped to the end channels.
    QCOMPARE(Hct::delinearized(-5), 0);
    QCOMPARE(Hct::delinearized(150), 255);
    // Channels 10 and 11 sit on either side of the point where sRGB changes from a straight line
    // to a power curve, at 0.04045 * 255, about 10.3.
    for (int channel : {0, 1, 10, 11, 128, 254, 255})
        QCOMPARE(Hct::delinearized(Hct::linearized(channel)), channel);

    // Both sides of the L* knee.
    QCOMPARE(Hct::lstarFromY(Hct::kLabE * 100), Hct::kLabKappa * Hct::kLabE);
    // By the CIE definition the knee lies at a Y of about 0.886, where L* is 8, so 0.5 goes
    // through the straight part and 42 through the cube root.
    QVERIFY(std::fabs(Hct::yFromLstar(Hct::lstarFromY(0.5)) - 0.5) < 1e-9);
    QVERIFY(std::fabs(Hct::yFromLstar(Hct::lstarFromY(42.0)) - 42.0) < 1e-9);

    // With no lightness the result is black whatever the chroma. The inverse CAM16 formula divides
    // by the root of j, so zero needs separate treatment.
    QCOMPARE(uint(Hct::Cam::toArgb(0, 80, 120)), 0xFF000000u);
    // Any hue is accepted, also outside [0, 360).
    QCOMPARE(Hct::Cam::toArgb(50, 40, -90), Hct::Cam::toArgb(50, 40, 270));
    QCOMPARE(Hct::solve(-90, 40, 50), Hct::solve(270, 40, 50));
    QCOMPARE(Hct::solve(400, 40, 50), Hct::solve(40, 40, 50));

    // Each channel is masked to its low 8 bits, not clamped: 0x180 becomes 0x80, where clamping
    // would give 0xFF. Alpha is filled in as 0xFF.
    QCOMPARE(Hct::argbFromRgb(0x1FF, 0x180, 0x7F), int(0xFFFF807Fu));
    // The top bit makes this int negative, and the sign bits that a right shift drags in must not
    // reach the channel.
    QCOMPARE(Hct::redOf(int(0x80123456u)), 0x12);
    QCOMPARE(Hct::greenOf(int(0x80123456u)), 0x34);
    QCOMPARE(Hct::blueOf(int(0x80123456u)), 0x56);
    QCOMPARE(Hct::sgn(-0.1), -1.0);
    QCOMPARE(Hct::sgn(0.0), 0.0);
    QCOMPARE(Hct::sgn(3.0), 1.0);
}

void TestHct::solveFallsBackToGrey_data()
{
    QTest::addColumn<double>("hue");
    QTest::addColumn<double>("chroma");
    QTest::addColumn<double>("tone");
    QTest::addColumn<bool>("grey");

    // A chroma below 1, or a tone that rounds to 0 or 100, skips the search. A tone of 0.5 rounds
    // up to 1 and is still searched, while 0.4 is not.
    QTest::newRow("chroma-below-one") << 140.0 << 0.99 << 50.0 << true;
    QTest::newRow("tone-rounds-to-100") << 27.0 << 60.0 << 99.6 << true;
    // Unlike red, a yellow-green can be found at this tone, so only the rounding sends it grey.
    QTest::newRow("tone-rounds-to-100-reachable-hue") << 120.0 << 30.0 << 99.6 << true;
    QTest::newRow("tone-rounds-to-0") << 27.0 << 60.0 << 0.4 << true;
    QTest::newRow("tone-half-is-searched") << 27.0 << 60.0 << 0.5 << false;
    QTest::newRow("vivid-mid-tone") << 27.0 << 60.0 << 50.0 << false;
}

void TestHct::solveFallsBackToGrey()
{
    QFETCH(double, hue);
    QFETCH(double, chroma);
    QFETCH(double, tone);
    QFETCH(bool, grey);

    const int argb = Hct::solve(hue, chroma, tone);
    if (grey) {
        // The expected grey is made from the tone as given, so 99.6 yields the grey of 99.6 rather
        // than the white of 100.
        QCOMPARE(argb, Hct::argbFromLstar(tone));
    } else {
        // A searched result carries the requested red, not the grey of the tone.
        QVERIFY(argb != Hct::argbFromLstar(tone));
        QVERIFY(Hct::redOf(argb) > Hct::greenOf(argb));
    }
}

void TestHct::findCamByJReportsOnlyDisplayableMatches_data()
{
    QTest::addColumn<double>("hue");
    QTest::addColumn<double>("chroma");
    QTest::addColumn<double>("tone");
    QTest::addColumn<bool>("found");

    QTest::newRow("in-gamut") << 27.0 << 60.0 << 50.0 << true;
    // A request beyond the gamut still counts as found when clipping its channels leaves a colour
    // close enough to it.
    QTest::newRow("clipped-but-close") << 27.0 << 150.0 << 50.0 << true;
    QTest::newRow("green-near-edge") << 142.0 << 100.0 << 80.0 << true;
    QTest::newRow("blue-too-light") << 282.0 << 120.0 << 90.0 << false;
    QTest::newRow("cyan-near-white") << 200.0 << 40.0 << 97.0 << false;
}

void TestHct::findCamByJReportsOnlyDisplayableMatches()
{
    QFETCH(double, hue);
    QFETCH(double, chroma);
    QFETCH(double, tone);
    QFETCH(bool, found);

    // Recognisable values show whether a failed search wrote to its output.
    const Hct::Cam untouched {1, 2, 3, 4, 5};
    Hct::Cam cam = untouched;
    QCOMPARE(Hct::detail::findCamByJ(hue, chroma, tone, &cam), found);
    if (!found) {
        QCOMPARE(cam.j, untouched.j);
        QCOMPARE(cam.s, untouched.s);
        return;
    }
    // The match is the appearance of a real sRGB colour near the tone, not
    // the requested appearance.
    const int argb = Hct::Cam::toArgb(cam.j, cam.chroma, cam.hue);
    const Hct::Cam again = Hct::Cam::fromArgb(argb);
    QCOMPARE(again.j, cam.j);
    QCOMPARE(again.chroma, cam.chroma);
    QCOMPARE(again.s, cam.s);
    QVERIFY(std::fabs(Hct::lstarFromArgb(argb) - tone) < Hct::detail::kDlMax);
    QVERIFY(std::fabs(std::remainder(cam.hue - hue, 360.0)) < 2.0);
}

void TestHct::ignoresAlphaOfArguments()
{
    const int opaque = int(0xFF3366CCu);
    // The same channels with an alpha of 0. The conversions must look at the colour bits alone.
    const int translucent = int(0x003366CCu);
    const Hct::Cam a = Hct::Cam::fromArgb(opaque);
    const Hct::Cam b = Hct::Cam::fromArgb(translucent);
    QCOMPARE(a.hue, b.hue);
    QCOMPARE(a.chroma, b.chroma);
    QCOMPARE(a.j, b.j);
    QCOMPARE(Hct::lstarFromArgb(opaque), Hct::lstarFromArgb(translucent));
    QCOMPARE(uint(Hct::solve(200, 30, 60)) >> 24, 0xFFu);
}

void TestHct::delinearizedMatchesTransferCurve()
{
    // The sRGB curve written out plainly; the channel lookup must agree with
    // it everywhere, also right at the edges between two channels.
    const auto curve = [](double rgbLin) {
        const double x = rgbLin / 100.0;
        const double v = x <= 0.0031308 ? 12.92 * x : 1.055 * std::pow(x, 1.0 / 2.4) - 0.055;
        // Rounding to the nearest channel puts the step from one channel to the next at channel +
        // 0.5, which the edge loop below relies on.
        return std::clamp(int(std::round(v * 255.0)), 0, 255);
    };
    int mismatches = 0;
    // Covers -0.1 to 110 in steps of 0.0001, so values past both ends are tested as well. Misses
    // are summed and compared once, which spares over a million separate checks.
    for (int i = -1000; i <= 1100000; ++i) {
        const double rgbLin = i / 10000.0;
        mismatches += Hct::delinearized(rgbLin) != curve(rgbLin);
    }
    for (int channel = 0; channel < 255; ++channel) {
        // Where the curve reaches channel + 0.5.
        const double v = (channel + 0.5) / 255.0;
        // The inverse of the curve gives the linear value at which the channel steps up. For
        // channel 9, v is 9.5 / 255, about 0.0373, on the straight part; for channel 10 it is
        // about 0.0412, on the power curve.
        const double edge = (v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4)) * 100;
        double x = edge;
        // Goes 8 neighbouring doubles down, then tests 16 on the way up, from 8 below the edge to
        // 7 above it. A lookup bound that is off by the last bits would show here.
        for (int step = 0; step < 8; ++step)
            x = std::nextafter(x, 0.0);
        for (int step = 0; step < 16; ++step, x = std::nextafter(x, 200.0))
            mismatches += Hct::delinearized(x) != curve(x);
    }
    QCOMPARE(mismatches, 0);
    // NaN cannot be compared through curve(), because turning it into an int is undefined, so its
    // result is pinned separately.
    QCOMPARE(Hct::delinearized(std::nan("")), 0);
}

QTEST_GUILESS_MAIN(TestHct)
#include "tst_hct.moc"
