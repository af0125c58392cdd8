#pragma once

#include <QString>

struct ColorTokens;

// The look of the checkable choice buttons of the display pages: a base rule
// for the button of one object name, followed by the shared hover, focus and
// checked states.
namespace ChoiceButtonStyle {

// Theme mode buttons: pill-shaped, sized by their text.
QString themeMode(const ColorTokens &c, const QString &objectName);
// Grid column buttons: round, of a fixed size.
QString gridColumn(const ColorTokens &c, const QString &objectName);

} // namespace ChoiceButtonStyle
