/*
 * Sizes and paints the tiles of an icon grid. layoutFor() turns a cell, a name and a font into
 * finished rectangles and text lines, and paint() draws them without measuring again. The gap ties
 * the methods together: sizeHint() adds one gap to the tile height, and layoutFor() takes half a
 * gap off each side, which leaves about one gap between neighbours. Colours are fetched from the
 * theme at each paint, so a repaint is enough to show a new palette.
 */
#include "views/gridtiledelegate.h"

#include "theme/iconhelper.h"
#include "theme/theme.h"
#include "widgets/iconpixmapcache.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace {

// Roles of the home grid's rows.
constexpr int TypeRole = Qt::UserRole + 5;
constexpr int IconPathRole = Qt::UserRole + 7;

// QFont takes bare family names, so a CSS list has to be split and unquoted first: "'Some Font',
// serif" gives Some Font and serif. A comma inside quotes would split the name.
QStringList familiesOf(const QString &cssFamilies)
{
    QStringList families;
    for (QString part : cssFamilies.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        part = part.trimmed();
        // Only the opening quote is tested; the last character is dropped along with it, so quotes
        // have to come in pairs.
        if (part.size() >= 2 && (part.startsWith(QLatin1Char('\'')) || part.startsWith('"')))
            part = part.mid(1, part.size() - 2);
        if (!part.isEmpty())
            families.append(part);
    }
    return families;
}

} // namespace

GridTileDelegate::GridTileDelegate(int tileGap, QObject *parent)
    : QStyledItemDelegate(parent)
    , tileGap(tileGap)
{
}

// The cell width less the gap is the tile width, so a tile is square unless the minimum or maximum
// height takes over.
int GridTileDelegate::tileHeightFor(int cellWidth, int gap)
{
    return qBound(MinTileHeight, cellWidth - gap, MaxTileHeight);
}

QFont GridTileDelegate::tileFont(const QFont &base)
{
    // Parsed once on first use and kept, so a later change of the font token does not reach the
    // tiles.
    static const QStringList families = familiesOf(FontTokens::Family);
    QFont font(base);
    font.setFamilies(families);
    font.setPointSize(TextPointSize);
    return font;
}

QSize GridTileDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // The width is taken from the option, so the view has to put the cell width there before
    // asking. With 160 and a gap of 12 the tile is 148 high and the hint 160, provided 148 lies
    // within the height limits.
    const int width = option.rect.width();
    return QSize(width, tileHeightFor(width, tileGap) + tileGap);
}

GridTileDelegate::TileLayout GridTileDelegate::layoutFor(
    const QRect &cell, const QString &name, const QFont &font) const
{
    TileLayout layout;
    // Integer division loses a pixel for an odd gap: 7 gives an inset of 3, so tiles end up 6
    // apart.
    const int inset = tileGap / 2;
    layout.tileRect = cell.adjusted(inset, inset, -inset, -inset);
    const int h = layout.tileRect.height();
    const int w = layout.tileRect.width();
    // These parts scale with the tile but stay within limits. A tile of 120 by 120 gets an icon of
    // 46, a text gap of 12 and side padding of 12.
    layout.iconSize = qBound(38, qRound(0.38 * h), 60);
    layout.iconTextGap = qBound(6, qRound(0.1 * h), 24);
    layout.sidePad = qBound(8, qRound(0.1 * w), 20);

    // Measured bold in every state so the breaks do not move on hover.
    QFont bold(font);
    bold.setWeight(QFont::Bold);
    const QFontMetrics fm(bold);
    layout.textW = w - 2 * layout.sidePad;
    layout.lineHeight = fm.height();

    QStringList lines;
    QString current;
    // Fills each line with as many words as fit. A word that starts a line is taken even if it is
    // too wide and is shortened further down. Repeated spaces collapse, because empty parts are
    // skipped.
    for (const QString &word : name.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString candidate = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
        if (current.isEmpty() || fm.horizontalAdvance(candidate) <= layout.textW) {
            current = candidate;
        } else {
            lines.append(current);
            current = word;
        }
    }
    if (!current.isEmpty())
        lines.append(current);
    // An empty name, or one of spaces only, leaves no words. Adding it as it stands guarantees at
    // least one line.
    if (lines.isEmpty())
        lines.append(name);

    // The 16 stands for 8 pixels kept free above and below. In the 120 tile 46 remain for text,
    // enough for two lines of 18 but only one of 25. If the space runs out, one line is kept all
    // the same.
    const int available = h - 16 - layout.iconSize - layout.iconTextGap;
    const int maxLines = qBound(1, available / qMax(1, layout.lineHeight), 2);
    if (lines.size() > maxLines) {
        lines = lines.mid(0, maxLines);
        // Marks that words were dropped even when the remaining line would fit by itself. The
        // eliding below then trims the line if the added character makes it too wide.
        lines.last().append(QChar(0x2026));
    }
    for (QString &line : lines)
        line = fm.elidedText(line, Qt::ElideRight, layout.textW);
    layout.lines = lines;

    const int contentHeight
        = layout.iconSize + layout.iconTextGap + int(layout.lines.size()) * layout.lineHeight;
    // Centres icon and text as one block. Two lines of 18 in the 120 tile make 46 + 12 + 36 = 94,
    // so the icon starts 13 pixels down. A block that is too tall starts at 8 instead of moving
    // above the tile.
    const int top = layout.tileRect.top() + qMax(8, (h - contentHeight) / 2);
    layout.iconRect = QRect(
        layout.tileRect.center().x() - layout.iconSize / 2, top, layout.iconSize, layout.iconSize);
    return layout;
}

void GridTileDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);

    const bool focused = option.widget && option.widget->hasFocus();
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
    // Selection shows only while the view has the focus, but hover shows in any case, so two tiles
    // can look active at once.
    const bool active = (focused && selected) || hovered;

    const ColorTokens c = Theme::colors();
    const ColorTokens p = getItemTheme();
    const QColor tileFill(active ? c.primaryContainer : Theme::boxBg());
    const QColor badgeFill = active ? QColor(p.key) : Theme::stateLayer(c, 28);
    const QColor glyphColor(active ? p.onKey : c.onSurfaceVariant);
    const QColor textColor(active ? c.onPrimaryContainer : c.onSurfaceVariant);

    QFont textFont = tileFont(option.font);
    textFont.setWeight(active ? QFont::Bold : QFont::Medium);
    const QString name = index.data(Qt::DisplayRole).toString();
    const TileLayout layout = layoutFor(option.rect, name, textFont);

    painter->setPen(Qt::NoPen);
    painter->setBrush(tileFill);
    painter->drawRoundedRect(layout.tileRect, TileRadius, TileRadius);
    painter->setBrush(badgeFill);
    painter->drawEllipse(layout.iconRect);

    const QString iconPath = index.data(IconPathRole).toString();
    if (IconHelper::hasCustomImage(iconPath)) {
        // An image that does not load leaves the circle empty.
        const int pad = qRound(0.23 * layout.iconSize);
        // For an icon of 46 the padding is 11 and the image gets 24 by 24, small enough for its
        // corners to stay inside the circle.
        const QRect target = layout.iconRect.adjusted(pad, pad, -pad, -pad);
        // Decoded once per file version and size, from regular files only,
        // so a FIFO or a huge file named as icon cannot stall a repaint.
        const QPixmap image = IconPixmapCache::pixmap(iconPath, target.size(), Qt::KeepAspectRatio,
            painter->device() ? painter->device()->devicePixelRatioF() : 1.0);
        if (!image.isNull()) {
            painter->setRenderHint(QPainter::SmoothPixmapTransform);
            // On a scaled display the pixmap has more pixels than the space it covers, so its size
            // is converted to logical units before centring. Keeping the aspect ratio can also
            // leave it smaller than the target on one side.
            QRect placed(QPoint(), image.deviceIndependentSize().toSize());
            placed.moveCenter(target.center());
            painter->drawPixmap(placed, image);
        }
    } else {
        QString type = index.data(TypeRole).toString();
        // Without a stored type the entry is treated as a URL when its glyph is chosen.
        if (type.isEmpty())
            type = QStringLiteral("URL");
        IconHelper::initFonts();
        QFont glyphFont(IconHelper::regularFontFamily);
        glyphFont.setPixelSize(qRound(0.5 * layout.iconSize));
        painter->setFont(glyphFont);
        painter->setPen(glyphColor);
        IconHelper::drawGlyphCentered(
            painter, QRectF(layout.iconRect).center(), IconHelper::glyphForItem(iconPath, type));
    }

    painter->setPen(textColor);
    painter->setFont(textFont);
    // QRect::bottom() is the last row inside the rectangle, so the extra 1 makes the gap start
    // just below the icon.
    QRect lineRect(layout.tileRect.left() + layout.sidePad,
        layout.iconRect.bottom() + 1 + layout.iconTextGap, layout.textW, layout.lineHeight);
    // The lines are already broken and shortened to the text width, so each is drawn as it is and
    // the rectangle moves down by one line height.
    for (const QString &line : layout.lines) {
        painter->drawText(lineRect, Qt::AlignHCenter | Qt::AlignTop, line);
        lineRect.translate(0, layout.lineHeight);
    }
    painter->restore();
}
