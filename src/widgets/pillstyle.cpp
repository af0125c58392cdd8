/*
 * Builds a style sheet from the current theme colours and the shared pill measures, then gives the
 * button its glyph in a matching colour. Colours are baked into the sheet as text, so a pill
 * follows a theme change only when its function is called again. Calling one function after
 * another replaces the earlier sheet entirely.
 */
#include "widgets/pillstyle.h"

#include "widgets/glyphbutton.h"
#include "theme/theme.h"

#include <QColor>
#include <QFontMetrics>

namespace PillStyle {

namespace {

// Writes the colour as #rrggbb, dropping any alpha the token carries.
QString hexRgb(const QString &token)
{
    return QColor(token).name(QColor::HexRgb);
}

} // namespace

void applyResting(GlyphButton *pill, uint glyph, bool dim)
{
    if (!pill)
        return;
    const ColorTokens c = Theme::colors();
    QColor dimColor(c.onSurfaceVariant);
    dimColor.setAlphaF(DimAlpha);
    // HexArgb keeps the alpha in the text: 0.38 becomes 0x61, so the result starts with #61.
    // HexRgb would lose the dimming.
    const QString dimText = dimColor.name(QColor::HexArgb);
    const QString textColor = dim ? dimText : hexRgb(c.onSurfaceVariant);

    // The placeholders are numbered by argument, not by their order in the sheet, so a new
    // argument must keep the existing numbers in step.
    pill->setStyleSheet(
        QStringLiteral(
            "QPushButton { background: %1; color: %2; border: none; border-radius: %4px; "
            "padding-left: %6px; padding-right: %7px; }"
            "QPushButton:hover { background: %3; color: %5; }")
            .arg(Theme::catTrackBg(), textColor, hexRgb(c.surfaceVariant), QString::number(Radius),
                hexRgb(c.onSurface), QString::number(PadLeft), QString::number(PadRight)));
    pill->setGlyphLeftInset(GlyphInset);
    pill->setGlyph(glyph, GlyphPx, dim ? dimText : c.onSurface);
}

void applyLit(GlyphButton *pill, uint glyph)
{
    if (!pill)
        return;
    // The lit look takes its colours from the item theme, not from Theme::colors() as the other
    // two do.
    const ColorTokens t = getItemTheme();
    pill->setStyleSheet(QStringLiteral(
        "QPushButton { background: %1; color: %2; border: none; border-radius: %3px; "
        "padding-left: %4px; padding-right: %5px; }")
                            .arg(t.key, t.onKey, QString::number(Radius), QString::number(PadLeft),
                                QString::number(PadRight)));
    pill->setGlyphLeftInset(GlyphInset);
    pill->setGlyph(glyph, GlyphPx, t.onKey);
}

void applyFilterChip(GlyphButton *chip, uint glyph, const QString &label)
{
    if (!chip)
        return;
    const ColorTokens c = Theme::colors();
    const QString bg = hexRgb(c.primaryContainer);
    const QString ink = hexRgb(c.onPrimaryContainer);
    chip->setText(label);
    // The right padding is PadLeft as well, because the trailing glyph needs the same room as the
    // leading one.
    chip->setStyleSheet(
        QStringLiteral(
            "QPushButton { background: %1; color: %2; border: none; border-radius: %3px; "
            "padding-left: %4px; padding-right: %5px; }"
            "QPushButton:hover { background: %6; }"
            "QPushButton:pressed { background: %7; }")
            .arg(bg, ink, QString::number(Radius), QString::number(PadLeft),
                QString::number(PadLeft), Theme::stateLayerOn(bg, ink, Theme::StateHover),
                Theme::stateLayerOn(bg, ink, Theme::StatePressed)));
    chip->setGlyphLeftInset(GlyphInset);
    chip->setGlyph(glyph, GlyphPx, ink);
    chip->setGlyphRightInset(GlyphInset);
    chip->setTrailingGlyph(CloseGlyph, GlyphPx);
    // Polishing applies the style sheet first, so that the font metrics measure the label in the
    // font it will be drawn in.
    chip->ensurePolished();
    // The paddings take 31 + 31 = 62 of the 64 extra pixels; a label 50 pixels wide gives a chip
    // of 114 by 28.
    chip->setFixedSize(chip->fontMetrics().horizontalAdvance(label) + ChipExtraWidth, ChipHeight);
}

} // namespace PillStyle
