/*
 * Builds the dialog from a glyph grid and a row of three buttons, and turns a choice into one
 * string in m_chosen followed by accept(). A grid cell stores a glyph token, the default button an
 * empty string and the browse button a file path; cancelling rejects. Key presses on cells and
 * buttons go through eventFilter, which moves the focus between grid and row, while keys that
 * reach the dialog itself go to keyPressEvent.
 */
#include "widgets/iconpickerdialog.h"

#include "i18n/localization.h"
#include "theme/iconhelper.h"
#include "widgets/autoquitblocker.h"
#include "widgets/dialogbackkey.h"
#include "widgets/filedialogs.h"
#include "widgets/glyphbutton.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

IconPickerDialog::IconPickerDialog(QWidget *parent, const QString &currentIconPath)
    : GlyphGridDialog(parent, QSize(DialogWidth, dialogH), QStringLiteral("iconPickerHeader"),
        Tr::t(QStringLiteral("dialog.pick_icon_title")))
{
    // Anything but a glyph token, such as an image path, leaves m_selectedGlyph at 0.
    if (IconHelper::isGlyphToken(currentIconPath)) {
        const QString glyph = IconHelper::glyphForItem(currentIconPath, QString());
        if (!glyph.isEmpty())
            m_selectedGlyph = glyph.at(0).unicode();
    }

    m_iconBtns = addGlyphGrid(IconHelper::pickableGlyphs(), [this](uint code) {
        m_chosen = IconHelper::glyphToken(code);
        accept();
    });
    updateIconStyles();

    const ColorTokens &c = colours();
    auto *btnLayout = new QHBoxLayout;
    btnLayout->setContentsMargins(0, 0, 0, 0);
    btnLayout->setSpacing(8);
    m_cancelBtn = addRowButton(btnLayout, Tr::t(QStringLiteral("dialog.btn_cancel")),
        Theme::actionBtnStyle(c, QStringLiteral("transparent")));
    m_defaultBtn = addRowButton(btnLayout, Tr::t(QStringLiteral("dialog.btn_default_icon")),
        Theme::actionBtnStyle(c, QStringLiteral("transparent")));
    m_browseBtn = addRowButton(
        btnLayout, Tr::t(QStringLiteral("editor.btn_upload")), Theme::primaryBtnStyle(c));
    for (QPushButton *btn : {m_cancelBtn, m_defaultBtn, m_browseBtn})
        btn->setFixedHeight(btnRowH);
    fitButtonRow({m_cancelBtn, m_defaultBtn, m_browseBtn}, btnLayout->spacing());
    bodyLayout()->addLayout(btnLayout, 0);

    connect(m_cancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_defaultBtn, &QPushButton::clicked, this, [this] {
        m_chosen.clear();
        accept();
    });
    connect(m_browseBtn, &QPushButton::clicked, this, &IconPickerDialog::browseForImage);

    // Stays 0 when no cell carries the selected glyph, so the focus then starts on the first cell.
    int start = 0;
    for (int i = 0; i < m_iconBtns.size(); ++i) {
        if (glyphOf(m_iconBtns.at(i)) == m_selectedGlyph) {
            start = i;
            break;
        }
    }
    focusIcon(start);
    // Placed before its native window is made, so that Qt knows where the
    // window manager puts it and its image dialog opens over it.
    adjustPosition(parentWidget());
}

IconPickerDialog::~IconPickerDialog() = default;

void IconPickerDialog::browseForImage()
{
    QString path;
    {
        // The blocker lives in this inner scope alone, so it is gone before accept() closes the
        // dialog.
        AutoQuitBlocker blocker;
        path = FileDialogs::openFileName(this, Tr::t(QStringLiteral("dialog.pick_icon_title")),
            QString(), QStringLiteral("Images (*.png *.jpg *.jpeg *.ico)"));
    }
    // Cancelling the file dialog keeps the picker open. Accepting the empty path would mean the
    // default icon.
    if (path.isEmpty())
        return;
    m_chosen = path;
    accept();
}

void IconPickerDialog::focusIcon(int index)
{
    focusCell(m_iconBtns, index);
}

void IconPickerDialog::updateIconStyles()
{
    styleGlyphCells(m_iconBtns, m_selectedGlyph, GlyphPx);
}

bool IconPickerDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The cast below is valid for key events only, so other types leave here.
    if (event->type() != QEvent::KeyPress)
        return GlyphGridDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();

    const int cell = indexOfWatched(m_iconBtns, watched);
    if (cell >= 0) {
        if (isActivateKey(key)) {
            m_iconBtns.at(cell)->click();
            return true;
        }
        return moveInGrid(m_iconBtns, cell, key, nullptr, m_cancelBtn);
    }

    const QList<QPushButton *> row = {m_cancelBtn, m_defaultBtn, m_browseBtn};
    const int pos = indexOfWatched(row, watched);
    if (pos < 0)
        return GlyphGridDialog::eventFilter(watched, event);
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        row.at(pos)->click();
        return true;
    case Qt::Key_Right:
        // Right on the last button is consumed without moving: at pos 2, pos + 1 is 3, the size of
        // the row.
        if (pos + 1 < row.size())
            row.at(pos + 1)->setFocus(Qt::TabFocusReason);
        return true;
    case Qt::Key_Left:
        if (pos > 0)
            row.at(pos - 1)->setFocus(Qt::BacktabFocusReason);
        return true;
    case Qt::Key_Up:
        // With no cells the call below would ask for index -1.
        if (m_iconBtns.isEmpty())
            return false;
        focusIcon(m_iconBtns.size() - 1);
        return true;
    // Returning false lets the button handle the key itself, such as Space for a click.
    default:
        return false;
    }
}

void IconPickerDialog::keyPressEvent(QKeyEvent *event)
{
    if (!handleDialogBackKey(this, event))
        GlyphGridDialog::keyPressEvent(event);
}
