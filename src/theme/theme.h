#pragma once

#include "theme/hct.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <functional>

class QFrame;
class QWidget;
class ColorSchemeSource;

// 25 colour texts ("#rrggbb") of one theme variant. Theme::colors() leaves
// the last four empty; Theme::tonesFor() fills all of them.
struct ColorTokens
{
    QString primary;
    QString onPrimary;
    QString primaryContainer;
    QString onPrimaryContainer;
    QString surface;
    QString surfaceContainer;
    QString surfaceContainerLowest;
    QString surfaceContainerLow;
    QString surfaceContainerHigh;
    QString surfaceContainerHighest;
    QString onSurface;
    QString surfaceVariant;
    QString onSurfaceVariant;
    QString outline;
    QString outlineVariant;
    QString errorColor;
    QString onError;
    QString errorContainer;
    QString onErrorContainer;
    QString warning;
    QString onWarning;
    QString container;
    QString key;
    QString onContainer;
    QString onKey;
};

// Spacing and corner radii in pixels.
namespace Tokens {
constexpr int Sp_Xs = 4;
constexpr int Sp_Sm = 8;
constexpr int Sp_Md = 12;
constexpr int Sp_Lg = 16;
constexpr int Sp_Xl = 20;
constexpr int Sp_Xxl = 24;
constexpr int Rad_Sm = 8;
constexpr int Rad_Md = 16;
constexpr int Rad_Lg = 24;
} // namespace Tokens

namespace FontTokens {
inline const QString Family
    = QStringLiteral("'Plus Jakarta Sans', 'Inter', 'Segoe UI', sans-serif");
constexpr int SizeSmPx = 13;
constexpr int SizeMdPx = 14;
constexpr int SizeLgPx = 16;
inline const QString SizeSm = QString::number(SizeSmPx) + QStringLiteral("px");
inline const QString SizeMd = QString::number(SizeMdPx) + QStringLiteral("px");
inline const QString SizeLg = QString::number(SizeLgPx) + QStringLiteral("px");
} // namespace FontTokens

// The program's colour scheme: settings, palette, style sheets, contrast and
// audits. Static functions and static state only; user-interface thread only.
class Theme
{
public:
    Theme() = delete;

    // Settings and dark mode

    // 0 follows the desktop, 1 forces light, 2 forces dark; anything else is 0.
    static int forceTheme;
    static QString seedColorHex;
    static int gridColumns;

    // Full path of settings.ini, shared by every part of the program that
    // keeps preferences; creates its folder when missing.
    static QString settingsFilePath();
    static void loadSettings();
    static void saveForceTheme(int value);
    // The mode settings.ini holds; forceTheme may differ while the tour
    // forces the dark variant in memory.
    static int storedForceTheme();
    static void saveSeedColor(const QString &hexCode);
    static void saveGridColumns(int value);
    static bool isDarkMode();

    // Test seams: a null source restores the desktop's own, an empty clock
    // the wall clock (milliseconds since the epoch). Both reset the
    // dark-mode cache.
    static void setColorSchemeSource(ColorSchemeSource *source);
    static void setClock(std::function<std::int64_t()> msSinceEpoch);

    // Palette

    struct ToneSpec
    {
        double toneLight;
        double chromaLight;
        double toneDark;
        double chromaDark;
    };

    static ColorTokens colors();
    static ColorTokens tonesFor(QColor base);
    static QString fromSpec(
        const Hct::Color &seed, const ToneSpec &sp, bool dark, double hueShift, double chromaCap);
    static Hct::Color hctOf(const QColor &c);
    static Hct::Color seedHct();
    static void applyAccents(ColorTokens &t, bool dark);
    static void applySurfaces(ColorTokens &t, bool dark);
    static void applyError(ColorTokens &t, bool dark);

    // How many palettes colors() and tonesFor() have computed so far; lets
    // tests see the caches at work.
    static int paletteComputations();

    // Contrast

    static double relativeLuminance(const QColor &c);
    static double contrastRatio(const QColor &a, const QColor &b);
    static QString onColorForPair(const QColor &a, const QColor &b, double target);
    static QString onColorFor(const QColor &bg, double target);

    // Style sheets and state layers

    static constexpr double StateHover = 0.08;
    static constexpr double StateFocus = 0.1;
    static constexpr double StatePressed = 0.1;

    static QString stateLayerOn(const QString &baseHex, const QString &onHex, double alpha);
    static QColor stateLayer(const ColorTokens &c, int alpha);
    static QString shellBg();
    static QString panelBg();
    static QString boxBg();
    static QString boxActiveBg();
    static QString catTrackBg();
    static QString fieldIdleBg(const ColorTokens &c);
    static QString fieldFocusBg(const ColorTokens &c);
    static QString fieldInputStyle(const ColorTokens &c);
    static QString fieldLabelStyle(const ColorTokens &c);
    static QString dialogTitleStyle(const ColorTokens &c);
    static QString groupHeaderStyle(const ColorTokens &c);
    static QString iconBtnStyle(const ColorTokens &c, const QString &idleBgOverride = QString());
    static QString primaryBtnStyle(const ColorTokens &c);
    static QString actionBtnStyle(const ColorTokens &c, const QString &idleBgOverride = QString());
    static QString destructiveBtnStyle(const ColorTokens &c);
    static QString pillSecondaryStyle(const ColorTokens &c);
    static QString activeListeningStyle(const ColorTokens &c);
    static QString iconChoiceStyle(const ColorTokens &c, bool selected);
    static QString iconChoiceFg(const ColorTokens &c, bool selected);
    static QString choiceBtnStates(const ColorTokens &c, const QString &sel,
                                   const QString &idleBgOverride = QString());
    static QString contextMenuStyle(const ColorTokens &c);
    static QFrame *createFramelessDialogBackground(QWidget *parent, const ColorTokens &c,
                                                   int shadowAlpha, int padding);

    // Audits

    struct Sample
    {
        const char *name;
        const char *hex;
    };

    static const Sample *auditSamples(int *count);
    static void auditColor(const QString &outPath);
    static void auditContrast();
    static void auditContrastSweep();

private:
    static constexpr int DefaultForceTheme = 0;
    static constexpr int DefaultGridColumns = 3;
    static constexpr int MinGridColumns = 2;
    static constexpr int MaxGridColumns = 4;
    static constexpr std::int64_t DarkModeCacheMs = 2000;

    static constexpr ToneSpec kAccent {43, 49.07, 80.01, 34.9};
    static constexpr ToneSpec kOnAccent {100, 2.87, 11.05, 18.5};
    static constexpr ToneSpec kAccentContainer {93.57, 18.59, 33.62, 38.2};
    static constexpr ToneSpec kOnAccentContainer {12.29, 22.38, 100, 2.87};
    static constexpr ToneSpec kKey {43, 44.87, 80.01, 34.9};
    static constexpr ToneSpec kContainer {95.55, 6.12, 16.47, 8.24};
    static constexpr ToneSpec kOnContainer {34.06, 38.66, 92.29, 21.21};
    static constexpr ToneSpec kError {37, 84, 80.01, 84};
    static constexpr ToneSpec kOutline {73.9, 22.4, 29.7, 21.6};
    static constexpr ToneSpec kOutlineVariant {80, 14.1, 30, 16.9};
    static constexpr double NoChromaCap = 1e9;
    static constexpr double ErrorHue = 22.5;
    static constexpr double ErrorChroma = 84;

    static constexpr double ContrastText = 4.5;
    static constexpr double ContrastIcon = 3.0;
    static constexpr double PreferWhiteMargin = 0.5;
};

// The full 25-token palette of the seed colour.
ColorTokens getItemTheme();
