#pragma once

#include <QWidget>

// Number of grid columns of the home view. Holds no rows yet.
class LayoutSettingsPage : public QWidget
{
    Q_OBJECT

public:
    explicit LayoutSettingsPage(QWidget *parent = nullptr);

Q_SIGNALS:
    void layoutModeChanged();
};
