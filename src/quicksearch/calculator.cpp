/*
 * Turns typed arithmetic into a launcher element showing the expression and its result. evaluate()
 * screens the text, runs the parser and formats the number. The parser's methods call each other
 * from the loosest binding to the tightest, and a parenthesis leads back to the loosest. They
 * share the read position and the ok flag, which stays false once cleared; a value returned after
 * that means nothing.
 */
#include "quicksearch/calculator.h"

#include "theme/iconhelper.h"

#include <cmath>

void Calculator::Parser::skipSpaces()
{
    while (i < s.size() && s.at(i).isSpace())
        ++i;
}

QChar Calculator::Parser::peek()
{
    skipSpaces();
    return i < s.size() ? s.at(i) : QChar();
}

bool Calculator::Parser::atEnd()
{
    skipSpaces();
    return i >= s.size();
}

// Allows 256 nested levels and fails the parse on the next. Callers need not undo the count then,
// because a failed parse is not resumed.
bool Calculator::Parser::enter()
{
    if (++depth > MaxDepth)
        ok = false;
    return ok;
}

double Calculator::Parser::parseExpr()
{
    double v = parseTerm();
    while (ok) {
        const QChar c = peek();
        if (c != u'+' && c != u'-')
            break;
        ++i;
        sawOp = true;
        const double rhs = parseTerm();
        if (!ok)
            return 0;
        // Folding from the left makes 10-4-3 go through 10, 6 and 3.
        v = c == u'+' ? v + rhs : v - rhs;
    }
    return v;
}

double Calculator::Parser::parseTerm()
{
    double v = parseFactor();
    while (ok) {
        const QChar c = peek();
        if (c != u'*' && c != u'/')
            break;
        ++i;
        sawOp = true;
        const double rhs = parseFactor();
        if (!ok)
            return 0;
        if (c == u'/' && rhs == 0) {
            ok = false;
            return 0;
        }
        v = c == u'*' ? v * rhs : v / rhs;
    }
    return v;
}

double Calculator::Parser::parseFactor()
{
    const QChar c = peek();
    if (c != u'-' && c != u'+')
        return parsePrimary();
    ++i;
    if (!enter())
        return 0;
    // Recursing lets signs stack and bind tighter than the operators: 2*-3 is -6 and 5--2 is 7.
    const double v = parseFactor();
    --depth;
    return c == u'-' ? -v : v;
}

double Calculator::Parser::parsePrimary()
{
    skipSpaces();
    if (i >= s.size()) {
        ok = false;
        return 0;
    }
    if (s.at(i) == u'(') {
        ++i;
        if (!enter())
            return 0;
        const double v = parseExpr();
        --depth;
        if (!ok)
            return 0;
        if (peek() != u')') {
            ok = false;
            return 0;
        }
        ++i;
        return v;
    }

    const int start = i;
    bool sawPoint = false;
    // A second point ends the number: 1.2.3 reads as 1.2, and the leftover .3 makes evaluate()
    // reject the input.
    while (i < s.size()) {
        const QChar c = s.at(i);
        if (c == u'.' && !sawPoint)
            sawPoint = true;
        else if (!c.isDigit())
            break;
        ++i;
    }
    if (i == start) {
        ok = false;
        return 0;
    }
    bool converted = false;
    const double v = QStringView(s).mid(start, i - start).toDouble(&converted);
    if (!converted) {
        ok = false;
        return 0;
    }
    return v;
}

// The first character must be a digit, so (1+2)*3 and -5+2 give no result although the parser
// could read them.
bool Calculator::looksLikeStart(const QString &raw)
{
    const QString s = raw.trimmed();
    return !s.isEmpty() && s.at(0).isDigit();
}

Calculator::Result Calculator::evaluate(const QString &raw)
{
    Result result;
    if (!looksLikeStart(raw))
        return result;

    // The parser keeps only a reference, so the trimmed text needs a variable that outlives it.
    const QString s = raw.trimmed();
    Parser parser(s);
    const double v = parser.parseExpr();
    if (!parser.ok || !parser.atEnd() || !parser.sawOp || !std::isfinite(v))
        return result;

    result.value = formatNumber(v);
    if (!result.value.isEmpty()) {
        result.expression = s;
        result.ok = true;
    }
    return result;
}

LauncherElement Calculator::asElement(const Result &r)
{
    LauncherElement element;
    element.name = r.expression + QStringLiteral(" = ") + r.value;
    element.shortcutType = QStringLiteral("Snippet");
    element.value = r.value;
    element.iconPath = IconHelper::glyphToken(GlyphCalculate);
    return element;
}

QString Calculator::formatNumber(double v)
{
    if (!std::isfinite(v))
        return QString();
    // Negative zero, as from 0*-1, also compares equal to 0 and is shown without its sign.
    if (v == 0)
        return QStringLiteral("0");
    // Ten significant digits hide rounding noise: 0.1+0.2 shows as 0.3.
    return QString::number(v, 'g', 10);
}
