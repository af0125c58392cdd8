#pragma once

class QWidget;

// After a modal dialog closed, the window system gives the keyboard back to
// the settings window only some time later, and until then no widget has the
// focus. A change announced in that gap would make the rebuild that follows
// lose the focus, so the page hands it back at once.
namespace FocusReturn {

void to(QWidget *widget);

} // namespace FocusReturn
