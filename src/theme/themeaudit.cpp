/*
 * Measures the palette in three ways: a tab-separated dump of colour roles, a contrast table for
 * sample seeds, and a hue sweep that compares current colours with an older HSL formula. The
 * audits share one pattern: force a mode, write a seed into the theme's static fields, then ask
 * the palette functions for colours. That order matters, because those functions read the fields
 * at the moment of the call. Results go to the debug log, except the dump's rows, which go to the
 * file the caller names.
 */
#include "theme/themeaudit.h"

#include "platform/regularfile.h"
#include "theme/theme.h"

#include <QDebug>
#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <array>

// Developer audits run from the command line. Each one changes the theme's
// mode and seed in memory for every case it measures and puts both back.

namespace {

// These are the forcing values of Theme::forceTheme. Both make isDarkMode() answer without asking
// the desktop, so the results do not depend on the machine's setting.
constexpr int LightMode = 1;
constexpr int DarkMode = 2;
constexpr std::array<int, 2> kModes {LightMode, DarkMode};
// Theme holds the same two limits as private constants, which free functions such as verdict()
// cannot read. A change to one pair needs the same change in the other.
constexpr double TextContrast = 4.5;
constexpr double ThinContrast = 3.0;

// The names are only labels for the log. An entry added here joins both the dump and the contrast
// table, because they take their count from auditSamples().
const Theme::Sample kSamples[] = {
    {"biru bawaan", "#0284c7"},
    {"kuning", "#ffd400"},
    {"kuning murni", "#ffff00"},
    {"hijau limau", "#7cfc00"},
    {"sian", "#00ffff"},
    {"hijau", "#22c55e"},
    {"merah", "#ef4444"},
    {"ungu", "#8b5cf6"},
};

QString modeName(int mode)
{
    return mode == DarkMode ? QStringLiteral("GELAP") : QStringLiteral("TERANG");
}

void log(const QString &text)
{
    // Without noquote() each QString would be printed inside quotation marks with its special
    // characters escaped.
    qDebug().noquote() << text;
}

ColorTokens seedTones()
{
    // Passing the seed as the base makes the key and container tones follow the same colour as the
    // rest of the palette. The seed must be set before this call.
    return Theme::tonesFor(QColor(Theme::seedColorHex));
}

// The smaller contrast of one foreground against two backgrounds: text must
// read on a control at rest and with its state layer.
double minContrast(const QColor &fg, const QColor &bgA, const QColor &bgB)
{
    return std::min(Theme::contrastRatio(bgA, fg), Theme::contrastRatio(bgB, fg));
}

QString fixed2(double value, int width = 0)
{
    // A positive width pads on the left, so 4.5 at width 5 becomes " 4.50" and the decimal points
    // line up; width 0 adds no padding.
    return QStringLiteral("%1").arg(value, width, 'f', 2);
}

// Keeps the mode and seed of the running program across an audit.
class ThemeStateKeeper
{
public:
    // The values are captured here, so the keeper has to exist before the first assignment to the
    // mode or seed.
    ThemeStateKeeper()
        : m_forceTheme(Theme::forceTheme)
        , m_seedColorHex(Theme::seedColorHex)
    {
    }
    ~ThemeStateKeeper()
    {
        Theme::forceTheme = m_forceTheme;
        Theme::seedColorHex = m_seedColorHex;
    }
    // A copy would restore the same state a second time, at the end of its own lifetime.
    ThemeStateKeeper(const ThemeStateKeeper &) = delete;
    ThemeStateKeeper &operator=(const ThemeStateKeeper &) = delete;

private:
    int m_forceTheme;
    QString m_seedColorHex;
};

} // namespace

QString ThemeAudit::verdict(double ratio)
{
    // The raw ratio is compared, not the printed one: 4.496 is logged as 4.50 but still counts as
    // "tipis".
    if (ratio >= TextContrast)
        return QStringLiteral("OK   ");
    if (ratio >= ThinContrast)
        return QStringLiteral("tipis");
    return QStringLiteral("GAGAL");
}

const Theme::Sample *Theme::auditSamples(int *count)
{
    // The count is optional, while the returned array is static and must not be freed by the
    // caller.
    if (count)
        *count = int(std::size(kSamples));
    return kSamples;
}

void Theme::auditColor(const QString &outPath)
{
    const QString failure = QStringLiteral("AUDIT WARNA GAGAL: tidak bisa menulis ") + outPath;
    // Constructing the QFile opens nothing. The path check below comes first, and its short
    // circuit keeps open() from running on a rejected path.
    QFile file(outPath);
    // Opening a FIFO for writing would wait for a reader for ever.
    if (!RegularFile::isRegularOrAbsent(outPath)
        || !file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        log(failure);
        return;
    }

    // Created only once the file is open; the early return above has changed no theme state that
    // would need restoring.
    const ThemeStateKeeper keeper;
    QTextStream out(&file);
    out << "# Ulvana audit warna v1\n";
    out << "# mode\tseed\tperan\thex\n";

    int count = 0;
    const Sample *samples = auditSamples(&count);
    for (int mode : kModes) {
        forceTheme = mode;
        for (int i = 0; i < count; ++i) {
            // The palette caches compare the seed text, so assigning a new seed is enough to get
            // new colours without any reset call.
            seedColorHex = QString::fromUtf8(samples[i].hex);
            const ColorTokens c = colors();
            const ColorTokens t = seedTones();
            // The container and key roles are read from t because c leaves them empty. With 33
            // rows, 8 samples and 2 modes the dump has 528 data lines below its header.
            const std::pair<const char *, QString> rows[] = {
                {"primary", c.primary},
                {"onPrimary", c.onPrimary},
                {"primaryContainer", c.primaryContainer},
                {"onPrimaryContainer", c.onPrimaryContainer},
                {"surface", c.surface},
                {"surfaceContainer", c.surfaceContainer},
                {"surfaceContainerLowest", c.surfaceContainerLowest},
                {"surfaceContainerLow", c.surfaceContainerLow},
                {"surfaceContainerHigh", c.surfaceContainerHigh},
                {"surfaceContainerHighest", c.surfaceContainerHighest},
                {"onSurface", c.onSurface},
                {"surfaceVariant", c.surfaceVariant},
                {"onSurfaceVariant", c.onSurfaceVariant},
                {"outline", c.outline},
                {"outlineVariant", c.outlineVariant},
                {"errorColor", c.errorColor},
                {"onError", c.onError},
                {"errorContainer", c.errorContainer},
                {"onErrorContainer", c.onErrorContainer},
                {"warning", c.warning},
                {"onWarning", c.onWarning},
                {"container", t.container},
                {"key", t.key},
                {"onContainer", t.onContainer},
                {"onKey", t.onKey},
                {"boxActiveBg", boxActiveBg()},
                {"catTrackBg", catTrackBg()},
                {"stateHoverControl",
                    stateLayerOn(c.surfaceContainerHighest, c.onSurface, StateHover)},
                {"stateFocusControl",
                    stateLayerOn(c.surfaceContainerHighest, c.onSurface, StateFocus)},
                {"stateHoverKey", stateLayerOn(t.key, t.onKey, StateHover)},
                {"stateFocusKey", stateLayerOn(t.key, t.onKey, StateFocus)},
                {"fieldIdleBg", fieldIdleBg(c)},
                {"fieldFocusBg", fieldFocusBg(c)},
            };
            // Lower case keeps two dumps comparable as text even if a helper returns upper-case
            // hex digits.
            for (const auto &[role, hex] : rows) {
                out << modeName(mode) << '\t' << seedColorHex << '\t' << role << '\t'
                    << hex.toLower() << '\n';
            }
        }
    }
    // Both steps must finish before the check below: flush() passes the stream's text to the file,
    // and close() empties the file's own buffer.
    out.flush();
    file.close();
    // A full disk only shows once the buffers reach it.
    if (out.status() != QTextStream::Ok || file.error() != QFileDevice::NoError) {
        log(failure);
        return;
    }
    log(QStringLiteral("AUDIT WARNA ditulis ke ") + outPath);
}

void Theme::auditContrast()
{
    // One foreground with the two backgrounds it must be readable on. The colours stay as text so
    // that the log shows exactly what the palette returned.
    struct Pair
    {
        const char *label;
        QString bgA;
        QString bgB;
        QString fg;
    };
    using ThemeAudit::verdict;

    int count = 0;
    const Sample *samples = auditSamples(&count);
    const ThemeStateKeeper keeper;
    // White and black are measured on the same backgrounds as a reference, showing whether plain
    // text would read better than the chosen colour.
    const QColor white(255, 255, 255);
    const QColor black(0, 0, 0);
    int violations = 0;

    for (int mode : kModes) {
        forceTheme = mode;
        log(QString());
        log(QStringLiteral("=== AUDIT KONTRAS -- mode %1 ===").arg(modeName(mode)));
        for (int i = 0; i < count; ++i) {
            seedColorHex = QString::fromUtf8(samples[i].hex);
            const ColorTokens t = seedTones();
            const ColorTokens c = colors();
            // The state layers use StateFocus, whose alpha of 0.1 is higher than the 0.08 of
            // StateHover.
            const Pair pairs[] = {
                {"onKey", t.key, stateLayerOn(t.key, t.onKey, StateFocus), t.onKey},
                {"onSurface di kontrol", c.surfaceContainerHighest,
                    stateLayerOn(c.surfaceContainerHighest, c.onSurface, StateFocus), c.onSurface},
                {"onPrimary", c.primary, stateLayerOn(c.primary, c.onPrimary, StateFocus),
                    c.onPrimary},
                {"onSurface di kotak isian", fieldIdleBg(c), fieldFocusBg(c), c.onSurface},
            };
            log(QStringLiteral("  %1 %2")
                    .arg(QString::fromUtf8(samples[i].name), -13)
                    .arg(seedColorHex));

            for (const Pair &p : pairs) {
                const QColor bgA(p.bgA);
                const QColor bgB(p.bgB);
                const double got = minContrast(QColor(p.fg), bgA, bgB);
                const double w = minContrast(white, bgA, bgB);
                const double b = minContrast(black, bgA, bgB);
                // A pair counts once even when both backgrounds fall short, and a "tipis" result
                // counts as well as a "GAGAL" one.
                if (got < TextContrast)
                    ++violations;
                // Seven spaces match the length of "#rrggbb", so the later columns stay aligned
                // when there is no distinct second background.
                const QString second = p.bgA == p.bgB ? QString(7, QLatin1Char(' ')) : p.bgB;
                // The width -12 pads on the right and is a minimum: "onKey" is filled up to 12
                // characters, while "onSurface di kotak isian" is longer and is printed whole.
                log(QStringLiteral("      %1 %2 %3  teks %4  =  %5 %6   (putih %7 / hitam %8)")
                        .arg(QStringLiteral("%1").arg(QString::fromUtf8(p.label), -12), p.bgA,
                            second, p.fg, fixed2(got, 5), verdict(got), fixed2(w), fixed2(b)));
            }
        }
    }

    log(QString());
    log(QStringLiteral("=== AUDIT SELESAI -- pelanggaran tersisa setelah onColorFor: %1 ===")
            .arg(violations));
}

void Theme::auditContrastSweep()
{
    // The first line holds the current colours and the second those of the older formula, both in
    // the order background, second background, text.
    struct Row
    {
        QColor bgA, bgB, fgNew;
        QColor obgA, obgB, fgOld;
    };
    constexpr int RowCount = 5;
    constexpr int HueCount = 360;
    constexpr std::array<int, 2> kSaturations {255, 128};
    // The position in this list ties everything together: rows and all the statistics arrays below
    // use the same index, so a new pair must be added at the same place in both lists and RowCount
    // raised.
    const char *const kNames[RowCount]
        = {"onKey", "choiceFocus", "cardHover", "onPrimary", "onPrimCont"};

    const ThemeStateKeeper keeper;
    const QColor white(255, 255, 255);
    int grandBelow = 0;
    int grandRegress = 0;

    for (int mode : kModes) {
        forceTheme = mode;
        const bool dark = mode == DarkMode;
        // Lightness of the older formula, given as a fraction of 255.
        const auto oldL = [dark](double darkFraction, double lightFraction) {
            // The conversion truncates: 0.42 in light mode is 107.1 and gives 107, and 0.75 in
            // dark mode is 191.25 and gives 191.
            return int((dark ? darkFraction : lightFraction) * 255);
        };

        for (int saturation : kSaturations) {
            // Declared inside the saturation loop, so each mode and saturation starts from fresh
            // statistics; only the two grand totals carry over.
            int below[RowCount] = {};
            double worst[RowCount];
            int worstHue[RowCount];
            int firstBelow[RowCount];
            int lastBelow[RowCount];
            int regress[RowCount] = {};
            double worstDrop[RowCount] = {};
            int dropHue[RowCount];
            // A contrast ratio cannot exceed 21, so the first hue always replaces this start
            // value.
            std::fill(std::begin(worst), std::end(worst), 99.0);
            // Hue 0 is a real result, so -1 marks that no hue has been recorded.
            std::fill(std::begin(worstHue), std::end(worstHue), -1);
            std::fill(std::begin(firstBelow), std::end(firstBelow), -1);
            std::fill(std::begin(lastBelow), std::end(lastBelow), -1);
            std::fill(std::begin(dropHue), std::end(dropHue), -1);

            for (int hue = 0; hue < HueCount; ++hue) {
                seedColorHex = QColor::fromHsl(hue, saturation, 128, 255).name();
                const ColorTokens t = seedTones();
                const ColorTokens c = colors();

                // The older formula starts from the seed read back from its hex text, not from the
                // loop's numbers. Rounding to 8-bit channels can shift hue and saturation
                // slightly, and this way both formulas see the same colour.
                const QColor seed(seedColorHex);
                const int sh = std::max(seed.hslHue(), 0);
                const int ss = seed.hslSaturation();
                // A saturation of 255 gives 216 and is capped at 190; one of 128 gives 108.
                const int oKeySat = std::clamp(int(ss * 0.85), 0, 190);
                const QColor oKey = QColor::fromHsl(sh, oKeySat, oldL(0.75, 0.42), 255);
                const QColor oPress = QColor::fromHsl(sh, oKeySat, oldL(0.55, 0.28), 255);
                const QColor oFocus = QColor::fromHsl(sh, oKeySat, oldL(0.4, 0.58), 255);
                const QColor oHover = QColor::fromHsl(sh, oKeySat, 89, 255);
                const QColor oPrim = QColor::fromHsl(sh, ss, 102, 255);
                const QColor oPCont = QColor::fromHsl(sh, ss, oldL(0.25, 0.92), 255);
                const QColor oOnPCont = QColor::fromHsl(sh, ss, oldL(0.9, 0.25), 255);
                const QColor oOnKey = dark ? QColor::fromHsl(sh, ss, 25, 255) : white;

                const QString controlFocus
                    = stateLayerOn(c.surfaceContainerHighest, c.onSurface, StateFocus);
                const QString controlHover
                    = stateLayerOn(c.surfaceContainerHighest, c.onSurface, StateHover);
                // Rows follow the order of kNames. Where a role has a single background it is
                // entered twice, which makes the smaller of the two contrasts simply its only one.
                const Row rows[RowCount] = {
                    {QColor(t.key), QColor(stateLayerOn(t.key, t.onKey, StateFocus)),
                        QColor(t.onKey), oKey, oPress, oOnKey},
                    {QColor(controlFocus), QColor(c.surfaceContainerHighest), QColor(c.onSurface),
                        oFocus, oFocus, white},
                    {QColor(controlHover), QColor(c.surfaceContainerHighest), QColor(c.onSurface),
                        oHover, oHover, white},
                    {QColor(c.primary), QColor(c.primary), QColor(c.onPrimary), oPrim, oPrim,
                        white},
                    {QColor(c.primaryContainer), QColor(c.primaryContainer),
                        QColor(c.onPrimaryContainer), oPCont, oPCont, oOnPCont},
                };

                for (int i = 0; i < RowCount; ++i) {
                    const Row &r = rows[i];
                    const double nw = minContrast(r.fgNew, r.bgA, r.bgB);
                    const double od = minContrast(r.fgOld, r.obgA, r.obgB);
                    if (nw < TextContrast) {
                        ++below[i];
                        // Hues are visited in rising order, so the first failure is kept and the
                        // last one overwritten. The two are only the outer ends: hues between them
                        // may well pass.
                        if (firstBelow[i] == -1)
                            firstBelow[i] = hue;
                        lastBelow[i] = hue;
                    }
                    // The strict comparison keeps the lowest hue when several share the same worst
                    // contrast.
                    if (nw < worst[i]) {
                        worst[i] = nw;
                        worstHue[i] = hue;
                    }
                    // A small tolerance keeps rounding noise from counting as a regression.
                    if (nw < od - 0.005 && nw < TextContrast) {
                        // Being worse than before is not enough; the new contrast must also miss
                        // 4.5. A fall from 9.0 to 6.0 is ignored, while one from 4.6 to 4.4 is
                        // counted.
                        ++regress[i];
                        // Any drop that gets here is larger than 0.005, so the first regression
                        // always replaces the initial 0 and records its hue.
                        if (od - nw > worstDrop[i]) {
                            worstDrop[i] = od - nw;
                            dropHue[i] = hue;
                        }
                    }
                }
            }

            log(QString());
            log(QStringLiteral("=== SAPUAN -- mode %1, saturasi %2 (360 hue) ===")
                    .arg(modeName(mode))
                    .arg(saturation));
            for (int i = 0; i < RowCount; ++i) {
                grandBelow += below[i];
                grandRegress += regress[i];
                const QString span = below[i] > 0
                    ? QStringLiteral("hue %1..%2").arg(firstBelow[i]).arg(lastBelow[i])
                    : QStringLiteral("-");
                const QString drop = regress[i] > 0 ? QStringLiteral("%1 (terparah -%2 @hue %3)")
                                                          .arg(regress[i])
                                                          .arg(fixed2(worstDrop[i]))
                                                          .arg(dropHue[i])
                                                    : QStringLiteral("0");
                log(QStringLiteral("   %1 di bawah 4.5: %2/360  %3   terburuk %4 @hue %5   "
                                   "kemunduran: %6")
                        .arg(QStringLiteral("%1").arg(QString::fromUtf8(kNames[i]), -12),
                            QStringLiteral("%1").arg(below[i], 3),
                            QStringLiteral("%1").arg(span, -14), fixed2(worst[i], 5),
                            QStringLiteral("%1").arg(worstHue[i], 3), drop));
            }
        }
    }

    // 2 modes, 2 saturations, 360 hues and 5 rows make 7200 pairs.
    const int pairCount = int(kModes.size() * kSaturations.size()) * HueCount * RowCount;
    log(QString());
    log(QStringLiteral("=== SAPUAN SELESAI -- %1 pasangan | di bawah ambang: %2 | KEMUNDURAN: "
                       "%3 ===")
            .arg(pairCount)
            .arg(grandBelow)
            .arg(grandRegress));
    log(QStringLiteral("    (kemunduran WAJIB 0; sisa di bawah ambang = pekerjaan latar, "
                       "Bagian 7)"));
}
