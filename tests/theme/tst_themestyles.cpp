/*
 * Checks the style sheet text, blended colours and dialog frame that Theme builds from a set of
 * tokens. Most tests pass in a small fixed palette, so the expected strings can be worked out by
 * hand, while key colours for rings and selections are taken from Theme's static seed. The blend
 * arithmetic is tested first, and its function then serves to compute expected values in the sheet
 * tests. Sheets are compared whole or cut into rules, so spacing, order and letter case in the
 * builders matter. Mode and seed are static in Theme and are reset before each test or data row.
 */
#include "theme/theme.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHash>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>

#include <functional>

// A hand-picked palette whose blends are easy to work out on paper, so the
// expected sheets below are independent of the palette computation.
static ColorTokens fixedTokens()
{
    // Only the tokens set here have a value; key and onKey among others are left unset. A builder
    // that reads one of those from the palette yields a different sheet, and the exact comparison
    // fails.
    ColorTokens c;
    c.primary = QStringLiteral("#0066cc");
    c.onPrimary = QStringLiteral("#ffffff");
    c.primaryContainer = QStringLiteral("#cce0ff");
    c.onPrimaryContainer = QStringLiteral("#001a33");
    c.surface = QStringLiteral("#fafafa");
    c.surfaceContainerHighest = QStringLiteral("#dddddd");
    c.onSurface = QStringLiteral("#000000");
    c.onSurfaceVariant = QStringLiteral("#444444");
    c.outline = QStringLiteral("#888888");
    c.outlineVariant = QStringLiteral("#cccccc");
    c.errorColor = QStringLiteral("#b3261e");
    c.onError = QStringLiteral("#ffffff");
    return c;
}

// Splits a one-line sheet into its rules, each ending with "}".
static QStringList rulesOf(const QString &sheet)
{
    // The split removes the closing brace, so it is put back. SkipEmptyParts drops the empty piece
    // after the last brace, which would otherwise come out as a rule of its own and upset the rule
    // count.
    QStringList rules;
    for (const QString &part : sheet.split(QLatin1Char('}'), Qt::SkipEmptyParts))
        rules << part + QLatin1Char('}');
    return rules;
}

// The selector must be followed directly by " { ", so asking for "QPushButton" does not return
// "QPushButton:hover". Returns an empty string when no rule matches; callers check for that or let
// a later contains() fail.
static QString ruleFor(const QString &sheet, const QString &selector)
{
    for (const QString &r : rulesOf(sheet)) {
        if (r.startsWith(selector + QLatin1String(" { ")))
            return r;
    }
    return QString();
}

// Needs a widget application, because one test creates real widgets; the others work on strings
// and colours alone.
class TestThemeStyles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Later tests switch mode and seed and do not restore them, so the light mode that the
        // error shades in the exact sheets rely on has to be set again here.
        Theme::forceTheme = 1;
        Theme::seedColorHex = QStringLiteral("#0284c7");
    }

    // Each channel is base * (1 - alpha) + on * alpha, rounded to the nearest whole number. Black
    // at 0.08 on white gives 255 * 0.92 = 234.6, so 235 or #eb; at 0.1 it gives 229.5, which
    // rounds up to 230 or #e6.
    void blendsStateLayer_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("on");
        QTest::addColumn<double>("alpha");
        QTest::addColumn<QString>("expected");

        QTest::newRow("black-on-white-hover") << "#ffffff"
                                              << "#000000" << 0.08 << "#ebebeb";
        QTest::newRow("black-on-white-focus") << "#ffffff"
                                              << "#000000" << 0.1 << "#e6e6e6";
        QTest::newRow("white-on-black-hover") << "#000000"
                                              << "#ffffff" << 0.08 << "#141414";
        QTest::newRow("white-on-black-focus") << "#000000"
                                              << "#ffffff" << 0.1 << "#1a1a1a";
        // With nothing to blend into, the layer itself is returned as a translucent colour whose
        // alpha is the opacity in 255ths: 0.08 * 255 = 20.4 gives 20, and 0.1 gives 25.5, so 26.
        QTest::newRow("transparent-hover") << "transparent"
                                           << "#ffffff" << 0.08 << "rgba(255, 255, 255, 20)";
        QTest::newRow("transparent-focus") << "transparent"
                                           << "#ffffff" << 0.1 << "rgba(255, 255, 255, 26)";
        // An empty or unparsable base takes the same path as a transparent one and does not fall
        // back to black. At 0.5 the alpha is 127.5, rounded to 128.
        QTest::newRow("empty-base") << ""
                                    << "#ffffff" << 0.08 << "rgba(255, 255, 255, 20)";
        QTest::newRow("unparsable-base") << "nonsense"
                                         << "#336699" << 0.5 << "rgba(51, 102, 153, 128)";
        // Only full transparency counts as no base. Any partial alpha in this row's base is
        // dropped, so the result equals the one for solid white.
        QTest::newRow("half-alpha-base-counts-as-opaque") << "#80ffffff"
                                                          << "#000000" << 0.1 << "#e6e6e6";
        QTest::newRow("on-colour-alpha-ignored") << "#ffffff"
                                                 << "#20000000" << 0.1 << "#e6e6e6";
        // Unlike the base, an on colour that cannot be parsed still takes part in the blend, as
        // black.
        QTest::newRow("unparsable-on-colour-is-black") << "#ffffff"
                                                       << "nonsense" << 0.1 << "#e6e6e6";
        // The ends of the range: at 0 the base comes back without its alpha, and at 1 the on
        // colour replaces it completely.
        QTest::newRow("opacity-zero-is-base") << "#80336699"
                                              << "#ffffff" << 0.0 << "#336699";
        QTest::newRow("opacity-one-is-on-colour") << "#336699"
                                                  << "#ffcc00" << 1.0 << "#ffcc00";
        // The channels mix independently: red 0 + 20.4 = 20 (#14), green 102 * 0.92 + 20.4 = 114
        // (#72), blue 204 * 0.92 + 20.4 = 208 (#d0).
        QTest::newRow("per-channel-mix") << "#0066cc"
                                         << "#ffffff" << 0.08 << "#1472d0";
    }

    void blendsStateLayer()
    {
        QFETCH(QString, base);
        QFETCH(QString, on);
        QFETCH(double, alpha);
        QFETCH(QString, expected);
        QCOMPARE(Theme::stateLayerOn(base, on, alpha), expected);
    }

    // Names in braces, such as {key} or {errHover}, are filled in by the test, because those
    // colours depend on the seed or on QColor's shading. The other colours are fixed tokens or
    // blends of them: #dddddd is 221 per channel, so black at 0.08 gives 203 (#cb) and at 0.1
    // gives 199 (#c7).
    void buildsExactSheets_data()
    {
        QTest::addColumn<QString>("builder");
        QTest::addColumn<QString>("expected");

        QTest::newRow("primary") << "primary"
                                 << "QPushButton { background-color: #0066cc; border: 1px solid "
                                    "transparent; border-radius: 16px; padding: 8px 16px; color: "
                                    "#ffffff; font-weight: bold; outline: 0; }"
                                    "QPushButton:hover { background-color: #1472d0; color: "
                                    "#ffffff; }"
                                    "QPushButton:focus { background-color: #1a75d1; color: "
                                    "#ffffff; outline: 0; }";
        // Both kinds of input share one focus rule, and focus is shown by the darker fill alone,
        // as there is no border to recolour.
        QTest::newRow("field") << "field"
                               << "QLineEdit { background-color: #dddddd; border: none; "
                                  "border-radius: 18px; padding: 10px 16px; color: #000000; "
                                  "font-size: 14px; }"
                                  "QPlainTextEdit { background-color: #dddddd; border: none; "
                                  "border-radius: 16px; padding: 8px; color: #000000; font-size: "
                                  "14px; }"
                                  "QLineEdit:focus, QPlainTextEdit:focus { background-color: "
                                  "#c7c7c7; color: #000000; }";
        // The label and title rows hold bare declarations without a selector, so they apply to the
        // widget the sheet is set on and, by Qt's rules, to its children.
        QTest::newRow("label") << "label"
                               << "color: #444444; font-size: 13px; font-weight: 600; "
                                  "letter-spacing: 0.3px; border: none;";
        QTest::newRow("title") << "title"
                               << "color: #000000; font-size: 16px; font-weight: bold; border: "
                                  "none;";
        QTest::newRow("group-header")
            << "groupHeader"
            << "color: #444444; font-size: 13px; font-weight: bold; letter-spacing: 0.6px; "
               "background: transparent; border: none;";
        QTest::newRow("icon-button")
            << "iconBtn"
            << "QPushButton { background-color: #dddddd; color: #000000; border: none; "
               "border-radius: 16px; padding: 0px; outline: 0; }"
               "QPushButton:hover { background-color: #cbcbcb; color: #000000; }"
               "QPushButton:focus { background-color: #c7c7c7; color: #000000; outline: 0; }"
               "QPushButton::menu-indicator { image: none; }";
        // The resting border is transparent but one pixel wide. The focus rule then only has to
        // change its colour, and the button keeps its size when the ring appears.
        QTest::newRow("action") << "action"
                                << "QPushButton { background-color: #dddddd; border: 1px solid "
                                   "transparent; border-radius: 16px; padding: 8px 16px; color: "
                                   "#000000; font-weight: bold; outline: 0; }"
                                   "QPushButton:hover { background-color: #cbcbcb; color: "
                                   "#000000; }"
                                   "QPushButton:focus { background-color: #c7c7c7; color: "
                                   "#000000; border-color: {key}; outline: 0; }";
        QTest::newRow("destructive")
            << "destructive"
            << "QPushButton { background-color: #b3261e; border: 1px solid transparent; "
               "border-radius: 16px; padding: 8px 16px; color: #ffffff; font-weight: bold; "
               "outline: 0; }"
               "QPushButton:hover { background-color: {errHover}; }"
               "QPushButton:focus { background-color: {errFocus}; outline: 0; }";
        QTest::newRow("pill") << "pill"
                              << "QPushButton { background-color: #dddddd; color: #000000; "
                                 "border: 1px solid transparent; border-radius: 12px; padding: "
                                 "4px 12px; font-weight: bold; outline: 0; }"
                                 "QPushButton:hover { background-color: #cbcbcb; color: "
                                 "#000000; }"
                                 "QPushButton:focus { background-color: #c7c7c7; color: "
                                 "#000000; border-color: {key}; outline: 0; }"
                                 "QPushButton:pressed { background-color: #c7c7c7; }";
        // No hover or focus rule is expected here, so the button looks the same in those states
        // while it is listening.
        QTest::newRow("listening")
            << "listening"
            << "QPushButton { background-color: #cce0ff; border: 1px solid #0066cc; "
               "border-radius: 16px; padding: 8px 16px; color: #001a33; font-weight: bold; "
               "outline: 0; }";
        QTest::newRow("icon-cell") << "iconChoice"
                                   << "QPushButton { background-color: #dddddd; border: 2px "
                                      "solid transparent; border-radius: 18px; outline: 0; }"
                                      "QPushButton:hover { background-color: #cbcbcb; }"
                                      "QPushButton:focus { background-color: #c7c7c7; "
                                      "border-color: {key}; outline: 0; }";
        // Once selected, the fill is the key colour itself, so a ring in that colour would not
        // stand out; focus uses onKey instead.
        QTest::newRow("icon-cell-selected")
            << "iconChoiceSelected"
            << "QPushButton { background-color: {key}; border: 2px solid transparent; "
               "border-radius: 18px; outline: 0; }"
               "QPushButton:hover { background-color: {keyHover}; }"
               "QPushButton:focus { background-color: {keyFocus}; border-color: {onKey}; "
               "outline: 0; }";
        QTest::newRow("icon-cell-glyph") << "iconChoiceFg"
                                         << "#000000";
        QTest::newRow("icon-cell-glyph-selected") << "iconChoiceFgSelected"
                                                  << "{onKey}";
        // The selector is handed in by the caller, so these rules reach only the button with that
        // object name.
        QTest::newRow("choice-states")
            << "choiceStates"
            << "QPushButton#c:hover { background-color: #cbcbcb; color: #000000; }"
               "QPushButton#c:focus { background-color: #c7c7c7; color: #000000; border-color: "
               "{key}; }"
               "QPushButton#c:checked { background-color: {key}; color: {onKey}; border-color: "
               "transparent; }"
               "QPushButton#c:checked:hover { background-color: {keyHover}; color: {onKey}; }"
               "QPushButton#c:checked:focus { background-color: {keyFocus}; color: {onKey}; "
               "border-color: {onKey}; }";
        QTest::newRow("menu") << "menu"
                              << "QMenu { background-color: #dddddd; border: none; "
                                 "border-radius: 16px; padding: 6px; font-family: 'Plus Jakarta "
                                 "Sans', 'Inter', 'Segoe UI', sans-serif; font-size: 14px; "
                                 "color: #000000; letter-spacing: 0.3px; }"
                                 "QMenu::item { padding: 0px; margin: 0px; background: "
                                 "transparent; }"
                                 "QMenu::separator { height: 1px; background-color: #cccccc; "
                                 "margin: 4px 10px; }";
    }

    void buildsExactSheets()
    {
        QFETCH(QString, builder);
        QFETCH(QString, expected);
        // The fixed tokens carry no seed tones: rings and selections must come
        // from the seed itself.
        const ColorTokens c = fixedTokens();
        const ColorTokens seed = Theme::tonesFor(QColor(Theme::seedColorHex));
        // Replaces in place on the fetched copy. The order does not matter, since "{key}" includes
        // its closing brace and so cannot match the start of "{keyHover}". The shades use
        // darker(), which fits only because init() selects the light mode.
        expected.replace("{keyHover}", Theme::stateLayerOn(seed.key, seed.onKey, 0.08))
            .replace("{keyFocus}", Theme::stateLayerOn(seed.key, seed.onKey, 0.1))
            .replace("{key}", seed.key)
            .replace("{onKey}", seed.onKey)
            .replace("{errHover}", QColor(c.errorColor).darker(115).name())
            .replace("{errFocus}", QColor(c.errorColor).darker(130).name());

        // The data rows can carry only a name, so this table maps it to the call. The lambdas
        // capture the local palette by reference and must not outlive this function.
        const QHash<QString, std::function<QString()>> builders = {
            {"primary", [&] { return Theme::primaryBtnStyle(c); }},
            {"field", [&] { return Theme::fieldInputStyle(c); }},
            {"label", [&] { return Theme::fieldLabelStyle(c); }},
            {"title", [&] { return Theme::dialogTitleStyle(c); }},
            {"groupHeader", [&] { return Theme::groupHeaderStyle(c); }},
            {"iconBtn", [&] { return Theme::iconBtnStyle(c); }},
            {"action", [&] { return Theme::actionBtnStyle(c); }},
            {"destructive", [&] { return Theme::destructiveBtnStyle(c); }},
            {"pill", [&] { return Theme::pillSecondaryStyle(c); }},
            {"listening", [&] { return Theme::activeListeningStyle(c); }},
            {"iconChoice", [&] { return Theme::iconChoiceStyle(c, false); }},
            {"iconChoiceSelected", [&] { return Theme::iconChoiceStyle(c, true); }},
            {"iconChoiceFg", [&] { return Theme::iconChoiceFg(c, false); }},
            {"iconChoiceFgSelected", [&] { return Theme::iconChoiceFg(c, true); }},
            {"choiceStates", [&] { return Theme::choiceBtnStates(c, "QPushButton#c"); }},
            {"menu", [&] { return Theme::contextMenuStyle(c); }},
        };
        // value() would return an empty std::function for an unknown name, and calling that
        // throws; a mistyped row should fail here with a plain message instead.
        QVERIFY(builders.contains(builder));
        QCOMPARE(builders.value(builder)(), expected);
    }

    // The resting look is left to the caller, so a sixth rule would override it. The rules only
    // recolour the border, which means the caller's own rule has to give it a width and style.
    void choiceStatesGiveFiveRulesWithoutRestingRule()
    {
        const QString sel = QStringLiteral("QPushButton#layoutChoice");
        const ColorTokens seed = Theme::tonesFor(QColor(Theme::seedColorHex));
        const QStringList rules = rulesOf(Theme::choiceBtnStates(fixedTokens(), sel));

        QCOMPARE(rules.size(), 5);
        // Order matters in a style sheet: of two rules with equal weight the later one wins. A
        // button that is both checked and focused must not be painted by the plain focus rule, so
        // the checked rules come after it.
        const QStringList states
            = {":hover", ":focus", ":checked", ":checked:hover", ":checked:focus"};
        for (int i = 0; i < rules.size(); ++i)
            QVERIFY2(rules[i].startsWith(sel + states[i] + " { "), qPrintable(rules[i]));

        QCOMPARE(rules[1],
            sel
                + ":focus { background-color: #c7c7c7; color: #000000; "
                  "border-color: "
                + seed.key + "; }");
        QCOMPARE(rules[2],
            sel + ":checked { background-color: " + seed.key + "; color: " + seed.onKey
                + "; border-color: transparent; }");
        // Takes everything after the first "border-color: ". The ring of a checked button must be
        // onKey, whereas rule 1 above uses the key colour for an unchecked one.
        QCOMPARE(rules[4].section("border-color: ", 1), seed.onKey + "; }");
    }

    void emptyOverrideMeansHighestSurface_data()
    {
        QTest::addColumn<int>("builder");
        QTest::newRow("iconBtnStyle") << 0;
        QTest::newRow("actionBtnStyle") << 1;
        QTest::newRow("choiceBtnStates") << 2;
    }

    void emptyOverrideMeansHighestSurface()
    {
        QFETCH(int, builder);
        const ColorTokens c = fixedTokens();
        // Gives the three builders one shape, so the same checks run on each. A null override must
        // produce exactly the sheet obtained by passing the highest surface explicitly.
        const auto build = [&](const QString &override) {
            switch (builder) {
            case 0:
                return Theme::iconBtnStyle(c, override);
            case 1:
                return Theme::actionBtnStyle(c, override);
            default:
                return Theme::choiceBtnStates(c, QStringLiteral("QPushButton#x"), override);
            }
        };
        QCOMPARE(build(QString()), build(c.surfaceContainerHighest));
        // Without this second colour, a builder that ignored its override altogether would pass
        // the comparison above.
        const QString overridden = build(QStringLiteral("#204060"));
        QVERIFY(overridden != build(QString()));
        // The hover layer is laid over the override, not over the default base.
        QVERIFY(overridden.contains(Theme::stateLayerOn("#204060", c.onSurface, 0.08)));
    }

    // Saturation is expected to be the smaller of the colour's own and 28, on Qt's scale of 0 to
    // 255: 200 and 255 both come down to 28, while 18 stays as it is. Hue and lightness are to be
    // kept.
    void idleFieldIsAGreyerHighestSurface_data()
    {
        QTest::addColumn<QString>("highest");
        QTest::addColumn<int>("saturation");
        QTest::newRow("vivid-light") << QColor::fromHsl(210, 200, 220).name() << 28;
        QTest::newRow("vivid-dark") << QColor::fromHsl(30, 255, 100).name() << 28;
        QTest::newRow("muted-kept") << QColor::fromHsl(120, 18, 200).name() << 18;
        QTest::newRow("grey") << QStringLiteral("#dddddd") << 0;
    }

    void idleFieldIsAGreyerHighestSurface()
    {
        QFETCH(QString, highest);
        QFETCH(int, saturation);
        ColorTokens c = fixedTokens();
        c.surfaceContainerHighest = highest;
        const QColor in(highest);
        const QColor out(Theme::fieldIdleBg(c));
        // Channels are whole numbers, so a read-back HSL value may drift a
        // little from the one the colour was built from.
        QVERIFY2(qAbs(out.lightness() - in.lightness()) <= 1, qPrintable(out.name()));
        QVERIFY2(qAbs(out.hslSaturation() - saturation) <= 2, qPrintable(out.name()));
        // A plain difference is enough for the hue because the rows use 210, 30 and 120, all far
        // from the point where the angle wraps. Grey has no hue to compare, so there the colour
        // must come back unchanged.
        if (saturation > 0)
            QVERIFY2(qAbs(out.hslHue() - in.hslHue()) <= 4, qPrintable(out.name()));
        else
            QCOMPARE(out.name(), highest);
    }

    // In light mode both backgrounds are the same grey, and in dark mode the active box is lighter
    // than the track.
    void greySeedGivesGreyBackgrounds_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("catTrack");
        QTest::addColumn<QString>("boxActive");
        QTest::newRow("light") << 1 << "#e5e5e5"
                               << "#e5e5e5";
        QTest::newRow("dark") << 2 << "#282828"
                              << "#4c4c4c";
    }

    void greySeedGivesGreyBackgrounds()
    {
        QFETCH(int, mode);
        QFETCH(QString, catTrack);
        QFETCH(QString, boxActive);
        Theme::forceTheme = mode;
        // Two greys of different lightness must lead to the same result: the seed's own lightness
        // plays no part, and its lack of saturation must survive so that no tint appears.
        for (const char *seed : {"#808080", "#3c3c3c"}) {
            Theme::seedColorHex = QString::fromLatin1(seed);
            QCOMPARE(Theme::catTrackBg(), catTrack);
            QCOMPARE(Theme::boxActiveBg(), boxActive);
        }
    }

    void seedBackgroundsKeepSeedHue()
    {
        Theme::seedColorHex = QStringLiteral("#ef4444");
        for (int mode : {1, 2}) {
            Theme::forceTheme = mode;
            for (const QString &bg : {Theme::catTrackBg(), Theme::boxActiveBg()}) {
                const QColor color(bg);
                // The seed is a pure red hue of 0, since its green and blue are equal. Rounding
                // may push the result to either side, so the window wraps from 358 through 0 to 2.
                QVERIFY2(color.hslHue() <= 2 || color.hslHue() >= 358, qPrintable(bg));
                // Needed alongside the hue check: Qt reports a hue of -1 for grey, which would
                // satisfy "at most 2".
                QVERIFY(color.hslSaturation() > 0);
            }
        }
    }

    void destructiveShadesFollowVariant_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("light-darkens") << 1;
        QTest::newRow("dark-lightens") << 2;
    }

    // Hover and focus must move away from the resting colour in steps, with focus further than
    // hover: darker in light mode, lighter in dark mode. Only the order is tested, so the exact
    // factors may change here, although the exact sheet test fixes them for light mode.
    void destructiveShadesFollowVariant()
    {
        QFETCH(int, mode);
        Theme::forceTheme = mode;
        const ColorTokens c = fixedTokens();
        const QString sheet = Theme::destructiveBtnStyle(c);
        const QString hover = ruleFor(sheet, QStringLiteral("QPushButton:hover"));
        const QString focus = ruleFor(sheet, QStringLiteral("QPushButton:focus"));
        // Without this, a missing rule would give an empty string, and the checks that no text
        // colour is present would pass for the wrong reason.
        QVERIFY(!hover.isEmpty() && !focus.isEmpty());

        // Captures the fill as lower-case hex, so a shade written as rgba() or by name would not
        // match.
        const QRegularExpression bgRe(QStringLiteral("background-color: (#[0-9a-f]{6});"));
        const int base = QColor(c.errorColor).lightness();
        const int hoverL = QColor(bgRe.match(hover).captured(1)).lightness();
        const int focusL = QColor(bgRe.match(focus).captured(1)).lightness();
        if (mode == 2) {
            QVERIFY(base < hoverL && hoverL < focusL);
        } else {
            QVERIFY(base > hoverL && hoverL > focusL);
        }
        // Text keeps the resting colour: only backgrounds change on hover and focus.
        const QRegularExpression textColour(QStringLiteral("(^|[ {])color:"));
        QVERIFY(!hover.contains(textColour));
        QVERIFY(!focus.contains(textColour));
        QVERIFY(ruleFor(sheet, QStringLiteral("QPushButton")).contains("color: #ffffff;"));
    }

    void framelessBackgroundHasRoundedFrameAndShadow_data()
    {
        QTest::addColumn<int>("shadowAlpha");
        QTest::addColumn<int>("padding");
        QTest::newRow("no-padding") << 60 << 0;
        QTest::newRow("message-box") << 80 << 24;
    }

    void framelessBackgroundHasRoundedFrameAndShadow()
    {
        QFETCH(int, shadowAlpha);
        QFETCH(int, padding);
        // Lives on the stack and owns the frame created below, which is deleted along with it; the
        // test must not delete the frame itself.
        QWidget parent;
        QFrame *frame
            = Theme::createFramelessDialogBackground(&parent, fixedTokens(), shadowAlpha, padding);
        // QVERIFY returns from the test on failure, so the lines below never dereference a null
        // frame.
        QVERIFY(frame);
        QCOMPARE(frame->parentWidget(), &parent);
        QVERIFY(!frame->isWindow());
        // The sheet selects by this name. Without it the rule would match nothing; with a bare
        // QFrame selector it would also style child frames and labels, since QLabel derives from
        // QFrame.
        QCOMPARE(frame->objectName(), QStringLiteral("dialogBg"));
        QCOMPARE(frame->styleSheet(),
            QStringLiteral("QFrame#dialogBg { background-color: #fafafa; border: 1px solid "
                           "#888888; border-radius: 24px; padding: %1px; }")
                .arg(padding));

        // The cast gives null both when no effect is set and when it is of another kind, so the
        // check that follows covers the two cases.
        auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(frame->graphicsEffect());
        QVERIFY(shadow);
        // The shadow parameter is the alpha of a black colour from 0 to 255, not a percentage: 60
        // is roughly a quarter opaque.
        QCOMPARE(shadow->color(), QColor(0, 0, 0, shadowAlpha));
        QCOMPARE(shadow->blurRadius(), 20.0);
        QCOMPARE(shadow->offset(), QPointF(0, 4));
    }
};

// Creating a QWidget requires a QApplication, which this macro sets up, so a guiless main would
// not do here.
QTEST_MAIN(TestThemeStyles)
#include "tst_themestyles.moc"
