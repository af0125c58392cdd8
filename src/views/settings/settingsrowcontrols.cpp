#include "views/settings/settingsrowcontrols.h"

#include <QAbstractButton>
#include <QRect>
#include <QWidget>

#include <algorithm>

namespace {

struct Placed
{
    QWidget *widget;
    QRect rect;
    int line = 0;
};

// Reading order: lines from top to bottom, and left to right within a line.
// Controls whose heights overlap share a line, so a small control centred
// beside a tall one still counts as beside it. Controls not laid out yet
// all sit at the origin and keep their child-search order.
void sortByScreenPosition(QList<QWidget *> &controls, const QWidget *root)
{
    QList<Placed> placed;
    placed.reserve(controls.size());
    for (QWidget *w : std::as_const(controls))
        placed.append({w, QRect(w->mapTo(root, QPoint(0, 0)), w->size())});
    std::stable_sort(placed.begin(), placed.end(),
        [](const Placed &a, const Placed &b) { return a.rect.top() < b.rect.top(); });
    int line = -1;
    int lineBottom = 0;
    for (Placed &p : placed) {
        if (line < 0 || p.rect.top() > lineBottom) {
            ++line;
            lineBottom = p.rect.bottom();
        } else {
            lineBottom = std::max(lineBottom, p.rect.bottom());
        }
        p.line = line;
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed &a, const Placed &b) {
        return a.line != b.line ? a.line < b.line : a.rect.left() < b.rect.left();
    });
    for (qsizetype i = 0; i < placed.size(); ++i)
        controls[i] = placed.at(i).widget;
}

// The controls in the toolkit's recursive child-search order.
QList<QWidget *> inChildOrder(const QWidget *root)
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

} // namespace

namespace SettingsRowControls {

QList<QWidget *> of(const QWidget *root)
{
    QList<QWidget *> controls = inChildOrder(root);
    // Left and Right move as the user sees the row, whatever order its
    // controls were made in.
    sortByScreenPosition(controls, root);
    return controls;
}

QWidget *preferred(const QWidget *root)
{
    // Taken in the order the controls were made, not as they are shown: a
    // hotkey row makes Record before Reset, so arriving in the row and
    // pressing Enter records rather than throwing the combination away.
    const QList<QWidget *> controls = inChildOrder(root);
    for (QWidget *w : controls) {
        const auto *button = qobject_cast<const QAbstractButton *>(w);
        if (button && button->isCheckable() && button->isChecked())
            return w;
    }
    return controls.isEmpty() ? nullptr : controls.first();
}

} // namespace SettingsRowControls
