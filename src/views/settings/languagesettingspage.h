#pragma once

#include "theme/theme.h"

#include <QWidget>

class QFrame;

// Interface language. Holds no rows yet.
class LanguageSettingsPage : public QWidget
{
    Q_OBJECT

public:
    explicit LanguageSettingsPage(QWidget *parent = nullptr);

    // The settings row every display page uses.
    static QFrame *makeRow(const QString &title, QWidget *control, const ColorTokens &c);

Q_SIGNALS:
    void languageChanged();
};
