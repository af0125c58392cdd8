#include "platform/settingsfile.h"

#include "platform/backupfile.h"
#include "platform/regularfile.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSettings>
#include <QSysInfo>
#include <QVariantMap>

#include <cerrno>
#include <csignal>
#include <cstdio>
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

// Changes made to each file in this run that are not in it yet, seen by
// every object on the path, as the toolkit shares what it holds of a file.
struct Unsaved
{
    QVariantMap changes;
    bool failed = false; // the last save of them did not reach the file
};

QHash<QString, Unsaved> &unsaved()
{
    static QHash<QString, Unsaved> s_unsaved;
    return s_unsaved;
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

// Whether the toolkit's file at `path` holds exactly `values`, as a later
// run would read them.
bool holdsExactly(const QString &path, const QVariantMap &values)
{
    // The toolkit ends every line with a line break, the last one too: a
    // file cut just before it still reads as every value, yet was cut.
    QFile bytes(path);
    if (!bytes.open(QIODevice::ReadOnly) || bytes.size() == 0 || !bytes.seek(bytes.size() - 1)
        || bytes.read(1) != "\n")
        return false;
    const QSettings file(path, QSettings::IniFormat);
    const QStringList keys = file.allKeys();
    if (file.status() != QSettings::NoError || keys.size() != values.size())
        return false;
    for (const QString &key : keys) {
        const auto meant = values.constFind(key);
        if (meant == values.cend() || !storesSame(file.value(key), *meant))
            return false;
    }
    return true;
}

// A new empty file beside `target` under a name that nobody can have made
// or linked there first, with `mode`, or when that is -1 the mode a new
// file gets here. Empty when none can be made.
QString createBeside(const QString &target, int mode)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString name = target + QLatin1Char('.')
            + QString::number(QRandomGenerator::system()->generate64() >> 16, 36)
                  .rightJustified(10, QLatin1Char('0'));
        const QByteArray encoded = QFile::encodeName(name);
        const int fd = ::open(
            encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return QString();
        const bool made = mode < 0 || ::fchmod(fd, mode_t(mode)) == 0;
        ::close(fd);
        if (made)
            return name;
        ::unlink(encoded.constData());
        return QString();
    }
    return QString();
}

bool moveOver(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// The toolkit reads a file again only when its size or its time, in whole
// milliseconds, changed: a new file equal to the old one in both would
// leave every reader in this run with the old values.
bool standsApart(const QString &fresh, const QString &target)
{
    struct stat old;
    struct stat now;
    if (::stat(QFile::encodeName(target).constData(), &old) != 0)
        return true;
    const QByteArray name = QFile::encodeName(fresh);
    if (::stat(name.constData(), &now) != 0)
        return false;
    const auto milliseconds
        = [](const timespec &time) { return qint64(time.tv_sec) * 1000 + time.tv_nsec / 1000000; };
    const qint64 oldTime = milliseconds(old.st_mtim);
    if (now.st_size != old.st_size || milliseconds(now.st_mtim) != oldTime)
        return true;
    const qint64 later = oldTime + 1;
    const timespec times[2]
        = {{0, UTIME_OMIT}, {time_t(later / 1000), long(later % 1000) * 1000000}};
    return ::utimensat(AT_FDCWD, name.constData(), times, 0) == 0;
}

// Replaces `target` with a file that the toolkit wrote with `values` and
// that reads back whole, in the mode of the file it replaces. False, with
// `target` untouched and nothing left beside it, otherwise.
bool replaceWhole(const QString &target, const QVariantMap &values)
{
    struct stat old;
    const bool exists = ::stat(QFile::encodeName(target).constData(), &old) == 0;
    QString written = createBeside(target, exists ? int(old.st_mode & 07777) : -1);
    // Read back under a second name: the toolkit remembers what it wrote
    // under the first, whatever reached the disk.
    QString checked = written.isEmpty() ? QString() : createBeside(target, -1);
    bool whole = !checked.isEmpty();
    if (whole) {
        QSettings writer(written, QSettings::IniFormat);
        for (auto value = values.cbegin(); value != values.cend(); ++value)
            writer.setValue(value.key(), value.value());
        writer.sync();
        whole = writer.status() == QSettings::NoError;
    }
    if (whole && moveOver(written, checked))
        written.clear();
    else
        whole = false;
    // The toolkit's save synced the data before it renamed it into place.
    if (whole && holdsExactly(checked, values) && standsApart(checked, target)
        && moveOver(checked, target))
        return true;
    for (const QString &name : {written, checked})
        if (!name.isEmpty())
            ::unlink(QFile::encodeName(name).constData());
    return false;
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
    const auto found = unsaved().constFind(m_path);
    if (found != unsaved().cend()) {
        const auto change = found->changes.constFind(name);
        if (change != found->changes.cend())
            return *change;
    }
    return m_settings->value(name, fallback);
}

void SettingsFile::setValue(QAnyStringView key, const QVariant &value)
{
    const QString name = key.toString();
    if (contains(name) && storesSame(this->value(name), value))
        return;
    if (m_settings)
        unsaved()[m_path].changes.insert(name, value);
    else
        memory()[m_path].insert(name, value);
}

bool SettingsFile::contains(QAnyStringView key) const
{
    const QString name = key.toString();
    if (!m_settings)
        return memory().value(m_path).contains(name);
    return unsaved().value(m_path).changes.contains(name) || m_settings->contains(name);
}

void SettingsFile::sync()
{
    if (!m_settings || unsaved().value(m_path).changes.isEmpty())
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
        const QVariantMap changes = unsaved().take(m_path).changes;
        for (auto change = changes.cbegin(); change != changes.cend(); ++change)
            kept.insert(change.key(), change.value());
        m_settings.reset();
        return;
    }
    // Held as the toolkit holds it, so that another writer of the file
    // neither loses these changes nor has its own lost.
    QLockFile lock(lockPath);
    bool saved = false;
    if (lock.lock()) {
        // Only read, so this rereads what another writer may have saved.
        m_settings->sync();
        QVariantMap whole;
        for (const QString &name : m_settings->allKeys())
            whole.insert(name, m_settings->value(name));
        const QVariantMap &changes = unsaved()[m_path].changes;
        for (auto change = changes.cbegin(); change != changes.cend(); ++change)
            whole.insert(change.key(), change.value());
        // A link stays a link: the file it names is replaced.
        const QFileInfo info(m_path);
        const QString target = info.isSymLink() ? info.canonicalFilePath() : m_path;
        saved = !target.isEmpty() && replaceWhole(target, whole);
        if (saved)
            m_settings->sync();
    }
    if (saved) {
        unsaved().remove(m_path);
        return;
    }
    Unsaved &left = unsaved()[m_path];
    if (!left.failed)
        qWarning().noquote() << "Pengaturan tidak bisa ditulis utuh ke" << m_path
                             << "- berkas lama dibiarkan dan perubahan dipakai di memori "
                                "sampai penyimpanan berikutnya berhasil.";
    left.failed = true;
}
