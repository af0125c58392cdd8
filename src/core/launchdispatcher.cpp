#include "core/launchdispatcher.h"

#include "i18n/localization.h"
#include "platform/defaultopener.h"
#include "platform/desktopentrylauncher.h"
#include "widgets/autoquitblocker.h"
#include "widgets/custommessagebox.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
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

    bool openUrl(const QUrl &url) override { return QDesktopServices::openUrl(url); }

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
        // A missing file or one no program opens is no launch: the window
        // stays and nothing is counted.
        if (!QFileInfo::exists(value)
            || !effects().openWithDefaultProgram(QUrl::fromLocalFile(value))) {
            effects().showFailure(parent, title, targetFailureText(value));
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
    // ".exe" keeps bulk items written on Windows working.
    if (token.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        return true;
    if (QDir::isAbsolutePath(token)) {
        const QFileInfo info(token);
        return info.isFile() && info.isExecutable();
    }
    // A relative path is a file to open, never something looked up on PATH.
    if (token.contains(QLatin1Char('/')))
        return false;
    return !QStandardPaths::findExecutable(token).isEmpty();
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

        if (line.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
            || line.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
            effects().openUrl(QUrl(line, QUrl::TolerantMode));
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

        if (QFileInfo::exists(line))
            effects().openUrl(QUrl::fromLocalFile(line));
        else if (line.contains(QLatin1Char('.')))
            effects().openUrl(QUrl::fromUserInput(line, QString(), QUrl::DefaultResolution));
        else
            effects().openUrl(QUrl::fromLocalFile(line));
    }
}
