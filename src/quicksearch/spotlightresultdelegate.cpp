/*
 * Paints each row from its item data roles, the current theme and two corner radii set from
 * outside. Headers are finished first and return early; other rows are built up as background box,
 * icon badge and title, each drawn over the one before. Colours are read from the theme on every
 * paint, so a changed theme needs only a repaint. Row heights are fixed, and a long title is
 * elided rather than given more room.
 */
#include "quicksearch/spotlightresultdelegate.h"

#include "i18n/localization.h"
#include "theme/iconhelper.h"
#include "theme/theme.h"
#include "widgets/iconpixmapcache.h"

#include <QIcon>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>

namespace {

// The interface font with the same fallbacks the style sheets name.
QFont interfaceFont(int pixelSize)
{
    // QFont wants bare family names, while the token is a comma-separated list that may quote
    // them: 'Some Font', sans-serif becomes Some Font and sans-serif. The order is kept because
    // QFont tries the families in turn.
    QStringList families;
    for (const QString &name : FontTokens::Family.split(QLatin1Char(','))) {
        QString family = name.trimmed();
        if (family.startsWith(QLatin1Char('\'')) && family.endsWith(QLatin1Char('\'')))
            family = family.mid(1, family.size() - 2);
        if (!family.isEmpty())
            families << family;
    }
    QFont font;
    font.setFamilies(families);
    // Pixels rather than points, so the text keeps its proportion to the fixed row and icon sizes.
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

SpotlightResultDelegate::SpotlightResultDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void SpotlightResultDelegate::setFirstRowTopRadius(int r)
{
    // Only stored; no repaint is requested here, so the new radius shows when the rows are next
    // painted.
    m_firstRowTopRadius = r;
}

void SpotlightResultDelegate::setLastRowBottomRadius(int r)
{
    m_lastRowBottomRadius = r;
}

QString SpotlightResultDelegate::typeLabel(const QString &rawType)
{
    if (rawType == QLatin1String("URL"))
        return Tr::t(QStringLiteral("spotlight.type_url"));
    if (rawType == QLatin1String("File"))
        return Tr::t(QStringLiteral("spotlight.type_file"));
    if (rawType == QLatin1String("Snippet"))
        return Tr::t(QStringLiteral("spotlight.type_snippet"));
    if (rawType == QLatin1String("Bulk"))
        return Tr::t(QStringLiteral("spotlight.type_bulk"));
    // Every other type, including an empty one, gets the application label. The comparisons above
    // are case-sensitive.
    return Tr::t(QStringLiteral("spotlight.type_app"));
}

QString SpotlightResultDelegate::singleLine(const QString &text)
{
    QString line = text;
    // Each character is replaced one for one, so the length stays the same: a carriage return plus
    // line feed becomes two symbols. Line breaks must be tested first, since a line feed is also a
    // control character and would otherwise end up as U+FFFD. A tab does end up so.
    for (QChar &c : line) {
        const char16_t u = c.unicode();
        if (u == u'\n' || u == u'\r' || u == u'\v' || u == u'\f' || u == 0x85
            || c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph)
            c = QChar(0x2424);
        else if (c.category() == QChar::Other_Control)
            c = QChar(QChar::ReplacementCharacter);
    }
    return line;
}

QPainterPath SpotlightResultDelegate::twoRadiusPath(const QRect &rect, int topR, int bottomR)
{
    const QRectF r(rect);
    // A radius above half the shorter side would make the arcs overlap: a box of 100 by 40 allows
    // at most 20. The inner max keeps the upper bound from going below zero for an inverted
    // rectangle, where std::clamp would be undefined.
    const qreal maxR = std::min(rect.width(), rect.height()) / 2.0;
    const qreal tr = std::clamp(qreal(topR), 0.0, std::max(0.0, maxR));
    const qreal br = std::clamp(qreal(bottomR), 0.0, std::max(0.0, maxR));

    QPainterPath path;
    path.moveTo(r.left(), r.top() + tr);
    // Angles count counter-clockwise from three o'clock, so starting at 180 with a sweep of -90
    // runs clockwise from the left edge to the top. The other corners follow in the same
    // direction.
    path.arcTo(QRectF(r.left(), r.top(), 2 * tr, 2 * tr), 180, -90);
    path.lineTo(r.right() - tr, r.top());
    path.arcTo(QRectF(r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(r.right(), r.bottom() - br);
    path.arcTo(QRectF(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(r.left() + br, r.bottom());
    path.arcTo(QRectF(r.left(), r.bottom() - 2 * br, 2 * br, 2 * br), 270, -90);
    path.closeSubpath();
    return path;
}

QSize SpotlightResultDelegate::sizeHint(
    const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const bool header = index.data(RoleIsHeader).toBool();
    // The title is not measured, so a long name cannot widen the list.
    return QSize(option.rect.width(), header ? HeaderHeight : RowHeight);
}

void SpotlightResultDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const ColorTokens c = Theme::colors();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);

    // A file name may hold a line feed; a row has room for one line.
    const QString title = singleLine(index.data(Qt::DisplayRole).toString());
    if (index.data(RoleIsHeader).toBool()) {
        painter->setFont(interfaceFont(HeaderPx));
        painter->setPen(QColor(c.onSurfaceVariant));
        painter->drawText(
            option.rect.adjusted(HeaderSideInset, 0, -HeaderSideInset, -HeaderBottomInset),
            Qt::AlignLeft | Qt::AlignBottom, title);
        painter->restore();
        return;
    }

    QString type = index.data(RoleKind).toString();
    // The same fallback that the launcher rows use for an item without a type; the type helps to
    // choose the glyph below.
    if (type.isEmpty())
        type = QStringLiteral("URL");
    const QString iconPath = index.data(RoleIconPath).toString();
    const bool isHint = index.data(RoleIsHint).toBool();
    // Hints are plain information, so they show neither selection nor hover, whatever the view's
    // state flags say.
    const bool isSelected = !isHint && option.state.testFlag(QStyle::State_Selected);
    const bool isHovered = !isHint && option.state.testFlag(QStyle::State_MouseOver);

    QColor rowBg, iconBg, iconFg, titleCol;
    if (isSelected) {
        rowBg = QColor(Theme::boxActiveBg());
        iconBg = QColor(c.primary);
        iconFg = QColor(c.onPrimary);
        titleCol = QColor(c.onSurface);
    } else {
        rowBg = QColor(isHovered ? Theme::boxActiveBg() : Theme::boxBg());
        iconBg = QColor(c.surfaceVariant);
        iconFg = titleCol = QColor(isHint ? c.onSurfaceVariant : c.onSurface);
    }

    const QRect pillRect = option.rect.adjusted(RowInset, RowInset, -RowInset, -RowInset);
    painter->setPen(Qt::NoPen);
    painter->setBrush(rowBg);
    // Only the outer corners of a group take the configured radii. In a group of three, the first
    // row uses one at its top, the last row the other at its bottom, and the middle row keeps the
    // default; a single row takes both.
    const int topR = index.data(RoleGroupFirst).toBool() ? m_firstRowTopRadius : DefaultRadius;
    const int bottomR = index.data(RoleGroupLast).toBool() ? m_lastRowBottomRadius : DefaultRadius;
    if (topR != DefaultRadius || bottomR != DefaultRadius)
        painter->drawPath(twoRadiusPath(pillRect, topR, bottomR));
    else
        painter->drawRoundedRect(pillRect, DefaultRadius, DefaultRadius);

    const QRect iconRect(
        pillRect.x() + IconLeft, pillRect.center().y() - IconSize / 2, IconSize, IconSize);
    painter->setBrush(iconBg);
    painter->drawEllipse(iconRect);

    const QRect inner = iconRect.adjusted(IconInset, IconInset, -IconInset, -IconInset);
    // Sources in order of preference: the item's own icon, an image named by the icon path, then a
    // font glyph.
    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    if (!icon.isNull()) {
        icon.paint(painter, inner);
    } else if (IconHelper::hasCustomImage(iconPath)) {
        // Decoded once per file and size: a list repaints on every hover.
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QPixmap image
            = IconPixmapCache::pixmap(iconPath, inner.size(), Qt::KeepAspectRatio, dpr);
        if (!image.isNull()) {
            // The pixmap is sized in device pixels: 44 pixels at a ratio of 2 cover 22 logical
            // ones. Centring needs the logical size, and keeping the aspect ratio can leave one
            // side shorter than the inner box.
            const QSize shown = image.deviceIndependentSize().toSize();
            QRect target(QPoint(), shown);
            target.moveCenter(inner.center());
            painter->drawPixmap(target, image);
        }
    } else {
        IconHelper::initFonts();
        QFont glyphFont(IconHelper::regularFontFamily);
        glyphFont.setPixelSize(GlyphPx);
        painter->setFont(glyphFont);
        painter->setPen(iconFg);
        IconHelper::drawGlyphCentered(
            painter, QRectF(iconRect).center(), IconHelper::glyphForItem(iconPath, type));
    }

    // QRect::right() is the last pixel inside. In a box 300 wide starting at 0 the badge ends at
    // 47, so the text starts at 59 and is 234 wide, which leaves 7 pixels at the right.
    const QRect textRect(iconRect.right() + IconLeft, pillRect.top(),
        pillRect.right() - iconRect.right() - 18, pillRect.height());
    const QFont titleFont = interfaceFont(TitlePx);
    painter->setFont(titleFont);
    painter->setPen(titleCol);
    // Measured with the font that is drawn, not option.font, or the ellipsis would fall in the
    // wrong place.
    const QString shown
        = QFontMetrics(titleFont).elidedText(title, Qt::ElideRight, textRect.width());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, shown);
    painter->restore();
}
