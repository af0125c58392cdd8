/*
 * Paints one menu row: an optional check column, an optional glyph, then the text. The row holds
 * no selection state; it compares the menu's active action with its own at each paint, so it must
 * be repainted when that action changes. sizeHint() and paintEvent() add up the same leads and
 * padding and have to change together.
 */
#include "widgets/actionsmenurow.h"

#include "widgets/checkcircle.h"
#include "theme/iconhelper.h"
#include "theme/theme.h"

#include <QFontMetrics>
#include <QMenu>
#include <QPainter>

ActionsMenuRow::ActionsMenuRow(QMenu *menu, QAction *action, uint glyph, const QString &text,
    const ColorTokens &c, bool reserveCheck, std::function<bool()> checkedProbe, QWidget *parent)
    : QWidget(parent)
    , m_menu(menu)
    , m_action(action)
    , m_glyph(glyph)
    , m_text(text)
    , m_idleFg(c.onSurface)
    , m_selFg(c.onPrimaryContainer)
    , m_selBg(c.primaryContainer)
    , m_dimFg(c.onSurfaceVariant)
    , m_onBg(c.primary)
    , m_onFg(c.onPrimary)
    , m_reserveCheck(reserveCheck)
    , m_checkedProbe(std::move(checkedProbe))
{
    setFocusPolicy(Qt::NoFocus);
    // Mouse events pass through to the menu, which then does its own hover tracking and
    // triggering.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont f = font();
    f.setPixelSize(FontPx);
    // Set on the widget so that sizeHint() measures with the font the text is painted in.
    setFont(f);
}

QSize ActionsMenuRow::sizeHint() const
{
    const QFontMetrics fm(font());
    const int width = checkLead() + PadH + iconLead() + fm.horizontalAdvance(m_text) + PadH;
    // The taller of icon box and text line decides, so rows with and without a glyph get equal
    // heights.
    const int height = qMax(IconBox, fm.height()) + 2 * PadV;
    return QSize(width, height);
}

void ActionsMenuRow::paintEvent(QPaintEvent *)
{
    const bool selected = m_menu && m_menu->activeAction() == m_action;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(m_selBg);
        p.drawRoundedRect(QRectF(rect()), Radius, Radius);
    }
    const QColor fg = selected ? m_selFg : m_idleFg;
    IconHelper::initFonts();
    const qreal midY = height() / 2.0;

    if (m_reserveCheck) {
        // Calling an empty std::function throws, so a row without a probe counts as unchecked.
        const bool checked = m_checkedProbe ? m_checkedProbe() : false;
        CheckCircle::draw(&p, QPointF(PadH + CheckBox / 2.0, midY), checked,
            selected ? m_selFg : m_dimFg, m_onBg, m_onFg);
    }
    if (hasIcon()) {
        QFont glyphFont(IconHelper::regularFontFamily);
        glyphFont.setPixelSize(IconPx);
        glyphFont.setHintingPreference(QFont::PreferNoHinting);
        p.setFont(glyphFont);
        p.setPen(fg);
        IconHelper::drawGlyphCentered(&p, QPointF(checkLead() + PadH + IconBox / 2.0, midY),
            QString(QChar(char16_t(m_glyph))));
    }
    const int textX = checkLead() + PadH + iconLead();
    // The glyph block may have switched the painter to the icon font, so the text font is set
    // again.
    p.setFont(font());
    p.setPen(fg);
    p.drawText(QRect(textX, 0, width() - textX - PadH, height()), Qt::AlignLeft | Qt::AlignVCenter,
        m_text);
}
