#pragma once

#include "core/launcherdata.h"

#include <QString>
#include <QWidget>

class GlyphButton;
class LauncherModel;
class NumberedPlainTextEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// The form in which one item is created or edited. In the home view Save
// stores the item in the model (the only place that does); in template mode
// (openForElement) Save hands the element back through elementReady and
// stores nothing.
class ItemEditorPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int EditorIconBtnSize = 40;
    static constexpr int PillPadLeft = 34;
    static constexpr qreal PillGlyphX = 22.0;

    ItemEditorPanel(LauncherModel *model, QWidget *parent = nullptr);

    // An empty itemId opens the form for a new item.
    void openEditor(const QString &category, const QString &itemId);
    void openForElement(const LauncherElement &element);
    void forceClose();
    QString editingCategory() const { return m_editingCategory; }

    QLineEdit *nameInput() const { return m_editorNameInput; }
    QPushButton *typeButton() const;
    NumberedPlainTextEdit *valueInput() const { return m_editorValueInput; }
    QPushButton *browseButton() const { return m_editorBrowseValueBtn; }
    QPushButton *saveButton() const { return m_editorSaveBtn; }

    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    // selectIndex: the stored item's index in its section, -1 for a cancel.
    void closeRequested(int selectIndex);
    void elementReady(const LauncherElement &element);
    void editorTypeChanged(const QString &type);

private:
    struct TypeOption
    {
        quint32 glyph;
        QString labelKey;
        QString data;
    };

    void setupUI();
    void syncEditorIconBtn();
    void applyPillGlyph(GlyphButton *button, quint32 glyph);
    static QList<TypeOption> typeOptions();
    void showTypeMenu();
    void showSectionMenu();
    void setSectionPick(const QString &name);
    void setEditorType(const QString &type);
    void fillFormFrom(const LauncherElement &el);
    bool validateCommonFields();
    void applyFormTo(LauncherElement &el) const;
    void saveItemEditor();
    void browseForValue();
    void pickIcon();
    QList<QWidget *> typeRowChain() const;
    QWidget *rowAboveValue() const;
    QWidget *rowBelowTypeRow() const;
    bool isFilteredButton(QObject *watched) const;

    LauncherModel *m_model = nullptr;
    QLineEdit *m_editorNameInput = nullptr;
    QString m_editorSelectedType;
    NumberedPlainTextEdit *m_editorValueInput = nullptr;
    QPushButton *m_editorBrowseValueBtn = nullptr;
    QLabel *m_editorValueLabel = nullptr;
    GlyphButton *m_editorIconBtn = nullptr;
    QString m_currentIconPath;
    GlyphButton *m_editorTypeBtn = nullptr;
    GlyphButton *m_editorSectionBtn = nullptr;
    QString m_editorSectionPick;
    QWidget *m_editorSectionCol = nullptr;
    QPushButton *m_editorSaveBtn = nullptr;
    QPushButton *m_editorCancelBtn = nullptr;
    QString m_editingCategory;
    QString m_editingItemId;
    bool m_standalone = false;
    LauncherElement m_standaloneEl;
    bool m_sectionPickerShown = false;
    bool m_browseShown = true;
    QString m_pillHoverText;
};
