#pragma once

#include <QRect>
#include <QStyledItemDelegate>

// Only its badge geometry is used: it places the hover preview when the
// grid has no tile delegate.
class MainListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int IconSize = 44;
    static constexpr int IconLeftPad = 16;

    using QStyledItemDelegate::QStyledItemDelegate;

    static QRect iconCircleRect(const QRect &row);
};
