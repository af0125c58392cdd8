#pragma once

#include "core/launchdispatcher.h"

#include <QSet>
#include <QStringList>
#include <QUrl>

// Records what a launch would do, in order, one line per effect:
//   "start PROGRAM|ARG|ARG", "default URL", "desktop ID",
//   "clip TEXT", "box TITLE: TEXT". Programs, URLs and entries listed as
//   refused fail.
class FakeLaunchEffects : public LaunchDispatcher::Effects
{
public:
    FakeLaunchEffects() { LaunchDispatcher::setEffects(this); }
    ~FakeLaunchEffects() override { LaunchDispatcher::setEffects(nullptr); }

    bool startDetached(const QString &program, const QStringList &arguments) override
    {
        log << QStringLiteral("start ") + QStringList(QStringList {program} + arguments).join('|');
        return !refusedPrograms.contains(program);
    }

    bool openWithDefaultProgram(const QUrl &url) override
    {
        log << QStringLiteral("default ") + url.toString();
        return !refusedUrls.contains(url.toString());
    }

    bool launchDesktopEntry(const QString &desktopId) override
    {
        log << QStringLiteral("desktop ") + desktopId;
        return knownEntries.contains(desktopId);
    }

    void setClipboardText(const QString &text) override { log << QStringLiteral("clip ") + text; }

    void showFailure(QWidget *, const QString &title, const QString &text) override
    {
        log << QStringLiteral("box %1: %2").arg(title, text);
    }

    QStringList log;
    QSet<QString> refusedPrograms;
    QSet<QString> refusedUrls;
    QSet<QString> knownEntries;
};
