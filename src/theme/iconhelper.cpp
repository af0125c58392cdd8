/*
 * Turns item types and stored icon strings into glyphs of one icon font, and draws them centred on
 * their visible outline. A stored string is either a "glyph:" token with a hexadecimal code or an
 * image path; anything that yields no usable glyph falls back to the type. The font family is
 * static state set by initFonts, which getGlyphIcon calls itself, whereas drawGlyphCentered and
 * glyphCenteringPad work with the font they are given.
 */
#include "theme/iconhelper.h"

#include <QColor>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>

void IconHelper::initFonts()
{
    // The family name doubles as the "done" flag. The fallback sets it too, so a failed
    // registration is not tried again.
    if (!regularFontFamily.isEmpty())
        return;
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(FontResource));
    const QStringList families
        = id != -1 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    regularFontFamily = families.isEmpty() ? QString::fromLatin1(FallbackFamily) : families.first();
}

const QString &IconHelper::glyphScheme()
{
    static const QString scheme = QStringLiteral("glyph:");
    return scheme;
}

QString IconHelper::glyphToken(unsigned int code)
{
    // Code 0xE250 becomes "glyph:e250"; glyphForItem reads it back in the same base.
    return glyphScheme() + QString::number(code, 16);
}

bool IconHelper::isGlyphToken(const QString &iconPath)
{
    return iconPath.startsWith(glyphScheme());
}

bool IconHelper::hasCustomImage(const QString &iconPath)
{
    // Tokens are ruled out before the disk is asked, so they never count as file names.
    if (iconPath.isEmpty() || isGlyphToken(iconPath))
        return false;
    return QFile::exists(iconPath);
}

QString IconHelper::glyphForItem(const QString &iconPath, const QString &type)
{
    if (isGlyphToken(iconPath)) {
        bool ok = false;
        const uint code = iconPath.mid(glyphScheme().size()).toUInt(&ok, 16);
        // A glyph is one UTF-16 unit; a larger number would be cut to some
        // unrelated glyph, so it counts as no glyph at all.
        if (ok && code != 0 && code <= 0xFFFF)
            return QString(QChar(char16_t(code)));
    }
    return glyphForType(type);
}

QString IconHelper::glyphForType(const QString &type)
{
    // The cast loses nothing: every code returned by codepointForType fits in 16 bits.
    return QString(QChar(char16_t(codepointForType(type))));
}

unsigned int IconHelper::codepointForType(const QString &type)
{
    if (type == QLatin1String("URL"))
        return LinkGlyph;
    if (type == QLatin1String("Application") || type == QLatin1String("App"))
        return ApplicationGlyph;
    if (type == QLatin1String("File"))
        return FileGlyph;
    if (type == QLatin1String("Bulk"))
        return BulkGlyph;
    if (type == QLatin1String("Snippet"))
        return SnippetGlyph;
    // Unknown and empty types show the link glyph. The comparisons are case-sensitive, so "file"
    // ends here too.
    return LinkGlyph;
}

QList<unsigned int> IconHelper::pickableGlyphs()
{
    return {DefaultSectionGlyph, 0xE40A, 0xE429, 0xF20E, 0xE943, 0xEA28, 0xE86F, 0xE684, 0xE66B,
        0xF09A, LinkGlyph, ApplicationGlyph, FileGlyph, BulkGlyph, SnippetGlyph};
}

void IconHelper::drawGlyphCentered(QPainter *painter, const QPointF &center, const QString &glyph)
{
    if (!painter || glyph.isEmpty())
        return;
    QPainterPath path;
    path.addText(0, 0, painter->font(), glyph);
    // Centre the ink itself: the advance box and baseline of icon glyphs are
    // not centred on their outline.
    const QRectF ink = path.boundingRect();
    if (ink.isEmpty())
        return;
    path.translate(center - ink.center());

    // Read before the pen is replaced below, since the glyph is filled with a brush in the
    // caller's pen colour.
    const QColor color = painter->pen().color();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(color);
    painter->drawPath(path);
    painter->restore();
}

QString IconHelper::glyphCenteringPad(const QFont &font, const QString &glyph, const QSize &box)
{
    const QFontMetricsF fm(font);
    // The outline gives the ink drawn on screen; the tight bounding rectangle
    // of the font metrics is rounded by the FreeType engine, for some icon
    // glyphs by several pixels.
    QPainterPath outline;
    outline.addText(0, 0, font, glyph);
    const QRectF ink = outline.boundingRect();
    const qreal advance = fm.horizontalAdvance(glyph);

    // Offset of the ink from the middle of a centred text line, positive downwards. The outline's
    // baseline is at 0, and that middle lies (ascent - descent) / 2 above it. With ascent 20,
    // descent 4 and an ink centre at -10, dy is -2: the ink sits 2 pixels high.
    qreal dy = ink.center().y() + (fm.ascent() - fm.descent()) / 2.0;
    qreal dx = ink.center().x() - advance / 2.0;
    // Padding may use only the space the text leaves free: a 40 pixel box with a 24 pixel line
    // allows 8 each way, hence 16 of padding. The lower bound of zero also keeps the clamp limits
    // in order when the text is larger than the box.
    const qreal vRoom = std::max<qreal>(0.0, (box.height() - fm.height()) / 2.0);
    const qreal hRoom = std::max<qreal>(0.0, (box.width() - advance) / 2.0);
    dy = std::clamp(dy, -vRoom, vRoom);
    dx = std::clamp(dx, -hRoom, hRoom);

    // Padding on one side moves the centre by half its size, hence the doubling: a dy of -2 gives
    // 4 pixels on top. At most one side of each pair is nonzero.
    const int top = dy < 0 ? qRound(-2.0 * dy) : 0;
    const int bottom = dy > 0 ? qRound(2.0 * dy) : 0;
    const int left = dx < 0 ? qRound(-2.0 * dx) : 0;
    const int right = dx > 0 ? qRound(2.0 * dx) : 0;
    return QStringLiteral("padding-top: %1px; padding-bottom: %2px; padding-left: %3px; "
                          "padding-right: %4px;")
        .arg(top)
        .arg(bottom)
        .arg(left)
        .arg(right);
}

QIcon IconHelper::getGlyphIcon(QChar glyph, int canvasSize, int fontSize, const QString &color)
{
    const qreal dpr = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    initFonts();

    // The pixmap is sized in device pixels, 36 for a canvas of 24 at ratio 1.5. Once its ratio is
    // set, the painter works in logical units, so the code below uses canvasSize and fontSize
    // unscaled.
    const int side = qRound(canvasSize * dpr);
    QPixmap pixmap(side, side);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);

    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QFont font(regularFontFamily);
    font.setPixelSize(fontSize);
    font.setHintingPreference(QFont::PreferNoHinting);
    QPainterPath path;
    path.addText(0, 0, font, QString(glyph));
    const QPointF inkCenter = path.boundingRect().center();
    painter.translate(canvasSize / 2.0 - inkCenter.x(), canvasSize / 2.0 - inkCenter.y());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(color));
    painter.drawPath(path);
    // Painting ends before the icon takes its copy of the pixmap.
    painter.end();
    return QIcon(pixmap);
}
