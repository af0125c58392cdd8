#pragma once

#include <QString>
#include <QWidget>

// Shows one glyph of the icon font, centred. A zero glyph, a size below 1
// or an empty colour paint nothing.
class GlyphLabel : public QWidget
{
public:
    explicit GlyphLabel(QWidget *parent = nullptr);

    void setGlyph(uint code, int glyphPx, const QString &colorHex);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    uint m_glyph = 0;
    int m_px = 0;
    QString m_color;
};
