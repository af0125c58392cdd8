/*
 * Decides once, in the constructor, whether a path's settings live in a QSettings object or in a
 * map shared by the whole process. Files that are too large or unparseable are moved aside first;
 * if that fails, or the path is no regular file, the map takes over. From then on a null
 * m_settings sends reads and writes to the map, where objects with the same path see each other's
 * values.
 */
#include "platform/settingsfile.h"

#include "platform/backupfile.h"
#include "platform/regularfile.h"

#include <QDebug>
#include <QFileInfo>
#include <QHash>
#include <QSettings>
#include <QVariantMap>

namespace {

// The settings of every file that this run keeps away from the disk.
QHash<QString, QVariantMap> &memory()
{
    static QHash<QString, QVariantMap> s_memory;
    return s_memory;
}

void keepInMemory(const QString &path, const char *why)
{
    // The empty entry is itself the mark: later objects for this path find it and leave the disk
    // alone, even if the file has been replaced since.
    memory().insert(path, QVariantMap());
    qWarning().noquote() << "Berkas pengaturan" << path << why
                         << "- pengaturan bawaan dipakai di memori selama sesi ini dan berkas "
                            "tidak ditulis.";
}

bool isRegularOrNothing(const QString &path)
{
    // A link to nothing: the writer would create its target somewhere else.
    const QFileInfo info(path);
    // exists() follows links and isSymLink() does not, so a dangling link, which the first test
    // accepts as absent, is caught here.
    return RegularFile::isRegularOrAbsent(path) && (info.exists() || !info.isSymLink());
}

} // namespace

SettingsFile::SettingsFile(const QString &path)
    : m_path(path)
{
    if (memory().contains(path))
        return;
    if (!isRegularOrNothing(path)) {
        keepInMemory(path, "bukan berkas biasa");
        return;
    }
    const QFileInfo info(path);
    if (info.exists() && info.size() > MaxBytes) {
        if (!BackupFile::moveAside(path, QStringLiteral("lebih dari 1 MB"))) {
            keepInMemory(path, "terlalu besar dan tidak bisa dipindahkan");
            return;
        }
    }
    m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    // QSettings parses on construction, so the status is already known. Only a format error moves
    // the file; an access error keeps this object.
    if (m_settings->status() != QSettings::FormatError)
        return;
    // Nothing was changed yet, so letting go writes nothing.
    m_settings.reset();
    if (!BackupFile::moveAside(path, QStringLiteral("bukan format INI"))) {
        keepInMemory(path, "tidak terbaca dan tidak bisa dipindahkan");
        return;
    }
    m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
}

SettingsFile::~SettingsFile() = default;

QVariant SettingsFile::value(QAnyStringView key, const QVariant &fallback) const
{
    if (m_settings)
        return m_settings->value(key, fallback);
    // Looking up by value() yields an empty map for an unknown path without inserting one, so a
    // read never marks a path as kept in memory.
    return memory().value(m_path).value(key.toString(), fallback);
}

void SettingsFile::setValue(QAnyStringView key, const QVariant &value)
{
    if (m_settings)
        m_settings->setValue(key, value);
    else
        memory()[m_path].insert(key.toString(), value);
}

bool SettingsFile::contains(QAnyStringView key) const
{
    if (m_settings)
        return m_settings->contains(key);
    return memory().value(m_path).contains(key.toString());
}

void SettingsFile::sync()
{
    if (m_settings)
        m_settings->sync();
}
