#pragma once

#include <QString>

#include <functional>

class QWidget;

// The program's open and save file dialogs. Every caller goes through here so
// that a test can answer in place of a person, and so that the filters are
// written the way this platform's dialogs understand them.
namespace FileDialogs {

enum class Kind { Open, Save };

// Answers one dialog: the chosen path, or an empty text for a cancel.
using Answer = std::function<QString(Kind kind, QWidget *parent, const QString &caption,
    const QString &start, const QString &filter)>;

// `start` is the folder or the suggested file name. Empty when cancelled.
QString openFileName(
    QWidget *parent, const QString &caption, const QString &start, const QString &filter);
QString saveFileName(
    QWidget *parent, const QString &caption, const QString &start, const QString &filter);

// "All Files (*.*)" would hide every file without a dot here.
QString nativeFilter(const QString &filter);

// Replaces the real dialogs until it is called again with an empty answer.
void setAnswer(Answer answer);

} // namespace FileDialogs
