#pragma once

#include <QPlainTextEdit>

// A plain-text editor with a switchable gutter that numbers its blocks
// (paragraphs), so a long wrapped line carries one number.
class NumberedPlainTextEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit NumberedPlainTextEdit(QWidget *parent = nullptr);

    void setLineNumbersVisible(bool on);
    bool lineNumbersVisible() const { return m_lineNumbersVisible; }
    int lineNumberAreaWidth() const;
    void lineNumberAreaPaintEvent(QPaintEvent *event);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private Q_SLOTS:
    void updateLineNumberAreaWidth(int newBlockCount);
    void updateLineNumberArea(const QRect &rect, int dy);

private:
    QWidget *lineNumberArea;
    bool m_lineNumbersVisible = true;
};
