/*
 * Turns the seed colour and the light or dark mode into the palette's hex texts. Most roles take
 * their tone and chroma limit from a table and their hue from a colour, solved together in HCT; a
 * few surface roles use HSL and the warning colours are fixed. colors() builds the palette of the
 * seed, and tonesFor() starts from that and adds or replaces the roles that follow a given base
 * colour. Both cache by mode and seed text, so changing either one leads to fresh colours without
 * an explicit reset.
 */
#include "theme/theme.h"

#include <algorithm>
#include <array>

namespace {

int s_paletteComputations = 0;

// The seed as the palette reads it: a text that names no colour gives the
// invalid colour, whose components all read as 0 (the palette of black).
QColor parsedSeed()
{
    return QColor::fromString(Theme::seedColorHex);
}

QString hslToken(int hue, int saturation, double factor, int cap, int lightness)
{
    // Scaling comes before the cap: saturation 255 with factor 0.2 gives 51, which a cap of 50
    // lowers to 50.
    const int s = std::clamp(static_cast<int>(saturation * factor), 0, cap);
    return QColor::fromHsl(hue, s, lightness, 255).name();
}

struct TonesEntry
{
    // Lookups use mode 0 or 1, so an unused slot can never match.
    int mode = -1;
    QString baseHex;
    QString seed;
    ColorTokens tokens;
};

} // namespace

Hct::Color Theme::hctOf(const QColor &c)
{
    Hct::Color hct = Hct::fromArgb(Hct::argbFromRgb(c.red(), c.green(), c.blue()));
    // CAM16 leaves greys a faint cyan chroma (up to 2.9 at white), which would
    // tint every token of a grey seed; a grey stays neutral.
    if (c.red() == c.green() && c.green() == c.blue())
        hct.chroma = 0.0;
    return hct;
}

Hct::Color Theme::seedHct()
{
    return hctOf(parsedSeed());
}

QString Theme::fromSpec(
    const Hct::Color &seed, const ToneSpec &sp, bool dark, double hueShift, double chromaCap)
{
    const double tone = dark ? sp.toneDark : sp.toneLight;
    double want = dark ? sp.chromaDark : sp.chromaLight;
    // NoChromaCap is 1e9, far above the table's values, and so leaves them unchanged.
    if (want > chromaCap)
        want = chromaCap;
    // The token's chroma is a ceiling: a muted seed stays muted.
    const double chroma = std::min(want, seed.chroma);
    // One correction is enough for shifts of less than a full turn: 350 + 20 = 370 becomes 10.
    double hue = seed.hue + hueShift;
    if (hue >= 360.0)
        hue -= 360.0;
    else if (hue < 0.0)
        hue += 360.0;
    // name() writes "#rrggbb" without the alpha byte.
    return QColor::fromRgb(static_cast<QRgb>(Hct::solve(hue, chroma, tone))).name();
}

void Theme::applyAccents(ColorTokens &t, bool dark)
{
    // Only the seed's hue and chroma matter here. The tone comes from the table, so a pale and a
    // deep seed both get a light-mode primary of tone 43.
    const Hct::Color seed = seedHct();
    t.primary = fromSpec(seed, kAccent, dark, 0, NoChromaCap);
    t.onPrimary = fromSpec(seed, kOnAccent, dark, 0, NoChromaCap);
    t.primaryContainer = fromSpec(seed, kAccentContainer, dark, 0, NoChromaCap);
    t.onPrimaryContainer = fromSpec(seed, kOnAccentContainer, dark, 0, NoChromaCap);
}

void Theme::applySurfaces(ColorTokens &t, bool dark)
{
    // In light mode the tones fall steadily from 98.8 for the lowest container to 88.58 for the
    // highest. The dark column has no such order: the lowest is 22, high is 9.1 and highest 19.32.
    static constexpr ToneSpec kSurface {98.08, 4.63, 6.53, 3.78};
    static constexpr ToneSpec kLowest {98.8, 4.6, 22, 13.7};
    static constexpr ToneSpec kLow {96.1, 7.1, 14.8, 12.1};
    static constexpr ToneSpec kCont {95.55, 6.12, 11.38, 6.1};
    static constexpr ToneSpec kHigh {93, 10.8, 9.1, 9.4};
    static constexpr ToneSpec kHighest {88.58, 23.22, 19.32, 12.9};

    const Hct::Color seed = seedHct();
    t.surfaceContainerHighest = fromSpec(seed, kHighest, dark, 0, NoChromaCap);
    t.surfaceContainerHigh = fromSpec(seed, kHigh, dark, 0, NoChromaCap);
    t.surfaceContainer = fromSpec(seed, kCont, dark, 0, NoChromaCap);
    t.surfaceContainerLow = fromSpec(seed, kLow, dark, 0, NoChromaCap);
    t.surface = fromSpec(seed, kSurface, dark, 0, NoChromaCap);
    t.surfaceContainerLowest = fromSpec(seed, kLowest, dark, 0, NoChromaCap);
}

void Theme::applyError(ColorTokens &t, bool dark)
{
    // A fixed red, whatever the user's seed.
    const Hct::Color seed {ErrorHue, ErrorChroma, 0, 0};
    // fromSpec() reads just hue and chroma from its seed, so the zeros above have no effect.
    // Sharing three specs with the accents gives those error roles the same tones as their primary
    // counterparts.
    t.errorColor = fromSpec(seed, kError, dark, 0, NoChromaCap);
    t.onError = fromSpec(seed, kOnAccent, dark, 0, NoChromaCap);
    t.errorContainer = fromSpec(seed, kAccentContainer, dark, 0, NoChromaCap);
    t.onErrorContainer = fromSpec(seed, kOnAccentContainer, dark, 0, NoChromaCap);
}

ColorTokens Theme::colors()
{
    static int s_mode = -1;
    static QString s_seed;
    static ColorTokens s_tokens;

    const bool dark = isDarkMode();
    const int mode = dark ? 1 : 0;
    // The seed is compared as text, so the same colour written in another letter case is computed
    // again.
    if (mode == s_mode && seedColorHex == s_seed)
        return s_tokens;

    ++s_paletteComputations;
    const QColor seed = parsedSeed();
    // A grey or invalid seed has hue -1, which fromHsl() would reject.
    const int h = std::max(seed.hslHue(), 0);
    const int s = seed.hslSaturation();

    ColorTokens t;
    applyAccents(t, dark);
    applySurfaces(t, dark);
    if (dark) {
        t.onSurface = hslToken(h, s, 0.1, 30, 242);
        t.surfaceVariant = hslToken(h, s, 0.15, 40, 63);
        t.onSurfaceVariant = hslToken(h, s, 0.15, 40, 165);
    } else {
        t.onSurface = hslToken(h, s, 0.15, 40, 25);
        t.surfaceVariant = hslToken(h, s, 0.2, 50, 216);
        t.onSurfaceVariant = hslToken(h, s, 0.2, 50, 76);
    }
    const Hct::Color seedColor = seedHct();
    t.outline = fromSpec(seedColor, kOutline, dark, 0, NoChromaCap);
    t.outlineVariant = fromSpec(seedColor, kOutlineVariant, dark, 0, NoChromaCap);
    applyError(t, dark);
    if (dark) {
        t.warning = QStringLiteral("#f59e0b");
        t.onWarning = QStringLiteral("#451a03");
    } else {
        t.warning = QStringLiteral("#d97706");
        t.onWarning = QStringLiteral("#ffffff");
    }

    s_tokens = t;
    s_mode = mode;
    s_seed = seedColorHex;
    return t;
}

ColorTokens Theme::tonesFor(QColor base)
{
    // A few entries rather than one: delegates alternate the page's colour and
    // an item's colour while painting, which would recompute every call.
    static std::array<TonesEntry, 4> s_entries;

    const bool dark = isDarkMode();
    const int mode = dark ? 1 : 0;
    // name() drops the alpha, so bases that differ only in alpha share an entry; hctOf() ignores
    // alpha too, so their tones are equal.
    const QString baseHex = base.name();
    auto hit = std::find_if(s_entries.begin(), s_entries.end(), [&](const TonesEntry &e) {
        return e.mode == mode && e.baseHex == baseHex && e.seed == seedColorHex;
    });
    if (hit != s_entries.end()) {
        // Moves the hit to the front and shifts the entries before it back by one: A B C D with a
        // hit on C becomes C A B D.
        std::rotate(s_entries.begin(), hit, hit + 1);
        return s_entries.front().tokens;
    }

    // This call counts its own computation when its cache misses, so one miss here raises the
    // counter by one or two.
    ColorTokens t = colors();
    ++s_paletteComputations;
    const Hct::Color b = hctOf(base);
    t.key = fromSpec(b, kKey, dark, 0, NoChromaCap);
    t.container = fromSpec(b, kContainer, dark, 0, NoChromaCap);
    t.onContainer = fromSpec(b, kOnContainer, dark, 0, NoChromaCap);
    t.onKey = fromSpec(b, kOnAccent, dark, 0, NoChromaCap);
    // Replaces the seed's container pair with the base's, while primary and onPrimary keep
    // following the seed.
    t.primaryContainer = fromSpec(b, kAccentContainer, dark, 0, NoChromaCap);
    t.onPrimaryContainer = fromSpec(b, kOnAccentContainer, dark, 0, NoChromaCap);

    // The least recently used entry makes room.
    std::rotate(s_entries.begin(), s_entries.end() - 1, s_entries.end());
    // The rotation has turned A B C D into D A B C, so this overwrites D and leaves the others in
    // order of use.
    s_entries.front() = TonesEntry {mode, baseHex, seedColorHex, t};
    return t;
}

int Theme::paletteComputations()
{
    return s_paletteComputations;
}

ColorTokens getItemTheme()
{
    // Using the seed as its own base also goes through the tonesFor() cache, so repeated calls are
    // cheap while mode and seed stay the same.
    return Theme::tonesFor(QColor::fromString(Theme::seedColorHex));
}
