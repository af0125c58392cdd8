/*
 * Draws every row by hand: a rounded background, then an optional round badge, then one or two
 * lines of text in the space that remains. Selected rows are coloured from the stored tokens, the
 * others from a palette derived from the section colour or the seed. The base class paint is not
 * called, so item colours from a style sheet have no effect. Row heights come from sizeHint(), and
 * the fixed pixel sizes in paint() rely on described rows getting the height given there.
 */
#include "views/cardlistdelegate.h"

#include "theme/iconhelper.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// A rectangle whose top and bottom corner pairs have their own radii.
QPainterPath cardRowPath(const QRectF &r, qreal top, qreal bottom)
{
    // Runs clockwise from the top left. arcTo() takes the square around the corner circle and
    // counts angles counter-clockwise from three o'clock, so the top right corner starts at 90 and
    // sweeps -90 down to 0. Neither radius may exceed half the shorter side, which paint()
    // ensures.
    QPainterPath path;
    path.moveTo(r.left() + top, r.top());
    path.lineTo(r.right() - top, r.top());
    path.arcTo(r.right() - 2 * top, r.top(), 2 * top, 2 * top, 90, -90);
    path.lineTo(r.right(), r.bottom() - bottom);
    path.arcTo(r.right() - 2 * bottom, r.bottom() - 2 * bottom, 2 * bottom, 2 * bottom, 0, -90);
    path.lineTo(r.left() + bottom, r.bottom());
    path.arcTo(r.left(), r.bottom() - 2 * bottom, 2 * bottom, 2 * bottom, 270, -90);
    path.lineTo(r.left(), r.top() + top);
    path.arcTo(r.left(), r.top(), 2 * top, 2 * top, 180, -90);
    path.closeSubpath();
    return path;
}

} // namespace

CardListDelegate::CardListDelegate(
    const ColorTokens &c, const QString &activeSectionColor, QObject *parent)
    : QStyledItemDelegate(parent)
    , c(c)
    , activeSectionColor(activeSectionColor)
{
}

void CardListDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    const ColorTokens p = Theme::tonesFor(
        QColor(activeSectionColor.isEmpty() ? Theme::seedColorHex : activeSectionColor));
    const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
    const bool selected = option.state.testFlag(QStyle::State_Selected);

    QString background;
    QColor foreground;
    // Selection decides the base colour and hover only lays a tint over it, so a selected row
    // under the mouse still looks selected.
    if (selected) {
        background = hovered
            ? Theme::stateLayerOn(c.primaryContainer, c.onPrimaryContainer, Theme::StateHover)
            : c.primaryContainer;
        foreground = QColor(c.onPrimaryContainer);
    } else {
        background = hovered ? Theme::stateLayerOn(p.container, c.onSurface, Theme::StateHover)
                             : p.container;
        foreground = QColor(c.onSurface);
    }
    // A row that asks for its own text colour (the confirmation) keeps it.
    const QVariant brush = index.data(Qt::ForegroundRole);
    // A row without its own colour returns an empty variant. The style test also rules out a
    // default brush, whose colour would otherwise turn the text black.
    if (brush.canConvert<QBrush>() && brush.value<QBrush>().style() != Qt::NoBrush)
        foreground = brush.value<QBrush>().color();

    const QRect rect = option.rect;
    // Without a model the count is 0, so no row matches as the last one.
    const int rowCount = index.model() ? index.model()->rowCount(index.parent()) : 0;
    // A row lower than two outer radii gets round ends rather than
    // overlapping arcs.
    const qreal limit = qMin(rect.width(), rect.height()) / 2.0;
    // In a list of two rows 64 high, the first gets 24 at the top and 4 at the bottom, the second
    // the reverse. A single row gets 24 at both ends, or 19 if it is only 38 high.
    const qreal top = qMin<qreal>(index.row() == 0 ? OuterRadius : InnerRadius, limit);
    const qreal bottom
        = qMin<qreal>(index.row() == rowCount - 1 ? OuterRadius : InnerRadius, limit);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(background));
    painter->drawPath(cardRowPath(QRectF(rect), top, bottom));

    QRect content = rect.adjusted(SidePad, 0, -SidePad, 0);
    const int kind = index.data(IconKindRole).toInt();
    if (kind != IconNone) {
        const bool active = selected || hovered;
        // Centred vertically: a row 64 high leaves 12 pixels above and below the badge.
        const QRectF badge(
            content.left(), rect.top() + (rect.height() - BadgeSize) / 2.0, BadgeSize, BadgeSize);
        painter->setBrush(QColor(active ? p.key : p.container));
        painter->drawEllipse(badge);

        IconHelper::initFonts();
        QFont glyphFont(IconHelper::regularFontFamily);
        glyphFont.setPixelSize(BadgeGlyphPx);
        glyphFont.setHintingPreference(QFont::PreferNoHinting);
        painter->setFont(glyphFont);
        painter->setPen(QColor(active ? p.onKey : p.onContainer));
        // Any kind other than IconEdit gets the delete glyph, so a new kind needs its own case
        // here.
        const uint glyph = kind == IconEdit ? EditGlyph : DeleteGlyph;
        IconHelper::drawGlyphCentered(painter, badge.center(), QString(QChar(char16_t(glyph))));
        // With a badge the text starts 16 + 40 + 12 = 68 pixels from the left edge of the row,
        // without one at 16.
        content.setLeft(content.left() + BadgeSize + BadgeTextGap);
    }

    const QString title = index.data(Qt::DisplayRole).toString();
    const QString description = index.data(DescriptionRole).toString();
    QFont titleFont = option.font;
    titleFont.setPixelSize(TitlePx);
    painter->setPen(foreground);
    if (description.isEmpty()) {
        // Bold marks the selection only in rows with a single line; a title above a description is
        // bold in any state.
        titleFont.setBold(selected);
        painter->setFont(titleFont);
        painter->drawText(content, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
    } else {
        titleFont.setBold(true);
        painter->setFont(titleFont);
        // The title sits at the bottom of the upper half and the description at the top of the
        // lower one, so the two lines meet in the middle whatever the row height.
        const int half = rect.height() / 2;
        const QRect upper(content.left(), rect.top(), content.width(), half);
        const QRect lower(content.left(), rect.top() + half, content.width(), half);
        painter->drawText(upper, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, title);
        QFont descriptionFont = option.font;
        descriptionFont.setPixelSize(DescriptionPx);
        painter->setFont(descriptionFont);
        QColor dim = foreground;
        // Scales the alpha the colour already has, so a row with its own translucent colour is
        // dimmed in proportion.
        dim.setAlphaF(dim.alphaF() * DescriptionAlpha);
        painter->setPen(dim);
        painter->drawText(lower, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, description);
    }
    painter->restore();
}

QSize CardListDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Only described rows have a fixed height. The others follow the base class, which takes font
    // and style padding into account.
    if (!index.data(DescriptionRole).toString().isEmpty())
        return QSize(option.rect.width(), DescribedRowHeight);
    return QStyledItemDelegate::sizeHint(option, index);
}

// paint() reads the index directly and does not come through here, so a change to the option would
// reach base class code such as sizeHint(), not the drawing.
void CardListDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
}
