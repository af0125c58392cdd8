/*
 * Turns a set of colour tokens into Qt style sheet strings, a few derived colours and one framed
 * dialog background. The helpers at the top assemble the text, while hover, focus and pressed
 * fills go through blend() to stateLayerOn(), which mixes two colours into one opaque value. Most
 * functions work from the tokens they are given, but some also read the current palette, the dark
 * mode flag or the seed colour. The returned sheets hold fixed colour values, so after a theme
 * change they have to be built again and set again on their widgets.
 */
#include "theme/theme.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QStringList>

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace {

using Declaration = std::pair<const char *, QString>;

// One rule on one line: "selector { name: value; name: value; }". Rules are
// concatenated without separators so a sheet stays a single line.
QString rule(const QString &selector, std::initializer_list<Declaration> declarations)
{
    QString text = selector + QLatin1String(" { ");
    for (const Declaration &d : declarations)
        text += QLatin1String(d.first) + QLatin1String(": ") + d.second + QLatin1String("; ");
    text += QLatin1Char('}');
    return text;
}

// Bare declarations for labels, which style only the widget they are set on.
QString declarationsOnly(std::initializer_list<Declaration> declarations)
{
    // Declarations without a selector have to make up the whole sheet of a widget; they cannot be
    // joined to the output of rule().
    QStringList parts;
    for (const Declaration &d : declarations)
        parts << QLatin1String(d.first) + QLatin1String(": ") + d.second + QLatin1Char(';');
    return parts.join(QLatin1Char(' '));
}

// Callers mix their hover and focus fills from this same value, so an override moves all the
// states together and not just the resting one.
QString restingBase(const ColorTokens &c, const QString &idleBgOverride)
{
    return idleBgOverride.isEmpty() ? c.surfaceContainerHighest : idleBgOverride;
}

// Selection and focus rings follow the seed even when the caller passes the
// tokens of another colour.
ColorTokens seedTones()
{
    return Theme::tonesFor(QColor(Theme::seedColorHex));
}

// Keeps the hue of the seed, scales its saturation up to a cap and replaces its lightness. With
// factor 0.45 and cap 110, a saturation of 200 gives 90, while 255 gives 114 after truncation and
// is cut to 110.
QString seedTint(double factor, int cap, int lightness)
{
    const QColor seed(Theme::seedColorHex);
    // Qt reports hue -1 for a grey. Turning it into 0 does not tint the result red, because the
    // saturation of a grey is 0 as well.
    const int hue = std::max(seed.hslHue(), 0);
    const int saturation = std::clamp(int(seed.hslSaturation() * factor), 0, cap);
    return QColor::fromHsl(hue, saturation, lightness, 255).name();
}

// Takes the layer colour first and the base second, the reverse of stateLayerOn(). Swapping them
// still compiles, but gives a fill close to the text colour.
QString blend(const QString &on, const QString &base, double alpha)
{
    return Theme::stateLayerOn(base, on, alpha);
}

} // namespace

// Computes the overlay in advance, so the result is an opaque "#rrggbb" that does not depend on
// what lies behind the widget. The alpha is a fraction from 0 to 1. A partly transparent base is
// mixed as if it were opaque, since only an alpha of exactly 0 is treated apart.
QString Theme::stateLayerOn(const QString &baseHex, const QString &onHex, double alpha)
{
    const QColor base(baseHex);
    const QColor on(onHex);
    // A string that is no colour gives an invalid QColor, and "transparent" parses with alpha 0;
    // both end up here. The fraction is rescaled to 0-255 for the sheet, so 0.5 becomes 128.
    if (!base.isValid() || base.alpha() == 0) {
        // Nothing opaque to mix with: leave the blending to whatever lies beneath.
        return QStringLiteral("rgba(%1, %2, %3, %4)")
            .arg(on.red())
            .arg(on.green())
            .arg(on.blue())
            .arg(int(alpha * 255 + 0.5));
    }
    // Adding 0.5 before the cast rounds to the nearest integer. A channel of 255 laid at 0.08 over
    // 40 gives 20.4 + 36.8 + 0.5 = 57.7, so 57.
    const auto mix = [alpha](int onChannel, int baseChannel) {
        return int(onChannel * alpha + baseChannel * (1 - alpha) + 0.5);
    };
    return QColor(
        mix(on.red(), base.red()), mix(on.green(), base.green()), mix(on.blue(), base.blue()))
        .name();
}

// Unlike stateLayerOn(), this takes alpha as 0-255 and returns a translucent colour, which suits a
// painter that blends over whatever is already drawn.
QColor Theme::stateLayer(const ColorTokens &c, int alpha)
{
    QColor color(c.onSurface);
    color.setAlpha(alpha);
    return color;
}

// Like the two getters after it, this asks for the current palette on each call, so a caller that
// keeps the string keeps the old colour after a theme change.
QString Theme::shellBg()
{
    return colors().surfaceContainerHigh;
}

QString Theme::panelBg()
{
    return colors().surfaceContainerLow;
}

QString Theme::boxBg()
{
    return colors().surfaceContainerLowest;
}

// Dark mode uses lightness 76 and light mode 229, both with the hue of the seed. A seed saturation
// of 200 becomes 90 in dark mode and 170 in light mode.
QString Theme::boxActiveBg()
{
    return isDarkMode() ? seedTint(0.45, 110, 76) : seedTint(0.85, 240, 229);
}

// Much greyer than boxActiveBg() for the same seed: in light mode both have lightness 229, but a
// seed saturation of 200 comes out here as 44 and there as 170.
QString Theme::catTrackBg()
{
    return isDarkMode() ? seedTint(0.18, 50, 40) : seedTint(0.22, 60, 229);
}

// Keeps hue and lightness and only limits the saturation, so a strongly coloured surface does not
// tint the input fields: 60 drops to 28, while 20 stays as it is.
QString Theme::fieldIdleBg(const ColorTokens &c)
{
    const QColor highest(c.surfaceContainerHighest);
    return QColor::fromHsl(
        highest.hslHue(), std::min(highest.hslSaturation(), 28), highest.lightness(), 255)
        .name();
}

// Mixed from the idle fill and not from the surface token, so the focused field stays a shade of
// the same muted colour.
QString Theme::fieldFocusBg(const ColorTokens &c)
{
    return blend(c.onSurface, fieldIdleBg(c), StateFocus);
}

// The focus rule replaces only fill and text colour; radius, padding and font size still come from
// the two type rules, which keep matching a focused widget. This way focus does not change the
// size of a field.
QString Theme::fieldInputStyle(const ColorTokens &c)
{
    const QString idle = fieldIdleBg(c);
    const QString focus = fieldFocusBg(c);
    return rule(QStringLiteral("QLineEdit"),
               {{"background-color", idle}, {"border", "none"}, {"border-radius", "18px"},
                   {"padding", "10px 16px"}, {"color", c.onSurface},
                   {"font-size", FontTokens::SizeMd}})
        + rule(QStringLiteral("QPlainTextEdit"),
            {{"background-color", idle}, {"border", "none"}, {"border-radius", "16px"},
                {"padding", "8px"}, {"color", c.onSurface}, {"font-size", FontTokens::SizeMd}})
        + rule(QStringLiteral("QLineEdit:focus, QPlainTextEdit:focus"),
            {{"background-color", focus}, {"color", c.onSurface}});
}

// QLabel derives from QFrame, so a border set for QFrame in an ancestor's sheet would also frame
// the label. "border: none" on the label itself prevents that, here and in the two label styles
// below.
QString Theme::fieldLabelStyle(const ColorTokens &c)
{
    return declarationsOnly({{"color", c.onSurfaceVariant}, {"font-size", FontTokens::SizeSm},
        {"font-weight", "600"}, {"letter-spacing", "0.3px"}, {"border", "none"}});
}

QString Theme::dialogTitleStyle(const ColorTokens &c)
{
    return declarationsOnly({{"color", c.onSurface}, {"font-size", FontTokens::SizeLg},
        {"font-weight", "bold"}, {"border", "none"}});
}

QString Theme::groupHeaderStyle(const ColorTokens &c)
{
    return declarationsOnly(
        {{"color", c.onSurfaceVariant}, {"font-size", FontTokens::SizeSm}, {"font-weight", "bold"},
            {"letter-spacing", "0.6px"}, {"background", "transparent"}, {"border", "none"}});
}

// The hover and focus rules are equally specific, so the later one wins and a focused button under
// the mouse shows the focus fill. The last rule removes the arrow that Qt draws on a button with a
// menu attached.
QString Theme::iconBtnStyle(const ColorTokens &c, const QString &idleBgOverride)
{
    const QString base = restingBase(c, idleBgOverride);
    return rule(QStringLiteral("QPushButton"),
               {{"background-color", base}, {"color", c.onSurface}, {"border", "none"},
                   {"border-radius", "16px"}, {"padding", "0px"}, {"outline", "0"}})
        + rule(QStringLiteral("QPushButton:hover"),
            {{"background-color", blend(c.onSurface, base, StateHover)}, {"color", c.onSurface}})
        + rule(QStringLiteral("QPushButton:focus"),
            {{"background-color", blend(c.onSurface, base, StateFocus)}, {"color", c.onSurface},
                {"outline", "0"}})
        + rule(QStringLiteral("QPushButton::menu-indicator"), {{"image", "none"}});
}

// The layer colour is onPrimary, so hover and focus move the fill towards the text colour. The
// transparent border takes the same room as the one in actionBtnStyle(), which keeps both kinds of
// button equally high.
QString Theme::primaryBtnStyle(const ColorTokens &c)
{
    return rule(QStringLiteral("QPushButton"),
               {{"background-color", c.primary}, {"border", "1px solid transparent"},
                   {"border-radius", "16px"}, {"padding", "8px 16px"}, {"color", c.onPrimary},
                   {"font-weight", "bold"}, {"outline", "0"}})
        + rule(QStringLiteral("QPushButton:hover"),
            {{"background-color", blend(c.onPrimary, c.primary, StateHover)},
                {"color", c.onPrimary}})
        + rule(QStringLiteral("QPushButton:focus"),
            {{"background-color", blend(c.onPrimary, c.primary, StateFocus)},
                {"color", c.onPrimary}, {"outline", "0"}});
}

// The transparent border reserves the pixel that the focus ring colours later. Without it the
// label would shift when the button gains focus. The ring follows the seed, whatever tokens are
// passed.
QString Theme::actionBtnStyle(const ColorTokens &c, const QString &idleBgOverride)
{
    const QString base = restingBase(c, idleBgOverride);
    return rule(QStringLiteral("QPushButton"),
               {{"background-color", base}, {"border", "1px solid transparent"},
                   {"border-radius", "16px"}, {"padding", "8px 16px"}, {"color", c.onSurface},
                   {"font-weight", "bold"}, {"outline", "0"}})
        + rule(QStringLiteral("QPushButton:hover"),
            {{"background-color", blend(c.onSurface, base, StateHover)}, {"color", c.onSurface}})
        + rule(QStringLiteral("QPushButton:focus"),
            {{"background-color", blend(c.onSurface, base, StateFocus)}, {"color", c.onSurface},
                {"border-color", seedTones().key}, {"outline", "0"}});
}

// Shifts the brightness of the error colour instead of mixing in a layer: up in dark mode, down in
// light mode, and further for focus than for hover. The direction comes from isDarkMode() and not
// from the tokens, so the tokens have to belong to the current mode. The state rules set no text
// colour and keep onError from the base rule.
QString Theme::destructiveBtnStyle(const ColorTokens &c)
{
    const QColor bg(c.errorColor);
    const bool dark = isDarkMode();
    const QString hoverBg = (dark ? bg.lighter(115) : bg.darker(115)).name();
    const QString focusBg = (dark ? bg.lighter(130) : bg.darker(130)).name();
    return rule(QStringLiteral("QPushButton"),
               {{"background-color", c.errorColor}, {"border", "1px solid transparent"},
                   {"border-radius", "16px"}, {"padding", "8px 16px"}, {"color", c.onError},
                   {"font-weight", "bold"}, {"outline", "0"}})
        + rule(QStringLiteral("QPushButton:hover"), {{"background-color", hoverBg}})
        + rule(
            QStringLiteral("QPushButton:focus"), {{"background-color", focusBg}, {"outline", "0"}});
}

// The pressed rule stands last so that it beats hover and focus, which usually hold as well during
// a click. It replaces only the fill, so a focus ring stays visible while the button is held.
QString Theme::pillSecondaryStyle(const ColorTokens &c)
{
    const QString &base = c.surfaceContainerHighest;
    return rule(QStringLiteral("QPushButton"),
               {{"background-color", base}, {"color", c.onSurface},
                   {"border", "1px solid transparent"}, {"border-radius", "12px"},
                   {"padding", "4px 12px"}, {"font-weight", "bold"}, {"outline", "0"}})
        + rule(QStringLiteral("QPushButton:hover"),
            {{"background-color", blend(c.onSurface, base, StateHover)}, {"color", c.onSurface}})
        + rule(QStringLiteral("QPushButton:focus"),
            {{"background-color", blend(c.onSurface, base, StateFocus)}, {"color", c.onSurface},
                {"border-color", seedTones().key}, {"outline", "0"}})
        + rule(QStringLiteral("QPushButton:pressed"),
            {{"background-color", blend(c.onSurface, base, StatePressed)}});
}

// Has no state rules, so hover and focus leave the look alone. Border width and padding equal
// those of actionBtnStyle(), so switching between the two sheets does not resize the button.
QString Theme::activeListeningStyle(const ColorTokens &c)
{
    return rule(QStringLiteral("QPushButton"),
        {{"background-color", c.primaryContainer},
            {"border", QLatin1String("1px solid ") + c.primary}, {"border-radius", "16px"},
            {"padding", "8px 16px"}, {"color", c.onPrimaryContainer}, {"font-weight", "bold"},
            {"outline", "0"}});
}

QString Theme::iconChoiceStyle(const ColorTokens &c, bool selected)
{
    const ColorTokens seed = seedTones();
    const QString bg = selected ? seed.key : fieldIdleBg(c);
    const QString onBg = iconChoiceFg(c, selected);
    // A selected tile is filled with the key colour, so a ring of that colour would vanish; it
    // takes onKey instead.
    const QString ring = selected ? seed.onKey : seed.key;
    return rule(QStringLiteral("QPushButton"),
               {{"background-color", bg}, {"border", "2px solid transparent"},
                   {"border-radius", "18px"}, {"outline", "0"}})
        + rule(QStringLiteral("QPushButton:hover"),
            {{"background-color", blend(onBg, bg, StateHover)}})
        + rule(QStringLiteral("QPushButton:focus"),
            {{"background-color", blend(onBg, bg, StateFocus)}, {"border-color", ring},
                {"outline", "0"}});
}

// The sheet from iconChoiceStyle() sets no text colour and uses this value only as its hover and
// focus layer. Whoever draws the icon needs it to match the fill.
QString Theme::iconChoiceFg(const ColorTokens &c, bool selected)
{
    return selected ? seedTones().onKey : c.onSurface;
}

// Returns state rules only: the caller supplies the resting rule, including a border, or the
// border colours have nothing to paint. The selector must be a single one, since each state is
// appended to its end and would bind only to the last entry of a comma list.
QString Theme::choiceBtnStates(
    const ColorTokens &c, const QString &sel, const QString &idleBgOverride)
{
    const ColorTokens seed = seedTones();
    const QString idle = restingBase(c, idleBgOverride);
    // Order matters here. ":checked" is as specific as ":hover" and ":focus" and wins by coming
    // later; the two combined rules are more specific and then override it for a checked button.
    return rule(sel + QLatin1String(":hover"),
               {{"background-color", blend(c.onSurface, idle, StateHover)}, {"color", c.onSurface}})
        + rule(sel + QLatin1String(":focus"),
            {{"background-color", blend(c.onSurface, idle, StateFocus)}, {"color", c.onSurface},
                {"border-color", seed.key}})
        + rule(sel + QLatin1String(":checked"),
            {{"background-color", seed.key}, {"color", seed.onKey},
                {"border-color", "transparent"}})
        + rule(sel + QLatin1String(":checked:hover"),
            {{"background-color", blend(seed.onKey, seed.key, StateHover)}, {"color", seed.onKey}})
        + rule(sel + QLatin1String(":checked:focus"),
            {{"background-color", blend(seed.onKey, seed.key, StateFocus)}, {"color", seed.onKey},
                {"border-color", seed.onKey}});
}

// Items get no padding and no selected look from this sheet, so spacing and highlight are left to
// whatever the menu's entries bring themselves.
QString Theme::contextMenuStyle(const ColorTokens &c)
{
    return rule(QStringLiteral("QMenu"),
               {{"background-color", c.surfaceContainerHighest}, {"border", "none"},
                   {"border-radius", "16px"}, {"padding", "6px"},
                   {"font-family", FontTokens::Family}, {"font-size", FontTokens::SizeMd},
                   {"color", c.onSurface}, {"letter-spacing", "0.3px"}})
        + rule(QStringLiteral("QMenu::item"),
            {{"padding", "0px"}, {"margin", "0px"}, {"background", "transparent"}})
        + rule(QStringLiteral("QMenu::separator"),
            {{"height", "1px"}, {"background-color", c.outlineVariant}, {"margin", "4px 10px"}});
}

// The parent owns the returned frame. The frame comes without a layout, and the padding is part of
// its style sheet.
QFrame *Theme::createFramelessDialogBackground(
    QWidget *parent, const ColorTokens &c, int shadowAlpha, int padding)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("dialogBg"));
    // The selector names the object, so frames and labels placed inside do not pick up the border,
    // radius and padding. The object name set above has to stay the same as the one used here.
    frame->setStyleSheet(rule(QStringLiteral("QFrame#dialogBg"),
        {{"background-color", c.surface}, {"border", QLatin1String("1px solid ") + c.outline},
            {"border-radius", "24px"},
            {"padding", QString::number(padding) + QLatin1String("px")}}));

    // A widget holds one graphics effect and owns it, so setting another on this frame deletes the
    // shadow. With blur 20 and offset 4 the shadow reaches about 24 pixels below the frame and 16
    // above, room that the surrounding layout has to leave free.
    auto *shadow = new QGraphicsDropShadowEffect(frame);
    shadow->setBlurRadius(20);
    shadow->setColor(QColor(0, 0, 0, shadowAlpha));
    shadow->setOffset(0, 4);
    frame->setGraphicsEffect(shadow);
    return frame;
}
