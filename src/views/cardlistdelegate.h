#pragma once

#include "theme/theme.h"

#include <QStyledItemDelegate>

// Paints the rows of a short list as one grouped card: the outer corners of
// the first and last rows are large, the inner ones small, and a row may
// carry an edit or delete badge and a dimmer description line.
//
// Rows give their title in Qt::DisplayRole, the description in
// Qt::UserRole + 1 and the IconKind in Qt::UserRole + 2.
class CardListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    enum IconKind : int { IconNone = 0, IconEdit = 1, IconDelete = 2 };

    static constexpr int DescriptionRole = Qt::UserRole + 1;
    static constexpr int IconKindRole = Qt::UserRole + 2;

    static constexpr int DescribedRowHeight = 64;
    static constexpr int OuterRadius = 24;
    static constexpr int InnerRadius = 4;
    static constexpr int SidePad = 16;
    static constexpr int BadgeSize = 40;
    static constexpr int BadgeTextGap = 12;
    static constexpr int BadgeGlyphPx = 18;
    static constexpr int TitlePx = 14;
    static constexpr int DescriptionPx = 12;
    static constexpr double DescriptionAlpha = 0.68;
    static constexpr uint EditGlyph = 0xF097;
    static constexpr uint DeleteGlyph = 0xE92E;

    // An empty activeSectionColor takes the row palette from the seed colour.
    CardListDelegate(
        const ColorTokens &c, const QString &activeSectionColor, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    ColorTokens c;
    QString activeSectionColor;
};
