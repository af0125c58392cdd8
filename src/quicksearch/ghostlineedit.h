#pragma once

#include <QColor>
#include <QLineEdit>
#include <QString>

// A line edit that shows an inline hint right after the typed text while the
// caret stands at its end.
class GhostLineEdit : public QLineEdit
{
public:
    static constexpr int GhostGap = 4;
    static constexpr qreal GhostAlpha = 0.55;

    explicit GhostLineEdit(QWidget *parent = nullptr);

    QString ghostText() const { return m_ghost; }
    void setGhostText(const QString &text);
    // An invalid colour uses the palette's text colour.
    void setGhostColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_ghost;
    QColor m_ghostColor;
};
