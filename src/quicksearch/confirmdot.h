#pragma once

#include <QColor>
#include <QWidget>

// The round check button shown beside the filter menu: toggles in the menu
// take effect only when it is clicked. It never takes the activation or the
// mouse; the menu's toggle filter detects the click from the press position.
class ConfirmDot : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Size = 40;
    static constexpr unsigned int Glyph = 0xE5CA;
    static constexpr int Radius = 19;
    static constexpr int GlyphPx = 20;

    explicit ConfirmDot(QWidget *parent = nullptr);

    void setColors(const QColor &bg, const QColor &fg);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_bg;
    QColor m_fg;
};
