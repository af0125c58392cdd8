#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAction;
class QMenu;

// The round check button shown beside the filter menu: toggles in the menu
// take effect only when it is clicked. It never takes the activation or the
// mouse; the menu's toggle filter detects the click from the press position.
// The keyboard reaches it through the menu (see attachKeys).
class ConfirmDot : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Size = 40;
    static constexpr unsigned int Glyph = 0xE5CA;
    static constexpr int Radius = 19;
    static constexpr int GlyphPx = 20;
    static constexpr int RingRadius = 15;
    static constexpr int RingWidth = 2;

    explicit ConfirmDot(QWidget *parent = nullptr);

    void setColors(const QColor &bg, const QColor &fg);

    // While the dot is shown, Down or Tab on the menu's last row moves the
    // menu's keyboard cursor onto the dot, where Enter, Return or Space
    // run `onPress`; Up or Shift+Tab go back to the last row, Down or Tab
    // on to the first. The rows keep every other key.
    void attachKeys(QMenu *menu, std::function<void()> onPress);
    bool isCurrent() const { return m_current; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setCurrent(bool current);
    QAction *edgeRow(bool last) const;

    QColor m_bg;
    QColor m_fg;
    QPointer<QMenu> m_menu;
    std::function<void()> m_onPress;
    bool m_current = false;
};
