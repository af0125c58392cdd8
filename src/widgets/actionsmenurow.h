#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

class QAction;
class QMenu;
struct ColorTokens;

// One custom-painted entry of a styled popup menu: an optional check
// column, an optional glyph and a text. It takes no focus and lets mouse
// events through, so hovering, keys and triggering stay with the menu.
class ActionsMenuRow : public QWidget
{
public:
    static constexpr int PadH = 16;
    static constexpr int PadV = 9;
    static constexpr int IconBox = 18;
    static constexpr int IconGap = 12;
    static constexpr int IconPx = 15;
    static constexpr int CheckBox = 18;
    static constexpr int CheckGap = 12;
    static constexpr int Radius = 10;
    static constexpr int FontPx = 14;

    ActionsMenuRow(QMenu *menu, QAction *action, uint glyph, const QString &text,
        const ColorTokens &c, bool reserveCheck, std::function<bool()> checkedProbe,
        QWidget *parent);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool hasIcon() const { return m_glyph != 0; }
    int checkLead() const { return m_reserveCheck ? CheckBox + CheckGap : 0; }
    int iconLead() const { return hasIcon() ? IconBox + IconGap : 0; }

    QMenu *m_menu;
    QAction *m_action;
    uint m_glyph;
    QString m_text;
    QColor m_idleFg;
    QColor m_selFg;
    QColor m_selBg;
    QColor m_dimFg;
    QColor m_onBg;
    QColor m_onFg;
    bool m_reserveCheck;
    std::function<bool()> m_checkedProbe;
};
