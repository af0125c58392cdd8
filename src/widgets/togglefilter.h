#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAction;
class QMenu;

namespace ActionsMenu {

// Lets a styled menu toggle check rows in place: a left click on a watched
// row, or Return, Enter or Space while it is active, calls the handler and
// repaints every row without closing the menu. Outside areas (a confirm
// button shown beside the menu) swallow left clicks and run their own
// function on release.
class ToggleFilter : public QObject
{
public:
    using Handler = std::function<void(QAction *)>;

    struct Area
    {
        QPointer<QWidget> w;
        std::function<void()> fn;
    };

    ToggleFilter(QMenu *menu, Handler onToggle);

    void watch(QAction *a);
    void watchArea(QWidget *w, std::function<void()> onClick);
    void fire(QAction *a);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QMenu *m_menu;
    Handler m_onToggle;
    QList<QAction *> m_watched;
    QList<Area> m_areas;
};

} // namespace ActionsMenu
