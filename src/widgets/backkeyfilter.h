#pragma once

#include <QObject>

class QMenu;

namespace ActionsMenu {

// Gives popup menus the back key of dialogs: Backspace closes the menu, so
// its exec() returns no action. Escape the menu handles itself.
class BackKeyFilter : public QObject
{
public:
    explicit BackKeyFilter(QMenu *menu);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QMenu *m_menu;
};

} // namespace ActionsMenu
