#pragma once

#include <QString>

class GlyphButton;

// Turns a GlyphButton into a rounded pill. Null buttons are ignored.
namespace PillStyle {

constexpr int Radius = 14;
constexpr int PadLeft = 31;
constexpr int PadRight = 12;
constexpr qreal GlyphInset = 19.5;
constexpr int GlyphPx = 13;
constexpr qreal DimAlpha = 0.38;
constexpr uint CloseGlyph = 0xE5CD;
constexpr int ChipHeight = 28;
constexpr int ChipExtraWidth = 64;

// Resting look; `dim` greys text and glyph out.
void applyResting(GlyphButton *pill, uint glyph, bool dim);
// Highlighted look in the item tones; no hover change.
void applyLit(GlyphButton *pill, uint glyph);
// Removable filter chip: sets the text, both glyphs and a fixed size.
void applyFilterChip(GlyphButton *chip, uint glyph, const QString &label);

} // namespace PillStyle
