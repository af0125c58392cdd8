#pragma once

#include <QWidget>

// Theme mode and accent colour. Holds no rows yet.
class AppearanceSettingsPage : public QWidget
{
    Q_OBJECT

public:
    explicit AppearanceSettingsPage(QWidget *parent = nullptr);

Q_SIGNALS:
    void appearanceChanged();
};
