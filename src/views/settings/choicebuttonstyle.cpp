/*
 * Builds the style sheet of one button, matched by its object name. Each public function supplies
 * only its base template; the shared helper fills in the selector and colours, then appends the
 * theme's state rules for the same selector.
 */
#include "views/settings/choicebuttonstyle.h"

#include "theme/theme.h"

namespace ChoiceButtonStyle {

namespace {

QString sheet(const ColorTokens &c, const QString &objectName, const QString &baseRule)
{
    const QString selector = QStringLiteral("QPushButton#%1").arg(objectName);
    // A template must use %1 for the selector, %2 for the background and %3 for the text colour.
    return baseRule.arg(selector, c.surfaceContainerHighest, c.onSurface)
        + Theme::choiceBtnStates(c, selector, QString());
}

} // namespace

QString themeMode(const ColorTokens &c, const QString &objectName)
{
    return sheet(c, objectName,
        QStringLiteral("%1 { background-color: %2; color: %3; border: 2px solid transparent; "
                       "border-radius: 18px; padding: 0 14px; font-size: 12px; "
                       "font-weight: bold; outline: 0; }"));
}

QString gridColumn(const ColorTokens &c, const QString &objectName)
{
    return sheet(c, objectName,
        QStringLiteral("%1 { background-color: %2; color: %3; border: 2px solid transparent; "
                       "border-radius: 20px; font-weight: bold; }"));
}

} // namespace ChoiceButtonStyle
