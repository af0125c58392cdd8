#pragma once

#include "theme/theme.h"

#include <QWidget>

class QFrame;
class QPushButton;

// Interface language, chosen from a menu under the picker button. Only a
// different language is stored and announced.
class LanguageSettingsPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int PickerHeight = 36;

    explicit LanguageSettingsPage(QWidget *parent = nullptr);

    // The settings row every display page uses.
    static QFrame *makeRow(const QString &title, QWidget *control, const ColorTokens &c);

    void showLangMenu(QPushButton *anchor);

Q_SIGNALS:
    void languageChanged();
};
