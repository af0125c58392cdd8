#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class QHBoxLayout;
class QKeyEvent;
class QPushButton;
class QVBoxLayout;

// The program's themed, frameless, modal message box. Callers hold an
// AutoQuitBlocker around each box they show; the box takes none itself.
class CustomMessageBox : public QDialog
{
    Q_OBJECT

public:
    enum StandardButton { NoButton = 0, Ok = 1, Yes = 2, No = 4, Cancel = 8 };
    enum Severity { Info = 0, Warning = 1, Critical = 2 };

    CustomMessageBox(QWidget *parent, const QString &title, const QString &text, int buttons,
        int defaultButton, Severity severity);

    // One OK button; 1 when OK was chosen, 0 when the box was dismissed.
    static int information(QWidget *parent, const QString &title, const QString &text);
    static int warning(QWidget *parent, const QString &title, const QString &text);
    static int critical(QWidget *parent, const QString &title, const QString &text);
    static int showMessage(
        QWidget *parent, const QString &title, const QString &text, Severity severity);

    // One button per label, in order. Returns the index of the chosen
    // button, or -1 when the box was left without a choice. Callers put the
    // confirming action at index 0 and treat only 0 as confirmation.
    static int customQuestion(QWidget *parent, const QString &title, const QString &text,
        const QStringList &btns, int defaultIdx, const QList<int> &destructiveIndices);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    static constexpr int OuterMargin = 10;
    static constexpr int ShadowAlpha = 80;
    static constexpr int Padding = 24;
    static constexpr int Spacing = 12;
    static constexpr int ButtonRowTop = 12;
    static constexpr int MinWidth = 350;

    QPushButton *focusedButton() const;

    QList<QPushButton *> m_buttons;
    QVBoxLayout *m_mainLayout = nullptr;
    QHBoxLayout *m_btnLayout = nullptr;
};
