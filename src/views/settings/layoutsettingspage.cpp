#include "views/settings/layoutsettingspage.h"

#include "i18n/localization.h"
#include "theme/theme.h"
#include "views/settings/choicebuttonstyle.h"
#include "views/settings/settingsrow.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

LayoutSettingsPage::LayoutSettingsPage(QWidget *parent)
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

    auto *box = new QWidget;
    box->setStyleSheet(QStringLiteral("background: transparent;"));
    auto *boxLayout = new QHBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->setSpacing(8);
    auto *group = new QButtonGroup(box);
    group->setExclusive(true);
    for (const int columns : ColumnChoices) {
        const QString name = QStringLiteral("gridColBtn_%1").arg(columns);
        auto *button = new QPushButton(QString::number(columns), box);
        button->setObjectName(name);
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setFixedSize(ButtonSize, ButtonSize);
        button->setStyleSheet(ChoiceButtonStyle::gridColumn(c, name));
        button->setChecked(columns == Theme::gridColumns);
        connect(button, &QPushButton::toggled, this, [this, columns](bool checked) {
            if (checked)
                setGridColumns(columns);
        });
        group->addButton(button);
        boxLayout->addWidget(button);
    }
    layout->addWidget(makeRow(Tr::t(QStringLiteral("settings.layout.grid_columns")), box), 0);
}

void LayoutSettingsPage::setGridColumns(int columns)
{
    if (columns == Theme::gridColumns)
        return;
    Theme::saveGridColumns(columns);
    emit layoutModeChanged();
}
