/*
 * Mirrors the user's theme preferences between static fields and settings.ini, decides whether the
 * dark variant applies, and picks readable text colours. Loading fills the three fields together,
 * and each save function updates its field before writing the file. A forced mode settles dark
 * mode directly; otherwise the desktop is asked through a replaceable source and the answer is
 * cached against a replaceable clock. The contrast functions keep no state and build on each
 * other: channels give a luminance, two luminances a ratio, and ratios rank the candidate text
 * colours.
 */
#include "theme/theme.h"

#include "platform/appdatafolder.h"
#include "platform/colorschemesource.h"
#include "platform/settingsfile.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

int Theme::forceTheme = Theme::DefaultForceTheme;
QString Theme::seedColorHex = QStringLiteral("#0284c7");
int Theme::gridColumns = Theme::DefaultGridColumns;

namespace {

const QString kForceThemeKey = QStringLiteral("Theme/ForceTheme");
const QString kSeedColorKey = QStringLiteral("Theme/SeedColor");
const QString kGridColumnsKey = QStringLiteral("Layout/GridColumns");
const QString kDefaultSeed = QStringLiteral("#0284c7");

ColorSchemeSource *s_schemeSource = nullptr;
std::function<std::int64_t()> s_clock;

// The last answer of the desktop and when it was read; a fresh cache always
// reads on its first use, whatever the clock says.
bool s_darkCached = false;
bool s_darkEverRead = false;
std::int64_t s_darkReadAt = 0;

std::int64_t nowMs()
{
    return s_clock ? s_clock() : QDateTime::currentMSecsSinceEpoch();
}

ColorSchemeSource *schemeSource()
{
    return s_schemeSource ? s_schemeSource : ColorSchemeSource::system();
}

void resetDarkModeCache()
{
    s_darkCached = false;
    s_darkEverRead = false;
    s_darkReadAt = 0;
}

} // namespace

QString Theme::settingsFilePath()
{
    return AppDataFolder::filePath(QStringLiteral("settings.ini"));
}

void Theme::loadSettings()
{
    SettingsFile settings(settingsFilePath());
    forceTheme = settings.value(kForceThemeKey, DefaultForceTheme).toInt();
    seedColorHex = settings.value(kSeedColorKey, kDefaultSeed).toString();
    // A stored 9 loads as 4 and a stored 0 as 2; the default 3 stands in only for an absent value.
    gridColumns = std::clamp(settings.value(kGridColumnsKey, DefaultGridColumns).toInt(),
        MinGridColumns, MaxGridColumns);
}

void Theme::saveForceTheme(int value)
{
    forceTheme = value;
    SettingsFile settings(settingsFilePath());
    settings.setValue(kForceThemeKey, value);
    settings.sync();
}

int Theme::storedForceTheme()
{
    return SettingsFile(settingsFilePath()).value(kForceThemeKey, DefaultForceTheme).toInt();
}

void Theme::saveSeedColor(const QString &hexCode)
{
    seedColorHex = hexCode;
    SettingsFile settings(settingsFilePath());
    settings.setValue(kSeedColorKey, hexCode);
    settings.sync();
}

void Theme::saveGridColumns(int value)
{
    // The clamped number is what gets stored, so the field and the file agree.
    gridColumns = std::clamp(value, MinGridColumns, MaxGridColumns);
    SettingsFile settings(settingsFilePath());
    settings.setValue(kGridColumnsKey, gridColumns);
    settings.sync();
}

bool Theme::isDarkMode()
{
    if (forceTheme == 1)
        return false;
    if (forceTheme == 2)
        return true;

    const std::int64_t now = nowMs();
    // A wall clock set back would otherwise freeze the cached answer until
    // it caught up again.
    const bool clockWentBack = now < s_darkReadAt;
    // An answer read at 10000 ms is still served at 12000 and read again from 12001.
    if (!s_darkEverRead || clockWentBack || now - s_darkReadAt > DarkModeCacheMs) {
        // An unknown answer reads as light, like a missing system setting.
        s_darkCached = schemeSource()->read() == ColorSchemeSource::Scheme::Dark;
        s_darkReadAt = now;
        s_darkEverRead = true;
    }
    return s_darkCached;
}

void Theme::setColorSchemeSource(ColorSchemeSource *source)
{
    s_schemeSource = source;
    resetDarkModeCache();
}

void Theme::setClock(std::function<std::int64_t()> msSinceEpoch)
{
    s_clock = std::move(msSinceEpoch);
    // A read time taken from the old clock cannot be compared with the new one.
    resetDarkModeCache();
}

double Theme::relativeLuminance(const QColor &c)
{
    // Undoes the sRGB gamma so the weighted sum measures light. Components up to 10 take the
    // linear branch, since 10 / 255 is about 0.0392.
    auto channel = [](int component) {
        const double x = component / 255.0;
        return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double Theme::contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // The argument order does not matter. Adding 0.05 avoids a division by zero for black; white
    // on black gives 1.05 / 0.05 = 21, the maximum.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QString Theme::onColorForPair(const QColor &a, const QColor &b, double target)
{
    auto score = [&](const QColor &candidate) {
        // A candidate is only as good as its weaker background.
        return std::min(contrastRatio(candidate, a), contrastRatio(candidate, b));
    };

    const QColor white(255, 255, 255);
    const double whiteScore = score(white);
    if (whiteScore >= target)
        return white.name();

    // hslHue() is -1 for a grey, which fromHsl() does not accept; with saturation 0 the substitute
    // hue has no effect.
    const int hue = std::max(a.hslHue(), 0);
    const int saturation = a.hslSaturation();
    QColor best;
    double bestScore = -1.0;
    // Lightest first, so the tint that qualifies stays as close to the
    // background's own colour as possible.
    for (int lightness = 26; lightness >= 2; lightness -= 2) {
        const QColor tint = QColor::fromHsl(hue, saturation, lightness, 255);
        const double s = score(tint);
        if (s >= target)
            return tint.name();
        if (s > bestScore) {
            bestScore = s;
            best = tint;
        }
    }

    // With white at 3.2 a tint needs more than 3.7 to win; with white at 2.5 any higher tint score
    // is enough.
    const double margin = whiteScore >= ContrastIcon ? PreferWhiteMargin : 0.0;
    return bestScore > whiteScore + margin ? best.name() : white.name();
}

QString Theme::onColorFor(const QColor &bg, double target)
{
    return onColorForPair(bg, bg, target);
}
