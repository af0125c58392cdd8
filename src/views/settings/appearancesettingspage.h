#pragma once

#include "theme/theme.h"

#include <QWidget>

class QFrame;

// Theme mode and accent colour. Each change is stored at once and
// announced; the page never updates in place: the rebuild that follows
// builds a new one from the new state.
class AppearanceSettingsPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int ButtonHeight = 36;

    explicit AppearanceSettingsPage(QWidget *parent = nullptr);

Q_SIGNALS:
    void appearanceChanged();

private:
    QWidget *makeThemeControl(const ColorTokens &c);
    QWidget *makeAccentControl(const ColorTokens &c);
    void setThemeMode(int value);
    void openColorDialog(QWidget *swatch);
};
