#include "views/settings/aboutsettingspage.h"

#include <QVBoxLayout>

AboutSettingsPage::AboutSettingsPage(LauncherModel *model, QWidget *parent)
    : QWidget(parent)
{
    Q_UNUSED(model);
    setStyleSheet(QStringLiteral("background: transparent;"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(16);
}
