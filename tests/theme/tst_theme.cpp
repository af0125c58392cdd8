/*
 * Tests Theme's dark-mode decision, its settings file and its contrast arithmetic against a fake
 * desktop source and a clock that moves only when a case assigns it. Theme's state is static and
 * outlives a case, so init() resets it, registers the fakes and removes the settings file before
 * each case, and cleanup() unregisters the fakes. Settings cases save or write a value, spoil the
 * value in memory, then load, so that only the file can supply the right answer. Slots ending in
 * _data supply rows to the slot with the same stem.
 */
#include "fakecolorschemesource.h"
#include "theme/theme.h"

#include <QtTest>

class TestTheme : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void darkModeIsReadAtMostOncePerCachePeriod();
    void modeDecidesWhetherTheDesktopIsAsked_data();
    void modeDecidesWhetherTheDesktopIsAsked();

    void settingsLiveInTheApplicationDataFolder();
    void gridColumnsAreClamped_data();
    void gridColumnsAreClamped();
    void eachSaveIsOnDiskWhenItReturns();
    void missingFileGivesDefaults();

    void contrastRatioFollowsWcag();
    void onColorPicksReadableForeground_data();
    void onColorPicksReadableForeground();

private:
    QByteArray settingsFileContents() const;

    FakeColorSchemeSource m_source;
    FakeClock m_clock;
};

// A QSKIP here makes Qt Test skip all the cases, not just this function, so the file removal in
// init() does not run outside the temporary home.
void TestTheme::initTestCase()
{
    // The settings file is deleted between cases: never the real one.
    if (!QDir::homePath().contains(QStringLiteral("ulvana-test.")))
        QSKIP("runs only in the suite's temporary home");
    // QStandardPaths builds AppDataLocation from these two names, so they must be set before
    // init() first asks for the settings path.
    QCoreApplication::setOrganizationName(QStringLiteral("Ulvana"));
    QCoreApplication::setApplicationName(QStringLiteral("Ulvana"));
}

void TestTheme::init()
{
    // The fakes are overwritten in place, which drops the read count and time of the previous case
    // while their addresses stay the same.
    m_source = FakeColorSchemeSource();
    m_clock = FakeClock();
    Theme::setColorSchemeSource(&m_source);
    // The lambda reads m_clock.now at each call, so a case moves time by assigning the member and
    // need not register the clock again.
    Theme::setClock([this] { return m_clock.now; });
    Theme::forceTheme = 0;
    Theme::seedColorHex = QStringLiteral("#0284c7");
    Theme::gridColumns = 3;
    QFile::remove(Theme::settingsFilePath());
}

void TestTheme::cleanup()
{
    // Theme's statics outlive this object, so the pointer and the lambda into its members are
    // replaced here.
    Theme::setColorSchemeSource(nullptr);
    Theme::setClock({});
}

QByteArray TestTheme::settingsFileContents() const
{
    // Read the bytes, not through QSettings, whose in-process cache could
    // answer without the file.
    QFile file(Theme::settingsFilePath());
    // A file that cannot be opened reads as empty, which makes a contains() check in the caller
    // fail.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void TestTheme::darkModeIsReadAtMostOncePerCachePeriod()
{
    m_source.answer = ColorSchemeSource::Scheme::Dark;
    QVERIFY(Theme::isDarkMode());
    QCOMPARE(m_source.reads, 1);

    // The desktop changes, but the cached answer holds for 2000 ms.
    m_source.answer = ColorSchemeSource::Scheme::Light;
    m_clock.now = 1500;
    QVERIFY(Theme::isDarkMode());
    m_clock.now = 2000;
    QVERIFY(Theme::isDarkMode());
    QCOMPARE(m_source.reads, 1);

    // One millisecond past the period the source is asked again, and the Light answer set earlier
    // finally shows.
    m_clock.now = 2001;
    QVERIFY(!Theme::isDarkMode());
    QCOMPARE(m_source.reads, 2);

    // The period counts from the last read, not from the first.
    m_clock.now = 4001;
    // The last read was at 2001, so 4001 is exactly 2000 ms old and still cached, while 4002 is
    // 2001 ms old and reads again.
    Theme::isDarkMode();
    QCOMPARE(m_source.reads, 2);
    m_clock.now = 4002;
    Theme::isDarkMode();
    QCOMPARE(m_source.reads, 3);

    // A clock set back reads again instead of trusting the old answer for hours.
    m_clock.now = 1000;
    Theme::isDarkMode();
    QCOMPARE(m_source.reads, 4);
    // The read at 1000 became the new base: 1500 is only 500 ms later, so the count stays at 4.
    m_clock.now = 1500;
    Theme::isDarkMode();
    QCOMPARE(m_source.reads, 4);
}

void TestTheme::modeDecidesWhetherTheDesktopIsAsked_data()
{
    using Scheme = ColorSchemeSource::Scheme;
    QTest::addColumn<int>("force");
    QTest::addColumn<Scheme>("desktop");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<int>("reads");

    QTest::newRow("forced-light") << 1 << Scheme::Dark << false << 0;
    QTest::newRow("forced-dark") << 2 << Scheme::Light << true << 0;
    QTest::newRow("follows-dark") << 0 << Scheme::Dark << true << 1;
    QTest::newRow("follows-light") << 0 << Scheme::Light << false << 1;
    QTest::newRow("unknown-reads-as-light") << 0 << Scheme::Unknown << false << 1;
    // 7 is neither 1 (light) nor 2 (dark), so it behaves like 0 and follows the desktop.
    QTest::newRow("out-of-range-follows") << 7 << Scheme::Dark << true << 1;
}

void TestTheme::modeDecidesWhetherTheDesktopIsAsked()
{
    QFETCH(int, force);
    QFETCH(ColorSchemeSource::Scheme, desktop);
    QFETCH(bool, dark);
    QFETCH(int, reads);

    Theme::forceTheme = force;
    m_source.answer = desktop;
    QCOMPARE(Theme::isDarkMode(), dark);
    // The second call falls outside the first cache period, so following the desktop costs two
    // reads and a forced mode none. The reads column therefore only separates zero from non-zero:
    // its 1 is checked as 2.
    m_clock.now = 5000;
    QCOMPARE(Theme::isDarkMode(), dark);
    QCOMPARE(m_source.reads, reads == 0 ? 0 : 2);
}

void TestTheme::settingsLiveInTheApplicationDataFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QVERIFY(!folder.isEmpty());
    QVERIFY(folder.startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
    QCOMPARE(Theme::settingsFilePath(), folder + QStringLiteral("/settings.ini"));
    // writableLocation() only names a folder and creates nothing, so its existence is checked
    // separately.
    QVERIFY(QFileInfo(folder).isDir());
}

void TestTheme::gridColumnsAreClamped_data()
{
    QTest::addColumn<bool>("viaSave");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("expected");

    QTest::newRow("save-9") << true << QVariant(9) << 4;
    QTest::newRow("save-1") << true << QVariant(1) << 2;
    QTest::newRow("save-3") << true << QVariant(3) << 3;
    QTest::newRow("load-10") << false << QVariant(10) << 4;
    QTest::newRow("load-1") << false << QVariant(1) << 2;
    QTest::newRow("load-4") << false << QVariant(4) << 4;
    // Text that is no number converts to 0, which is clamped up to 2 and does not fall back to the
    // default of 3.
    QTest::newRow("load-text") << false << QVariant(QStringLiteral("many")) << 2;
    // An invalid QVariant marks the row that writes nothing: init() removed the file, so loading
    // must give the default.
    QTest::newRow("load-absent") << false << QVariant() << 3;
}

void TestTheme::gridColumnsAreClamped()
{
    QFETCH(bool, viaSave);
    QFETCH(QVariant, value);
    QFETCH(int, expected);

    if (viaSave) {
        Theme::saveGridColumns(value.toInt());
        QCOMPARE(Theme::gridColumns, expected);
    } else if (value.isValid()) {
        QSettings settings(Theme::settingsFilePath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Layout/GridColumns"), value);
        // sync() puts the value on disk before loadSettings() looks for it.
        settings.sync();
    }

    // -1 lies outside the range 2 to 4, so a load that left the variable alone would be noticed.
    Theme::gridColumns = -1;
    Theme::loadSettings();
    QCOMPARE(Theme::gridColumns, expected);
}

void TestTheme::eachSaveIsOnDiskWhenItReturns()
{
    // The mode is stored as given, without clamping, unlike the column count, where 9 becomes 4
    // below.
    Theme::saveForceTheme(7);
    QCOMPARE(Theme::forceTheme, 7);
    QVERIFY(settingsFileContents().contains("ForceTheme=7"));

    Theme::saveSeedColor(QStringLiteral("not a colour"));
    QCOMPARE(Theme::seedColorHex, QStringLiteral("not a colour"));
    QVERIFY(settingsFileContents().contains("SeedColor=not a colour"));

    Theme::saveGridColumns(9);
    QVERIFY(settingsFileContents().contains("[Layout]\nGridColumns=4"));

    // The values in memory are spoiled so that the comparisons after loading can only pass with
    // what the file holds.
    Theme::forceTheme = 0;
    Theme::seedColorHex.clear();
    Theme::gridColumns = 0;
    Theme::loadSettings();
    QCOMPARE(Theme::forceTheme, 7);
    QCOMPARE(Theme::seedColorHex, QStringLiteral("not a colour"));
    QCOMPARE(Theme::gridColumns, 4);

    // An empty seed is stored as it is, not replaced by the default.
    Theme::saveSeedColor(QString());
    Theme::seedColorHex = QStringLiteral("#123456");
    Theme::loadSettings();
    QCOMPARE(Theme::seedColorHex, QString());
}

void TestTheme::missingFileGivesDefaults()
{
    // All three values differ from the defaults, so loading has to assign each of them even
    // without a file.
    Theme::forceTheme = 2;
    Theme::seedColorHex = QStringLiteral("#ff0000");
    Theme::gridColumns = 4;
    Theme::loadSettings();
    QCOMPARE(Theme::forceTheme, 0);
    QCOMPARE(Theme::seedColorHex, QStringLiteral("#0284c7"));
    QCOMPARE(Theme::gridColumns, 3);
}

void TestTheme::contrastRatioFollowsWcag()
{
    const QColor white(255, 255, 255);
    const QColor black(0, 0, 0);
    // White has luminance 1 and black 0, so the ratio is (1 + 0.05) / (0 + 0.05) = 21, whichever
    // colour comes first.
    QCOMPARE(Theme::contrastRatio(white, black), 21.0);
    QCOMPARE(Theme::contrastRatio(black, white), 21.0);
    QCOMPARE(Theme::contrastRatio(QColor(0x33, 0x66, 0x99), QColor(0x33, 0x66, 0x99)), 1.0);
    QCOMPARE(Theme::contrastRatio(QColor(0x76, 0x76, 0x76), white),
        Theme::contrastRatio(white, QColor(0x76, 0x76, 0x76)));

    // 10 / 255 lies on the linear side of the knee, 11 / 255 on the power side.
    QCOMPARE(Theme::relativeLuminance(QColor(10, 10, 10)), 10 / 255.0 / 12.92);
    // 10 / 255 is about 0.0392 and 11 / 255 about 0.0431. With equal channels the weights add up
    // to 1, so the luminance of a grey is its one linearised channel.
    QCOMPARE(
        Theme::relativeLuminance(QColor(11, 11, 11)), std::pow((11 / 255.0 + 0.055) / 1.055, 2.4));
    QCOMPARE(Theme::relativeLuminance(QColor(255, 0, 0)), 0.2126);
    // The alpha of 0 must not matter: only the green weight counts.
    QCOMPARE(Theme::relativeLuminance(QColor(0, 255, 0, 0)), 0.7152);
}

void TestTheme::onColorPicksReadableForeground_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<double>("target");
    QTest::addColumn<QString>("expected");

    QTest::newRow("black") << "#000000"
                           << "#000000" << 4.5 << "#ffffff";
    QTest::newRow("white-takes-first-tint") << "#ffffff"
                                            << "#ffffff" << 4.5 << "#1a1a1a";
    // White reaches about 4.54 on #767676 but only about 4.48 on #777777, so these two
    // neighbouring greys lie on either side of 4.5.
    QTest::newRow("white-just-passes") << "#767676"
                                       << "#767676" << 4.5 << "#ffffff";
    QTest::newRow("white-just-fails") << "#777777"
                                      << "#777777" << 4.5 << "#060606";
    // At a target of 7 neither colour passes: white has about 4.48 and a near-black tint about
    // 4.63, too small a gain to give up white.
    QTest::newRow("margin-keeps-white") << "#777777"
                                        << "#777777" << 7.0 << "#ffffff";
    // Here white has only about 3.19 and the tint about 6.50, so the tint wins although it misses
    // 7 too.
    QTest::newRow("tint-beats-margin") << "#909090"
                                       << "#909090" << 7.0 << "#020202";
    QTest::newRow("no-margin-below-3") << "#b0b0b0"
                                       << "#b0b0b0" << 10.0 << "#020202";
    // White has ratio 1.0 on the white background and #1a1a1a about 1.2 on the black one, so both
    // miss 4.5 and the tint is expected.
    QTest::newRow("unreachable-pair") << "#ffffff"
                                      << "#000000" << 4.5 << "#1a1a1a";
    // The tint takes the first background's hue and saturation.
    QTest::newRow("tinted-by-first") << "#ffd400"
                                     << "#ffffff" << 4.5 << "#342a00";
}

void TestTheme::onColorPicksReadableForeground()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(double, target);
    QFETCH(QString, expected);

    QCOMPARE(Theme::onColorForPair(QColor(a), QColor(b), target), expected);
    // With two equal backgrounds the pair function must agree with the single-background one.
    if (a == b)
        QCOMPARE(Theme::onColorFor(QColor(a), target), expected);
}

QTEST_GUILESS_MAIN(TestTheme)
#include "tst_theme.moc"
