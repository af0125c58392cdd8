/*
 * Paints one round mark, either a filled disc with a glyph or a bare ring, around a given centre.
 */
#include "widgets/checkcircle.h"

#include "theme/iconhelper.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPen>
#include <QPointF>

namespace CheckCircle {

void draw(QPainter *p, const QPointF &center, bool checked, const QColor &ringFg,
    const QColor &onBg, const QColor &onFg)
{
    if (!p)
        return;
    // Must come before regularFontFamily is read for the glyph's font below.
    IconHelper::initFonts();
    if (checked) {
        p->setPen(Qt::NoPen);
        p->setBrush(onBg);
        p->drawEllipse(center, Radius, Radius);
        QFont font(IconHelper::regularFontFamily);
        font.setPixelSize(CheckPx);
        font.setHintingPreference(QFont::PreferNoHinting);
        p->setFont(font);
        p->setPen(onFg);
        IconHelper::drawGlyphCentered(p, center, QString(QChar(char16_t(CheckGlyph))));
    } else {
        // The pen straddles the outline, so the ring reaches 8 + 0.75 = 8.75 from the centre, 17.5
        // across, and fits Box.
        p->setPen(QPen(ringFg, RingWidth));
        p->setBrush(Qt::NoBrush);
        p->drawEllipse(center, Radius, Radius);
    }
    p->setBrush(Qt::NoBrush);
}

} // namespace CheckCircle
