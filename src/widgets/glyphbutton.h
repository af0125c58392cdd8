#pragma once

#include <QPushButton>
#include <QString>

// A push button that keeps its style-sheet look and text and paints a
// leading and an optional trailing glyph on top. Without a colour no glyph
// is painted at all.
class GlyphButton : public QPushButton
{
public:
    explicit GlyphButton(QWidget *parent = nullptr);
    explicit GlyphButton(const QString &text, QWidget *parent = nullptr);

    void setGlyph(uint code, int glyphPx, const QString &colorHex);
    void clearGlyph();
    // Glyph colour while hovered or focused; empty keeps the base colour.
    void setGlyphActiveColor(const QString &colorHex);
    // x of the leading glyph's centre; 0 or less centres it.
    void setGlyphLeftInset(qreal px);
    void setTrailingGlyph(uint code, int glyphPx);
    // Distance of the trailing glyph's centre from the right edge.
    void setGlyphRightInset(qreal px);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    uint m_glyph = 0;
    int m_px = 0;
    qreal m_leftInset = 0;
    uint m_trailGlyph = 0;
    int m_trailPx = 0;
    qreal m_rightInset = 0;
    QString m_color;
    QString m_activeColor;
};
