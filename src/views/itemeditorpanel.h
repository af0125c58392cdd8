#pragma once

#include "core/launcherdata.h"

#include <QString>
#include <QWidget>

class LauncherModel;
class NumberedPlainTextEdit;
class QLineEdit;
class QPushButton;

// The form in which one item is created or edited.
class ItemEditorPanel : public QWidget
{
    Q_OBJECT

public:
    ItemEditorPanel(LauncherModel *model, QWidget *parent = nullptr);

    // An empty identifier opens the form for a new item.
    void openEditor(const QString &section, const QString &itemId);
    void openForElement(const LauncherElement &element);
    void forceClose();
    QString editingCategory() const { return m_editingCategory; }

    QLineEdit *nameInput() const { return m_editorNameInput; }
    QPushButton *typeButton() const { return m_editorTypeBtn; }
    NumberedPlainTextEdit *valueInput() const { return m_editorValueInput; }
    QPushButton *browseButton() const { return m_editorBrowseValueBtn; }
    QPushButton *saveButton() const { return m_editorSaveBtn; }

Q_SIGNALS:
    void closeRequested(int selectIndex);
    void elementReady(const LauncherElement &element);
    void editorTypeChanged(const QString &type);

private:
    void setupUI();
    void saveItemEditor();

    LauncherModel *m_model = nullptr;
    QLineEdit *m_editorNameInput = nullptr;
    QString m_editorSelectedType = QStringLiteral("URL");
    NumberedPlainTextEdit *m_editorValueInput = nullptr;
    QPushButton *m_editorBrowseValueBtn = nullptr;
    QPushButton *m_editorTypeBtn = nullptr;
    QPushButton *m_editorSaveBtn = nullptr;
    QPushButton *m_editorCancelBtn = nullptr;
    QString m_editingCategory;
    QString m_editingItemId;
    bool m_standalone = false;
    LauncherElement m_standaloneEl;
};
