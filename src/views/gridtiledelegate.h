#pragma once

#include <QFont>
#include <QRect>
#include <QStringList>
#include <QStyledItemDelegate>

// Paints a home grid row as a rounded tile: a round badge above up to two
// centred lines of the item's name.
class GridTileDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int MinTileHeight = 96;
    static constexpr int MaxTileHeight = 176;
    static constexpr int TileRadius = 20;
    static constexpr int TextPointSize = 9;

    struct TileLayout
    {
        QRect tileRect;
        QRect iconRect;
        QStringList lines;
        int iconSize = 0;
        int iconTextGap = 0;
        int sidePad = 0;
        int lineHeight = 0;
        int textW = 0;
    };

    explicit GridTileDelegate(int tileGap, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    static int tileHeightFor(int cellWidth, int gap);
    TileLayout layoutFor(const QRect &cell, const QString &name, const QFont &font) const;

    // The interface font at the tiles' size; the hover preview lays tiles
    // out with it too.
    static QFont tileFont(const QFont &base);

    int tileGap;
};
