#pragma once

#include <QIcon>
#include <QList>
#include <QPointF>
#include <QSize>
#include <QString>

class QFont;
class QPainter;

// Every icon of the program is a glyph of the bundled icon font. Painters call
// initFonts(), use regularFontFamily at the wanted pixel size with the glyph
// colour as pen, and draw with drawGlyphCentered.
class IconHelper
{
public:
    static constexpr const char *FontResource = ":/fonts/MaterialSymbolsRounded-600.ttf";
    // Stands in when the bundled font cannot be registered.
    static constexpr const char *FallbackFamily = "Segoe MDL2 Assets";

    static constexpr unsigned int LinkGlyph = 0xE250;
    static constexpr unsigned int ApplicationGlyph = 0xE30C;
    static constexpr unsigned int FileGlyph = 0xE873;
    static constexpr unsigned int BulkGlyph = 0xEBBD;
    static constexpr unsigned int SnippetGlyph = 0xF1C6;
    static constexpr unsigned int DefaultSectionGlyph = 0xE2C7;

    // Empty until initFonts() ran, then never empty again.
    inline static QString regularFontFamily;

    static void initFonts();

    static const QString &glyphScheme();
    static QString glyphToken(unsigned int code);
    static bool isGlyphToken(const QString &iconPath);
    static bool hasCustomImage(const QString &iconPath);

    static QString glyphForItem(const QString &iconPath, const QString &type);
    static QString glyphForType(const QString &type);
    static unsigned int codepointForType(const QString &type);
    static QList<unsigned int> pickableGlyphs();

    static void drawGlyphCentered(QPainter *painter, const QPointF &center, const QString &glyph);
    static QString glyphCenteringPad(const QFont &font, const QString &glyph, const QSize &box);
    static QIcon getGlyphIcon(QChar glyph, int canvasSize, int fontSize, const QString &color);
};
