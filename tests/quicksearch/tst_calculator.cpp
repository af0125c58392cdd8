/*
 * Feeds typed text to the calculator and compares the launcher row made from the result, then
 * checks the quick first-character test and the number format separately. evaluate() either fails
 * with empty fields or gives expression and value, which asElement() joins into the row's name.
 * Most rows of the large table are there for the borders: what is refused, where the exponent form
 * starts and how deep nesting may go.
 */
#include "quicksearch/calculator.h"

#include "theme/iconhelper.h"

#include <QTest>

class TestCalculator : public QObject
{
    Q_OBJECT

private slots:
    // An empty row name means no result.
    void evaluatesTypedText_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("rowName");

        QTest::newRow("product") << "3*4"
                                 << "3*4 = 12";
        // Spaces inside the expression stay as typed in the name; only those at the ends are
        // dropped.
        QTest::newRow("precedence keeps the spaces") << "1 + 2 * 3"
                                                     << "1 + 2 * 3 = 7";
        QTest::newRow("outer spaces trimmed") << " \t7 - 2  "
                                              << "7 - 2 = 5";
        QTest::newRow("parentheses") << "2*(3+4)"
                                     << "2*(3+4) = 14";
        // 8/2 is 4, 4/2 is 2, and 2-1-1 is 0. Grouping from the right would start with 2/2 and
        // give another value.
        QTest::newRow("left to right") << "8/2/2-1-1"
                                       << "8/2/2-1-1 = 0";
        QTest::newRow("signed factor") << "2*-3"
                                       << "2*-3 = -6";
        // The first minus is the operator and the second a sign, so this is 2 - (-3).
        QTest::newRow("repeated signs") << "2--3"
                                        << "2--3 = 5";
        QTest::newRow("plus sign") << "2*+-+3"
                                   << "2*+-+3 = -6";
        // A point may open a number here but not the whole input, as ".5+1" further down shows.
        QTest::newRow("leading point after an operator") << "1+.5"
                                                         << "1+.5 = 1.5";
        QTest::newRow("no negative zero from division") << "0/5"
                                                        << "0/5 = 0";
        // In floating point this product is -0, which would print with its sign if it were not
        // caught.
        QTest::newRow("no negative zero from product") << "0*-1"
                                                       << "0*-1 = 0";
        QTest::newRow("zero difference") << "1-1"
                                         << "1-1 = 0";
        // Ten significant digits are shown, and the last one is rounded, as the next row shows.
        QTest::newRow("ten digits") << "1/3"
                                    << "1/3 = 0.3333333333";
        QTest::newRow("rounded") << "2/3"
                                 << "2/3 = 0.6666666667";
        QTest::newRow("fraction") << "10/4"
                                  << "10/4 = 2.5";
        // The result is 1 with ten zeros, eleven digits, one more than the plain form allows.
        // 1234567890 in formatsNumbers_data() has ten and stays plain.
        QTest::newRow("eleven digits take the exponent") << "100000*100000"
                                                         << "100000*100000 = 1e+10";
        // Below 0.0001 the exponent form takes over; 0.0001 itself is still written out.
        QTest::newRow("small values take the exponent") << "1/100000"
                                                        << "1/100000 = 1e-05";

        QTest::newRow("starts with a parenthesis") << "(1+2)"
                                                   << "";
        QTest::newRow("starts with a sign") << "-1+2"
                                            << "";
        QTest::newRow("starts with a point") << ".5+1"
                                             << "";
        // A number without an operator is no calculation, so typing one adds no row.
        QTest::newRow("bare number") << "12"
                                     << "";
        QTest::newRow("bare decimal") << "12.5"
                                      << "";
        QTest::newRow("division by zero") << "1/0"
                                          << "";
        QTest::newRow("division by a zero expression") << "5/(2-2)"
                                                       << "";
        // Negative zero compares equal to zero, so it is refused like the plain one.
        QTest::newRow("division by negative zero") << "5/-0"
                                                   << "";
        QTest::newRow("second point") << "1.5.2+1"
                                      << "";
        QTest::newRow("lone point") << "1+."
                                    << "";
        // The exponent form appears in results but is not accepted as input.
        QTest::newRow("exponent") << "1e5+1"
                                  << "";
        QTest::newRow("power") << "2^3"
                               << "";
        QTest::newRow("letter operator") << "3x4"
                                         << "";
        QTest::newRow("percent") << "5%"
                                 << "";
        QTest::newRow("missing operand") << "1+"
                                         << "";
        QTest::newRow("unclosed parenthesis") << "2*(3"
                                              << "";
        QTest::newRow("extra parenthesis") << "1+2)"
                                           << "";
        QTest::newRow("two numbers") << "1 2+3"
                                     << "";
        // Only the digits 0 to 9 are calculated with, although looksLikeStart() answers true for
        // this first character.
        QTest::newRow("digit of another script first") << QString::fromUtf8("٣+4") << "";
        QTest::newRow("digit of another script later") << QString::fromUtf8("1+٣") << "";
        QTest::newRow("full-width digit") << QString::fromUtf8("1+１") << "";
        // Each factor is about 1e200 and fits a double, but the product of about 1e400 does not.
        // In the next row the number itself is already too large.
        QTest::newRow("infinite product") << QString(200, u'9') + u'*' + QString(200, u'9') << "";
        QTest::newRow("number too large") << "1+" + QString(400, u'9') << "";

        // Two levels give "1+((1))".
        const auto nested = [](int levels) {
            return "1+" + QString(levels, u'(') + u'1' + QString(levels, u')');
        };
        // Two levels give "1---1": the first minus is the operator and the other two are signs.
        // 256 signs cancel out in pairs, which leaves 1-1 and so the 0 expected below.
        const auto signed_ = [](int levels) { return "1-" + QString(levels, u'-') + u'1'; };
        // 256 levels are the most that is accepted, for parentheses and signs alike; one more
        // gives no result.
        QTest::newRow("deepest parentheses") << nested(256) << nested(256) + " = 2";
        QTest::newRow("parentheses too deep") << nested(257) << "";
        QTest::newRow("deepest signs") << signed_(256) << signed_(256) + " = 0";
        QTest::newRow("signs too deep") << signed_(257) << "";
        // Far beyond the limit, as a careless paste might be: the input has to be refused without
        // exhausting the stack.
        QTest::newRow("pasted parentheses") << "1+" + QString(100000, u'(') << "";
        QTest::newRow("pasted signs") << "1*" + QString(100000, u'-') + u'1' << "";
    }

    void evaluatesTypedText()
    {
        QFETCH(QString, input);
        QFETCH(QString, rowName);

        const Calculator::Result result = Calculator::evaluate(input);
        QCOMPARE(result.ok, !rowName.isEmpty());
        if (!result.ok) {
            // A failed result must carry no half-finished text that a caller could show.
            QVERIFY(result.expression.isEmpty());
            QVERIFY(result.value.isEmpty());
            return;
        }
        const LauncherElement row = Calculator::asElement(result);
        QCOMPARE(row.name, rowName);
        // The value is what follows the last " = ", whose three characters are skipped: "3*4 = 12"
        // gives "12".
        QCOMPARE(row.value, rowName.mid(rowName.lastIndexOf(QStringLiteral(" = ")) + 3));
        QCOMPARE(row.shortcutType, QStringLiteral("Snippet"));
        QCOMPARE(row.iconPath, IconHelper::glyphToken(0xEA5F));
        QVERIFY(row.id.isEmpty());
    }

    void looksOnlyAtTheFirstCharacter_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("start");

        QTest::newRow("digit") << "1" << true;
        // True although "4x" is no valid expression: the answer says only that evaluating may be
        // worth a try.
        QTest::newRow("digit after spaces") << "  4x" << true;
        QTest::newRow("digit of another script") << QString::fromUtf8("٣") << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("spaces") << "   " << false;
        QTest::newRow("parenthesis") << "(1" << false;
        QTest::newRow("letter") << "a1" << false;
    }

    void looksOnlyAtTheFirstCharacter()
    {
        QFETCH(QString, input);
        QFETCH(bool, start);
        QCOMPARE(Calculator::looksLikeStart(input), start);
    }

    void formatsNumbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");

        QTest::newRow("negative zero") << -0.0 << "0";
        // Values that are not finite give an empty text, not a word such as "inf".
        QTest::newRow("infinity") << qInf() << "";
        QTest::newRow("not a number") << qQNaN() << "";
        QTest::newRow("ten digits stay plain") << 1234567890.0 << "1234567890";
        QTest::newRow("negative") << -2.5 << "-2.5";
        QTest::newRow("just above the exponent") << 0.0001 << "0.0001";
    }

    void formatsNumbers()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(Calculator::formatNumber(value), text);
    }
};

QTEST_GUILESS_MAIN(TestCalculator)
#include "tst_calculator.moc"
