/*
 * Declares a widget that holds hue, saturation and value as integers; callers may set all three,
 * while the mouse changes the last two and reports it through svChanged.
 */
#pragma once

#include <QImage>
#include <QWidget>

// Saturation (left to right) and value (bottom to top) of one hue, picked
// with the mouse.
class SvField : public QWidget
{
    Q_OBJECT

public:
    explicit SvField(QWidget *parent = nullptr);
    ~SvField() override;

    int hue() const { return m_hue; }
    int sat() const { return m_sat; }
    int val() const { return m_val; }
    void setHue(int h);
    void setSv(int s, int v);

    QSize sizeHint() const override;

Q_SIGNALS:
    void svChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildCache();
    void pick(const QPointF &pos);

    static constexpr qreal Radius = 14;
    // Leaves room for the marker's outer ring, 8 pixels in radius plus half its pen.
    static constexpr qreal MarkerInset = 9;

    int m_hue = 0;
    int m_sat = 255;
    int m_val = 255;
    // The colour plane for the current hue and size; null means the next paint rebuilds it.
    QImage m_cache;
};
