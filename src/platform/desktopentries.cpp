/*
 * Collects the desktop's applications from GIO and puts them in a fixed order. applications()
 * drops entries that should not show, ranks each by the folder it came from, fills in its name and
 * icon, then sorts and strips the ranks. Text from GIO is copied into Qt strings before the GIO
 * objects are released.
 */
#include "platform/desktopentries.h"

#include <QByteArray>

#include <algorithm>

#pragma push_macro("signals")
#undef signals
#include <gio/gdesktopappinfo.h>
#pragma pop_macro("signals")

namespace {

// The "applications" folders in XDG precedence, spelt the way GIO builds an
// entry's file name, so a plain prefix says which folder an entry came from.
QList<QByteArray> applicationFolders()
{
    QList<QByteArray> folders;
    const auto add = [&folders](const char *dataDir) {
        gchar *folder = g_build_filename(dataDir, "applications", nullptr);
        // The closing slash stops a sibling folder from matching: "/usr/share/applications/" is no
        // prefix of "/usr/share/applications-old/a.desktop".
        folders.append(QByteArray(folder) + '/');
        g_free(folder);
    };
    add(g_get_user_data_dir());
    for (const gchar *const *dir = g_get_system_data_dirs(); *dir; ++dir)
        add(*dir);
    return folders;
}

// The index of the first folder that holds the file; lower means higher precedence. With two
// folders, a file in the second gives 1, and a file in neither, or a null name, gives 2 and so
// sorts last.
qsizetype folderRank(const QList<QByteArray> &folders, const char *fileName)
{
    const QByteArray path(fileName ? fileName : "");
    for (qsizetype i = 0; i < folders.size(); ++i) {
        if (path.startsWith(folders.at(i)))
            return i;
    }
    return folders.size();
}

// Fills either the theme names or the file path. With no icon, or one of another kind, both stay
// empty.
void readIcon(GAppInfo *info, DesktopEntries::Application &app)
{
    GIcon *icon = g_app_info_get_icon(info);
    if (!icon)
        return;
    if (G_IS_THEMED_ICON(icon)) {
        for (const gchar *const *name = g_themed_icon_get_names(G_THEMED_ICON(icon)); *name; ++name)
            app.iconNames.append(QString::fromUtf8(*name));
    } else if (G_IS_FILE_ICON(icon)) {
        if (gchar *path = g_file_get_path(g_file_icon_get_file(G_FILE_ICON(icon)))) {
            app.iconFile = QString::fromLocal8Bit(path);
            g_free(path);
        }
    }
}

} // namespace

QList<DesktopEntries::Application> DesktopEntries::applications()
{
    const QList<QByteArray> folders = applicationFolders();
    struct Ranked
    {
        qsizetype rank;
        Application app;
    };
    QList<Ranked> found;

    GList *all = g_app_info_get_all();
    for (GList *node = all; node; node = node->next) {
        if (!G_IS_DESKTOP_APP_INFO(node->data))
            continue;
        GAppInfo *info = G_APP_INFO(node->data);
        GDesktopAppInfo *desktop = G_DESKTOP_APP_INFO(node->data);
        const char *id = g_app_info_get_id(info);
        if (!id || g_desktop_app_info_get_is_hidden(desktop) || !g_app_info_should_show(info))
            continue;

        Ranked entry {folderRank(folders, g_desktop_app_info_get_filename(desktop)), {}};
        entry.app.id = QString::fromUtf8(id);
        // GIO's own name stands in "Unnamed" for a missing one; an entry
        // without a name is not listed.
        if (gchar *name = g_desktop_app_info_get_locale_string(desktop, "Name")) {
            entry.app.name = QString::fromUtf8(name);
            g_free(name);
        }
        readIcon(info, entry.app);
        found.append(std::move(entry));
    }
    // Drops the reference on every entry, so no pointer taken from them, such as `id`, may be used
    // after this.
    g_list_free_full(all, g_object_unref);

    // GIO lists its entries in no defined order.
    std::sort(found.begin(), found.end(), [](const Ranked &a, const Ranked &b) {
        // The folder decides before the identifier: "b.desktop" of rank 0 comes before "a.desktop"
        // of rank 1.
        if (a.rank != b.rank)
            return a.rank < b.rank;
        return a.app.id < b.app.id;
    });
    QList<Application> apps;
    apps.reserve(found.size());
    for (Ranked &entry : found)
        apps.append(std::move(entry.app));
    return apps;
}
