#pragma once

#include <QPainterPath>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;

// The tour's dimmed cover over the window body. It leaves a click-through
// hole around the control the user must use next and shows the step's card
// in a window of its own, so the card may also sit beside a dialog.
class TourOverlay : public QWidget
{
    Q_OBJECT

public:
    static constexpr int HolePad = 3;
    static constexpr int RingWidth = 1;
    static constexpr int CardWidth = 280;
    static constexpr int HoleRadiusCap = 23;
    static constexpr int CardMargin = 12;
    static constexpr int BodyRadius = 24;

    explicit TourOverlay(QWidget *parent);
    ~TourOverlay() override;

    // A null hole centres the card; an empty button text hides the button.
    void showStep(const QRect &hole, const QString &title, const QString &description, int stepNo,
        int stepCount, const QString &buttonText);
    // dialogRect is in screen coordinates.
    void showCompanion(const QRect &dialogRect, const QString &title, const QString &description);
    void dismiss();
    // An area, in the overlay's coordinates, that stays dimmed yet takes the
    // clicks, for a control the card mentions beside the hole. Every
    // showStep clears it.
    void setPassThrough(const QRect &area);

    QRect target() const { return m_target; }
    QRect passThrough() const { return m_passThrough; }
    QPainterPath holePath() const;
    bool isCompanion() const { return m_companion; }
    QWidget *cardWindow() const { return m_cardWin; }
    QFrame *card() const { return m_card; }
    QLabel *titleLabel() const { return m_titleLbl; }
    QLabel *descriptionLabel() const { return m_descLbl; }
    QLabel *stepLabel() const { return m_stepLbl; }
    QPushButton *nextButton() const { return m_nextBtn; }

Q_SIGNALS:
    void advanced();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setTexts(const QString &title, const QString &description);
    void sizeCard(int width);
    void relayout();
    void showCard();

    QRect m_target;
    QRect m_passThrough;
    QPointer<QWidget> m_cardWin;
    QFrame *m_card = nullptr;
    QLabel *m_titleLbl = nullptr;
    QLabel *m_descLbl = nullptr;
    QLabel *m_stepLbl = nullptr;
    QPushButton *m_nextBtn = nullptr;
    int m_stepNo = 0;
    int m_stepCount = 0;
    bool m_companion = false;
    bool m_selfHiding = false;
    QPointer<QWidget> m_keyboardWindow;
};
