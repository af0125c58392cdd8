/*
 * Paints a badge as either a custom image or a glyph on a disc. The widget stores the item through
 * setItem and hands a centred square to the static paintInto, which takes all its input as
 * arguments so that other painters can draw the same badge.
 */
#include "widgets/glyphbadge.h"

#include "theme/iconhelper.h"
#include "theme/theme.h"
#include "widgets/iconpixmapcache.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>

GlyphBadge::GlyphBadge(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void GlyphBadge::setItem(const QString &iconPath, const QString &type)
{
    if (iconPath == m_path && type == m_type)
        return;
    m_path = iconPath;
    m_type = type;
    update();
}

void GlyphBadge::paintEvent(QPaintEvent *)
{
    const int side = qMin(width(), height());
    if (side <= 0)
        return;
    QPainter p(this);
    paintInto(
        &p, QRectF((width() - side) / 2.0, (height() - side) / 2.0, side, side), m_path, m_type);
}

void GlyphBadge::paintInto(
    QPainter *p, const QRectF &box, const QString &iconPath, const QString &type)
{
    if (!p || box.isEmpty())
        return;
    // Each way out below needs its own restore, or the caller's painter keeps this pen, font and
    // brush.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setRenderHint(QPainter::SmoothPixmapTransform);

    if (IconHelper::hasCustomImage(iconPath)) {
        // An unreadable image leaves the badge empty rather than showing a
        // glyph the user did not choose.
        const QRect target = box.toRect();
        // Asks for the image at the target's density, so it stays sharp on scaled screens; a
        // painter without a device counts as 1.0.
        const qreal dpr = p->device() ? p->device()->devicePixelRatioF() : 1.0;
        const QPixmap image
            = IconPixmapCache::pixmap(iconPath, target.size(), Qt::IgnoreAspectRatio, dpr);
        if (!image.isNull())
            p->drawPixmap(target, image);
        p->restore();
        return;
    }

    const ColorTokens t = getItemTheme();
    p->setPen(Qt::NoPen);
    p->setBrush(QColor(t.container));
    p->drawEllipse(box);

    IconHelper::initFonts();
    QFont font(IconHelper::regularFontFamily);
    // The glyph scales with the shorter side: a box of 44 gives 20 pixels, a box of 36 gives
    // 16.36, rounded to 16.
    font.setPixelSize(qRound(GlyphPxPerSide * qMin(box.width(), box.height())));
    font.setHintingPreference(QFont::PreferNoHinting);
    p->setFont(font);
    p->setPen(QColor(t.onContainer));
    IconHelper::drawGlyphCentered(p, box.center(), IconHelper::glyphForItem(iconPath, type));
    p->restore();
}
