#include "platform/programfile.h"

#include "platform/regularfile.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace {

// The kernel runs these whatever the name says, while GIO types many of
// them by name alone ("install", "tool-3.2.2", scripts without a suffix).
bool startsLikeAProgram(const QString &path)
{
    QByteArray start;
    if (RegularFile::readStart(path, 4, start) != RegularFile::Status::Read)
        return false;
    return start.startsWith("\177ELF") || start.startsWith("#!");
}

bool canRun(const char *contentType)
{
    // Without the shared MIME database every binary is of unknown type;
    // the run bit then decides, as it did before types were known.
    if (g_content_type_is_unknown(contentType))
        return true;
    // GIO counts every plain text as a possible script; only a text type
    // that is also a kind of executable (a shell or Python script) runs.
    return g_content_type_can_be_executable(contentType)
        && (g_content_type_is_a(contentType, "application/x-executable")
            || !g_content_type_is_a(contentType, "text/plain"));
}

} // namespace

bool ProgramFile::isRunnable(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    // Checked first, so a FIFO or device is never opened to be sniffed.
    if (::stat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode)
        || ::access(name.constData(), X_OK) != 0)
        return false;
    if (startsLikeAProgram(path))
        return true;

    GFile *file = g_file_new_for_path(name.constData());
    GFileInfo *fileInfo = g_file_query_info(
        file, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE, G_FILE_QUERY_INFO_NONE, nullptr, nullptr);
    bool runnable = false;
    if (fileInfo) {
        if (const char *type = g_file_info_get_content_type(fileInfo))
            runnable = canRun(type);
        g_object_unref(fileInfo);
    }
    g_object_unref(file);
    return runnable;
}
