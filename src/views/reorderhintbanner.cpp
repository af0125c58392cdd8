/*
 * Takes its parent's size at construction and paints a scrim with a hint pill near the top, using
 * ReorderOverlay's static helpers so that both hints look alike.
 */
#include "views/reorderhintbanner.h"

#include "i18n/localization.h"
#include "theme/theme.h"
#include "views/reorderoverlay.h"

#include <QPainter>

ReorderHintBanner::ReorderHintBanner(QWidget *parent, const QString &textKey)
    : QWidget(parent)
    , m_text(textKey.isEmpty() ? QString() : Tr::t(textKey))
{
    if (parent)
        setGeometry(parent->rect());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(m_text);
    show();
    raise();
}

void ReorderHintBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor scrim(Theme::colors().surface);
    scrim.setAlphaF(ScrimAlpha);
    painter.fillRect(rect(), scrim);
    // An empty key gives an empty text: the scrim is still drawn, but no pill.
    if (m_text.isEmpty())
        return;
    const QFont font = ReorderOverlay::hintFont(this->font());
    const QSize size = ReorderOverlay::measureHintPill(
        font, m_text, width() - 2 * ReorderOverlay::HintSideMargin);
    // Centred: a 200 px pill in a 500 px banner starts at 150.
    const QRect pill(QPoint((width() - size.width()) / 2, TopMargin), size);
    ReorderOverlay::paintHintPill(painter, pill, font, m_text);
}
