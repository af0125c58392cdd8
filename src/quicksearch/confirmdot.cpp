/*
 * Paints a round floating button and makes it one more stop in a menu's keyboard loop. An event
 * filter on the menu sees key presses first and either consumes them or lets the menu act. One
 * flag records whether the cursor is on the dot; moving it there clears the menu's active row and
 * adds a ring to the painting.
 */
#include "quicksearch/confirmdot.h"

#include "theme/iconhelper.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

ConfirmDot::ConfirmDot(QWidget *parent)
    : QWidget(parent,
        Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(Size, Size);
}

void ConfirmDot::setColors(const QColor &bg, const QColor &fg)
{
    m_bg = bg;
    m_fg = fg;
    update();
}

// The old menu's filter is removed before the new one is installed; a null menu leaves none. The
// dot does not own the menu, and its guarded pointer turns null when the menu is destroyed.
void ConfirmDot::attachKeys(QMenu *menu, std::function<void()> onPress)
{
    if (m_menu)
        m_menu->removeEventFilter(this);
    m_menu = menu;
    m_onPress = std::move(onPress);
    if (!m_menu)
        return;
    m_menu->installEventFilter(this);
    // A row the pointer lights takes the cursor back from the dot.
    connect(m_menu, &QMenu::hovered, this, [this] { setCurrent(false); });
}

void ConfirmDot::setCurrent(bool current)
{
    if (m_current == current)
        return;
    m_current = current;
    update();
}

// Walks inwards from the chosen end past separators, hidden and disabled rows, and returns null if
// none is left. It needs a menu, which eventFilter() has established by then.
QAction *ConfirmDot::edgeRow(bool last) const
{
    const QList<QAction *> actions = m_menu->actions();
    for (qsizetype n = 0; n < actions.size(); ++n) {
        QAction *action = actions.at(last ? actions.size() - 1 - n : n);
        if (!action->isSeparator() && action->isVisible() && action->isEnabled())
            return action;
    }
    return nullptr;
}

bool ConfirmDot::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_menu || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    if (!isVisible()) {
        setCurrent(false);
        return false;
    }
    const auto *key = static_cast<QKeyEvent *>(event);
    const bool down = key->key() == Qt::Key_Down
        || (key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
    // Shift+Tab may arrive as Backtab or as Tab with the Shift modifier, so both count as up.
    const bool up = key->key() == Qt::Key_Up || key->key() == Qt::Key_Backtab
        || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));

    if (!m_current) {
        // On any row but the last usable one, the menu moves its own cursor.
        if (!down || !m_menu->activeAction() || m_menu->activeAction() != edgeRow(true))
            return false;
        m_menu->setActiveAction(nullptr);
        setCurrent(true);
        return true;
    }
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: {
        // Copied: pressing may close the menu and end this dot's part.
        const std::function<void()> press = m_onPress;
        // Calling an empty std::function would throw; the key is consumed even when there is
        // nothing to run.
        if (press)
            press();
        return true;
    }
    default:
        break;
    }
    if (up || down) {
        setCurrent(false);
        if (QAction *row = edgeRow(!down))
            m_menu->setActiveAction(row);
        return true;
    }
    // Other keys, such as Escape, go on to the menu.
    return false;
}

void ConfirmDot::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Without this the dot could reappear with the cursor still on it.
    setCurrent(false);
}

void ConfirmDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_bg);
    // The centre is at 20 and the radius is 19, leaving one pixel for the smoothed edge. The ring,
    // 2 wide at radius 15, covers 14 to 16.
    const QPointF centre(Size / 2.0, Size / 2.0);
    painter.drawEllipse(centre, Radius, Radius);
    // The keyboard's cursor, inside the edge so the dot keeps its size.
    if (m_current) {
        painter.setPen(QPen(m_fg, RingWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, RingRadius, RingRadius);
    }

    IconHelper::initFonts();
    QFont font(IconHelper::regularFontFamily);
    font.setPixelSize(GlyphPx);
    font.setHintingPreference(QFont::PreferNoHinting);
    painter.setFont(font);
    painter.setPen(m_fg);
    IconHelper::drawGlyphCentered(&painter, centre, QString(QChar(char16_t(Glyph))));
}
