#include "views/settings/settingsrowcontrols.h"

#include <QAbstractButton>
#include <QWidget>

namespace SettingsRowControls {

QList<QWidget *> of(const QWidget *root)
{
    QList<QWidget *> controls;
    if (!root)
        return controls;
    const QList<QWidget *> descendants = root->findChildren<QWidget *>();
    for (QWidget *w : descendants) {
        if (w->focusPolicy() & Qt::TabFocus)
            controls << w;
    }
    return controls;
}

QWidget *preferred(const QWidget *root)
{
    const QList<QWidget *> controls = of(root);
    for (QWidget *w : controls) {
        const auto *button = qobject_cast<const QAbstractButton *>(w);
        if (button && button->isCheckable() && button->isChecked())
            return w;
    }
    return controls.isEmpty() ? nullptr : controls.first();
}

} // namespace SettingsRowControls
