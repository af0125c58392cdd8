/*
 * Builds a transparent page with an empty, padded column layout and stores the model pointer it is
 * given.
 */
#include "views/settings/templatesettingspage.h"

#include <QVBoxLayout>

TemplateSettingsPage::TemplateSettingsPage(LauncherModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setStyleSheet(QStringLiteral("background: transparent;"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
}
