/*
 * Moves the tour's card beside a dialog for the guard's lifetime, then runs the callback that
 * brings the step back.
 */
#include "views/tourcompanion.h"

#include "i18n/localization.h"
#include "views/touroverlay.h"

#include <QTimer>

TourCompanion::TourCompanion(QWidget *window, TourOverlay *overlay, QWidget *dialog,
    const QString &titleKey, const QString &descKey, std::function<void()> reshowStep)
    : m_reshowStep(std::move(reshowStep))
{
    if (!window || !overlay)
        return;
    win = window;
    // Delivered by the dialog's own modal loop, once the dialog is up.
    QTimer::singleShot(0, window,
        [overlay = QPointer<TourOverlay>(overlay), dialog = QPointer<QWidget>(dialog), titleKey,
            descKey] {
            if (dialog && overlay)
                overlay->showCompanion(dialog->frameGeometry(), Tr::t(titleKey), Tr::t(descKey));
        });
}

TourCompanion::~TourCompanion()
{
    // The pointer is null when the constructor returned early or the window has since been
    // destroyed; the callback is skipped in both cases.
    if (win && m_reshowStep)
        m_reshowStep();
}
