#pragma once

#include "widgets/glyphgriddialog.h"

// Chooses the icon of one launcher item: a glyph from the grid, the item's
// default icon, or an image file.
class IconPickerDialog : public GlyphGridDialog
{
    Q_OBJECT

public:
    static constexpr int DialogWidth = 340;
    static constexpr int GlyphPx = 20;
    static constexpr int iconGridH = 3 * cellSize + 2 * cellGap;
    static constexpr int btnRowH = 36;
    static constexpr int dialogH = shellH + iconGridH + bodySpacing + btnRowH;

    explicit IconPickerDialog(
        QWidget *parent = nullptr, const QString &currentIconPath = QString());
    ~IconPickerDialog() override;

    // "" for the default icon, a glyph token, or an image path; meaningful
    // once exec() returned Accepted.
    QString chosenIconPath() const { return m_chosen; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void focusIcon(int index);
    void updateIconStyles();
    void browseForImage();

    QString m_chosen;
    uint m_selectedGlyph = 0;
    QList<GlyphButton *> m_iconBtns;
    QPushButton *m_cancelBtn = nullptr;
    QPushButton *m_defaultBtn = nullptr;
    QPushButton *m_browseBtn = nullptr;
};
