/*
 * Runs the theme's audits and compares what they write, to a file or to the debug log, with values
 * worked out again from the theme's own functions. A message handler collects the debug lines, so
 * the log tests can check each line by its position. Mode and seed colour are global state that
 * the audits share with the tests: each test starts from known values, and several check that an
 * audit has put them back. Changing a role, a sample or a log line shifts the line counts and
 * indexes used here.
 */
#include "theme/theme.h"
#include "theme/themeaudit.h"

#include "filesizecap.h"
#include "oddfiles.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// Debug lines of the audits, exactly as they would reach the log file.
static QStringList s_debugLines;

// While this is installed, other message types are dropped, so a warning cannot upset the tests
// that compare the whole list.
static void captureDebug(QtMsgType type, const QMessageLogContext &, const QString &msg)
{
    if (type == QtDebugMsg)
        s_debugLines << msg;
}

// The order matters: the colour audit must write its lines for each seed in this sequence. There
// are 33 roles, which also goes into the expected line count.
static const QStringList kRoles = {
    "primary",
    "onPrimary",
    "primaryContainer",
    "onPrimaryContainer",
    "surface",
    "surfaceContainer",
    "surfaceContainerLowest",
    "surfaceContainerLow",
    "surfaceContainerHigh",
    "surfaceContainerHighest",
    "onSurface",
    "surfaceVariant",
    "onSurfaceVariant",
    "outline",
    "outlineVariant",
    "errorColor",
    "onError",
    "errorContainer",
    "onErrorContainer",
    "warning",
    "onWarning",
    "container",
    "key",
    "onContainer",
    "onKey",
    "boxActiveBg",
    "catTrackBg",
    "stateHoverControl",
    "stateFocusControl",
    "stateHoverKey",
    "stateFocusKey",
    "fieldIdleBg",
    "fieldFocusBg",
};

// Two decimals, padded on the left with blanks up to the width: 4.5 with width 5 gives " 4.50",
// and 21 gives "21.00".
static QString fixed2(double value, int width = 0)
{
    return QStringLiteral("%1").arg(value, width, 'f', 2);
}

// Text may lie on either of two backgrounds, so the worse ratio counts. With the same colour
// passed twice this is the plain contrast ratio.
static double minContrast(const QColor &fg, const QColor &a, const QColor &b)
{
    return std::min(Theme::contrastRatio(a, fg), Theme::contrastRatio(b, fg));
}

class TestThemeAudit : public QObject
{
    Q_OBJECT

private:
    // Holds the handler that was active before the test, so that cleanup() can put it back.
    QtMessageHandler m_previousHandler = nullptr;

private Q_SLOTS:
    // Runs before each test and each data row, so no row sees the lines or the theme state of the
    // one before.
    void init()
    {
        // A state the audits must leave untouched: follow-the-desktop would
        // need the desktop, so a forced mode stands for "the user's choice".
        Theme::forceTheme = 2;
        Theme::seedColorHex = QStringLiteral("#123456");
        s_debugLines.clear();
        m_previousHandler = qInstallMessageHandler(captureDebug);
    }

    // Qt Test also calls this after a failed check, so the capturing handler does not stay behind.
    void cleanup() { qInstallMessageHandler(m_previousHandler); }

    void listsEightSamples()
    {
        int count = 0;
        const Theme::Sample *samples = Theme::auditSamples(&count);
        QCOMPARE(count, 8);
        QCOMPARE(samples[0].hex, "#0284c7");
        QCOMPARE(samples[7].name, "ungu");
        // The count is optional, and repeated calls must hand out the same table.
        QCOMPARE(Theme::auditSamples(nullptr), samples);
    }

    void judgesContrastAtTheThresholds_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QString>("verdict");
        // The verdicts are padded to five characters, so that the columns of the log line up. Both
        // limits belong to the better verdict: 4.5 is already OK and 3.0 is still "tipis".
        QTest::newRow("black-on-white") << 21.0 << "OK   ";
        QTest::newRow("exactly-text") << 4.5 << "OK   ";
        QTest::newRow("just-below-text") << 4.4999 << "tipis";
        QTest::newRow("exactly-icon") << 3.0 << "tipis";
        QTest::newRow("just-below-icon") << 2.9999 << "GAGAL";
        QTest::newRow("no-contrast") << 1.0 << "GAGAL";
    }

    void judgesContrastAtTheThresholds()
    {
        QFETCH(double, ratio);
        QFETCH(QString, verdict);
        QCOMPARE(ThemeAudit::verdict(ratio), verdict);
    }

    void colorAuditWritesEveryRoleOfEverySampleInBothModes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("audit.txt");
        {
            // An older, longer file is replaced, not appended to.
            QFile old(path);
            // The enclosing block closes the file, which flushes the old bytes to disk before the
            // audit opens the same path.
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write(QByteArray(100000, 'x'));
        }

        Theme::auditColor(path);

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
        // Two header lines plus 2 modes x 8 samples x 33 roles make 530. Splitting after the last
        // line end adds one empty entry.
        QCOMPARE(lines.size(), 531); // 530 lines, each ending with a line end
        QCOMPARE(lines.last(), QString());
        QCOMPARE(lines[0], "# Ulvana audit warna v1");
        QCOMPARE(lines[1], "# mode\tseed\tperan\thex");

        int count = 0;
        const Theme::Sample *samples = Theme::auditSamples(&count);
        // Lower case and exactly six digits, so a colour with an alpha part or a colour name would
        // fail.
        const QRegularExpression hexRe("^#[0-9a-f]{6}$");
        int line = 2;
        // The nesting sets the expected file order: mode outermost, then sample, then role.
        for (const QString mode : {"TERANG", "GELAP"}) {
            for (int s = 0; s < count; ++s) {
                for (const QString &role : kRoles) {
                    const QStringList fields = lines[line++].split('\t');
                    QCOMPARE(fields.size(), 4);
                    QCOMPARE(fields[0], mode);
                    QCOMPARE(fields[1], QString::fromLatin1(samples[s].hex));
                    QCOMPARE(fields[2], role);
                    // The index has already moved on, so the failure text takes the line before
                    // it.
                    QVERIFY2(hexRe.match(fields[3]).hasMatch(), qPrintable(lines[line - 1]));
                }
            }
        }

        // Spot checks that each role carries its own colour.
        const auto valueOf = [&](const QString &mode, const QString &seed, const QString &role) {
            for (const QString &l : lines) {
                const QStringList f = l.split('\t');
                if (f.size() == 4 && f[0] == mode && f[1] == seed && f[2] == role)
                    return f[3];
            }
            return QString();
        };
        // The expected colours come from the global state, so mode and seed are set by hand to
        // match the "GELAP" rows looked up below.
        Theme::forceTheme = 2;
        Theme::seedColorHex = QStringLiteral("#ef4444");
        const ColorTokens c = Theme::colors();
        const ColorTokens t = Theme::tonesFor(QColor(Theme::seedColorHex));
        QCOMPARE(valueOf("GELAP", "#ef4444", "surfaceContainerHighest"), c.surfaceContainerHighest);
        QCOMPARE(valueOf("GELAP", "#ef4444", "onKey"), t.onKey);
        QCOMPARE(valueOf("GELAP", "#ef4444", "stateFocusKey"),
            Theme::stateLayerOn(t.key, t.onKey, Theme::StateFocus));
        QCOMPARE(valueOf("GELAP", "#ef4444", "fieldFocusBg"), Theme::fieldFocusBg(c));
        // The warning colour is checked against fixed values, one for each mode, which also shows
        // that the two modes do not share their colours.
        QCOMPARE(valueOf("GELAP", "#ef4444", "warning"), "#f59e0b");
        QCOMPARE(valueOf("TERANG", "#ef4444", "warning"), "#d97706");

        QCOMPARE(s_debugLines, QStringList {"AUDIT WARNA ditulis ke " + path});
    }

    void colorAuditReportsUnwritablePathAndWritesNothing()
    {
        QTemporaryDir dir;
        // QFile does not create parent folders, so opening fails here before a byte is written.
        const QString path = dir.filePath("missing/folder/audit.txt");
        Theme::auditColor(path);

        QCOMPARE(s_debugLines, QStringList {"AUDIT WARNA GAGAL: tidak bisa menulis " + path});
        QVERIFY(!QFile::exists(path));
        QCOMPARE(Theme::forceTheme, 2);
        QCOMPARE(Theme::seedColorHex, QStringLiteral("#123456"));
    }

    void colorAuditReportsAFailedWrite_data()
    {
        QTest::addColumn<bool>("device");
        QTest::newRow("full device") << true;
        QTest::newRow("full disk") << false;
    }

    void colorAuditReportsAFailedWrite()
    {
        QFETCH(bool, device);
        QTemporaryDir dir;
        const QString path = dir.filePath("audit.txt");
        if (device) {
            // Opens fine, then refuses every byte.
            if (!OddFiles::makeFullDevice(path))
                QSKIP("device nodes cannot be made here");
            Theme::auditColor(path);
            // The node must still be there afterwards: the audit writes into the path it is given
            // and does not put a regular file in its place.
            QCOMPARE(OddFiles::describe(path), QStringLiteral("device 1:7"));
        } else {
            // A regular file, whose first bytes already find no room.
            const FileSizeCap cap {0};
            QVERIFY(cap.isValid());
            Theme::auditColor(path);
        }

        // Both kinds of failure must end in this single line, without a success message beside it.
        QCOMPARE(s_debugLines, QStringList {"AUDIT WARNA GAGAL: tidak bisa menulis " + path});
        QCOMPARE(Theme::forceTheme, 2);
        QCOMPARE(Theme::seedColorHex, QStringLiteral("#123456"));
    }

    void auditsRestoreThemeState_data()
    {
        QTest::addColumn<int>("audit");
        QTest::newRow("colour") << 0;
        QTest::newRow("contrast") << 1;
        QTest::newRow("sweep") << 2;
    }

    void auditsRestoreThemeState()
    {
        QFETCH(int, audit);
        QTemporaryDir dir;
        // Neither value is the 2 that init() sets, so an audit that always left 2 behind would be
        // caught.
        for (int mode : {0, 1}) {
            Theme::forceTheme = mode;
            // A seed restored by way of QColor::name() would come back in lower case and fail the
            // comparison, so the audit has to keep the text itself.
            Theme::seedColorHex = QStringLiteral("#0284C7"); // another text for the same colour
            switch (audit) {
            case 0:
                Theme::auditColor(dir.filePath("audit.txt"));
                break;
            case 1:
                Theme::auditContrast();
                break;
            default:
                Theme::auditContrastSweep();
                break;
            }
            QCOMPARE(Theme::forceTheme, mode);
            QCOMPARE(Theme::seedColorHex, QStringLiteral("#0284C7"));
        }
    }

    void contrastAuditLogsEveryPairWithItsVerdict()
    {
        Theme::auditContrast();

        const QStringList &log = s_debugLines;
        int count = 0;
        const Theme::Sample *samples = Theme::auditSamples(&count);
        const QStringList labels
            = {"onKey", "onSurface di kontrol", "onPrimary", "onSurface di kotak isian"};
        // The groups are: label, first background, second background or seven blanks, text colour,
        // lowest ratio, verdict, and the ratios that white and black text would reach.
        const QRegularExpression pairRe(
            "^      (.{12,}) (#[0-9a-f]{6}) (#[0-9a-f]{6}| {7})  teks (#[0-9a-f]{6})  =  "
            "([ 0-9.]{5}) (OK   |tipis|GAGAL)   \\(putih ([0-9.]+) / hitam ([0-9.]+)\\)$");

        // Each mode has a blank line and a title, then five lines for each sample: its name and
        // four pairs. With 8 samples that is 2 x (2 + 40) = 84, plus a blank line and the summary,
        // 86 in all.
        QCOMPARE(log.size(), 2 * (2 + count * 5) + 2);
        int i = 0;
        int violations = 0;
        for (const QString mode : {"TERANG", "GELAP"}) {
            QCOMPARE(log[i++], QString());
            QCOMPARE(log[i++], "=== AUDIT KONTRAS -- mode " + mode + " ===");
            for (int s = 0; s < count; ++s) {
                // A negative width pads on the right, so the names are left-aligned.
                QCOMPARE(log[i++],
                    QStringLiteral("  %1 %2")
                        .arg(QString::fromUtf8(samples[s].name), -13)
                        .arg(samples[s].hex));
                for (const QString &label : labels) {
                    const QString &line = log[i++];
                    const QRegularExpressionMatch m = pairRe.match(line);
                    QVERIFY2(m.hasMatch(), qPrintable(line));
                    // The width is only a minimum: "onKey" is filled up to 12 characters, while
                    // "onSurface di kotak isian" stays whole.
                    QCOMPARE(m.captured(1), QStringLiteral("%1").arg(label, -12));

                    const QColor bgA(m.captured(2));
                    // A blank second column means a single background, so the first colour is used
                    // twice and the minimum is its own ratio.
                    const QColor bgB(
                        m.captured(3).trimmed().isEmpty() ? m.captured(2) : m.captured(3));
                    const double got = minContrast(QColor(m.captured(4)), bgA, bgB);
                    QCOMPARE(m.captured(5), fixed2(got, 5));
                    // The verdict follows the unrounded ratio: 4.4999 is printed as " 4.50" but
                    // still counts as "tipis".
                    const QString verdict = got >= 4.5 ? "OK   " : got >= 3.0 ? "tipis" : "GAGAL";
                    QCOMPARE(m.captured(6), verdict);
                    QCOMPARE(m.captured(7), fixed2(minContrast(Qt::white, bgA, bgB)));
                    QCOMPARE(m.captured(8), fixed2(minContrast(Qt::black, bgA, bgB)));
                    // Both "tipis" and "GAGAL" count towards the total in the summary line.
                    if (got < 4.5)
                        ++violations;
                }
            }
        }
        QCOMPARE(log[i++], QString());
        QCOMPARE(log[i++],
            QStringLiteral("=== AUDIT SELESAI -- pelanggaran tersisa setelah "
                           "onColorFor: %1 ===")
                .arg(violations));
    }

    void contrastAuditPairsUseThePalette()
    {
        Theme::auditContrast();
        // The third pair of the first dark sample: primary at rest and focused.
        Theme::forceTheme = 2;
        // Set after the audit, because the audit puts back the mode and seed it found. This is the
        // seed of the first sample.
        Theme::seedColorHex = QStringLiteral("#0284c7");
        const ColorTokens c = Theme::colors();
        const QString focused = Theme::stateLayerOn(c.primary, c.onPrimary, 0.1);
        // The light block takes 2 + 8 x 5 = 42 lines and the dark one opens with 2 more, so the
        // sample line has index 44 and its third pair 47.
        const int darkFirstSample = 2 + 8 * 5 + 2; // its sample line
        // Unlike operator[], value() gives an empty string when the log is too short, so the check
        // below fails without an out-of-range access.
        const QString line = s_debugLines.value(darkFirstSample + 3);
        QVERIFY2(line.startsWith("      onPrimary    " + c.primary + " " + focused + "  teks "
                     + c.onPrimary + "  =  "),
            qPrintable(line));
    }

    void sweepLogsFourBlocksAndSummary()
    {
        Theme::auditContrastSweep();

        const QStringList &log = s_debugLines;
        const QStringList names = {"onKey", "choiceFocus", "cardHover", "onPrimary", "onPrimCont"};
        // Group 2 counts the hues below 4.5, group 3 is their span, and groups 4 and 5 are the
        // worst ratio and its hue. Group 7 is the number of regressions and takes part only when
        // the row does not end in a plain 0.
        const QRegularExpression rowRe(
            "^   (.{12,}) di bawah 4\\.5: ([ 0-9]{3})/360  (.{14,}?)   terburuk ([ 0-9.]{5}) "
            "@hue ([ 0-9]{3})   kemunduran: (0|([0-9]+) \\(terparah -([0-9.]+) @hue "
            "([0-9]+)\\))$");

        // Each of the four blocks has a blank line, a title and five rows. A blank line, the
        // summary and a closing note follow, which makes 31.
        QCOMPARE(log.size(), 4 * 7 + 3);
        int i = 0;
        int below = 0;
        int regress = 0;
        for (const QString mode : {"TERANG", "GELAP"}) {
            for (int saturation : {255, 128}) {
                QCOMPARE(log[i++], QString());
                QCOMPARE(log[i++],
                    QStringLiteral("=== SAPUAN -- mode %1, saturasi %2 (360 hue) ===")
                        .arg(mode)
                        .arg(saturation));
                for (const QString &name : names) {
                    const QString &line = log[i++];
                    const QRegularExpressionMatch m = rowRe.match(line);
                    QVERIFY2(m.hasMatch(), qPrintable(line));
                    QCOMPARE(m.captured(1), QStringLiteral("%1").arg(name, -12));
                    const int rowBelow = m.captured(2).trimmed().toInt();
                    const QString span = m.captured(3).trimmed();
                    // Without a hue below the threshold there is no span to name, and the row
                    // shows a dash.
                    if (rowBelow == 0) {
                        QCOMPARE(span, "-");
                    } else {
                        const QRegularExpressionMatch sm
                            = QRegularExpression("^hue (\\d+)\\.\\.(\\d+)$").match(span);
                        QVERIFY2(sm.hasMatch(), qPrintable(line));
                        // The two ends are equal when a single hue is below the threshold.
                        QVERIFY(sm.captured(1).toInt() <= sm.captured(2).toInt());
                        // The worst hue is one of the hues below the threshold.
                        QVERIFY(m.captured(4).trimmed().toDouble() < 4.5);
                    }
                    QVERIFY(m.captured(5).trimmed().toInt() >= 0);
                    below += rowBelow;
                    // For a row that ends in a plain 0 the group is empty, and toInt() turns that
                    // into 0.
                    regress += m.captured(7).toInt();
                }
            }
        }
        QCOMPARE(log[i++], QString());
        // 2 modes x 2 saturations x 360 hues x 5 pairs make 7200. The other two totals must equal
        // the sums over the 20 rows read above.
        QCOMPARE(log[i++],
            QStringLiteral("=== SAPUAN SELESAI -- 7200 pasangan | di bawah ambang: "
                           "%1 | KEMUNDURAN: %2 ===")
                .arg(below)
                .arg(regress));
        QCOMPARE(
            log[i++], "    (kemunduran WAJIB 0; sisa di bawah ambang = pekerjaan latar, Bagian 7)");
    }
};

QTEST_GUILESS_MAIN(TestThemeAudit)
#include "tst_themeaudit.moc"
