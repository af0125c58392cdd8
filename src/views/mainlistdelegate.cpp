/*
 * Computes the fixed-size icon square, left-padded and vertically centred in a row.
 */
#include "views/mainlistdelegate.h"

QRect MainListDelegate::iconCircleRect(const QRect &row)
{
    return QRect(
        row.x() + IconLeftPad, row.y() + (row.height() - IconSize) / 2, IconSize, IconSize);
}
