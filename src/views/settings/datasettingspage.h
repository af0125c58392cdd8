#pragma once

#include <QWidget>

class LauncherModel;

// Export, import and deletion of the launcher data. Holds no rows yet.
class DataSettingsPage : public QWidget
{
    Q_OBJECT

public:
    DataSettingsPage(LauncherModel *model, const QString &jsonPath, QWidget *parent = nullptr);

Q_SIGNALS:
    void dataChanged();

private:
    LauncherModel *m_model = nullptr;
    QString m_jsonPath;
};
