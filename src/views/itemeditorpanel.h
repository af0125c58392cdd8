#pragma once

#include <QWidget>

class LauncherModel;

// Minimal form host until the item editor lands: it only offers the close
// request the home card listens to.
class ItemEditorPanel : public QWidget
{
    Q_OBJECT

public:
    explicit ItemEditorPanel(LauncherModel *model, QWidget *parent = nullptr);

Q_SIGNALS:
    void closeRequested(int selectIndex);

private:
    LauncherModel *m_model = nullptr;
};
