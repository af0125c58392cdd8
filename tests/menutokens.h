#pragma once

// Fixed menu colours, so row pixels can be probed without the palette.

#include "theme/theme.h"

inline ColorTokens menuTestTokens()
{
    ColorTokens c;
    c.onSurface = "#202020";
    c.onSurfaceVariant = "#606060";
    c.primary = "#0060a0";
    c.onPrimary = "#ffffff";
    c.primaryContainer = "#d0e4ff";
    c.onPrimaryContainer = "#001d32";
    c.surfaceContainerHighest = "#e0e0e0";
    c.outlineVariant = "#c0c0c0";
    return c;
}
