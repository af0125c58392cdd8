#pragma once

#include <QString>

struct ColorTokens;
class QFrame;
class QWidget;

// The card of one setting: a bold title on the left and its control on the
// right. The card is a row of the settings keyboard model; it has no parent
// until the page adds it to its layout.
namespace SettingsRow {

static constexpr int MarginLeft = 24;
static constexpr int MarginTop = 12;
static constexpr int MarginRight = 16;
static constexpr int MarginBottom = 12;
static constexpr int Spacing = 12;

QFrame *make(const QString &title, QWidget *control, const ColorTokens &c);

} // namespace SettingsRow
