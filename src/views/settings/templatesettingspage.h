#pragma once

#include <QWidget>

class LauncherModel;

// The section templates of the launcher model. Holds no rows yet.
class TemplateSettingsPage : public QWidget
{
    Q_OBJECT

public:
    TemplateSettingsPage(LauncherModel *model, QWidget *parent = nullptr);

private:
    LauncherModel *m_model = nullptr;
};
