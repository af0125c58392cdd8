#include "widgets/filedialogs.h"

#include "theme/theme.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>
#include <QLineEdit>
#include <QPalette>
#include <QWindow>

namespace FileDialogs {

namespace {

Answer &answer()
{
    static Answer s_answer;
    return s_answer;
}

QString show(
    Kind kind, QWidget *parent, const QString &caption, const QString &start, const QString &filter)
{
    // Style sheets cascade into child windows, and the pages' rules without
    // a selector would paint Qt's own dialog transparent. So the dialog has
    // no parent; the owner's window only keeps it on top and blocked.
    QFileDialog dialog(nullptr, caption, start, filter);
    // The application's style sheet has already polished the children, and a
    // polished widget keeps its own palette instead of taking its parent's.
    const QPalette colours = palette(Theme::colors());
    dialog.setPalette(colours);
    const QList<QWidget *> children = dialog.findChildren<QWidget *>();
    for (QWidget *child : children) {
        child->setPalette(colours);
        // A completer's list is a window of its own, outside the dialog.
        if (auto *edit = qobject_cast<QLineEdit *>(child); edit && edit->completer())
            edit->completer()->popup()->setPalette(colours);
    }
    dialog.setWindowModality(Qt::ApplicationModal);
    QWindow *owner = parent ? parent->window()->windowHandle() : nullptr;
    if (owner) {
        // The desktop's own dialog reads its owner from this window too.
        dialog.winId();
        dialog.windowHandle()->setTransientParent(owner);
    }
    switch (kind) {
    case Kind::Open:
        dialog.setFileMode(QFileDialog::ExistingFile);
        break;
    case Kind::Save:
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        break;
    case Kind::Folder:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

QString ask(
    Kind kind, QWidget *parent, const QString &caption, const QString &start, const QString &filter)
{
    const QString native = nativeFilter(filter);
    if (answer())
        return answer()(kind, parent, caption, start, native);
    return show(kind, parent, caption, start, native);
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

QString existingFolder(QWidget *parent, const QString &caption, const QString &start)
{
    return ask(Kind::Folder, parent, caption, start, QString());
}

QString nativeFilter(const QString &filter)
{
    QString native = filter;
    native.replace(QStringLiteral("(*.*)"), QStringLiteral("(*)"));
    return native;
}

QPalette palette(const ColorTokens &tokens)
{
    const QColor text(tokens.onSurface);
    const QColor window(tokens.surfaceContainer);
    const QColor button(tokens.surfaceContainerHigh);
    QPalette pal(button, window);
    pal.setColor(QPalette::WindowText, text);
    pal.setColor(QPalette::Text, text);
    pal.setColor(QPalette::ButtonText, text);
    pal.setColor(QPalette::Base, QColor(tokens.surfaceContainerLowest));
    pal.setColor(QPalette::AlternateBase, QColor(tokens.surfaceContainerLow));
    pal.setColor(QPalette::ToolTipBase, QColor(tokens.surfaceContainerHighest));
    pal.setColor(QPalette::ToolTipText, text);
    pal.setColor(QPalette::PlaceholderText, QColor(tokens.onSurfaceVariant));
    pal.setColor(QPalette::Highlight, QColor(tokens.primary));
    pal.setColor(QPalette::HighlightedText, QColor(tokens.onPrimary));
    pal.setColor(QPalette::Link, QColor(tokens.primary));
    pal.setColor(QPalette::LinkVisited, QColor(tokens.primary));
    pal.setColor(QPalette::BrightText, QColor(tokens.errorColor));
    const QColor dim(tokens.outline);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        pal.setColor(QPalette::Disabled, role, dim);
    return pal;
}

void setAnswer(Answer a)
{
    answer() = std::move(a);
}

} // namespace FileDialogs
