/*
 * Covers its parent with a dimmed layer and places a separate card window that explains the
 * current step. The shape comes from one target rectangle: holePath() turns it into a rounded
 * hole, relayout() cuts that out of the widget mask and positions the card, and paintEvent() dims
 * the rest and outlines the hole. In companion mode the cover is hidden and the card stays up
 * beside a dialog, until showStep() returns to normal mode or dismiss() hides both. Flags tell the
 * event handlers which of these hides and moves should affect the card.
 */
#include "views/touroverlay.h"

#include "i18n/localization.h"
#include "theme/theme.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

TourOverlay::TourOverlay(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tourOverlay"));
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    const ColorTokens c = Theme::colors();

    // Never activated and never given the keyboard: the user keeps typing in
    // the main window while reading the card.
    m_cardWin = new QWidget(parent,
        Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint
            | Qt::WindowDoesNotAcceptFocus);
    m_cardWin->setAttribute(Qt::WA_TranslucentBackground);
    m_cardWin->setAttribute(Qt::WA_ShowWithoutActivating);
    m_cardWin->setFocusPolicy(Qt::NoFocus);
    // Both filters end in eventFilter(): the card's for activation, the parent's for moves.
    m_cardWin->installEventFilter(this);
    if (parent)
        parent->installEventFilter(this);
    auto *winLayout = new QVBoxLayout(m_cardWin);
    winLayout->setContentsMargins(0, 0, 0, 0);

    m_card = new QFrame(m_cardWin);
    m_card->setObjectName(QStringLiteral("tourCard"));
    m_card->setStyleSheet(QStringLiteral(
        "QFrame#tourCard { background-color: %1; border: none; border-radius: %2px; }")
                              .arg(c.surfaceContainerHighest)
                              .arg(16));
    winLayout->addWidget(m_card);

    auto *layout = new QVBoxLayout(m_card);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(8);
    const QString descStyle
        = QStringLiteral("color: %1; font-size: %2; background: transparent; border: none;")
              .arg(c.onSurfaceVariant, FontTokens::SizeSm);
    m_titleLbl = new QLabel(m_card);
    m_titleLbl->setWordWrap(true);
    m_titleLbl->setStyleSheet(QStringLiteral("color: %1; font-size: %2; font-weight: bold; "
                                             "background: transparent; border: none;")
                                  .arg(c.onSurface, FontTokens::SizeMd));
    layout->addWidget(m_titleLbl);
    m_descLbl = new QLabel(m_card);
    m_descLbl->setWordWrap(true);
    m_descLbl->setStyleSheet(descStyle);
    layout->addWidget(m_descLbl);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_stepLbl = new QLabel(m_card);
    m_stepLbl->setStyleSheet(descStyle);
    row->addWidget(m_stepLbl, 1, Qt::AlignVCenter);
    m_nextBtn = new QPushButton(m_card);
    m_nextBtn->setFixedHeight(32);
    m_nextBtn->setCursor(Qt::PointingHandCursor);
    m_nextBtn->setFocusPolicy(Qt::NoFocus);
    m_nextBtn->setStyleSheet(Theme::primaryBtnStyle(c));
    connect(m_nextBtn, &QPushButton::clicked, this, &TourOverlay::advanced);
    row->addWidget(m_nextBtn, 0, Qt::AlignVCenter);
    layout->addLayout(row);
}

// The card window is a child of the overlay's parent, not of the overlay, so it has to be deleted
// here. If the parent destroyed it first, the QPointer is null and the delete does nothing.
TourOverlay::~TourOverlay()
{
    delete m_cardWin;
}

// The radius is half the shorter padded side, capped at HoleRadiusCap. A 100 x 30 target becomes
// 106 x 36 with radius 18; a 100 x 60 target becomes 106 x 66, where 33 is cut to 23. A null
// target gives an empty path, which callers take as no hole.
QPainterPath TourOverlay::holePath() const
{
    QPainterPath path;
    if (m_target.isNull())
        return path;
    const QRectF padded = QRectF(m_target.adjusted(-HolePad, -HolePad, HolePad, HolePad));
    const qreal radius
        = std::min<qreal>(std::min(padded.width(), padded.height()) / 2.0, HoleRadiusCap);
    path.addRoundedRect(padded, radius, radius);
    return path;
}

// Reads the stored step numbers, so showStep() sets them before calling this. showCompanion()
// leaves them alone and the counter keeps the last step's values.
void TourOverlay::setTexts(const QString &title, const QString &description)
{
    m_titleLbl->setText(title);
    m_descLbl->setText(description);
    m_stepLbl->setText(Tr::t(QStringLiteral("tour.step_counter"))
                           .arg(QString::number(m_stepNo), QString::number(m_stepCount)));
}

void TourOverlay::showStep(const QRect &hole, const QString &title, const QString &description,
    int stepNo, int stepCount, const QString &buttonText)
{
    m_target = hole;
    m_passThrough = QRect();
    m_stepNo = stepNo;
    m_stepCount = stepCount;
    m_companion = false;
    m_selfHiding = false;
    setTexts(title, description);
    m_nextBtn->setText(buttonText);
    // Decided before relayout(), because a hidden button takes no room in the card's layout and so
    // changes its height.
    m_nextBtn->setVisible(!buttonText.isEmpty());
    relayout();
    show();
    raise();
    update();
    showCard();
}

void TourOverlay::showCompanion(
    const QRect &dialogRect, const QString &title, const QString &description)
{
    m_companion = true;
    setTexts(title, description);
    m_nextBtn->hide();
    // hide() delivers hideEvent() synchronously, and that handler would take the card down too.
    // The flag is up just for this call.
    m_selfHiding = true;
    hide();
    m_selfHiding = false;
    sizeCard(CardWidth);

    const QScreen *screen = QGuiApplication::screenAt(dialogRect.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : dialogRect;
    const int w = m_cardWin->width();
    const int h = m_cardWin->height();
    // Prefers the dialog's right side. With a dialog at 100, 420 wide, right() is 519 and the card
    // starts at 532, ending at 812; if the screen area ends before that, the left side is tried
    // instead.
    int x = dialogRect.right() + 1 + CardMargin;
    if (x + w > area.right() + 1)
        x = dialogRect.left() - CardMargin - w;
    int y = dialogRect.top();
    // std::clamp needs its upper bound to be no less than the lower one. The inner max keeps that
    // true when the card is larger than the screen area, and the card then sticks to the left or
    // top edge.
    x = std::clamp(x, area.left(), std::max(area.left(), area.right() + 1 - w));
    y = std::clamp(y, area.top(), std::max(area.top(), area.bottom() + 1 - h));
    m_cardWin->move(x, y);
    showCard();
}

void TourOverlay::showCard()
{
    // Taken before the card is shown, since showing it may change the active window. eventFilter()
    // hands activation back to this window.
    QWidget *active = QApplication::activeWindow();
    if (active && active != m_cardWin)
        m_keyboardWindow = active;
    m_cardWin->show();
    m_cardWin->raise();
}

bool TourOverlay::eventFilter(QObject *watched, QEvent *event)
{
    // Some platforms activate every window they show, whatever its flags;
    // the activation goes straight back to where the user was typing.
    if (watched == m_cardWin && event->type() == QEvent::WindowActivate && m_keyboardWindow)
        m_keyboardWindow->activateWindow();
    // The card is a window of its own: it follows the window the user drags.
    if (watched == parentWidget() && event->type() == QEvent::Move && isVisible() && !m_companion)
        relayout();
    return QWidget::eventFilter(watched, event);
}

void TourOverlay::setPassThrough(const QRect &area)
{
    m_passThrough = area;
    relayout();
}

void TourOverlay::dismiss()
{
    // In companion mode the overlay is already hidden, so hide() sends no hideEvent() and the card
    // has to be hidden explicitly below.
    m_selfHiding = false;
    hide();
    if (m_cardWin)
        m_cardWin->hide();
}

// Wrapped labels grow taller as the card gets narrower, so the height is asked for this exact
// width and the larger of it and the size hint wins. The window's layout has no margins, so the
// window and the card have the same size.
void TourOverlay::sizeCard(int width)
{
    QLayout *layout = m_card->layout();
    layout->activate();
    int height = m_card->sizeHint().height();
    if (layout->hasHeightForWidth())
        height = std::max(height, layout->heightForWidth(width));
    m_cardWin->resize(width, height);
}

void TourOverlay::relayout()
{
    if (width() <= 0 || height() <= 0)
        return;
    const QPainterPath hole = holePath();
    QRegion mask(rect());
    if (!hole.isEmpty())
        mask -= QRegion(hole.toFillPolygon().toPolygon());
    if (!m_passThrough.isEmpty())
        mask -= QRegion(m_passThrough);
    // Clicks outside the mask reach the widgets underneath, which makes the hole usable.
    setMask(mask);

    // Narrow overlays shrink the card: at 250 px wide it gets 250 - 24 = 226 px instead of 280.
    const int cardW = std::min(CardWidth, std::max(1, width() - 2 * CardMargin));
    sizeCard(cardW);
    const int cardH = m_cardWin->height();

    int x = 0;
    int y = 0;
    if (hole.isEmpty()) {
        x = (width() - cardW) / 2;
        y = (height() - cardH) / 2;
    } else {
        const QRect padded = hole.boundingRect().toAlignedRect();
        // A target up to a third of the overlay's width gets the card on the opposite side, level
        // with its top. In a 900 px overlay, a target centred at 100 puts the card at 900 - 280 -
        // 12 = 608. Wider targets get the card below, or above when it would not fit there.
        if (padded.width() <= width() / 3) {
            x = padded.center().x() < width() / 2 ? width() - cardW - CardMargin : CardMargin;
            y = padded.top();
        } else {
            x = padded.left();
            y = padded.bottom() + 1 + CardMargin;
            if (y + cardH > height() - CardMargin)
                y = padded.top() - CardMargin - cardH;
        }
    }
    x = std::clamp(x, CardMargin, std::max(CardMargin, width() - cardW - CardMargin));
    y = std::clamp(y, CardMargin, std::max(CardMargin, height() - cardH - CardMargin));
    // The card is a top-level window, so it is placed in screen coordinates; this is why it must
    // be laid out again when the parent moves.
    m_cardWin->move(mapToGlobal(QPoint(x, y)));
    m_cardWin->raise();
}

void TourOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath cover;
    cover.addRoundedRect(QRectF(rect()), BodyRadius, BodyRadius);
    const QPainterPath hole = holePath();
    if (!hole.isEmpty())
        cover = cover.subtracted(hole);
    painter.fillPath(cover, QColor(0, 0, 0, Theme::isDarkMode() ? 150 : 110));
    if (!hole.isEmpty()) {
        painter.setPen(QPen(QColor(Theme::colors().outline), RingWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(hole);
    }
}

void TourOverlay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // While a dialog is up the card belongs beside it, and a resize must not pull it back over the
    // window.
    if (!m_companion)
        relayout();
}

void TourOverlay::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!m_selfHiding && m_cardWin)
        m_cardWin->hide();
}
