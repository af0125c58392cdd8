/*
 * Checks the style strings, blended colours and dialog frame that Theme produces against values
 * worked out by hand. The sheet and frame tests pass in the palette of fixedTokens(), while the
 * seed tests work through the statics Theme::forceTheme and Theme::seedColorHex, which the whole
 * run shares and init() puts back. Sheets are compared whole, character by character, or cut into
 * rules with rulesOf() and ruleFor() when a single state matters. A function ending in _data fills
 * the table whose rows drive the test of the same name.
 */
#include "theme.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>

// A hand-picked palette whose blends are easy to work out on paper, so the
// expected sheets below are independent of the palette computation.
static ColorTokens fixedTokens()
{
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
    // "A { x; }B { y; }" gives "A { x; }" and "B { y; }". The split eats the closing brace, so it
    // is put back, and SkipEmptyParts drops the empty piece after the last one. Rules follow each
    // other without a space, which is why a rule starts directly with its selector.
    QStringList rules;
    for (const QString &part : sheet.split(QLatin1Char('}'), Qt::SkipEmptyParts))
        rules << part + QLatin1Char('}');
    return rules;
}

// Returns the first rule with exactly this selector, or an empty string when there is none. The "
// { " is part of the match, so "QPushButton" does not find "QPushButton:hover { ... }".
static QString ruleFor(const QString &sheet, const QString &selector)
{
    for (const QString &r : rulesOf(sheet)) {
        if (r.startsWith(selector + QLatin1String(" { ")))
            return r;
    }
    return QString();
}

class TestThemeStyles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test and each data row, so a mode or seed set by one of them
    // does not leak into the next. Mode 1 is the light variant, 2 the dark one.
    void init()
    {
        Theme::forceTheme = 1;
        Theme::seedColorHex = QStringLiteral("#0284c7");
    }

    // Expected values follow base * (1 - alpha) + on * alpha for each channel, rounded to the
    // nearest integer. Black at 0.08 on white leaves 255 * 0.92 = 234.6, so 235, which is eb.
    void blendsStateLayer_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("on");
        QTest::addColumn<double>("alpha");
        QTest::addColumn<QString>("expected");

        QTest::newRow("black-on-white-hover") << "#ffffff"
                                              << "#000000" << 0.08 << "#ebebeb";
        // 255 * 0.9 = 229.5 lies exactly on the half and must round up to 230, e6; truncating
        // would give e5.
        QTest::newRow("black-on-white-focus") << "#ffffff"
                                              << "#000000" << 0.1 << "#e6e6e6";
        QTest::newRow("white-on-black-hover") << "#000000"
                                              << "#ffffff" << 0.08 << "#141414";
        QTest::newRow("white-on-black-focus") << "#000000"
                                              << "#ffffff" << 0.1 << "#1a1a1a";
        // Without a base colour there is nothing to mix with, so the result is the on-colour
        // itself with the opacity as its alpha: 0.08 * 255 = 20.4, written as 20.
        QTest::newRow("transparent-hover") << "transparent"
                                           << "#ffffff" << 0.08 << "rgba(255, 255, 255, 20)";
        QTest::newRow("transparent-focus") << "transparent"
                                           << "#ffffff" << 0.1 << "rgba(255, 255, 255, 26)";
        QTest::newRow("empty-base") << ""
                                    << "#ffffff" << 0.08 << "rgba(255, 255, 255, 20)";
        // A base that is no colour is treated like a transparent one; 0.5 * 255 = 127.5 rounds up
        // to 128.
        QTest::newRow("unparsable-base") << "nonsense"
                                         << "#336699" << 0.5 << "rgba(51, 102, 153, 128)";
        // Qt reads eight digits as #AARRGGBB, so the leading 80 is alpha. It is dropped, and the
        // result equals the one for plain white.
        QTest::newRow("half-alpha-base-counts-as-opaque") << "#80ffffff"
                                                          << "#000000" << 0.1 << "#e6e6e6";
        QTest::newRow("on-colour-alpha-ignored") << "#ffffff"
                                                 << "#20000000" << 0.1 << "#e6e6e6";
        QTest::newRow("unparsable-on-colour-is-black") << "#ffffff"
                                                       << "nonsense" << 0.1 << "#e6e6e6";
        // Even at opacity 0 the base is not handed back as given: it comes out as six digits,
        // without its alpha.
        QTest::newRow("opacity-zero-is-base") << "#80336699"
                                              << "#ffffff" << 0.0 << "#336699";
        QTest::newRow("opacity-one-is-on-colour") << "#336699"
                                                  << "#ffcc00" << 1.0 << "#ffcc00";
        // Each channel differs here, so swapped channels would show. Red is 255 * 0.08 = 20.4, so
        // 14; green 102 * 0.92 + 20.4 = 114.24, so 72; blue 204 * 0.92 + 20.4 = 208.08, so d0.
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

    // The comparison is exact, so a changed space, property order or rule order fails here as much
    // as a changed colour does.
    void buildsExactSheets_data()
    {
        QTest::addColumn<QString>("builder");
        QTest::addColumn<QString>("expected");

        // Hover and focus lay onPrimary over primary at 0.08 and 0.1. For focus the green channel
        // is 102 * 0.9 + 25.5 = 117.3, so 75.
        QTest::newRow("primary") << "primary"
                                 << "QPushButton { background-color: #0066cc; border: 1px solid "
                                    "transparent; border-radius: 16px; padding: 8px 16px; color: "
                                    "#ffffff; font-weight: bold; outline: 0; }"
                                    "QPushButton:hover { background-color: #1472d0; color: "
                                    "#ffffff; }"
                                    "QPushButton:focus { background-color: #1a75d1; color: "
                                    "#ffffff; outline: 0; }";
        // One sheet serves both input types, with a shared focus rule at the end. Its background
        // is onSurface at 0.1 over #dddddd: 221 * 0.9 = 198.9, so 199, which is c7.
        QTest::newRow("field") << "field"
                               << "QLineEdit { background-color: #dddddd; border: none; "
                                  "border-radius: 18px; padding: 10px 16px; color: #000000; "
                                  "font-size: 14px; }"
                                  "QPlainTextEdit { background-color: #dddddd; border: none; "
                                  "border-radius: 16px; padding: 8px; color: #000000; font-size: "
                                  "14px; }"
                                  "QLineEdit:focus, QPlainTextEdit:focus { background-color: "
                                  "#c7c7c7; color: #000000; }";
        // Bare declarations without selector or braces, unlike the other two rows; Qt applies such
        // a sheet to the widget it is set on.
        QTest::newRow("label") << "label"
                               << "color: #444444; font-size: 13px; font-weight: 600; "
                                  "letter-spacing: 0.3px; border: none;";
    }

    void buildsExactSheets()
    {
        QFETCH(QString, builder);
        QFETCH(QString, expected);
        const ColorTokens c = fixedTokens();
        QString sheet;
        // A builder name that matches neither comparison ends up at the label style, so a new row
        // needs its own branch here.
        if (builder == QLatin1String("primary"))
            sheet = Theme::primaryBtnStyle(c);
        else if (builder == QLatin1String("field"))
            sheet = Theme::fieldInputStyle(c);
        else
            sheet = Theme::fieldLabelStyle(c);
        QCOMPARE(sheet, expected);
    }

    // The builder gives only the state rules for the selector it is handed, with no rule for the
    // plain selector; the caller has to style the resting state elsewhere.
    void choiceStatesGiveFiveRulesWithoutRestingRule()
    {
        const QString sel = QStringLiteral("QPushButton#layoutChoice");
        // The key colours come from the current seed and not from the tokens passed in, so they
        // are computed here instead of being written out as literals.
        const ColorTokens seed = Theme::tonesFor(QColor(Theme::seedColorHex));
        const QStringList rules = rulesOf(Theme::choiceBtnStates(fixedTokens(), sel));

        // Checked before the loop, because the rules index into a list of five states. The order
        // matters too: in a Qt style sheet, a later rule of equal weight wins.
        QCOMPARE(rules.size(), 5);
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
        // Takes everything after "border-color: ", so this also pins the border as the last
        // property. A focused checked button gets the onKey colour as its border, which stands out
        // from its key-coloured background.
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
        // Hides the different signatures behind one call, so the same checks run for all three
        // builders. The choice builder also needs a selector, and any fixed one will do.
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
        // With black at 0.08 over #204060 the hover colour becomes #1d3b58: 32 * 0.92 = 29.44, 64
        // * 0.92 = 58.88 and 96 * 0.92 = 88.32.
        const QString overridden = build(QStringLiteral("#204060"));
        QVERIFY(overridden != build(QString()));
        // The hover layer is laid over the override, not over the default base.
        QVERIFY(overridden.contains(Theme::stateLayerOn("#204060", c.onSurface, 0.08)));
    }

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
        // Two greys of different lightness must give the same result: the backgrounds take their
        // lightness from the mode, and a seed without saturation must not bring in a tint.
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
                // Hue is a circle, so a red seed of hue 0 may land on either side of it after
                // rounding to 8-bit channels: 359 is as close as 1.
                QVERIFY2(color.hslHue() <= 2 || color.hslHue() >= 358, qPrintable(bg));
                // Qt reports hue -1 for a grey, which would satisfy the check above, so some
                // saturation is required as well.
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

    // The palette is the same in both rows, so the direction of the shading can only come from
    // Theme::forceTheme. Focus must lie further from the resting colour than hover does.
    void destructiveShadesFollowVariant()
    {
        QFETCH(int, mode);
        Theme::forceTheme = mode;
        const ColorTokens c = fixedTokens();
        const QString sheet = Theme::destructiveBtnStyle(c);
        const QString hover = ruleFor(sheet, QStringLiteral("QPushButton:hover"));
        const QString focus = ruleFor(sheet, QStringLiteral("QPushButton:focus"));
        // Comes first because ruleFor() returns an empty string for a missing rule, and that would
        // pass the "does not contain" checks further down.
        QVERIFY(!hover.isEmpty() && !focus.isEmpty());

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
        // Owns the frame created below as its child, so the frame is deleted with it at the end of
        // the test.
        QWidget parent;
        QFrame *frame
            = Theme::createFramelessDialogBackground(&parent, fixedTokens(), shadowAlpha, padding);
        QVERIFY(frame);
        QCOMPARE(frame->parentWidget(), &parent);
        // A widget can have a parent and still be a window of its own, so the parent check alone
        // would not show that the frame is embedded.
        QVERIFY(!frame->isWindow());
        // The sheet selects QFrame#dialogBg, so without exactly this object name the frame would
        // get none of its styling.
        QCOMPARE(frame->objectName(), QStringLiteral("dialogBg"));
        QCOMPARE(frame->styleSheet(),
            QStringLiteral("QFrame#dialogBg { background-color: #fafafa; border: 1px solid "
                           "#888888; border-radius: 24px; padding: %1px; }")
                .arg(padding));

        auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(frame->graphicsEffect());
        QVERIFY(shadow);
        QCOMPARE(shadow->color(), QColor(0, 0, 0, shadowAlpha));
        QCOMPARE(shadow->blurRadius(), 20.0);
        QCOMPARE(shadow->offset(), QPointF(0, 4));
    }
};

// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_MAIN(TestThemeStyles)
#include "tst_themestyles.moc"
