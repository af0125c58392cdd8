#pragma once

#include "core/launcherdata.h"

#include <QWidget>

class LauncherModel;
class NumberedPlainTextEdit;
class QLineEdit;
class QPushButton;

// Minimal form for one item, in template mode only: a name, a value, Cancel
// and Save. It stands where the full item editor goes and offers the same
// members the template editor dialog uses.
class ItemEditorPanel : public QWidget
{
    Q_OBJECT

public:
    ItemEditorPanel(LauncherModel *model, QWidget *parent = nullptr);

    void openForElement(const LauncherElement &element);
    void forceClose();

    QLineEdit *nameInput() const { return m_editorNameInput; }
    NumberedPlainTextEdit *valueInput() const { return m_editorValueInput; }
    QPushButton *saveButton() const { return m_editorSaveBtn; }

Q_SIGNALS:
    void closeRequested(int selectIndex);
    void elementReady(const LauncherElement &element);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void saveItemEditor();

    LauncherModel *m_model = nullptr;
    QLineEdit *m_editorNameInput = nullptr;
    NumberedPlainTextEdit *m_editorValueInput = nullptr;
    QPushButton *m_editorSaveBtn = nullptr;
    QPushButton *m_editorCancelBtn = nullptr;
    LauncherElement m_standaloneEl;
};
