#pragma once

class QWidget;

// After a modal dialog closed, the window system gives the keyboard back to
// the window that opened it only some time later, and until then no widget
// has the focus: keys typed in that gap are lost, and a change announced in
// it would make the rebuild that follows lose the focus. So the caller hands
// the focus back at once.
namespace FocusReturn {

void to(QWidget *widget);

} // namespace FocusReturn
