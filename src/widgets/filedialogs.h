#pragma once

#include <QString>

#include <functional>

class QPalette;
class QWidget;
struct ColorTokens;

// The program's open file, save file and folder dialogs. Every caller goes
// through here so that a test can answer in place of a person, so that the
// filters are written the way this platform's dialogs understand them, and so
// that Qt's own dialog, where the desktop offers none, stays readable.
namespace FileDialogs {

enum class Kind { Open, Save, Folder };

// Answers one dialog: the chosen path, or an empty text for a cancel. A
// folder dialog has an empty filter.
using Answer = std::function<QString(Kind kind, QWidget *parent, const QString &caption,
    const QString &start, const QString &filter)>;

// `start` is the folder or the suggested file name. Empty when cancelled.
QString openFileName(
    QWidget *parent, const QString &caption, const QString &start, const QString &filter);
QString saveFileName(
    QWidget *parent, const QString &caption, const QString &start, const QString &filter);
// Shows folders only.
QString existingFolder(QWidget *parent, const QString &caption, const QString &start);

// "All Files (*.*)" would hide every file without a dot here.
QString nativeFilter(const QString &filter);

// An ordinary palette in the colours of one theme variant.
QPalette palette(const ColorTokens &tokens);

// Replaces the real dialogs until it is called again with an empty answer.
void setAnswer(Answer answer);

} // namespace FileDialogs
