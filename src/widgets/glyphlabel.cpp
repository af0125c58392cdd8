/*
 * Paints a single centred glyph from the code, size and colour that setGlyph stores, asking for a
 * repaint when one of them changes.
 */
#include "widgets/glyphlabel.h"

#include "theme/iconhelper.h"

#include <QPainter>

GlyphLabel::GlyphLabel(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void GlyphLabel::setGlyph(uint code, int glyphPx, const QString &colorHex)
{
    if (code == m_glyph && glyphPx == m_px && colorHex == m_color)
        return;
    m_glyph = code;
    m_px = glyphPx;
    m_color = colorHex;
    update();
}

QSize GlyphLabel::sizeHint() const
{
    return QSize(m_px, m_px);
}

void GlyphLabel::paintEvent(QPaintEvent *)
{
    if (m_glyph == 0 || m_px < 1 || m_color.isEmpty())
        return;
    IconHelper::initFonts();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font(IconHelper::regularFontFamily);
    font.setPixelSize(m_px);
    font.setHintingPreference(QFont::PreferNoHinting);
    p.setFont(font);
    p.setPen(QColor(m_color));
    // The floating-point rectangle keeps half pixels: a widget 25 wide centres at 12.5. The cast
    // limits codes to 16 bits.
    IconHelper::drawGlyphCentered(&p, QRectF(rect()).center(), QString(QChar(char16_t(m_glyph))));
}
