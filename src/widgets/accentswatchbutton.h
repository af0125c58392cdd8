#pragma once

#include <QColor>
#include <QPushButton>

// A round colour swatch for picking the accent colour. Hovered or focused,
// the disc darkens and shows the edit glyph.
class AccentSwatchButton : public QPushButton
{
public:
    static constexpr int Size = 36;
    static constexpr uint EditGlyph = 0xF097;
    static constexpr int EditGlyphPx = 16;
    static constexpr int ShadeAlpha = 140;

    AccentSwatchButton(const QColor &color, const QColor &hairline, QWidget *parent = nullptr);

    void setColor(const QColor &color);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    QColor m_hairline;
};
