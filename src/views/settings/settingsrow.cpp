#include "views/settings/settingsrow.h"

#include "theme/theme.h"
#include "views/settings/settingscardfilter.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

namespace SettingsRow {

QFrame *make(const QString &title, QWidget *control, const ColorTokens &c)
{
    auto *card = new QFrame;
    card->setFocusPolicy(Qt::StrongFocus);
    // A card without controls keeps the focus itself; it must still be read out.
    card->setAccessibleName(title);

    auto *label = new QLabel(title);
    label->setObjectName(QStringLiteral("titleStatic"));
    label->setStyleSheet(QStringLiteral("QLabel#titleStatic { background-color: transparent; "
                                        "color: %1; font-size: 14px; font-weight: bold; "
                                        "border: none; }")
                             .arg(c.onSurface));
    // A title too long to sit on one line beside its controls takes a second
    // line instead of pushing the card past the edge of the page.
    label->setWordWrap(true);

    auto *layout = new QHBoxLayout(card);
    layout->setContentsMargins(MarginLeft, MarginTop, MarginRight, MarginBottom);
    layout->setSpacing(Spacing);
    layout->addWidget(label, 1, Qt::AlignLeft);
    if (control)
        layout->addWidget(control, 0, Qt::AlignVCenter);

    new SettingsCardFilter(card, control, card);
    return card;
}

} // namespace SettingsRow
