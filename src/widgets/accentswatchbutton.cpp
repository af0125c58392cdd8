/*
 * Paints a button as an outlined disc of one colour, with a shade and a glyph on top while it is
 * hovered or focused. paintEvent() reads the hover and focus state live, so the four event
 * handlers call the base class and then request a repaint.
 */
#include "widgets/accentswatchbutton.h"

#include "theme/iconhelper.h"

#include <QPainter>
#include <QPainterPath>

AccentSwatchButton::AccentSwatchButton(const QColor &color, const QColor &hairline, QWidget *parent)
    : QPushButton(parent)
    , m_color(color)
    , m_hairline(hairline)
{
    setFixedSize(Size, Size);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void AccentSwatchButton::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void AccentSwatchButton::focusInEvent(QFocusEvent *event)
{
    QPushButton::focusInEvent(event);
    update();
}

void AccentSwatchButton::focusOutEvent(QFocusEvent *event)
{
    QPushButton::focusOutEvent(event);
    update();
}

void AccentSwatchButton::enterEvent(QEnterEvent *event)
{
    QPushButton::enterEvent(event);
    update();
}

void AccentSwatchButton::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    update();
}

void AccentSwatchButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the 1 px outline inside the widget: at 36 px the disc spans 0.5
    // to 35.5 and its stroke 0 to 36.
    const QRectF swatch = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setBrush(m_color);
    p.setPen(QPen(m_hairline, 1.0, Qt::SolidLine));
    p.drawEllipse(swatch);

    if (!underMouse() && !hasFocus())
        return;
    QPainterPath disc;
    disc.addEllipse(swatch);
    // Limits the rectangular shade to the disc, so the corners stay clear. Clipping ends before
    // the glyph is drawn.
    p.setClipPath(disc);
    p.fillRect(rect(), QColor(0, 0, 0, ShadeAlpha));
    p.setClipping(false);

    IconHelper::initFonts();
    QFont font(IconHelper::regularFontFamily);
    font.setPixelSize(EditGlyphPx);
    font.setHintingPreference(QFont::PreferNoHinting);
    p.setFont(font);
    p.setPen(QColor(QStringLiteral("#ffffff")));
    IconHelper::drawGlyphCentered(&p, QRectF(rect()).center(), QString(QChar(char16_t(EditGlyph))));
}
