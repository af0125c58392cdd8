#include "views/settings/languagesettingspage.h"

#include "i18n/localization.h"
#include "views/settings/settingsrow.h"
#include "widgets/actionsmenu.h"
#include "widgets/autoquitblocker.h"

#include <QFrame>
#include <QHash>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

LanguageSettingsPage::LanguageSettingsPage(QWidget *parent)
    : QWidget(parent)
{
    setStyleSheet(QStringLiteral("background: transparent;"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(24);
    const ColorTokens c = Theme::colors();
    const QString idleBg = c.surfaceContainerHighest;
    const QString idleFg = c.onSurface;

    auto *picker = new QPushButton(Tr::nameFor(Tr::currentLang));
    picker->setObjectName(QStringLiteral("langPickBtn"));
    picker->setCursor(Qt::PointingHandCursor);
    picker->setFocusPolicy(Qt::StrongFocus);
    picker->setFixedHeight(PickerHeight);
    picker->setStyleSheet(
        QStringLiteral("QPushButton#langPickBtn { background-color: %1; color: %2; border: none; "
                       "border-radius: 18px; padding: 0 16px; font-size: 12px; "
                       "font-weight: bold; outline: 0; min-width: 150px; text-align: left; }"
                       "QPushButton#langPickBtn:hover { background-color: %3; color: %2; }"
                       "QPushButton#langPickBtn:focus { background-color: %4; color: %2; }")
            .arg(idleBg, idleFg, Theme::stateLayerOn(idleBg, idleFg, Theme::StateHover),
                Theme::stateLayerOn(idleBg, idleFg, Theme::StateFocus)));
    connect(picker, &QPushButton::clicked, this, [this, picker] { showLangMenu(picker); });

    layout->addWidget(makeRow(Tr::t(QStringLiteral("settings.sys.lang_title")), picker, c), 0);
}

QFrame *LanguageSettingsPage::makeRow(const QString &title, QWidget *control, const ColorTokens &c)
{
    return SettingsRow::make(title, control, c);
}

void LanguageSettingsPage::showLangMenu(QPushButton *anchor)
{
    AutoQuitBlocker guard;
    const ColorTokens c = Theme::colors();
    QMenu menu(this);
    ActionsMenu::style(menu, c);
    QHash<QAction *, Lang> languages;
    for (const Lang lang : Tr::all())
        languages.insert(ActionsMenu::addPlainRow(menu, Tr::nameFor(lang), c), lang);
    ActionsMenu::addCancel(menu, c, false);

    const QPointer<QPushButton> guardedAnchor(anchor);
    QAction *chosen = menu.exec(ActionsMenu::anchorBelow(anchor, menu));
    const auto it = languages.constFind(chosen);
    if (it != languages.constEnd() && *it != Tr::currentLang) {
        Tr::setLanguage(*it);
        emit languageChanged();
        return;
    }
    if (guardedAnchor)
        guardedAnchor->setFocus();
}
