#include "views/settings/templatesettingspage.h"

#include "i18n/localization.h"
#include "model/launchermodel.h"
#include "theme/theme.h"
#include "views/settings/settingscardfilter.h"
#include "views/templateeditordialog.h"
#include "widgets/actionsmenu.h"
#include "widgets/addeditcategorydialog.h"
#include "widgets/autoquitblocker.h"
#include "widgets/custommessagebox.h"
#include "widgets/glyphbutton.h"
#include "widgets/glyphlabel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kNameLabelKey = QStringLiteral("template.lbl_name");
const QString kNamePlaceholderKey = QStringLiteral("template.name_placeholder");
const QString kNameEmptyKey = QStringLiteral("template.err_name_empty");

QString rowTitleStyle(const ColorTokens &c)
{
    return QStringLiteral("QLabel#titleStatic { background-color: transparent; color: %1; "
                          "font-size: 14px; font-weight: bold; border: none; }")
        .arg(c.onSurface);
}

QHBoxLayout *rowLayout(QFrame *card)
{
    auto *layout = new QHBoxLayout(card);
    layout->setContentsMargins(24, 12, 16, 12);
    layout->setSpacing(12);
    return layout;
}

void warnNameTaken(QWidget *parent)
{
    CustomMessageBox::warning(
        parent, QStringLiteral("Validation"), Tr::t(QStringLiteral("template.err_name_exists")));
}

} // namespace

TemplateSettingsPage::TemplateSettingsPage(LauncherModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setStyleSheet(QStringLiteral("background: transparent;"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(16, 16, 16, 16);
    m_layout->setSpacing(12);
    rebuildRows();
    if (m_model) {
        // The change may come while a row's own menu or dialog is still on
        // the stack: the rows go one pass later, not under its feet.
        connect(m_model, &LauncherModel::templatesChanged, this,
            [this] { QTimer::singleShot(0, this, &TemplateSettingsPage::rebuildRows); });
    }
}

void TemplateSettingsPage::rebuildRows()
{
    // The focused control goes with its row; its namesake in the new rows
    // takes the focus back, so the keyboard is not thrown out of the page.
    QString focusedName;
    if (QWidget *focused = window()->focusWidget(); focused && isAncestorOf(focused))
        focusedName = focused->objectName();

    while (QLayoutItem *item = m_layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    const ColorTokens c = Theme::colors();
    m_layout->addWidget(makeCreateRow(c));
    if (!m_model || m_model->templates().isEmpty()) {
        m_layout->addWidget(makeEmptyState(c));
        restoreFocus(focusedName);
        return;
    }
    for (const SectionTemplate &tpl : m_model->templates())
        m_layout->addWidget(makeTemplateRow(tpl, c));
    restoreFocus(focusedName);
}

void TemplateSettingsPage::restoreFocus(const QString &objectName)
{
    if (objectName.isEmpty())
        return;
    QWidget *target = findChild<QWidget *>(objectName);
    // A template that is gone leaves the focus on the create row.
    if (!target)
        target = findChild<QWidget *>(QStringLiteral("tplCreateBtn"));
    if (target)
        target->setFocus(Qt::OtherFocusReason);
}

QFrame *TemplateSettingsPage::makeCreateRow(const ColorTokens &c)
{
    auto *card = new QFrame(this);
    card->setFocusPolicy(Qt::StrongFocus);
    const QString title = Tr::t(QStringLiteral("template.create_row_title"));
    card->setAccessibleName(title);
    QHBoxLayout *layout = rowLayout(card);

    auto *label = new QLabel(title, card);
    label->setObjectName(QStringLiteral("titleStatic"));
    label->setStyleSheet(rowTitleStyle(c));
    layout->addWidget(label, 1, Qt::AlignLeft);

    auto *button = new QPushButton(Tr::t(QStringLiteral("template.btn_create")), card);
    button->setObjectName(QStringLiteral("tplCreateBtn"));
    button->setFixedHeight(36);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setStyleSheet(Theme::primaryBtnStyle(c));
    layout->addWidget(button, 0, Qt::AlignVCenter);
    connect(button, &QPushButton::clicked, this, &TemplateSettingsPage::createTemplateFromScratch);

    new SettingsCardFilter(card, button, card);
    return card;
}

QLabel *TemplateSettingsPage::makeEmptyState(const ColorTokens &c)
{
    auto *label = new QLabel(Tr::t(QStringLiteral("template.page_empty")), this);
    label->setObjectName(QStringLiteral("tplEmptyState"));
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: %2; background: transparent; "
                                        "border: none; padding-left: 24px;")
                             .arg(c.onSurfaceVariant, FontTokens::SizeSm));
    return label;
}

QFrame *TemplateSettingsPage::makeTemplateRow(const SectionTemplate &tpl, const ColorTokens &c)
{
    auto *card = new QFrame(this);
    card->setFocusPolicy(Qt::StrongFocus);
    const QString count
        = Tr::t(QStringLiteral("template.item_count")).arg(QString::number(tpl.items.size()));
    card->setAccessibleName(tpl.name);
    card->setAccessibleDescription(count);
    QHBoxLayout *layout = rowLayout(card);

    auto *icon = new GlyphLabel(card);
    icon->setFixedSize(IconSize, IconSize);
    icon->setGlyph(tpl.icon, IconGlyphPx, c.onSurface);
    layout->addWidget(icon, 0, Qt::AlignVCenter);

    auto *text = new QVBoxLayout;
    text->setContentsMargins(0, 0, 0, 0);
    text->setSpacing(2);
    auto *name = new QLabel(tpl.name, card);
    name->setObjectName(QStringLiteral("titleStatic"));
    name->setTextFormat(Qt::PlainText);
    name->setStyleSheet(rowTitleStyle(c));
    auto *countLabel = new QLabel(count, card);
    countLabel->setStyleSheet(
        QStringLiteral("color: %1; font-size: %2; background: transparent; border: none;")
            .arg(c.onSurfaceVariant, FontTokens::SizeSm));
    text->addWidget(name);
    text->addWidget(countLabel);
    layout->addLayout(text, 1);

    auto *menuBtn = new GlyphButton(card);
    menuBtn->setObjectName(QStringLiteral("tplMenuBtn_") + tpl.name);
    // The button shows only a glyph; it is read out by the template it acts on.
    menuBtn->setAccessibleName(tpl.name);
    menuBtn->setFixedSize(MenuButtonSize, MenuButtonSize);
    menuBtn->setCursor(Qt::PointingHandCursor);
    menuBtn->setFocusPolicy(Qt::StrongFocus);
    menuBtn->setGlyph(MenuGlyph, MenuGlyphPx, c.onSurface);
    menuBtn->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; border: none; border-radius: %2px; "
                       "outline: 0; }QPushButton:hover { background-color: %3; }"
                       "QPushButton:focus { background-color: %4; }")
            .arg(c.surfaceContainerHighest)
            .arg(MenuButtonSize / 2)
            .arg(Theme::stateLayerOn(c.surfaceContainerHighest, c.onSurface, Theme::StateHover),
                Theme::stateLayerOn(c.surfaceContainerHighest, c.onSurface, Theme::StateFocus)));
    layout->addWidget(menuBtn, 0, Qt::AlignVCenter);
    const QString tplName = tpl.name;
    connect(menuBtn, &QPushButton::clicked, this,
        [this, menuBtn, tplName] { showRowMenu(menuBtn, tplName); });

    new SettingsCardFilter(card, menuBtn, card);
    return card;
}

void TemplateSettingsPage::showRowMenu(QPushButton *btn, const QString &tplName)
{
    AutoQuitBlocker guard;
    const ColorTokens c = Theme::colors();
    QPointer<QPushButton> button = btn;
    QMenu menu(this);
    ActionsMenu::style(menu, c);
    QAction *edit = ActionsMenu::addRow(
        menu, EditGlyph, Tr::t(QStringLiteral("template.edit")), c, false, {});
    QAction *contents = ActionsMenu::addRow(
        menu, EditContentsGlyph, Tr::t(QStringLiteral("template.edit_contents")), c, false, {});
    QAction *remove = ActionsMenu::addRow(
        menu, DeleteGlyph, Tr::t(QStringLiteral("template.delete")), c, false, {});
    ActionsMenu::addCancel(menu, c, false);

    QAction *chosen = menu.exec(ActionsMenu::anchorBelow(btn, menu));
    bool changed = false;
    if (chosen == edit)
        changed = editTemplate(tplName);
    else if (chosen == contents)
        changed = editTemplateContents(tplName);
    else if (chosen == remove)
        changed = deleteTemplateWithConfirm(tplName);
    if (!changed && button)
        button->setFocus(Qt::OtherFocusReason);
}

bool TemplateSettingsPage::editTemplate(const QString &name)
{
    if (!m_model)
        return false;
    const int index = m_model->templateIndexOf(name);
    if (index < 0)
        return false;
    const SectionTemplate tpl = m_model->templates().at(index);

    AutoQuitBlocker guard;
    AddEditCategoryDialog dialog(this, Tr::t(QStringLiteral("template.edit_dialog_title")),
        tpl.name, tpl.icon, kNameLabelKey, kNamePlaceholderKey, kNameEmptyKey);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QString newName = dialog.getName().trimmed();
    if (newName.isEmpty())
        return false;
    if (m_model->renameTemplate(name, newName, dialog.getIcon()))
        return true;
    warnNameTaken(this);
    return false;
}

bool TemplateSettingsPage::editTemplateContents(const QString &name)
{
    if (!m_model)
        return false;
    const int index = m_model->templateIndexOf(name);
    if (index < 0)
        return false;
    const SectionTemplate tpl = m_model->templates().at(index);

    AutoQuitBlocker guard;
    TemplateEditorDialog dialog(
        m_model, tpl, Tr::t(QStringLiteral("template.edit_contents_title")), this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    m_model->saveTemplate(dialog.result());
    return true;
}

void TemplateSettingsPage::createTemplateFromScratch()
{
    if (!m_model)
        return;
    AutoQuitBlocker guard;
    AddEditCategoryDialog dialog(this, Tr::t(QStringLiteral("template.create_dialog_title")),
        QString(), IconHelper::DefaultSectionGlyph, kNameLabelKey, kNamePlaceholderKey,
        kNameEmptyKey);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString name = dialog.getName().trimmed();
    if (name.isEmpty())
        return;
    if (m_model->templateIndexOf(name) >= 0) {
        warnNameTaken(this);
        return;
    }
    SectionTemplate tpl;
    tpl.name = name;
    tpl.icon = dialog.getIcon();
    // The template comes into being only with its first items.
    TemplateEditorDialog editor(
        m_model, tpl, Tr::t(QStringLiteral("template.edit_contents_title")), this);
    if (editor.exec() == QDialog::Accepted)
        m_model->saveTemplate(editor.result());
}

bool TemplateSettingsPage::deleteTemplateWithConfirm(const QString &name)
{
    if (!m_model)
        return false;
    AutoQuitBlocker guard;
    const int choice = CustomMessageBox::customQuestion(this,
        Tr::t(QStringLiteral("template.confirm_delete_title")),
        Tr::t(QStringLiteral("template.confirm_delete_msg")).arg(name),
        {Tr::t(QStringLiteral("dialog.btn_delete")), Tr::t(QStringLiteral("dialog.btn_cancel"))}, 1,
        {0});
    if (choice != 0)
        return false;
    // The template may have gone while the question was open.
    if (m_model->templateIndexOf(name) < 0)
        return false;
    m_model->deleteTemplate(name);
    return true;
}
