#pragma once

#include <QWidget>

// Covers the item grid with a translucent scrim and a hint pill while the
// sections are being reordered. It ignores the mouse and takes no focus.
class ReorderHintBanner : public QWidget
{
    Q_OBJECT

public:
    static constexpr int TopMargin = 24;
    static constexpr qreal ScrimAlpha = 0.82;

    ReorderHintBanner(QWidget *parent, const QString &textKey);

    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};
