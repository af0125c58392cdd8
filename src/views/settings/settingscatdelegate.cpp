/*
 * Draws one list row from back to front: the pill, then the optional circle with its glyph, then
 * the name in the remaining width. paint derives its geometry from the row rectangle, so sizeHint
 * has to reserve the same rowGap that paint takes off again. Selection changes the colours and the
 * font weight, hovering only the pill's fill.
 */
#include "views/settings/settingscatdelegate.h"

#include "theme/iconhelper.h"
#include "theme/theme.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

SettingsCatDelegate::SettingsCatDelegate(int rowGap, QObject *parent)
    : QStyledItemDelegate(parent)
    , rowGap(rowGap)
{
}

SettingsCatDelegate::~SettingsCatDelegate() = default;

QSize SettingsCatDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(option.rect.width(), rowGap + PillHeight);
}

void SettingsCatDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::TextAntialiasing, true);

    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
    const ColorTokens c = Theme::colors();

    QColor pillFill(Theme::boxBg());
    QColor circleFill = Theme::stateLayer(c, CircleAlpha);
    QColor glyphColor(c.onSurfaceVariant);
    QColor textColor(c.onSurfaceVariant);
    int weight = QFont::Medium;
    // Selection is tested first, so a selected row looks the same with the mouse over it.
    if (selected) {
        const ColorTokens item = getItemTheme();
        pillFill = QColor(c.primaryContainer);
        circleFill = QColor(item.key);
        glyphColor = QColor(item.onKey);
        textColor = QColor(c.onPrimaryContainer);
        weight = QFont::Bold;
    } else if (hovered) {
        pillFill = QColor(c.surfaceVariant);
    }

    // Half the gap is taken off above and half below, so neighbouring pills end up rowGap apart.
    // In a row of the height from sizeHint the pill is 38 high and its radius 19, which makes the
    // ends full half circles.
    const QRectF pill
        = QRectF(option.rect).adjusted(SideInset, rowGap / 2.0, -SideInset, -rowGap / 2.0);
    const double radius = pill.height() / 2.0;
    painter->setPen(Qt::NoPen);
    painter->setBrush(pillFill);
    painter->drawRoundedRect(pill, radius, radius);

    int textLeft = int(pill.left() + TextIndent);
    // An item without this data yields 0 and takes the path without a circle.
    const char32_t glyph = index.data(Qt::UserRole).toUInt();
    if (glyph != 0) {
        // A 38 px pill allows 32, so the circle keeps its maximum of 28; a 30 px pill shrinks it
        // to 24.
        const double d = std::min(CircleMaxDiameter, pill.height() - CircleMinGap);
        const QPointF centre(pill.left() + CircleInset + d / 2.0, pill.center().y());
        painter->setPen(Qt::NoPen);
        painter->setBrush(circleFill);
        painter->drawEllipse(centre, d / 2.0, d / 2.0);

        IconHelper::initFonts();
        QFont glyphFont(IconHelper::regularFontFamily);
        glyphFont.setPixelSize(GlyphPixelSize);
        glyphFont.setHintingPreference(QFont::PreferNoHinting);
        painter->setFont(glyphFont);
        painter->setPen(glyphColor);
        IconHelper::drawGlyphCentered(painter, centre, QString::fromUcs4(&glyph, 1));
        // With the 28 px circle the text starts 12 + 28 + 10 = 50 px into the pill instead of 16.
        textLeft = int(centre.x() + d / 2.0) + int(TextAfterCircle);
    }

    QFont textFont = option.font;
    textFont.setPixelSize(TextPixelSize);
    textFont.setWeight(QFont::Weight(weight));
    painter->setFont(textFont);
    painter->setPen(textColor);
    // The width leaves TextIndent free on the right: a 200 px pill with a circle has 200 - 50 - 16
    // = 134 px for the name.
    const QRect textRect(textLeft, int(pill.top()),
        int(pill.width() - (textLeft - pill.left()) - TextIndent), int(pill.height()));
    painter->drawText(
        textRect, Qt::AlignLeft | Qt::AlignVCenter, index.data(Qt::DisplayRole).toString());
}
