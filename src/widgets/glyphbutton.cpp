/*
 * Adds up to two icon glyphs on top of a normally painted push button. The setters store state and
 * request a repaint when something changed, and paintEvent then picks one colour for both glyphs
 * and places each by its inset.
 */
#include "widgets/glyphbutton.h"

#include "theme/iconhelper.h"

#include <QPainter>

namespace {

void paintGlyph(QPainter &p, uint code, int px, const QPointF &center)
{
    QFont font(IconHelper::regularFontFamily);
    font.setPixelSize(px);
    font.setHintingPreference(QFont::PreferNoHinting);
    p.setFont(font);
    // The cast keeps 16 bits, so a code point above 0xFFFF cannot be shown through this path.
    IconHelper::drawGlyphCentered(&p, center, QString(QChar(char16_t(code))));
}

} // namespace

GlyphButton::GlyphButton(QWidget *parent)
    : QPushButton(parent)
{
    // Repaint on enter and leave so the active glyph colour follows the
    // mouse also when the style sheet has no hover rule.
    setAttribute(Qt::WA_Hover);
}

GlyphButton::GlyphButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
{
    setAttribute(Qt::WA_Hover);
}

void GlyphButton::setGlyph(uint code, int glyphPx, const QString &colorHex)
{
    if (code == m_glyph && glyphPx == m_px && colorHex == m_color)
        return;
    m_glyph = code;
    m_px = glyphPx;
    m_color = colorHex;
    update();
}

// Clears just the leading code. Its colour stays, because the trailing glyph is painted with it
// too.
void GlyphButton::clearGlyph()
{
    if (m_glyph == 0)
        return;
    m_glyph = 0;
    update();
}

void GlyphButton::setGlyphActiveColor(const QString &colorHex)
{
    if (colorHex == m_activeColor)
        return;
    m_activeColor = colorHex;
    update();
}

void GlyphButton::setGlyphLeftInset(qreal px)
{
    if (qFuzzyCompare(px, m_leftInset))
        return;
    m_leftInset = px;
    update();
}

// Takes no colour of its own: a button with only a trailing glyph still needs setGlyph, with code
// 0 and a colour.
void GlyphButton::setTrailingGlyph(uint code, int glyphPx)
{
    if (code == m_trailGlyph && glyphPx == m_trailPx)
        return;
    m_trailGlyph = code;
    m_trailPx = glyphPx;
    update();
}

void GlyphButton::setGlyphRightInset(qreal px)
{
    if (qFuzzyCompare(px, m_rightInset))
        return;
    m_rightInset = px;
    update();
}

void GlyphButton::paintEvent(QPaintEvent *event)
{
    // The base class paints first, since its background would otherwise cover the glyphs.
    QPushButton::paintEvent(event);
    if (m_color.isEmpty())
        return;
    const bool leading = m_glyph != 0 && m_px >= 1;
    const bool trailing = m_trailGlyph != 0 && m_trailPx >= 1;
    if (!leading && !trailing)
        return;

    const bool active = !m_activeColor.isEmpty() && (underMouse() || hasFocus());
    IconHelper::initFonts();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(active ? m_activeColor : m_color));
    const qreal midY = height() / 2.0;
    // Insets measure to a glyph's centre. On a button 120 wide, a left inset of 0 centres the
    // leading glyph at 60, and a right inset of 20 puts the trailing one at 100.
    if (leading)
        paintGlyph(p, m_glyph, m_px, QPointF(m_leftInset > 0 ? m_leftInset : width() / 2.0, midY));
    if (trailing)
        paintGlyph(p, m_trailGlyph, m_trailPx, QPointF(width() - m_rightInset, midY));
}
