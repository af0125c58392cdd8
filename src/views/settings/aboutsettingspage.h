#pragma once

#include <QPointer>
#include <QWidget>

struct ColorTokens;
class LauncherModel;
class QFrame;
class QLabel;
class QPushButton;
class QTimer;

// The product's name, version, tagline and hotkey, and the rows that start
// the tour, open the store page and copy the feedback address (the last two
// only where the build gives their address).
class AboutSettingsPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int RowIndent = 24;
    static constexpr int CopiedMs = 1600;

    // The model is not used; the page shows no launcher data.
    AboutSettingsPage(LauncherModel *model, QWidget *parent = nullptr);

    // Both as the build set them; empty when it set none.
    static QString feedbackEmail();
    static QString storePageUrl();

    static QLabel *makeInfoLine(const QString &text, const ColorTokens &c);
    static QPushButton *makeSecondaryBtn(
        const QString &text, const QString &objectName, const ColorTokens &c);
    static QFrame *makeButtonRow(const QString &title, QWidget *control, const ColorTokens &c);

Q_SIGNALS:
    void startTourRequested();

private:
    void copyFeedbackEmail();

    QPointer<QPushButton> m_tourBtn;
    QPointer<QPushButton> m_storeBtn;
    QPointer<QPushButton> m_feedbackBtn;
    QTimer *m_copiedTimer = nullptr;
};
