#pragma once

#include <QPoint>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QWidget;
struct ColorTokens;

// Helpers that dress an ordinary QMenu as the program's popup menu: a
// frameless, translucent, rounded menu of custom-painted rows that
// Backspace closes. Callers hold an AutoQuitBlocker around the whole menu;
// the helpers never take one.
namespace ActionsMenu {

constexpr uint DoneGlyph = 0xE876;
constexpr uint CancelGlyph = 0xE5CD;
constexpr int AnchorGap = 4;

// Call before adding anything.
void style(QMenu &menu, const ColorTokens &c);

// With a probe the row shows a check mark asked from it at every paint;
// with `reserveCheck` alone it keeps the column empty for alignment.
QAction *addRow(QMenu &menu, uint glyph, const QString &text, const ColorTokens &c,
    bool reserveCheck, std::function<bool()> checkedProbe);
QAction *addCheckRow(QMenu &menu, std::function<bool()> isChecked, uint glyph, const QString &text,
    const ColorTokens &c);
QAction *addPlainRow(QMenu &menu, const QString &text, const ColorTokens &c);
QAction *addDone(QMenu &menu, const ColorTokens &c, bool reserveCheck);
QAction *addCancel(QMenu &menu, const ColorTokens &c, bool reserveCheck);

// Gives the menu at least the anchor's width and returns the global point
// AnchorGap px below the anchor's bottom-left corner.
QPoint anchorBelow(QWidget *btn, QMenu &menu);

} // namespace ActionsMenu
