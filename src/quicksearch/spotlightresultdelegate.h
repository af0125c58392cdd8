#pragma once

#include <QPainterPath>
#include <QStyledItemDelegate>

// Paints the quick-search result list: group headers as small captions,
// results and hints as rounded boxes with a round icon badge and a title.
// Consecutive rows of a group read as one card with rounder outer corners.
class SpotlightResultDelegate : public QStyledItemDelegate
{
public:
    static constexpr int RowHeight = 64;
    static constexpr int HeaderHeight = 30;
    static constexpr int RowBlockHeight = 56;
    static constexpr int RowGap = 8;

    // Item data roles of the result rows.
    static constexpr int RoleItemId = Qt::UserRole + 2;
    static constexpr int RoleKind = Qt::UserRole + 5;
    static constexpr int RoleIconPath = Qt::UserRole + 7;
    static constexpr int RoleOwnTarget = Qt::UserRole + 9;
    static constexpr int RoleLaunchValue = Qt::UserRole + 10;
    static constexpr int RoleIsHeader = Qt::UserRole + 11;
    static constexpr int RoleGroupFirst = Qt::UserRole + 12;
    static constexpr int RoleGroupLast = Qt::UserRole + 13;
    static constexpr int RoleIsHint = Qt::UserRole + 14;
    static constexpr int RoleNextFree = Qt::UserRole + 15;

    static constexpr int DefaultRadius = 8;
    static constexpr int RowInset = 4;
    static constexpr int IconSize = 36;
    static constexpr int IconInset = 7;
    static constexpr int IconLeft = 12;
    static constexpr int GlyphPx = 20;
    static constexpr int TitlePx = 14;
    static constexpr int HeaderPx = 13;
    static constexpr int HeaderSideInset = 16;
    static constexpr int HeaderBottomInset = 2;

    explicit SpotlightResultDelegate(QObject *parent = nullptr);

    void setFirstRowTopRadius(int r);
    void setLastRowBottomRadius(int r);

    static QString typeLabel(const QString &rawType);
    // The text as one line can show it: line breaks become U+2424 and other
    // control characters U+FFFD. Only for painting; the row's data is kept.
    static QString singleLine(const QString &text);
    static QPainterPath twoRadiusPath(const QRect &rect, int topR, int bottomR);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int m_lastRowBottomRadius = DefaultRadius;
    int m_firstRowTopRadius = DefaultRadius;
};
