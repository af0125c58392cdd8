#include "core/launchdispatcher.h"

#include "i18n/localization.h"
#include "platform/defaultopener.h"
#include "platform/desktopentrylauncher.h"
#include "platform/programfile.h"
#include "widgets/autoquitblocker.h"
#include "widgets/custommessagebox.h"

#include <QClipboard>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

namespace {

class SystemEffects : public LaunchDispatcher::Effects
{
public:
    bool startDetached(const QString &program, const QStringList &arguments) override
    {
        return QProcess::startDetached(program, arguments, QString());
    }

    bool openWithDefaultProgram(const QUrl &url) override { return DefaultOpener::open(url); }

    bool launchDesktopEntry(const QString &desktopId) override
    {
        return DesktopEntryLauncher::launch(desktopId);
    }

    void setClipboardText(const QString &text) override
    {
        QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
    }

    void showFailure(QWidget *parent, const QString &title, const QString &text) override
    {
        AutoQuitBlocker blocker;
        CustomMessageBox::critical(parent, title, text);
    }
};

LaunchDispatcher::Effects *s_effects = nullptr;

QString programFailureText()
{
    return Tr::t(QStringLiteral("main.err_exec_msg"));
}

QString targetFailureText(const QString &target)
{
    return Tr::t(QStringLiteral("main.err_exec_title")).arg(target);
}

// "mailto:", "https:", "ftp:" and the like. One letter before the colon is a
// drive letter and digits after it a port ("localhost:8080"), not a scheme.
bool startsWithUriScheme(const QString &line)
{
    static const QRegularExpression scheme(
        QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:(?!\\d+(/|$))"));
    return scheme.match(line).hasMatch();
}

// The editor stores a value as typed, so Enter after a path leaves a line
// break behind. Blanks stay: a file name may end in one. A name that really
// ends in a line break (the file index may list one) is kept.
QString localPathOf(const QString &value)
{
    if (QFileInfo::exists(value))
        return value;
    const auto isLineBreak = [](QChar c) { return c == u'\n' || c == u'\r'; };
    qsizetype begin = 0;
    qsizetype end = value.size();
    while (begin < end && isLineBreak(value.at(begin)))
        ++begin;
    while (end > begin && isLineBreak(value.at(end - 1)))
        --end;
    return value.mid(begin, end - begin);
}

bool isExeName(const QString &name)
{
    return name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive);
}

} // namespace

void LaunchDispatcher::setEffects(Effects *effects)
{
    s_effects = effects;
}

LaunchDispatcher::Effects &LaunchDispatcher::effects()
{
    static SystemEffects system;
    return s_effects ? *s_effects : system;
}

bool LaunchDispatcher::execute(const LauncherElement &el, QWidget *parent)
{
    const QString &type = el.shortcutType;
    const QString &value = el.value;
    const QString title = QString::fromLatin1(FailureTitle);

    if (type == QLatin1String(SnippetType)) {
        effects().setClipboardText(value);
        return true;
    }
    if (type == QLatin1String(BulkType)) {
        runBulk(value, parent);
        return true;
    }
    if (type == QLatin1String(FileType)) {
        const QString path = localPathOf(value);
        // A missing file or one no program opens is no launch: the window
        // stays and nothing is counted.
        if (!QFileInfo::exists(path)
            || !effects().openWithDefaultProgram(QUrl::fromLocalFile(path))) {
            effects().showFailure(parent, title, targetFailureText(path));
            return false;
        }
        return true;
    }
    if (type == QLatin1String(UrlType)) {
        const QUrl url = QUrl::fromUserInput(value, QString(), QUrl::DefaultResolution);
        if (!url.isValid() || !effects().openWithDefaultProgram(url)) {
            effects().showFailure(parent, title, targetFailureText(value));
            return false;
        }
        return true;
    }
    if (type == QLatin1String(ShellItemType)) {
        if (!effects().launchDesktopEntry(value)) {
            effects().showFailure(parent, title, programFailureText());
            return false;
        }
        return true;
    }
    return runCommandLine(value, parent);
}

bool LaunchDispatcher::runCommandLine(const QString &value, QWidget *parent)
{
    QStringList arguments = QProcess::splitCommand(value);
    const QString program = arguments.isEmpty() ? value : arguments.takeFirst();
    // Nothing to start is a failed start, not a process named by blanks.
    if (program.trimmed().isEmpty() || !effects().startDetached(program, arguments)) {
        effects().showFailure(parent, QString::fromLatin1(FailureTitle), programFailureText());
        return false;
    }
    return true;
}

bool LaunchDispatcher::isProgram(const QString &token)
{
    // A relative path is a file to open, never something looked up on PATH
    // or run from the folder the launcher was started in.
    if (QDir::isAbsolutePath(token))
        return ProgramFile::isRunnable(token);
    if (token.contains(QLatin1Char('/')))
        return false;
    const QString found = QStandardPaths::findExecutable(token);
    return !found.isEmpty() && ProgramFile::isRunnable(found);
}

void LaunchDispatcher::openBulkLine(
    const QUrl &url, const QString &line, bool exeLine, QWidget *parent)
{
    if (effects().openWithDefaultProgram(url))
        return;
    // A ".exe" line was meant to run, so its failure is shown as a program's
    // is; other lines nothing opens are only logged, the reason by the opener.
    if (exeLine)
        effects().showFailure(parent, QString::fromLatin1(FailureTitle), targetFailureText(line));
    else
        qWarning().noquote() << "Baris aksi massal tidak terbuka:" << line;
}

void LaunchDispatcher::runBulk(const QString &value, QWidget *parent)
{
    const QStringList lines = value.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &rawLine : lines) {
        QString line = rawLine.trimmed();
        if (line.endsWith(QLatin1Char(';')))
            line.chop(1);
        if (line.isEmpty())
            continue;

        if (startsWithUriScheme(line)) {
            openBulkLine(QUrl(line, QUrl::TolerantMode), line, false, parent);
            continue;
        }

        QStringList arguments = QProcess::splitCommand(line);
        const QString program = arguments.isEmpty() ? line : arguments.takeFirst();
        if (isProgram(program)) {
            if (!effects().startDetached(program, arguments))
                effects().showFailure(
                    parent, QString::fromLatin1(FailureTitle), targetFailureText(line));
            continue;
        }

        // The whole line names the file, blanks and all.
        if (QFileInfo::exists(line)) {
            openBulkLine(QUrl::fromLocalFile(line), line, isExeName(line), parent);
        } else if (isExeName(program)) {
            // A ".exe" that is no program here is a file, not a host name.
            // Opening it cannot pass arguments on, so such a line fails.
            if (arguments.isEmpty())
                openBulkLine(QUrl::fromLocalFile(program), line, true, parent);
            else
                effects().showFailure(
                    parent, QString::fromLatin1(FailureTitle), targetFailureText(line));
        } else if (line.contains(QLatin1Char('.'))) {
            openBulkLine(
                QUrl::fromUserInput(line, QString(), QUrl::DefaultResolution), line, false, parent);
        } else {
            openBulkLine(QUrl::fromLocalFile(line), line, false, parent);
        }
    }
}
