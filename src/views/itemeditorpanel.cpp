#include "views/itemeditorpanel.h"

ItemEditorPanel::ItemEditorPanel(LauncherModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
}
