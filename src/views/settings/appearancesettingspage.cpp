#include "views/settings/appearancesettingspage.h"

#include "i18n/localization.h"
#include "views/settings/choicebuttonstyle.h"
#include "views/settings/focusreturn.h"
#include "views/settings/settingsrow.h"
#include "widgets/accentswatchbutton.h"
#include "widgets/autoquitblocker.h"
#include "widgets/customcolorpickerdialog.h"
#include "widgets/custommessagebox.h"

#include <QButtonGroup>
#include <QColor>
#include <QFrame>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct ThemeMode
{
    int value; // of Theme::forceTheme
    const char *key;
    const char *objectName;
};

constexpr ThemeMode kThemeModes[] = {
    {0, "settings.app.theme_auto", "themeBtn_auto"},
    {1, "settings.app.theme_light", "themeBtn_light"},
    {2, "settings.app.theme_dark", "themeBtn_dark"},
};

QWidget *controlBox(int spacing)
{
    auto *box = new QWidget;
    box->setStyleSheet(QStringLiteral("background: transparent;"));
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return box;
}

} // namespace

AppearanceSettingsPage::AppearanceSettingsPage(QWidget *parent)
    : QWidget(parent)
{
    setStyleSheet(QStringLiteral("background: transparent;"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(16);
    const ColorTokens c = Theme::colors();
    const auto makeRow = [c](const QString &title, QWidget *control) {
        return SettingsRow::make(title, control, c);
    };
    layout->addWidget(
        makeRow(Tr::t(QStringLiteral("settings.app.theme_title")), makeThemeControl(c)), 0);
    layout->addWidget(
        makeRow(Tr::t(QStringLiteral("settings.app.accent_title")), makeAccentControl(c)), 0);
}

QWidget *AppearanceSettingsPage::makeThemeControl(const ColorTokens &c)
{
    QWidget *box = controlBox(8);
    auto *group = new QButtonGroup(box);
    group->setExclusive(true);
    for (const ThemeMode &mode : kThemeModes) {
        const QString name = QString::fromLatin1(mode.objectName);
        auto *button = new QPushButton(Tr::t(QString::fromLatin1(mode.key)), box);
        button->setObjectName(name);
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setFixedHeight(ButtonHeight);
        button->setStyleSheet(ChoiceButtonStyle::themeMode(c, name));
        button->setChecked(mode.value == Theme::forceTheme);
        const int value = mode.value;
        connect(button, &QPushButton::toggled, this, [this, value](bool checked) {
            // The button losing the check says nothing; the one gaining it decides.
            if (checked)
                setThemeMode(value);
        });
        group->addButton(button);
        box->layout()->addWidget(button);
    }
    return box;
}

QWidget *AppearanceSettingsPage::makeAccentControl(const ColorTokens &c)
{
    QWidget *box = controlBox(12);
    auto *swatch = new AccentSwatchButton(QColor(Theme::seedColorHex), QColor(c.outline), box);
    swatch->setObjectName(QStringLiteral("accentSwatch"));
    // Painted by hand: a screen reader has nothing else to read.
    swatch->setAccessibleName(Tr::t(QStringLiteral("settings.app.accent_title")));
    swatch->setAccessibleDescription(Theme::seedColorHex);
    static_cast<QHBoxLayout *>(box->layout())->addWidget(swatch, 0, Qt::AlignVCenter);
    connect(swatch, &QPushButton::clicked, this, [this, swatch] { openColorDialog(swatch); });
    return box;
}

void AppearanceSettingsPage::setThemeMode(int value)
{
    if (value == Theme::forceTheme)
        return;
    AutoQuitBlocker guard;
    Theme::saveForceTheme(value);
    emit appearanceChanged();
}

void AppearanceSettingsPage::openColorDialog(QWidget *swatch)
{
    AutoQuitBlocker guard;
    const QPointer<QWidget> guardedSwatch(swatch);
    CustomColorPickerDialog dialog(this, QString());
    const bool accepted = dialog.exec() == QDialog::Accepted;
    const QString hex = dialog.getHex();
    const bool valid = QColor::isValidColorName(hex);
    if (accepted && !valid) {
        CustomMessageBox::information(this, Tr::t(QStringLiteral("settings.app.err_color")),
            QStringLiteral("Please enter a valid Hex code (e.g. #FF0000)."));
    }
    FocusReturn::to(guardedSwatch);
    if (!accepted || !valid)
        return;
    // Stored and announced also when unchanged: the user asked for it.
    Theme::saveSeedColor(hex);
    emit appearanceChanged();
}
