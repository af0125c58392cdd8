#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class TourOverlay;

// Scope guard around a dialog the tour asks the user to fill in: while the
// dialog is up, the tour's card sits beside it; once the guard ends, the
// window shows the current step again. Without a running tour (a null
// overlay) it does nothing.
class TourCompanion
{
public:
    TourCompanion(QWidget *win, TourOverlay *overlay, QWidget *dialog, const QString &titleKey,
        const QString &descKey, std::function<void()> reshowStep);
    ~TourCompanion();

    TourCompanion(const TourCompanion &) = delete;
    TourCompanion &operator=(const TourCompanion &) = delete;

    // The window whose tour was running when the guard was made, else null.
    QPointer<QWidget> win;

private:
    std::function<void()> m_reshowStep;
};
