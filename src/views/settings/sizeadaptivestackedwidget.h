#pragma once

#include <QStackedWidget>

// A page stack that is as large as the page it shows, not as its largest
// page, so the settings panel follows the category on screen.
class SizeAdaptiveStackedWidget : public QStackedWidget
{
    Q_OBJECT

public:
    explicit SizeAdaptiveStackedWidget(QWidget *parent = nullptr);
    ~SizeAdaptiveStackedWidget() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};
