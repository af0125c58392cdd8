#include "quicksearch/confirmdot.h"

#include "theme/iconhelper.h"

#include <QPainter>

ConfirmDot::ConfirmDot(QWidget *parent)
    : QWidget(parent,
        Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(Size, Size);
}

void ConfirmDot::setColors(const QColor &bg, const QColor &fg)
{
    m_bg = bg;
    m_fg = fg;
    update();
}

void ConfirmDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_bg);
    const QPointF centre(Size / 2.0, Size / 2.0);
    painter.drawEllipse(centre, Radius, Radius);

    IconHelper::initFonts();
    QFont font(IconHelper::regularFontFamily);
    font.setPixelSize(GlyphPx);
    font.setHintingPreference(QFont::PreferNoHinting);
    painter.setFont(font);
    painter.setPen(m_fg);
    IconHelper::drawGlyphCentered(&painter, centre, QString(QChar(char16_t(Glyph))));
}
