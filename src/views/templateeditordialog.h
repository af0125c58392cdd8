/*
 * A dialog that works on its own copy of a section template. A stacked widget switches between a
 * list page and an item editor page, and both work on state kept here: the template and the row
 * being edited.
 */
#pragma once

#include "core/launcherdata.h"

#include <QDialog>

struct ColorTokens;
class ItemEditorPanel;
class LauncherModel;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;

// Lists, adds, edits and removes the items of one template copy. Nothing is
// stored here: after an accepted run the caller reads result() and stores it.
class TemplateEditorDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int DialogWidth = 420;
    static constexpr int DialogHeight = 560;
    static constexpr int HeaderHeight = 56;
    static constexpr int ShadowAlpha = 60;

    TemplateEditorDialog(LauncherModel *model, const SectionTemplate &tpl, const QString &title,
        QWidget *parent = nullptr);

    // Returns a copy, so the value outlives the dialog.
    SectionTemplate result() const { return m_tpl; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *buildListPage(const ColorTokens &c);
    QWidget *buildEditorPage();
    void refreshList();
    void showListPage(int selectRow);
    void focusList();
    void openItemEditor(int row);
    void showItemMenu(int row);
    void trySave();

    LauncherModel *m_model = nullptr;
    // Held by value: changes made here do not reach the template passed to the constructor.
    SectionTemplate m_tpl;
    QStackedWidget *m_stack = nullptr;
    QListWidget *m_list = nullptr;
    QLabel *m_headerLbl = nullptr;
    QLabel *m_emptyLbl = nullptr;
    ItemEditorPanel *m_itemPanel = nullptr;
    // -1 matches no list row, since rows count from 0.
    int m_editingRow = -1;
    QPushButton *m_addBtn = nullptr;
};
