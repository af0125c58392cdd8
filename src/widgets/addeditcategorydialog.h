#pragma once

#include "widgets/glyphgriddialog.h"
#include "theme/iconhelper.h"

class QLineEdit;

// Asks for the name and the glyph of a section (or, with other text keys,
// of a template). Whether the name is taken is the caller's check.
class AddEditCategoryDialog : public GlyphGridDialog
{
    Q_OBJECT

public:
    static constexpr int DialogWidth = 320;
    static constexpr int labelH = 20;
    static constexpr int nameFieldH = 40;
    static constexpr int iconGridH = 2 * cellSize + cellGap;
    static constexpr int btnRowH = 8 + 36;
    static constexpr int bodyGaps = 4 * bodySpacing;
    static constexpr int dialogH
        = shellH + 2 * labelH + nameFieldH + iconGridH + btnRowH + bodyGaps;
    static constexpr int GlyphPx = 18;

    // The section glyphs offered, in grid order.
    static const QList<uint> &sectionGlyphs();

    explicit AddEditCategoryDialog(QWidget *parent = nullptr, const QString &title = QString(),
        const QString &existingName = QString(),
        uint existingIcon = IconHelper::DefaultSectionGlyph,
        const QString &nameLabelKey = QStringLiteral("dialog.lbl_section_name"),
        const QString &namePlaceholderKey = QStringLiteral("dialog.section_name_placeholder"),
        const QString &emptyErrKey = QStringLiteral("dialog.err_section_empty"));
    ~AddEditCategoryDialog() override;

    QString getName() const;
    uint getIcon() const { return m_selectedIcon; }
    // Accepts with a non-blank name; otherwise warns and stays open.
    void doSave();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void focusIcon(int index);
    void updateIconStyles();

    QLineEdit *nameInput = nullptr;
    uint m_selectedIcon;
    QList<GlyphButton *> iconBtns;
    QPushButton *m_cancelBtn = nullptr;
    QPushButton *m_saveBtn = nullptr;
    QString m_emptyErrKey = QStringLiteral("dialog.err_section_empty");
};
