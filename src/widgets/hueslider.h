#pragma once

#include <QWidget>

// A horizontal rainbow track with a round handle, picked with the mouse.
class HueSlider : public QWidget
{
    Q_OBJECT

public:
    explicit HueSlider(QWidget *parent = nullptr);
    ~HueSlider() override;

    int hue() const { return m_hue; }
    void setHue(int h);

Q_SIGNALS:
    void hueChanged(int hue);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    double handleX() const;
    void pick(double x);

    int m_hue = 0;
};
