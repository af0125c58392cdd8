/*
 * Declares a reusable hover card that callers attach to watched widgets, lend a delay timer and
 * place with showFor(); the static text builders need only font metrics, no widget.
 */
#pragma once

#include <QPointer>
#include <QWidget>

class GlyphLabel;
class QFontMetrics;
class QFrame;
class QLabel;
class QTimer;

// The hover preview of a home item: a frameless, non-activating card with
// the item's type glyph, name and a short rendering of its value.
class PreviewTooltip : public QWidget
{
    Q_OBJECT

public:
    static constexpr int DelayMs = 900;
    static constexpr int MaxWidth = 300;
    static constexpr int MaxLines = 4;
    // MaxWidth less the card's side margins: 300 - 2*12.
    static constexpr int BodyWidth = 276;
    // BodyWidth less the 16 px icon and the 8 px gap: 276 - 16 - 8.
    static constexpr int TitleWidth = 252;
    static constexpr int AnchorGap = 8;

    explicit PreviewTooltip(QWidget *parent = nullptr);
    ~PreviewTooltip() override;

    void attachTo(QWidget *widget);
    void setDelayTimer(QTimer *timer);
    void showFor(
        const QString &title, const QString &type, const QString &value, const QRect &anchor);

    bool eventFilter(QObject *watched, QEvent *event) override;

    static QString singleLineBody(const QString &text, const QFontMetrics &fm, int width);
    static QString bulkBody(const QString &text, const QFontMetrics &fm, int width);
    static QString snippetBody(const QString &text, const QFontMetrics &fm, int width);
    static QStringList meaningfulLines(const QString &text);

    QLabel *titleLabel() const { return m_title; }
    QLabel *valueLabel() const { return m_value; }

private:
    QFrame *m_card = nullptr;
    GlyphLabel *m_icon = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_value = nullptr;
    // Not owned; the QPointer turns null if the timer is deleted first, and eventFilter() checks
    // for that.
    QPointer<QTimer> m_delay;
};
