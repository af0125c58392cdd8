#pragma once

#include <QWidget>

// Number of grid columns of the home view, stored at once and announced.
class LayoutSettingsPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int ButtonSize = 40;
    static constexpr int ColumnChoices[] = {2, 3, 4};

    explicit LayoutSettingsPage(QWidget *parent = nullptr);

Q_SIGNALS:
    void layoutModeChanged();

private:
    void setGridColumns(int columns);
};
