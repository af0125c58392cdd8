/*
 * Pins down the colours that Theme derives from a seed colour and a light or dark mode, along with
 * the caching around them. The tests write to Theme's static mode and seed, call its palette
 * functions, and compare the results as flat lists of 25 strings, so a token is identified by its
 * index. A fake colour scheme source and a fake clock stand in for the desktop, and a computation
 * counter shows whether a call was answered from the cache. Because that state is shared, it is
 * set up again before a test runs and the fakes are detached afterwards.
 */
#include "fakecolorschemesource.h"
#include "theme/theme.h"

#include <QtTest>

namespace {

// The order here is a contract: the tests address tokens by index. 0 to 14 are the primary and
// surface group, 15 to 18 the error group, 19 and 20 the warning pair, 21 to 24 the per-colour
// tones. A token inserted in the middle shifts the later ranges and the known token lists.
QStringList fields(const ColorTokens &t)
{
    return {t.primary, t.onPrimary, t.primaryContainer, t.onPrimaryContainer, t.surface,
        t.surfaceContainer, t.surfaceContainerLowest, t.surfaceContainerLow, t.surfaceContainerHigh,
        t.surfaceContainerHighest, t.onSurface, t.surfaceVariant, t.onSurfaceVariant, t.outline,
        t.outlineVariant, t.errorColor, t.onError, t.errorContainer, t.onErrorContainer, t.warning,
        t.onWarning, t.container, t.key, t.onContainer, t.onKey};
}

// An unparsable string gives an invalid QColor whose channels are equal, so validity is checked
// first; otherwise an empty token would pass as grey.
bool isGrey(const QString &text)
{
    const QColor c(text);
    return c.isValid() && c.red() == c.green() && c.green() == c.blue();
}

// Lower case only and without alpha, which is the form QColor::name() returns.
const QRegularExpression kColorText(QStringLiteral("^#[0-9a-f]{6}$"));

} // namespace

class TestThemePalette : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void tokenTakesSeedHueAndCappedChroma_data();
    void tokenTakesSeedHueAndCappedChroma();
    void defaultSeedGivesKnownTokens_data();
    void defaultSeedGivesKnownTokens();
    void colorsFillsTwentyOneTokensAndTonesForAll();
    void tonesForRederivesOnlySixTokens();
    void colorsIsCachedUntilModeOrSeedChanges();
    void colorsFollowsTheDesktopOnceItsAnswerIsStale();
    void tonesForKeepsAlternatingBasesCached();
    void greySeedGivesNeutralTokens_data();
    void greySeedGivesNeutralTokens();
    void unparsableSeedGivesPaletteOfBlack();

private:
    // Theme gets a pointer to this source and a lambda that reads this clock, so both must stay
    // alive as long as they are installed.
    FakeColorSchemeSource m_source;
    FakeClock m_clock;
};

// Qt Test calls this before a test function and again before each of its data rows, so a mode or
// seed left by one row cannot leak into the next.
void TestThemePalette::init()
{
    m_source = FakeColorSchemeSource();
    m_clock = FakeClock();
    Theme::setColorSchemeSource(&m_source);
    Theme::setClock([this] { return m_clock.now; });
    Theme::forceTheme = 1;
    Theme::seedColorHex = QStringLiteral("#0284c7");
}

// Drops Theme's pointer and the captured this, since both refer to the test object.
void TestThemePalette::cleanup()
{
    Theme::setColorSchemeSource(nullptr);
    Theme::setClock({});
}

// The expected chroma is the smallest of the seed's own, the spec's for the variant, and the cap.
// A seed chroma of 90 becomes 30 in light, 12 stays 12, and a cap of 8 gives 8. A cap of 1e9 means
// no cap in effect.
void TestThemePalette::tokenTakesSeedHueAndCappedChroma_data()
{
    QTest::addColumn<double>("seedHue");
    QTest::addColumn<double>("seedChroma");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<double>("hueShift");
    QTest::addColumn<double>("chromaCap");
    QTest::addColumn<double>("hue");
    QTest::addColumn<double>("chroma");
    QTest::addColumn<double>("tone");

    // Tones used throughout: light tone 40 / chroma 30, dark tone 70 / chroma 20.
    QTest::newRow("vivid-seed-capped")
        << 250.0 << 90.0 << false << 0.0 << 1e9 << 250.0 << 30.0 << 40.0;
    QTest::newRow("muted-seed-keeps-own")
        << 250.0 << 12.0 << false << 0.0 << 1e9 << 250.0 << 12.0 << 40.0;
    QTest::newRow("dark-variant") << 250.0 << 90.0 << true << 0.0 << 1e9 << 250.0 << 20.0 << 70.0;
    QTest::newRow("cap-binds") << 250.0 << 90.0 << false << 0.0 << 8.0 << 250.0 << 8.0 << 40.0;
    // Hue is an angle: 350 + 20 = 370 must come back as 10, and below, 10 - 20 = -10 as 350.
    QTest::newRow("shift-wraps-up")
        << 350.0 << 90.0 << false << 20.0 << 1e9 << 10.0 << 30.0 << 40.0;
    QTest::newRow("shift-wraps-down")
        << 10.0 << 90.0 << false << -20.0 << 1e9 << 350.0 << 30.0 << 40.0;
}

void TestThemePalette::tokenTakesSeedHueAndCappedChroma()
{
    QFETCH(double, seedHue);
    QFETCH(double, seedChroma);
    QFETCH(bool, dark);
    QFETCH(double, hueShift);
    QFETCH(double, chromaCap);
    QFETCH(double, hue);
    QFETCH(double, chroma);
    QFETCH(double, tone);

    // The seed's own tone and colour play no part.
    const Hct::Color seed {seedHue, seedChroma, 5.0, 0};
    const Theme::ToneSpec spec {40, 30, 70, 20};
    const QString token = Theme::fromSpec(seed, spec, dark, hueShift, chromaCap);
    QVERIFY(kColorText.match(token).hasMatch());
    // The expected colour is solved directly from the row's hue, chroma and tone, so only the way
    // fromSpec() picks those three is under test, not the solver.
    QCOMPARE(token, QColor::fromRgb(QRgb(Hct::solve(hue, chroma, tone))).name());
}

void TestThemePalette::defaultSeedGivesKnownTokens_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("tokens");

    // Every token of the default seed, in declaration order.
    QTest::newRow("light") << 1
                           << QStringLiteral("#006ba4 #ffffff #deeeff #052236 #f8f9fd "
                                             "#f0f2f8 #fafbff #f0f4fb #e3ecf7 #c6e2fe "
                                             "#151a1d #d0dbe0 #3d515b #9fb9d2 #bbc8d7 "
                                             "#b00d1d #ffffff #ffe7e3 #371614 #d97706 "
                                             "#ffffff #f0f2f8 #0a6ba1 #095480 #ffffff");
    QTest::newRow("dark") << 2
                          << QStringLiteral("#9bccf8 #0b1f2e #0b537e #ffffff #131517 "
                                            "#1b1f23 #2a3641 #1c2630 #141a20 #25303a "
                                            "#f1f2f3 #364248 #98a9b2 #31485d #384958 "
                                            "#ffb3ab #311614 #803a36 #ffffff #f59e0b "
                                            "#451a03 #24292f #9bccf8 #d7ebff #0b1f2e");
}

void TestThemePalette::defaultSeedGivesKnownTokens()
{
    QFETCH(int, mode);
    QFETCH(QString, tokens);
    Theme::forceTheme = mode;

    // Splitting on single spaces works because every literal piece of the table except a row's
    // last ends in one; dropping it would fuse two tokens and shift the rest.
    const QStringList expected = tokens.split(QLatin1Char(' '));
    const QStringList got = fields(getItemTheme());
    for (int i = 0; i < 25; ++i)
        QVERIFY2(got[i] == expected[i],
            qPrintable(QStringLiteral("%1: %2, expected %3").arg(i).arg(got[i], expected[i])));
}

void TestThemePalette::colorsFillsTwentyOneTokensAndTonesForAll()
{
    for (int mode : {1, 2}) {
        Theme::forceTheme = mode;
        const QStringList palette = fields(Theme::colors());
        for (int i = 0; i < 21; ++i)
            QVERIFY2(kColorText.match(palette[i]).hasMatch(), qPrintable(palette[i]));
        // colors() leaves the four per-colour tones empty; only a call that knows the base colour,
        // such as getItemTheme() below, fills them.
        for (int i = 21; i < 25; ++i)
            QVERIFY(palette[i].isEmpty());

        const QStringList item = fields(getItemTheme());
        for (const QString &token : item)
            QVERIFY2(kColorText.match(token).hasMatch(), qPrintable(token));

        const ColorTokens c = Theme::colors();
        QCOMPARE(c.warning, mode == 1 ? QStringLiteral("#d97706") : QStringLiteral("#f59e0b"));
        QCOMPARE(c.onWarning, mode == 1 ? QStringLiteral("#ffffff") : QStringLiteral("#451a03"));
    }
}

void TestThemePalette::tonesForRederivesOnlySixTokens()
{
    const QStringList palette = fields(Theme::colors());
    const QStringList ofSeed = fields(Theme::tonesFor(QColor(Theme::seedColorHex)));
    // The seed's own tones only add the four per-colour tokens.
    QCOMPARE(ofSeed.mid(0, 21), palette.mid(0, 21));
    QCOMPARE(fields(getItemTheme()), ofSeed);

    const QStringList ofRed = fields(Theme::tonesFor(QColor(0xef, 0x44, 0x44)));
    // Indexes into fields(): the primary container and its text colour, then the four per-colour
    // tones. The other 19 tokens must stay those of the seed even when the base is red.
    const QSet<int> rederived {2, 3, 21, 22, 23, 24};
    for (int i = 0; i < 25; ++i) {
        // Index 24, onKey, is exempt from having to differ, because two bases may share the same
        // text colour on their key.
        if (rederived.contains(i))
            QVERIFY2(ofRed[i] != ofSeed[i] || i == 24, qPrintable(QString::number(i)));
        else
            QCOMPARE(ofRed[i], palette[i]);
    }
    // The key of a red base is red.
    const QColor key(ofRed[22]);
    QVERIFY(key.red() > key.green() && key.red() > key.blue());
}

void TestThemePalette::colorsIsCachedUntilModeOrSeedChanges()
{
    const QStringList first = fields(Theme::colors());
    // The counter is only compared with a value read earlier in the same test, since it is static
    // and other tests may already have raised it.
    int computed = Theme::paletteComputations();
    QCOMPARE(fields(Theme::colors()), first);
    QCOMPARE(Theme::paletteComputations(), computed);

    Theme::forceTheme = 2;
    const ColorTokens dark = Theme::colors();
    QCOMPARE(Theme::paletteComputations(), ++computed);
    QCOMPARE(dark.warning, QStringLiteral("#f59e0b"));
    QCOMPARE(dark.onWarning, QStringLiteral("#451a03"));
    QVERIFY(fields(dark) != first);

    Theme::seedColorHex = QStringLiteral("#22c55e");
    const QStringList green = fields(Theme::colors());
    QCOMPARE(Theme::paletteComputations(), ++computed);
    QVERIFY(green != fields(dark));

    // Letter case makes another key but the same colours.
    Theme::forceTheme = 1;
    Theme::seedColorHex = QStringLiteral("#0284C7");
    QCOMPARE(fields(Theme::colors()), first);
    QCOMPARE(Theme::paletteComputations(), ++computed);
}

void TestThemePalette::colorsFollowsTheDesktopOnceItsAnswerIsStale()
{
    Theme::forceTheme = 0;
    m_source.answer = ColorSchemeSource::Scheme::Light;
    const QString light = Theme::colors().surface;

    m_source.answer = ColorSchemeSource::Scheme::Dark;
    // At 2000 the first answer still holds although the source already says dark; one tick later,
    // at 2001, the source is asked again. This pins the exact edge of the lifetime.
    m_clock.now = 2000;
    QCOMPARE(Theme::colors().surface, light);
    m_clock.now = 2001;
    const QString dark = Theme::colors().surface;
    QVERIFY(dark != light);
    Theme::forceTheme = 2;
    QCOMPARE(Theme::colors().surface, dark);
}

void TestThemePalette::tonesForKeepsAlternatingBasesCached()
{
    const QColor page(Theme::seedColorHex);
    const QColor item(0x8b, 0x5c, 0xf6);
    const QStringList forPage = fields(Theme::tonesFor(page));
    const QStringList forItem = fields(Theme::tonesFor(item));
    const int computed = Theme::paletteComputations();
    // Alternating two bases is the hard case: a cache with room for one entry would recompute on
    // each of these calls, and the counter would move.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(fields(Theme::tonesFor(page)), forPage);
        QCOMPARE(fields(Theme::tonesFor(item)), forItem);
    }
    QCOMPARE(Theme::paletteComputations(), computed);

    // A mode change is a new key for every base.
    Theme::forceTheme = 2;
    QVERIFY(fields(Theme::tonesFor(item)) != forItem);
    QVERIFY(Theme::paletteComputations() > computed);
}

void TestThemePalette::greySeedGivesNeutralTokens_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("seed");
    QTest::newRow("light") << 1 << "#808080";
    QTest::newRow("dark") << 2 << "#808080";
    QTest::newRow("light-near-white") << 1 << "#f0f0f0";
}

void TestThemePalette::greySeedGivesNeutralTokens()
{
    QFETCH(int, mode);
    QFETCH(QString, seed);
    Theme::forceTheme = mode;
    Theme::seedColorHex = seed;

    const QStringList t = fields(getItemTheme());
    // Indexes 15 to 20 are left out because the error and warning colours do not come from the
    // seed's hue.
    for (int i = 0; i < 15; ++i)
        QVERIFY2(isGrey(t[i]), qPrintable(QString::number(i) + QLatin1Char(' ') + t[i]));
    for (int i = 21; i < 25; ++i)
        QVERIFY2(isGrey(t[i]), qPrintable(QString::number(i) + QLatin1Char(' ') + t[i]));

    // The error group keeps its own red; the warning pair is fixed.
    for (int i : {15, 17}) {
        const QColor c(t[i]);
        QVERIFY2(c.red() > c.green() && c.red() > c.blue(), qPrintable(t[i]));
    }
    QCOMPARE(t[19], mode == 1 ? QStringLiteral("#d97706") : QStringLiteral("#f59e0b"));
    QCOMPARE(t[20], mode == 1 ? QStringLiteral("#ffffff") : QStringLiteral("#451a03"));
}

void TestThemePalette::unparsableSeedGivesPaletteOfBlack()
{
    for (int mode : {1, 2}) {
        Theme::forceTheme = mode;
        Theme::seedColorHex = QStringLiteral("#000000");
        // The reference is taken in the same mode and before the seed is spoilt, so both sides
        // differ only in the seed text.
        const QStringList black = fields(getItemTheme());
        Theme::seedColorHex = QStringLiteral("no colour at all");
        // colors() has no per-colour tones, hence the four empty strings after the first 21
        // tokens. An invalid QColor passed to tonesFor() counts as black too.
        QCOMPARE(fields(Theme::colors()), black.mid(0, 21) + QStringList(4, QString()));
        QCOMPARE(fields(getItemTheme()), black);
        QCOMPARE(fields(Theme::tonesFor(QColor())), black);
    }
}

// QColor needs no GUI application, so a core application is enough and the test runs without a
// display.
QTEST_GUILESS_MAIN(TestThemePalette)
#include "tst_themepalette.moc"
