#pragma once

#include <QString>
#include <QStringList>

#include "core/launcherdata.h"

class QUrl;
class QWidget;

// Starts one launcher item according to its type. Every launch of the program
// goes through execute(); a launch that did not happen has already been shown
// to the user when it returns false.
class LaunchDispatcher
{
public:
    LaunchDispatcher() = delete;

    // What a launch does to the outside world, so that tests can record it
    // instead of starting programs and opening windows.
    class Effects
    {
    public:
        virtual ~Effects() = default;
        virtual bool startDetached(const QString &program, const QStringList &arguments) = 0;
        // Opens a file or address with the desktop's default program; false
        // when none handles it.
        virtual bool openWithDefaultProgram(const QUrl &url) = 0;
        virtual bool launchDesktopEntry(const QString &desktopId) = 0;
        virtual void setClipboardText(const QString &text) = 0;
        // Modal; returns when the user closed the box.
        virtual void showFailure(QWidget *parent, const QString &title, const QString &text) = 0;
    };

    static constexpr const char *SnippetType = "Snippet";
    static constexpr const char *BulkType = "Bulk";
    static constexpr const char *FileType = "File";
    static constexpr const char *UrlType = "URL";
    static constexpr const char *ShellItemType = "ShellItem";
    static constexpr const char *FailureTitle = "Error";

    static bool execute(const LauncherElement &el, QWidget *parent);

    // Replaces the real effects until called again; null restores them. The
    // caller keeps ownership.
    static void setEffects(Effects *effects);

private:
    static Effects &effects();
    static bool runCommandLine(const QString &value, QWidget *parent);
    static void runBulk(const QString &value, QWidget *parent);
    static void openBulkLine(const QUrl &url, const QString &line, bool exeLine, QWidget *parent);
    static bool isProgram(const QString &token);
};
