#include "widgets/filedialogs.h"

#include <QFileDialog>

namespace FileDialogs {

namespace {

Answer &answer()
{
    static Answer s_answer;
    return s_answer;
}

QString ask(
    Kind kind, QWidget *parent, const QString &caption, const QString &start, const QString &filter)
{
    const QString native = nativeFilter(filter);
    if (answer())
        return answer()(kind, parent, caption, start, native);
    if (kind == Kind::Save)
        return QFileDialog::getSaveFileName(parent, caption, start, native);
    return QFileDialog::getOpenFileName(parent, caption, start, native);
}

} // namespace

QString openFileName(
    QWidget *parent, const QString &caption, const QString &start, const QString &filter)
{
    return ask(Kind::Open, parent, caption, start, filter);
}

QString saveFileName(
    QWidget *parent, const QString &caption, const QString &start, const QString &filter)
{
    return ask(Kind::Save, parent, caption, start, filter);
}

QString nativeFilter(const QString &filter)
{
    QString native = filter;
    native.replace(QStringLiteral("(*.*)"), QStringLiteral("(*)"));
    return native;
}

void setAnswer(Answer a)
{
    answer() = std::move(a);
}

} // namespace FileDialogs
