#include "platform/desktopentrylauncher.h"

#include <QByteArray>
#include <QDebug>

#pragma push_macro("signals")
#undef signals
#include <gio/gdesktopappinfo.h>
#pragma pop_macro("signals")

bool DesktopEntryLauncher::launch(const QString &desktopId)
{
    // An identifier names an entry of the application folders, never a file
    // elsewhere; entries in subfolders are named with '-' in place of '/'.
    if (desktopId.isEmpty() || desktopId.contains(QLatin1Char('/')))
        return false;
    const QByteArray id = desktopId.toUtf8();
    GDesktopAppInfo *info = g_desktop_app_info_new(id.constData());
    if (!info)
        return false;

    GError *error = nullptr;
    const bool launched = g_app_info_launch(G_APP_INFO(info), nullptr, nullptr, &error);
    if (error) {
        qWarning().noquote() << "Gagal menjalankan entri desktop" << desktopId << ":"
                             << QString::fromUtf8(error->message);
        g_error_free(error);
    }
    g_object_unref(info);
    return launched;
}
