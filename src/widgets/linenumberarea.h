#pragma once

#include <QWidget>

class NumberedPlainTextEdit;

// The gutter of a NumberedPlainTextEdit; the editor does the painting.
class LineNumberArea : public QWidget
{
public:
    explicit LineNumberArea(NumberedPlainTextEdit *editor);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    NumberedPlainTextEdit *codeEditor;
};
