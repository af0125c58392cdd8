#include "views/itemeditorpanel.h"

#include "i18n/localization.h"
#include "theme/theme.h"
#include "widgets/autoquitblocker.h"
#include "widgets/custommessagebox.h"
#include "widgets/numberedplaintextedit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ItemEditorPanel::ItemEditorPanel(LauncherModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    const ColorTokens c = Theme::colors();
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(24, 20, 24, 20);
    root->setSpacing(20);

    auto *nameLabel = new QLabel(Tr::t(QStringLiteral("editor.lbl_name")), this);
    nameLabel->setStyleSheet(Theme::fieldLabelStyle(c));
    m_editorNameInput = new QLineEdit(this);
    m_editorNameInput->setStyleSheet(Theme::fieldInputStyle(c));
    root->addWidget(nameLabel);
    root->addWidget(m_editorNameInput);

    auto *valueLabel = new QLabel(Tr::t(QStringLiteral("editor.lbl_url")), this);
    valueLabel->setStyleSheet(Theme::fieldLabelStyle(c));
    m_editorValueInput = new NumberedPlainTextEdit(this);
    m_editorValueInput->setStyleSheet(Theme::fieldInputStyle(c));
    m_editorValueInput->setFixedHeight(130);
    root->addWidget(valueLabel);
    root->addWidget(m_editorValueInput);
    root->addStretch();

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 8, 0, 0);
    buttons->setSpacing(16);
    m_editorCancelBtn = new QPushButton(Tr::t(QStringLiteral("dialog.btn_cancel")), this);
    m_editorCancelBtn->setFixedHeight(36);
    m_editorCancelBtn->setStyleSheet(Theme::actionBtnStyle(c, QStringLiteral("transparent")));
    m_editorSaveBtn = new QPushButton(Tr::t(QStringLiteral("dialog.btn_save")), this);
    m_editorSaveBtn->setFixedHeight(36);
    m_editorSaveBtn->setStyleSheet(Theme::primaryBtnStyle(c));
    buttons->addWidget(m_editorCancelBtn, 1);
    buttons->addWidget(m_editorSaveBtn, 1);
    root->addLayout(buttons);

    for (QWidget *w :
        {static_cast<QWidget *>(m_editorNameInput), static_cast<QWidget *>(m_editorValueInput),
            static_cast<QWidget *>(m_editorSaveBtn), static_cast<QWidget *>(m_editorCancelBtn)})
        w->installEventFilter(this);
    connect(m_editorSaveBtn, &QPushButton::clicked, this, &ItemEditorPanel::saveItemEditor);
    connect(m_editorCancelBtn, &QPushButton::clicked, this, &ItemEditorPanel::forceClose);
}

void ItemEditorPanel::openForElement(const LauncherElement &element)
{
    m_standaloneEl = element;
    m_editorNameInput->setText(element.name);
    m_editorValueInput->setPlainText(element.value);
    m_editorNameInput->setFocus(Qt::OtherFocusReason);
}

void ItemEditorPanel::forceClose()
{
    emit closeRequested(-1);
}

bool ItemEditorPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        forceClose();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ItemEditorPanel::saveItemEditor()
{
    AutoQuitBlocker guard;
    const QString title = QStringLiteral("Validation Failed");
    if (m_editorNameInput->text().trimmed().isEmpty()) {
        CustomMessageBox::warning(this, title, Tr::t(QStringLiteral("editor.err_name_empty")));
        return;
    }
    if (m_editorValueInput->toPlainText().trimmed().isEmpty()) {
        CustomMessageBox::warning(this, title, Tr::t(QStringLiteral("editor.err_val_empty")));
        return;
    }
    LauncherElement element = m_standaloneEl;
    element.name = m_editorNameInput->text().trimmed();
    element.value = m_editorValueInput->toPlainText();
    if (element.shortcutType.isEmpty())
        element.shortcutType = QStringLiteral("URL");
    emit elementReady(element);
}
