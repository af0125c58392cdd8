#pragma once

#include <QWidget>

struct ColorTokens;
class LauncherModel;
class QFrame;
class QPushButton;

// Export, import and deletion of the launcher data. An import or a deletion
// ends in dataChanged, after which the whole window is rebuilt.
class DataSettingsPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int ButtonMinWidth = 120;
    static constexpr int ButtonHeight = 36;

    DataSettingsPage(LauncherModel *model, const QString &jsonPath, QWidget *parent = nullptr);

Q_SIGNALS:
    void dataChanged();

private:
    QFrame *makeRow(const QString &title, QPushButton *button, const ColorTokens &c);
    void exportData();
    void importData();
    void resetData();

    LauncherModel *m_model = nullptr;
    QString m_jsonPath;
};
