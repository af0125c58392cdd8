#pragma once

#include <QtGlobal>

// What a key of the keyboard is labelled, apart from the symbol it typed.
// With Shift held, the digit row arrives as punctuation ("Shift+7" as '&'),
// and on some layouts the digits sit on the shifted level; a hotkey names
// the key itself, as the Windows key codes do.
namespace KeyboardLayout {

// The Qt key of the letter or digit on the key with this native scan code,
// from the first or the second level of the keyboard's first group; 0 when
// the key carries neither, or without an X display.
int letterOrDigitOf(quint32 nativeScanCode);

} // namespace KeyboardLayout
