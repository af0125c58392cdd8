#pragma once

#include <QStyledItemDelegate>

// Paints a settings category as a rounded pill with its glyph in a circle
// and its name. Items carry the name as display text and the glyph code
// point under Qt::UserRole; glyph 0 draws no circle.
class SettingsCatDelegate : public QStyledItemDelegate
{
public:
    static constexpr int PillHeight = 38;

    SettingsCatDelegate(int rowGap, QObject *parent = nullptr);
    ~SettingsCatDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    int rowGap;

private:
    static constexpr double SideInset = 12;
    static constexpr double TextIndent = 16;
    static constexpr double CircleInset = 12;
    static constexpr double CircleMaxDiameter = 28;
    static constexpr double CircleMinGap = 6;
    static constexpr double TextAfterCircle = 10;
    static constexpr int GlyphPixelSize = 16;
    static constexpr int TextPixelSize = 13;
    static constexpr int CircleAlpha = 28;
};
