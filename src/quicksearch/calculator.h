#pragma once

#include "core/launcherdata.h"

#include <QString>

// Evaluates the arithmetic typed into the quick search: the four basic
// operations, parentheses and signs on decimal numbers, nothing more.
class Calculator
{
public:
    static constexpr unsigned int GlyphCalculate = 0xEA5F;
    // Signs and parentheses nest at most this deep, so a pasted run of
    // thousands of "(" or "-" gives no result instead of exhausting the stack.
    static constexpr int MaxDepth = 256;

    struct Result
    {
        bool ok = false;
        QString expression; // the trimmed input
        QString value; // the formatted number
    };

    // Recursive descent over one expression; created per evaluation.
    struct Parser
    {
        explicit Parser(const QString &text)
            : s(text)
        {
        }

        void skipSpaces();
        QChar peek();
        bool atEnd();
        double parseExpr();
        double parseTerm();
        double parseFactor();
        double parsePrimary();

        const QString &s;
        int i = 0;
        bool ok = true;
        bool sawOp = false; // a bare number is no calculation
        int depth = 0;

    private:
        bool enter();
    };

    static bool looksLikeStart(const QString &raw);
    static Result evaluate(const QString &raw);
    static LauncherElement asElement(const Result &r);
    static QString formatNumber(double v);
};
