#pragma once

#include <QString>
#include <QWidget>

class QPainter;

// An item's round badge: its custom image, else its glyph on a disc in the
// item tones.
class GlyphBadge : public QWidget
{
public:
    static constexpr qreal GlyphPxPerSide = 20.0 / 44.0;

    explicit GlyphBadge(QWidget *parent = nullptr);

    void setItem(const QString &iconPath, const QString &type);

    // The same badge for list delegates; restores the painter's state.
    static void paintInto(
        QPainter *p, const QRectF &box, const QString &iconPath, const QString &type);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_path;
    QString m_type;
};
