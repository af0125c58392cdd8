/*
 * Builds popup menus from widget actions whose rows paint themselves. The add functions all end in
 * addRow(), differing in glyph, check column and probe, while style() sets up the menu itself and
 * anchorBelow() works out where to open it.
 */
#include "widgets/actionsmenu.h"

#include "widgets/actionsmenurow.h"
#include "widgets/backkeyfilter.h"
#include "i18n/localization.h"
#include "theme/theme.h"

#include <QMenu>
#include <QWidgetAction>

namespace ActionsMenu {

void style(QMenu &menu, const ColorTokens &c)
{
    menu.setWindowFlags(menu.windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    menu.setAttribute(Qt::WA_TranslucentBackground);
    menu.setStyleSheet(Theme::contextMenuStyle(c));
    menu.installEventFilter(new BackKeyFilter(&menu));
}

QAction *addRow(QMenu &menu, uint glyph, const QString &text, const ColorTokens &c,
    bool reserveCheck, std::function<bool()> checkedProbe)
{
    auto *action = new QWidgetAction(&menu);
    auto *row = new ActionsMenuRow(
        &menu, action, glyph, text, c, reserveCheck, std::move(checkedProbe), nullptr);
    // Hands the row to the action, which owns it from here on; the action in turn is a child of
    // the menu. That is why the row is created without a parent.
    action->setDefaultWidget(row);
    // The row is painted; screen readers read the action and the row. An
    // "&" is part of the text, not a keyboard mnemonic.
    action->setText(QString(text).replace(QLatin1Char('&'), QLatin1String("&&")));
    row->setAccessibleName(text);
    menu.addAction(action);
    // The selection background follows the active action, by mouse or keys.
    QObject::connect(&menu, &QMenu::hovered, row, [row] { row->update(); });
    return action;
}

QAction *addCheckRow(QMenu &menu, std::function<bool()> isChecked, uint glyph, const QString &text,
    const ColorTokens &c)
{
    return addRow(menu, glyph, text, c, true, std::move(isChecked));
}

QAction *addPlainRow(QMenu &menu, const QString &text, const ColorTokens &c)
{
    return addRow(menu, 0, text, c, false, {});
}

QAction *addDone(QMenu &menu, const ColorTokens &c, bool reserveCheck)
{
    // The separator comes first, so it sets this row apart from those added earlier.
    menu.addSeparator();
    return addRow(menu, DoneGlyph, Tr::t(QStringLiteral("dialog.btn_done")), c, reserveCheck, {});
}

QAction *addCancel(QMenu &menu, const ColorTokens &c, bool reserveCheck)
{
    menu.addSeparator();
    return addRow(
        menu, CancelGlyph, Tr::t(QStringLiteral("dialog.btn_cancel")), c, reserveCheck, {});
}

QPoint anchorBelow(QWidget *btn, QMenu &menu)
{
    // Without an anchor the result is (0, 0) and the menu's width is left alone.
    if (!btn)
        return QPoint();
    menu.setMinimumWidth(btn->width());
    return btn->mapToGlobal(QPoint(0, btn->height() + AnchorGap));
}

} // namespace ActionsMenu
