#include "platform/settingsfile.h"

#include "platform/backupfile.h"
#include "platform/regularfile.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSettings>
#include <QSysInfo>
#include <QVariantMap>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The settings of every file that this run keeps away from the disk.
QHash<QString, QVariantMap> &memory()
{
    static QHash<QString, QVariantMap> s_memory;
    return s_memory;
}

void keepInMemory(const QString &path, const char *why)
{
    memory().insert(path, QVariantMap());
    qWarning().noquote() << "Berkas pengaturan" << path << why
                         << "- pengaturan bawaan dipakai di memori selama sesi ini dan berkas "
                            "tidak ditulis.";
}

bool isRegularOrNothing(const QString &path)
{
    // A link to nothing: the writer would create its target somewhere else.
    const QFileInfo info(path);
    return RegularFile::isRegularOrAbsent(path) && (info.exists() || !info.isSymLink());
}

// Whether the lock behind `fd`, whose flock nobody else holds, names no
// process that could still hold it. Only a lock of another machine, or of
// a live process here, is left to the toolkit's own rules.
bool leftBehind(int fd)
{
    // The toolkit writes a pid, the application and the host name, one a
    // line, plus two short identifiers.
    char head[512];
    ssize_t got;
    do
        got = ::pread(fd, head, sizeof head, 0);
    while (got < 0 && errno == EINTR);
    if (got < 0)
        return false;
    const QByteArray text(head, int(got));
    const QList<QByteArray> lines = text.split('\n');
    bool ok = false;
    const qint64 pid = lines.value(0).toLongLong(&ok);
    // Empty, which a crash between creating and filling it leaves, or garbled.
    if (!ok || pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return true;
    // A host line cut off here cannot be told from ours.
    if (got == ssize_t(sizeof head) && text.count('\n') < 3)
        return false;
    const QByteArray host = lines.value(2);
    if (!host.isEmpty() && host != QSysInfo::machineHostName().toUtf8())
        return false;
    // Our own pid is an earlier run's: this process holds no lock while here.
    return pid == QCoreApplication::applicationPid()
        || (::kill(pid_t(pid), 0) != 0 && errno == ESRCH);
}

// False when a save would hang on `lockPath`: the toolkit's lock file waits
// for ever on a FIFO, folder, device or link to nothing, and even on a
// regular lock it cannot read. A lock left behind is removed, since the
// toolkit would wait half a minute for an empty one.
bool prepareLock(const QString &lockPath)
{
    const QByteArray name = QFile::encodeName(lockPath);
    struct stat info;
    if (::lstat(name.constData(), &info) != 0)
        return true; // nothing there, or a folder the lock cannot be made in at all
    if (::stat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return errno == ENOENT; // gone meanwhile, or unreadable
    const bool usable = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    // A live holder keeps its flock for as long as it holds the lock, and the
    // toolkit waits for it as it should.
    if (usable && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && leftBehind(fd))
        ::unlink(name.constData());
    ::close(fd);
    return usable;
}

// Whether `wanted` would be written as the text `stored` was read from:
// what comes back from the file is a string, a list of strings, or nothing
// for an empty list, whatever type was written.
bool storesSame(const QVariant &stored, const QVariant &wanted)
{
    if (stored.metaType() == wanted.metaType())
        return stored == wanted;
    switch (wanted.typeId()) {
    case QMetaType::QStringList: {
        const QStringList list = wanted.toStringList();
        if (list.isEmpty())
            return !stored.isValid();
        return list.size() == 1 && stored.typeId() == QMetaType::QString
            && stored.toString() == list.first();
    }
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::QString:
        return stored.typeId() == QMetaType::QString && stored.toString() == wanted.toString();
    default:
        return false;
    }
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
    // The toolkit parses a section only when it is first read, and a save
    // drops the lines it cannot parse: read them all now to see the error.
    m_settings->allKeys();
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

SettingsFile::~SettingsFile()
{
    sync();
}

QVariant SettingsFile::value(QAnyStringView key, const QVariant &fallback) const
{
    const QString name = key.toString();
    if (!m_settings)
        return memory().value(m_path).value(name, fallback);
    const auto pending = m_pending.constFind(name);
    return pending != m_pending.cend() ? *pending : m_settings->value(name, fallback);
}

void SettingsFile::setValue(QAnyStringView key, const QVariant &value)
{
    const QString name = key.toString();
    if (contains(name) && storesSame(this->value(name), value))
        return;
    if (m_settings)
        m_pending.insert(name, value);
    else
        memory()[m_path].insert(name, value);
}

bool SettingsFile::contains(QAnyStringView key) const
{
    const QString name = key.toString();
    if (!m_settings)
        return memory().value(m_path).contains(name);
    return m_pending.contains(name) || m_settings->contains(name);
}

void SettingsFile::sync()
{
    if (!m_settings || m_pending.isEmpty())
        return;
    const QString lockPath = m_path + QStringLiteral(".lock");
    if (!prepareLock(lockPath)) {
        // What the file holds stays in use, with the changes on top.
        if (!memory().contains(m_path)) {
            QVariantMap &kept = memory()[m_path];
            for (const QString &name : m_settings->allKeys())
                kept.insert(name, m_settings->value(name));
            qWarning().noquote() << "Kunci pengaturan" << lockPath
                                 << "bukan berkas biasa - pengaturan dipakai di memori selama "
                                    "sesi ini dan berkas tidak ditulis.";
        }
        QVariantMap &kept = memory()[m_path];
        for (auto change = m_pending.cbegin(); change != m_pending.cend(); ++change)
            kept.insert(change.key(), change.value());
        m_pending.clear();
        m_settings.reset();
        return;
    }
    for (auto change = m_pending.cbegin(); change != m_pending.cend(); ++change)
        m_settings->setValue(change.key(), change.value());
    m_pending.clear();
    m_settings->sync();
}
