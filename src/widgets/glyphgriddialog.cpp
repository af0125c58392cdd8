/*
 * Builds the shared dialog shell and supplies the parts that subclasses fill it with. The
 * constructor sets up the frame, header and an empty body layout; a subclass then adds a glyph
 * grid and button rows to that body. Cells and row buttons send their events through the dialog's
 * eventFilter, where a subclass can pass arrow keys to moveInGrid. New cells show no glyph until
 * styleGlyphCells has run.
 */
#include "widgets/glyphgriddialog.h"

#include "widgets/glyphbutton.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

GlyphGridDialog::GlyphGridDialog(
    QWidget *parent, const QSize &size, const QString &headerName, const QString &title)
    : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // The window is larger than the visible frame by shadowPad on each side, and that margin has
    // to be see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(size);
    // A copy taken once, which colours() keeps returning for the dialog's lifetime.
    m_colours = Theme::colors();

    auto *outerLayout = new QVBoxLayout(this);
    outerLayout->setContentsMargins(shadowPad, shadowPad, shadowPad, shadowPad);
    m_bgFrame = Theme::createFramelessDialogBackground(this, m_colours, 60, 0);
    outerLayout->addWidget(m_bgFrame, 0);
    auto *mainLayout = new QVBoxLayout(m_bgFrame);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);

    // The header's top corners sit one pixel inside the frame's radius of 24.
    auto *headerBar = new QFrame(m_bgFrame);
    headerBar->setObjectName(headerName);
    headerBar->setFixedHeight(headerH);
    // The rule names the header by its object name because QLabel is a QFrame too; a plain QFrame
    // selector would also reach the title.
    headerBar->setStyleSheet(
        QStringLiteral("QFrame#%1 { background-color: %2; border: none; "
                       "border-top-left-radius: %3px; border-top-right-radius: %3px; "
                       "border-bottom-left-radius: 0px; border-bottom-right-radius: 0px; }")
            .arg(headerName, Theme::shellBg())
            .arg(23));
    auto *headerLay = new QHBoxLayout(headerBar);
    headerLay->setContentsMargins(12, 0, 12, 0);
    auto *headerTitleLbl = new QLabel(title, headerBar);
    headerTitleLbl->setAlignment(Qt::AlignCenter);
    headerTitleLbl->setStyleSheet(QStringLiteral("color: %1; font-size: 18px; font-weight: bold; "
                                                 "border: none; background: transparent;")
                                      .arg(m_colours.onSurface));
    headerLay->addWidget(headerTitleLbl, 1, Qt::AlignVCenter);
    mainLayout->addWidget(headerBar);

    m_bodyLayout = new QVBoxLayout;
    m_bodyLayout->setContentsMargins(bodyPad, bodyPad, bodyPad, bodyPad);
    m_bodyLayout->setSpacing(bodySpacing);
    mainLayout->addLayout(m_bodyLayout, 0);
}

GlyphGridDialog::~GlyphGridDialog() = default;

QList<GlyphButton *> GlyphGridDialog::addGlyphGrid(
    const QList<uint> &glyphs, const std::function<void(uint)> &action)
{
    auto *iconGrid = new QGridLayout;
    iconGrid->setSpacing(cellGap);
    iconGrid->setContentsMargins(0, 0, 0, 0);
    QList<GlyphButton *> buttons;
    for (int i = 0; i < glyphs.size(); ++i) {
        const uint code = glyphs.at(i);
        auto *btn = new GlyphButton(m_bgFrame);
        // Stored on the button so that styling and lookup can work from the button list alone,
        // through glyphOf.
        btn->setProperty("glyph", code);
        btn->setFixedSize(cellSize, cellSize);
        btn->setCursor(Qt::PointingHandCursor);
        btn->setFocusPolicy(Qt::StrongFocus);
        btn->installEventFilter(this);
        // The action and the code are captured by value, so the caller's function object may go
        // away while the buttons live on.
        connect(btn, &QPushButton::clicked, this, [action, code] { action(code); });
        // Fills row by row: with five columns, index 7 lands in row 1, column 2.
        iconGrid->addWidget(btn, i / IconCols, i % IconCols);
        buttons.append(btn);
    }
    m_bodyLayout->addLayout(iconGrid, 0);
    return buttons;
}

QPushButton *GlyphGridDialog::addRowButton(
    QHBoxLayout *row, const QString &text, const QString &styleSheet)
{
    auto *btn = new QPushButton(text, m_bgFrame);
    btn->setCursor(Qt::PointingHandCursor);
    btn->setStyleSheet(styleSheet);
    btn->installEventFilter(this);
    row->addWidget(btn, 1);
    return btn;
}

void GlyphGridDialog::fitButtonRow(const QList<QPushButton *> &row, int spacing)
{
    if (row.isEmpty())
        return;
    // The width left for the row after shadow, border and padding on both sides, 70 pixels in all:
    // a dialog 320 wide leaves 250.
    const int available = width() - 2 * (shadowPad + paperBorder + bodyPad);
    const auto needed = [&row, spacing] {
        int total = spacing * int(row.size() - 1);
        for (QPushButton *button : row) {
            // The style sheet has to be applied before measuring, or the hint would miss its font
            // and padding.
            button->ensurePolished();
            total += button->sizeHint().width();
        }
        return total;
    };
    if (needed() <= available)
        return;
    // Appended rules win over the same selector's earlier padding.
    QStringList sheets;
    // The original sheets are kept so that each round below replaces the appended padding rule
    // instead of piling up another.
    for (QPushButton *button : row)
        sheets << button->styleSheet();
    // With three buttons, each step frees six pixels. If they need 286 at padding 16 and 250 are
    // available, the loop stops at padding 10.
    for (int padding = RowSidePadding - 1; padding >= RowMinSidePadding; --padding) {
        for (int i = 0; i < row.size(); ++i) {
            row.at(i)->setStyleSheet(sheets.at(i)
                + QStringLiteral(" QPushButton { padding-left: %1px; padding-right: %1px; }")
                      .arg(padding));
        }
        if (needed() <= available)
            break;
    }
    // Measured again at the final padding, so the dialog grows by just what shrinking could not
    // win.
    const int missing = needed() - available;
    if (missing > 0)
        setFixedSize(width() + missing, height());
    // The row shares its width by stretch; no label may be squeezed below
    // its own width.
    for (QPushButton *button : row)
        button->setMinimumWidth(button->sizeHint().width());
}

// A widget without the property gives 0.
uint GlyphGridDialog::glyphOf(const QWidget *button)
{
    return button->property("glyph").toUInt();
}

void GlyphGridDialog::styleGlyphCells(
    const QList<GlyphButton *> &buttons, uint selected, int glyphPx)
{
    // Read afresh on each call, so styling again picks up the theme's current colours rather than
    // the copy from construction.
    const ColorTokens c = Theme::colors();
    for (GlyphButton *btn : buttons) {
        const uint code = glyphOf(btn);
        const bool isSelected = code == selected;
        btn->setStyleSheet(Theme::iconChoiceStyle(c, isSelected));
        // The style sheet covers the cell and not the glyph, so the matching foreground is passed
        // separately.
        btn->setGlyph(code, glyphPx, Theme::iconChoiceFg(c, isSelected));
    }
}

void GlyphGridDialog::focusCell(const QList<GlyphButton *> &buttons, int index)
{
    if (buttons.isEmpty())
        return;
    // Clamping lets callers pass an index one step outside the list: -1 stays on the first cell.
    // The empty check above is needed because there would be no valid upper bound.
    buttons.at(qBound(0, index, int(buttons.size()) - 1))->setFocus(Qt::TabFocusReason);
}

bool GlyphGridDialog::moveInGrid(const QList<GlyphButton *> &buttons, int index, int key,
    QWidget *aboveTop, QWidget *belowBottom)
{
    switch (key) {
    // Left and Right follow the list order across row ends, so Left from index 5 goes to 4, the
    // end of the row above.
    case Qt::Key_Left:
        focusCell(buttons, index - 1);
        return true;
    case Qt::Key_Right:
        focusCell(buttons, index + 1);
        return true;
    case Qt::Key_Up:
        if (index >= IconCols)
            focusCell(buttons, index - IconCols);
        else if (aboveTop)
            aboveTop->setFocus(Qt::BacktabFocusReason);
        return true;
    // Down needs a cell exactly one row further. With 12 cells, index 6 moves to 11, while index 8
    // has none beneath it and leaves for belowBottom. The key counts as consumed even if nothing
    // moves.
    case Qt::Key_Down:
        if (index + IconCols < buttons.size())
            focusCell(buttons, index + IconCols);
        else if (belowBottom)
            belowBottom->setFocus(Qt::TabFocusReason);
        return true;
    default:
        return false;
    }
}
