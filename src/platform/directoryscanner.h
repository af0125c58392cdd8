#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>
#include <vector>

// Lists the folders of the home tree one at a time, as the file index walks
// them. A handle is an open folder; children open relative to their parent,
// so a deep tree costs no repeated path lookups.
class DirectoryScanner
{
public:
    struct Item
    {
        int offset = 0; // into Listing::names
        int length = 0;
        bool isDir = false;
    };

    // One folder's names, sorted bytewise so that every walk of the same tree
    // yields the same order.
    struct Listing
    {
        QByteArray names;
        std::vector<Item> items;

        QByteArrayView nameAt(const Item &item) const
        {
            return QByteArrayView(names.constData() + item.offset, item.length);
        }
    };

    enum class PathKind { Missing, File, Folder, Ignored };

    virtual ~DirectoryScanner() = default;

    // Opens the root; -1 when it cannot be read. Folders on another device
    // than the root's are never reported as folders to enter.
    virtual int openRoot(const QByteArray &path) = 0;
    // Opens `relative` (a name, or names joined by "/") below the open folder
    // `parent`, never through a link; -1 when it cannot be read.
    virtual int openChild(int parent, const QByteArray &relative) = 0;
    // Fills `listing` with the names of an open folder, without "." and "..":
    // links to folders, folders on other devices and names that are not
    // valid text are left out; other links (also dangling ones) are files.
    virtual void read(int folder, Listing &listing) = 0;
    virtual void close(int folder) = 0;

    // What a change at `path` now names, under the same rules as read().
    static PathKind kindOf(const QByteArray &path, const QByteArray &rootPath);

    static std::unique_ptr<DirectoryScanner> create();
};

// Whether a file name can be shown and opened again from its text: names
// that are not valid UTF-8 cannot.
bool isTextName(QByteArrayView name);
