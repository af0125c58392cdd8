/*
 * Declares a row painter that knows its rows only through model indexes and a callback, so the
 * check state stays with whoever supplies the callback.
 */
#pragma once

#include <QColor>
#include <QStyledItemDelegate>

#include <functional>

struct ColorTokens;

// Paints a row of the folder picker: a rounded highlight, a check circle and
// the elided folder text.
class FolderRowDelegate : public QStyledItemDelegate
{
public:
    static constexpr int PadH = 10;
    static constexpr int PadV = 8;
    static constexpr int Radius = 8;
    static constexpr int TextLeft = 40;
    static constexpr int TextRightGap = 9;
    // Must be at least TextLeft + TextRightGap, or a text would be elided at the width its own
    // hint asked for.
    static constexpr int WidthExtra = 50;

    FolderRowDelegate(const ColorTokens &tokens, std::function<bool(const QModelIndex &)> checked,
        QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QColor m_fg;
    QColor m_onFg;
    QColor m_dimFg;
    QColor m_hoverBg;
    QColor m_selBg;
    QColor m_dotBg;
    QColor m_dotFg;
    // May be empty. Runs in every paint of a row, so it should stay cheap.
    std::function<bool(const QModelIndex &)> m_checked;
};
