#include "views/settings/datasettingspage.h"

#include <QVBoxLayout>

DataSettingsPage::DataSettingsPage(LauncherModel *model, const QString &jsonPath, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_jsonPath(jsonPath)
{
    setStyleSheet(QStringLiteral("background: transparent;"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(16);
}
