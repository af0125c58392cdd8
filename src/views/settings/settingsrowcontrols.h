#pragma once

#include <QList>

class QWidget;

// What the keyboard of the settings screen moves between inside one row.
namespace SettingsRowControls {

// The widgets below `root`, at any depth, that take focus by Tab, in the
// order they are shown: lines from top to bottom, left to right.
QList<QWidget *> of(const QWidget *root);

// The first checked checkable button among the controls of `root`, else the
// first control, both in child-search order; null when there is none.
QWidget *preferred(const QWidget *root);

} // namespace SettingsRowControls
