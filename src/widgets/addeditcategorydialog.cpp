/*
 * Builds a dialog that collects a name and one glyph and can be worked from the keyboard alone.
 * The constructor stacks the name field, the glyph grid and the buttons; a click on a cell changes
 * m_selectedIcon, which getIcon() hands out. doSave() is the shared way to accept, reached from
 * the Save button and from Enter in the name field. eventFilter() sees keys before the widgets do
 * and moves the focus between field, grid and button row, while keyPressEvent() takes what they
 * leave over.
 */
#include "widgets/addeditcategorydialog.h"

#include "i18n/localization.h"
#include "widgets/autoquitblocker.h"
#include "widgets/custommessagebox.h"
#include "widgets/dialogbackkey.h"
#include "widgets/glyphbutton.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// A glyph's position here is the cell index that the focus code uses. iconGridH reserves two rows
// of cells, so a longer list may need a taller dialog.
const QList<uint> &AddEditCategoryDialog::sectionGlyphs()
{
    // folder, palette, tune, database, work, sports_esports, code, movie,
    // space_dashboard, star
    static const QList<uint> glyphs
        = {0xE2C7, 0xE40A, 0xE429, 0xF20E, 0xE943, 0xEA28, 0xE86F, 0xE684, 0xE66B, 0xF09A};
    return glyphs;
}

AddEditCategoryDialog::AddEditCategoryDialog(QWidget *parent, const QString &title,
    const QString &existingName, uint existingIcon, const QString &nameLabelKey,
    const QString &namePlaceholderKey, const QString &emptyErrKey)
    : GlyphGridDialog(parent, QSize(DialogWidth, dialogH), QStringLiteral("sectionDialogHeader"),
        title.isEmpty() ? Tr::t(QStringLiteral("dialog.add_section_title")) : title)
    , m_selectedIcon(existingIcon)
{
    // Kept as a key; doSave() translates it when the warning appears.
    m_emptyErrKey = emptyErrKey;
    const ColorTokens &c = colours();

    auto *nameLabel = new QLabel(Tr::t(nameLabelKey), bgFrame());
    nameLabel->setStyleSheet(Theme::fieldLabelStyle(c));
    bodyLayout()->addWidget(nameLabel, 0);

    nameInput = new QLineEdit(existingName, bgFrame());
    nameInput->setPlaceholderText(Tr::t(namePlaceholderKey));
    nameInput->setStyleSheet(Theme::fieldInputStyle(c));
    nameInput->installEventFilter(this);
    bodyLayout()->addWidget(nameInput, 0);

    auto *iconLabel = new QLabel(Tr::t(QStringLiteral("dialog.lbl_icon")), bgFrame());
    iconLabel->setStyleSheet(Theme::fieldLabelStyle(c));
    bodyLayout()->addWidget(iconLabel, 0);

    iconBtns = addGlyphGrid(sectionGlyphs(), [this](uint code) {
        // updateIconStyles() reads m_selectedIcon, so the new code must be stored first.
        m_selectedIcon = code;
        updateIconStyles();
    });
    updateIconStyles();

    auto *btnLayout = new QHBoxLayout;
    btnLayout->setContentsMargins(0, 8, 0, 0);
    btnLayout->setSpacing(12);
    m_cancelBtn = addRowButton(btnLayout, Tr::t(QStringLiteral("dialog.btn_cancel")),
        Theme::actionBtnStyle(c, QStringLiteral("transparent")));
    m_saveBtn = addRowButton(
        btnLayout, Tr::t(QStringLiteral("dialog.btn_save")), Theme::primaryBtnStyle(c));
    fitButtonRow({m_cancelBtn, m_saveBtn}, btnLayout->spacing());
    bodyLayout()->addLayout(btnLayout, 0);

    connect(m_cancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_saveBtn, &QPushButton::clicked, this, &AddEditCategoryDialog::doSave);

    nameInput->setFocus(Qt::OtherFocusReason);
}

AddEditCategoryDialog::~AddEditCategoryDialog() = default;

QString AddEditCategoryDialog::getName() const
{
    return nameInput->text().trimmed();
}

void AddEditCategoryDialog::doSave()
{
    // getName() trims, so a name made of blanks counts as empty.
    if (getName().isEmpty()) {
        // Lives until the return, so the block covers the whole time the warning is open.
        AutoQuitBlocker blocker;
        CustomMessageBox::warning(this, QStringLiteral("Validation"), Tr::t(m_emptyErrKey));
        return;
    }
    accept();
}

void AddEditCategoryDialog::focusIcon(int index)
{
    focusCell(iconBtns, index);
}

void AddEditCategoryDialog::updateIconStyles()
{
    styleGlyphCells(iconBtns, m_selectedIcon, GlyphPx);
}

bool AddEditCategoryDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return GlyphGridDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();

    if (watched == nameInput) {
        // Returning true keeps Enter from travelling on to keyPressEvent(), which would save a
        // second time.
        if (isActivateKey(key)) {
            doSave();
            return true;
        }
        if (key == Qt::Key_Down) {
            // Down enters the grid at the chosen glyph: 0xE429 is third in the list, so cell 2
            // gets the focus. A glyph outside the list leads to cell 0 but stays selected.
            int target = 0;
            for (int i = 0; i < iconBtns.size(); ++i) {
                if (glyphOf(iconBtns.at(i)) == m_selectedIcon) {
                    target = i;
                    break;
                }
            }
            focusIcon(target);
            return true;
        }
        return false;
    }

    const int cell = indexOfWatched(iconBtns, watched);
    if (cell >= 0) {
        if (isActivateKey(key) || key == Qt::Key_Space) {
            iconBtns.at(cell)->click();
            return true;
        }
        return moveInGrid(iconBtns, cell, key, nameInput, m_cancelBtn);
    }

    if (watched != m_cancelBtn && watched != m_saveBtn)
        return GlyphGridDialog::eventFilter(watched, event);
    auto *btn = static_cast<QPushButton *>(watched);
    if (isActivateKey(key)) {
        btn->click();
        return true;
    }
    if (key == Qt::Key_Right && btn == m_cancelBtn) {
        m_saveBtn->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (key == Qt::Key_Left && btn == m_saveBtn) {
        m_cancelBtn->setFocus(Qt::BacktabFocusReason);
        return true;
    }
    // Up leads to the last cell, index 9 with the ten glyphs; an empty grid would give -1.
    if (key == Qt::Key_Up && !iconBtns.isEmpty()) {
        focusIcon(iconBtns.size() - 1);
        return true;
    }
    // Other keys, Space among them, go on to the button itself.
    return false;
}

void AddEditCategoryDialog::keyPressEvent(QKeyEvent *event)
{
    if (isActivateKey(event->key())) {
        doSave();
        return;
    }
    if (!handleDialogBackKey(this, event))
        GlyphGridDialog::keyPressEvent(event);
}
