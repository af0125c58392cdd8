/*
 * Hands a URL to the desktop's default program through GIO. open() turns away an invalid URL,
 * gives a local file to openFile(), which finds the handler by content type and launches it, and
 * leaves other URLs to GIO's lookup by scheme. Either way the result says whether the launch
 * succeeded. The `signals` macro is put aside around the GIO header because Qt defines it as a
 * keyword while GIO uses it as a plain name.
 */
#include "platform/defaultopener.h"

#include <QDebug>
#include <QFile>
#include <QUrl>

#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace {

void logFailure(const QUrl &url, GError *error)
{
    qWarning().noquote() << "Gagal membuka" << url.toString() << ":"
                         << (error ? QString::fromUtf8(error->message) : QString());
}

// A local file goes to the default program of its content type, found
// from its name and first bytes.
bool openFile(const QUrl &url)
{
    const QByteArray path = QFile::encodeName(url.toLocalFile());
    GFile *file = g_file_new_for_path(path.constData());
    GError *error = nullptr;
    // On failure this returns null and sets `error`; `handler` then stays null and the launch is
    // skipped.
    GFileInfo *info = g_file_query_info(
        file, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE, G_FILE_QUERY_INFO_NONE, nullptr, &error);
    GAppInfo *handler = nullptr;
    if (info) {
        if (const char *type = g_file_info_get_content_type(info))
            handler = g_app_info_get_default_for_type(type, FALSE);
        if (!handler) {
            qWarning().noquote() << "Tidak ada aplikasi untuk membuka" << url.toLocalFile() << "("
                                 << QString::fromUtf8(g_file_info_get_content_type(info)) << ")";
        }
        g_object_unref(info);
    } else {
        logFailure(url, error);
    }
    bool launched = false;
    if (handler) {
        // A one-element list on the stack, so there is no list to free, only the file reference.
        GList files = {file, nullptr, nullptr};
        g_clear_error(&error);
        launched = g_app_info_launch(handler, &files, nullptr, &error);
        if (!launched)
            logFailure(url, error);
        g_object_unref(handler);
    }
    g_clear_error(&error);
    g_object_unref(file);
    return launched;
}

} // namespace

bool DefaultOpener::open(const QUrl &url)
{
    if (!url.isValid()) {
        qWarning().noquote() << "Gagal membuka" << url.toString() << ":" << url.errorString();
        return false;
    }
    if (url.isLocalFile())
        return openFile(url);
    // The encoded form keeps special characters percent-escaped, as a URI needs.
    const QByteArray uri = url.toEncoded();
    GError *error = nullptr;
    const bool launched = g_app_info_launch_default_for_uri(uri.constData(), nullptr, &error);
    if (!launched)
        logFailure(url, error);
    g_clear_error(&error);
    return launched;
}
