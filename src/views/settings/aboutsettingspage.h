#pragma once

#include <QWidget>

class LauncherModel;

// Product name, version, hotkey and the tour, store and feedback rows. Holds no rows yet.
class AboutSettingsPage : public QWidget
{
    Q_OBJECT

public:
    AboutSettingsPage(LauncherModel *model, QWidget *parent = nullptr);

Q_SIGNALS:
    void startTourRequested();
};
