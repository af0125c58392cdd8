#include "views/itemeditorpanel.h"

#include "i18n/localization.h"
#include "model/launchermodel.h"
#include "widgets/numberedplaintextedit.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QUuid>
#include <QVBoxLayout>

ItemEditorPanel::ItemEditorPanel(LauncherModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setupUI();
}

void ItemEditorPanel::setupUI()
{
    auto *layout = new QVBoxLayout(this);
    m_editorNameInput = new QLineEdit(this);
    m_editorTypeBtn = new QPushButton(this);
    m_editorBrowseValueBtn = new QPushButton(this);
    m_editorBrowseValueBtn->hide();
    m_editorValueInput = new NumberedPlainTextEdit(this);
    m_editorCancelBtn = new QPushButton(Tr::t(QStringLiteral("dialog.btn_cancel")), this);
    m_editorSaveBtn = new QPushButton(Tr::t(QStringLiteral("dialog.btn_save")), this);
    layout->addWidget(m_editorNameInput);
    layout->addWidget(m_editorTypeBtn);
    layout->addWidget(m_editorValueInput, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_editorCancelBtn);
    buttons->addWidget(m_editorSaveBtn);
    layout->addLayout(buttons);
    connect(m_editorCancelBtn, &QPushButton::clicked, this, &ItemEditorPanel::forceClose);
    connect(m_editorSaveBtn, &QPushButton::clicked, this, &ItemEditorPanel::saveItemEditor);
}

void ItemEditorPanel::openEditor(const QString &section, const QString &itemId)
{
    m_standalone = false;
    m_editingCategory = section;
    m_editingItemId = itemId;
    LauncherElement element;
    for (const LauncherElement &el : m_model->getItems(section)) {
        if (!itemId.isEmpty() && el.id == itemId)
            element = el;
    }
    m_editorNameInput->setText(element.name);
    m_editorValueInput->setPlainText(element.value);
    m_editorSelectedType
        = element.shortcutType.isEmpty() ? QStringLiteral("URL") : element.shortcutType;
    m_editorTypeBtn->setText(m_editorSelectedType);
    m_editorNameInput->setFocus();
    Q_EMIT editorTypeChanged(m_editorSelectedType);
}

void ItemEditorPanel::openForElement(const LauncherElement &element)
{
    m_standalone = true;
    m_standaloneEl = element;
    m_editorNameInput->setText(element.name);
    m_editorValueInput->setPlainText(element.value);
    m_editorNameInput->setFocus();
}

void ItemEditorPanel::forceClose()
{
    Q_EMIT closeRequested(-1);
}

void ItemEditorPanel::saveItemEditor()
{
    LauncherElement element = m_standalone ? m_standaloneEl : LauncherElement();
    element.name = m_editorNameInput->text().trimmed();
    element.value = m_editorValueInput->toPlainText();
    element.shortcutType = m_editorSelectedType;
    if (element.name.isEmpty() || element.value.trimmed().isEmpty())
        return;
    if (m_standalone) {
        Q_EMIT elementReady(element);
        return;
    }
    if (m_editingCategory.isEmpty())
        return;
    const QList<LauncherElement> &items = m_model->getItems(m_editingCategory);
    int index = -1;
    for (int i = 0; i < items.size(); ++i) {
        if (!m_editingItemId.isEmpty() && items.at(i).id == m_editingItemId)
            index = i;
    }
    element.id = index >= 0 ? m_editingItemId : QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_model->saveItem(m_editingCategory, element, index);
    Q_EMIT closeRequested(
        index >= 0 ? index : int(m_model->getItems(m_editingCategory).size()) - 1);
}
