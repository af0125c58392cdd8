/*
 * Lists folders through Linux descriptors and decides which names count as files, as folders or
 * not at all. openRoot() has to come first, because it records the device that read() compares
 * subfolders with. openChild() opens further folders, and the caller gives each descriptor back
 * through close(). read() passes every directory record to take() and sorts what was kept. The
 * buffer belongs to the scanner, so two reads on one scanner must not overlap.
 */
#include "platform/directoryscanner.h"

#include <QFile>

#include <algorithm>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int ReadBufferBytes = 64 * 1024;

class LinuxDirectoryScanner : public DirectoryScanner
{
public:
    int openRoot(const QByteArray &path) override
    {
        const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat st;
        if (fd < 0 || ::fstat(fd, &st) != 0) {
            if (fd >= 0)
                ::close(fd);
            return -1;
        }
        m_device = st.st_dev;
        return fd;
    }

    int openChild(int parent, const QByteArray &relative) override
    {
        return ::openat(parent, relative.constData(),
            O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    }

    void read(int folder, Listing &listing) override
    {
        listing.names.clear();
        listing.items.clear();
        for (;;) {
            const ssize_t got = ::getdents64(folder, m_buffer, sizeof m_buffer);
            if (got <= 0)
                break;
            // Records vary in size, so the step is the record's own length, not the size of the
            // struct.
            for (ssize_t at = 0; at < got;) {
                const auto *record = reinterpret_cast<const dirent64 *>(m_buffer + at);
                at += record->d_reclen;
                take(folder, record->d_name, record->d_type, listing);
            }
        }
        // Taken only once all names are in, since appending can move the array's memory.
        const char *base = listing.names.constData();
        std::sort(listing.items.begin(), listing.items.end(), [base](const Item &a, const Item &b) {
            // The shared length is compared first, then the shorter name wins: "ab" comes before
            // "abc", and "abc" before "b". Only the items move; their offsets into `names` stay
            // valid.
            const int common = std::min(a.length, b.length);
            const int order = std::memcmp(base + a.offset, base + b.offset, common);
            return order != 0 ? order < 0 : a.length < b.length;
        });
    }

    void close(int folder) override { ::close(folder); }

private:
    void take(int folder, const char *name, unsigned char type, Listing &listing)
    {
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            return;
        const int length = int(std::strlen(name));
        if (!isTextName(QByteArrayView(name, length)))
            return;
        bool isDir = false;
        // A known folder is examined too, because its record does not tell its device. DT_UNKNOWN
        // comes from file systems that do not report a type.
        if (type == DT_DIR || type == DT_UNKNOWN) {
            struct stat st;
            if (::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                return;
            if (S_ISDIR(st.st_mode)) {
                // Another device is a mount point or a subvolume: never entered,
                // so the walk cannot hang in a network mount.
                if (st.st_dev != m_device)
                    return;
                isDir = true;
            } else if (S_ISLNK(st.st_mode)) {
                // Sends a link that was reported without a type through the link check below.
                type = DT_LNK;
            }
        }
        if (type == DT_LNK) {
            struct stat target;
            // Without the no-follow flag this examines the target. For a dangling link the call
            // fails, so the link is kept as a file.
            if (::fstatat(folder, name, &target, 0) == 0 && S_ISDIR(target.st_mode))
                return;
        }
        // The offset is the size before the name is appended: after "a" and "bcd" the next name
        // starts at 4. The two lines must keep this order.
        listing.items.push_back({int(listing.names.size()), length, isDir});
        listing.names.append(name, length);
    }

    dev_t m_device = 0;
    // Aligned because the records are read in place as dirent64.
    alignas(8) char m_buffer[ReadBufferBytes];
};

} // namespace

DirectoryScanner::PathKind DirectoryScanner::kindOf(
    const QByteArray &path, const QByteArray &rootPath)
{
    struct stat st;
    if (::lstat(path.constData(), &st) != 0)
        return PathKind::Missing;
    if (S_ISLNK(st.st_mode)) {
        struct stat target;
        if (::stat(path.constData(), &target) == 0 && S_ISDIR(target.st_mode))
            return PathKind::Ignored;
        return PathKind::File;
    }
    if (!S_ISDIR(st.st_mode))
        return PathKind::File;
    struct stat root;
    // If the root itself cannot be examined, the device test is skipped and the path counts as a
    // folder.
    if (::stat(rootPath.constData(), &root) == 0 && root.st_dev != st.st_dev)
        return PathKind::Ignored;
    return PathKind::Folder;
}

std::unique_ptr<DirectoryScanner> DirectoryScanner::create()
{
    return std::make_unique<LinuxDirectoryScanner>();
}

bool isTextName(QByteArrayView name)
{
    bool ascii = true;
    for (const char c : name) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return true;
    const QByteArray bytes = name.toByteArray();
    // Bytes that do not decode turn into replacement characters and encode to something else.
    // Under UTF-8 a lone FF comes back as EF BF BD, so the comparison fails.
    return QFile::encodeName(QFile::decodeName(bytes)) == bytes;
}
