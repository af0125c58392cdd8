#pragma once

#include <QDialog>
#include <QList>

#include <functional>

#include "theme/theme.h"

class GlyphButton;
class QFrame;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

// The frameless shell that the icon picker and the section dialog share:
// a rounded, shadowed frame with a header, a body, a grid of glyph cells and
// a row of buttons, all reachable with the arrow keys.
class GlyphGridDialog : public QDialog
{
    Q_OBJECT

public:
    ~GlyphGridDialog() override;

protected:
    static constexpr int IconCols = 5;
    static constexpr int shadowPad = 10;
    static constexpr int paperBorder = 1;
    static constexpr int headerH = 56;
    static constexpr int bodyPad = 24;
    static constexpr int bodySpacing = 12;
    static constexpr int cellSize = 36;
    static constexpr int cellGap = 16;
    // Everything around the body's content: shadow margins, frame border,
    // header and body padding.
    static constexpr int shellH = 2 * shadowPad + 2 * paperBorder + headerH + 2 * bodyPad;

    GlyphGridDialog(
        QWidget *parent, const QSize &size, const QString &headerName, const QString &title);

    QFrame *bgFrame() const { return m_bgFrame; }
    QVBoxLayout *bodyLayout() const { return m_bodyLayout; }
    const ColorTokens &colours() const { return m_colours; }

    // One cell per glyph, five to a row, each carrying its code point in the
    // "glyph" property; a click runs the action with that code point.
    QList<GlyphButton *> addGlyphGrid(
        const QList<uint> &glyphs, const std::function<void(uint)> &action);
    QPushButton *addRowButton(QHBoxLayout *row, const QString &text, const QString &styleSheet);
    // Makes a row of buttons that share the body's width show their whole
    // labels: their side padding shrinks first (down to RowMinSidePadding),
    // then the dialog widens as far as needed. A row that fits is left as
    // it is, so the dialog keeps its size.
    void fitButtonRow(const QList<QPushButton *> &row, int spacing);
    static constexpr int RowSidePadding = 16;
    static constexpr int RowMinSidePadding = 4;

    // Index of the watched object in a list of widgets, or -1.
    template<typename W>
    static int indexOfWatched(const QList<W *> &widgets, const QObject *watched)
    {
        for (int i = 0; i < widgets.size(); ++i) {
            if (static_cast<const QObject *>(widgets.at(i)) == watched)
                return i;
        }
        return -1;
    }

    static uint glyphOf(const QWidget *button);
    static void styleGlyphCells(const QList<GlyphButton *> &buttons, uint selected, int glyphPx);
    static void focusCell(const QList<GlyphButton *> &buttons, int index);

    // Arrow keys on a grid cell; Up from the top row goes to aboveTop (or
    // nowhere) and Down from the bottom row to belowBottom. True when consumed.
    static bool moveInGrid(const QList<GlyphButton *> &buttons, int index, int key,
        QWidget *aboveTop, QWidget *belowBottom);
    static bool isActivateKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

private:
    ColorTokens m_colours;
    QFrame *m_bgFrame = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
};
