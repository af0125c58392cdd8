// Feeds arbitrary bytes to the data-file reader, then writes what it read
// and reads that again: the written form must read back to the same data.

#include "core/storagemanager.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>

namespace {

QString roundTripPath()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/ulvana-fuzz-XXXXXX"));
    return dir.filePath(QStringLiteral("data.json"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes
        = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    LauncherData read;
    if (StorageManager::readBytes(bytes, read) != StorageManager::ReadResult::Loaded)
        return 0;
    const QString path = roundTripPath();
    if (!StorageManager::saveData(path, read))
        std::abort();
    LauncherData again;
    if (StorageManager::readData(path, again) != StorageManager::ReadResult::Loaded)
        std::abort();
    // Template items are written without identifiers and get fresh ones.
    for (LauncherData *copy : {&read, &again}) {
        for (SectionTemplate &tpl : copy->templates) {
            for (LauncherElement &item : tpl.items)
                item.id.clear();
        }
    }
    if (!(again == read))
        std::abort();
    return 0;
}
