#include "platform/hotkeybackend.h"

#include "platform/x11hotkeybackend.h"

namespace {
HotkeyBackend *s_override = nullptr;
}

HotkeyBackend *HotkeyBackend::instance()
{
    if (s_override)
        return s_override;
    // Holds only a table of grabs: nothing to release with the X
    // connection at exit, the controllers ungrab before that.
    static X11HotkeyBackend desktop;
    return &desktop;
}

void HotkeyBackend::setInstance(HotkeyBackend *backend)
{
    s_override = backend;
}
