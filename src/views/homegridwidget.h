#pragma once

#include <QListWidget>

// The home page's item grid. Qt 6 keeps the view-item option of a view
// protected; the reorder overlay paints its tiles with the same option as the
// live cells, so the grid hands it out.
class HomeGridWidget : public QListWidget
{
    Q_OBJECT

public:
    using QListWidget::QListWidget;

    void initViewItemOption(QStyleOptionViewItem *option) const override
    {
        QListWidget::initViewItemOption(option);
    }
};
