#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

// The compact list behind the file index: every name once in one buffer of
// lower-cased names and one of names as written, a parent link per entry
// instead of a full path, and entries removed in place so that the order of
// the rest never changes. Entries added later hold their whole relative path
// and come after the scanned ones.
class FileStore
{
public:
    static constexpr quint32 NoParent = 0xFFFFFFFFu;
    static constexpr quint32 PrefixHit = 0x80000000u;

    explicit FileStore(const QString &root = {});

    // Building, in walk order: the children of one folder, then its subtree.
    quint32 append(quint32 parent, QByteArrayView name, bool isDir);
    void setChildren(quint32 folder, quint32 begin, quint32 end);
    void setSubtreeEnd(quint32 folder, quint32 end);
    // Ends the walk: no more scanned entries, memory trimmed down to room
    // for `spareEntries` added later, so that the first changes after a scan
    // do not copy the whole list.
    void finishScan(quint32 spareEntries = 0);

    // Changes after the walk.
    quint32 appendAdded(const QByteArray &rel, bool isDir);
    void remove(quint32 index);
    // A folder that appeared after the walk, with `subtree` walked from it:
    // all of it becomes entries added later. Returns the entries added.
    int graft(const QByteArray &rel, const FileStore &subtree);
    // The live entries below a folder (none below a file), found through
    // the walk's ranges and the entries added later.
    int liveBelow(quint32 index) const;
    // Removes an entry and everything below it; returns how many went.
    int removeTree(quint32 index);

    quint32 size() const { return quint32(m_flags.size()); }
    int liveCount() const { return m_live; }
    bool isLive(quint32 index) const { return !(m_flags[index] & Removed); }
    bool isDir(quint32 index) const { return m_flags[index] & Dir; }
    const QString &root() const { return m_root; }

    QByteArrayView lowerName(quint32 index) const
    {
        return QByteArrayView(
            m_lower.data() + m_lowerAt[index], m_lowerAt[index + 1] - m_lowerAt[index] - 1);
    }
    // The name as stored (for an entry added later, its relative path).
    QByteArrayView rawName(quint32 index) const
    {
        return QByteArrayView(
            m_names.data() + m_nameAt[index], m_nameAt[index + 1] - m_nameAt[index]);
    }
    QString lowerNameText(quint32 index) const;
    QString nameText(quint32 index) const;
    QString pathOf(quint32 index) const;
    QByteArray relOf(quint32 index) const;
    // The length of the lower-cased name in UTF-16 units, as QString counts it.
    int lowerNameLength(quint32 index) const;

    // The live entry at a "/"-separated path relative to the root, or -1.
    qint64 find(const QByteArray &rel) const;

    // Live files or folders whose lower-cased name holds `needle`, in list
    // order; only among `within` when given. A hit whose name starts with the needle
    // carries PrefixHit.
    // With `prefixOnly`, only the names that start with the needle.
    void findContaining(QByteArrayView needle, bool folders, const std::vector<quint32> *within,
        std::vector<quint32> &hits, bool prefixOnly = false) const;

    // As findContaining, appended to `hits`, among the scanned entries in
    // [begin, end) only.
    void findContainingIn(QByteArrayView needle, bool folders, quint32 begin, quint32 end,
        std::vector<quint32> &hits) const;

    // The scanned files or folders again, shortest lower-cased name (in
    // UTF-16 units) first, then in list order; made once after the walk,
    // off the interface thread. Entries from byLengthEnd() on are not in it.
    void orderByLength();
    quint32 byLengthEnd() const { return m_byLengthEnd; }
    // Live hits among those, swept shortest first. Once `enough` hits
    // lie inside their names the sweep keeps only names that start with
    // the needle, and once `enough` of those are found too it stops; the
    // hits then are not all, and false is returned.
    bool findShortestFirst(
        QByteArrayView needle, bool folders, std::size_t enough, std::vector<quint32> &hits) const;
    // Entries before this index came from the walk; later ones were added after it.
    quint32 scannedCount() const { return m_scanned; }

    // Which entries lie below a folder, by the path policy's rule, answered
    // from the tree instead of from path texts.
    class Region
    {
    public:
        bool contains(const FileStore &store, quint32 index) const;
        bool isEverything() const { return kind == Everything; }
        // The scanned entries inside lie in [scannedBegin, scannedEnd).
        quint32 scannedBegin() const { return kind == Subtree ? begin : 0; }
        quint32 scannedEnd() const { return kind == Subtree ? end : 0; }

    private:
        friend class FileStore;
        enum Kind { Nothing, Everything, Subtree } kind = Nothing;
        quint32 folder = NoParent;
        quint32 begin = 0, end = 0;
        QByteArray relPrefix; // for entries added after the walk
    };
    Region regionUnder(const QString &folder) const;
    // The live entries below each folder, in one pass.
    QList<int> countUnder(const QStringList &folders) const;

    std::size_t heapBytes() const;

private:
    enum Flag : quint8 { Dir = 1, Removed = 2, Added = 4 };
    struct Folder
    {
        quint32 begin = 0, end = 0, subtreeEnd = 0;
    };

    quint32 push(quint32 parent, QByteArrayView name, QByteArrayView lower, quint8 flags);
    qint64 childNamed(quint32 folder, QByteArrayView name) const;
    template<typename Visit> void forEachBelow(quint32 index, Visit &&visit) const;
    QByteArray pathBytes(quint32 index, const QByteArray &prefix) const;

    QString m_root;
    QByteArray m_rootPrefix; // the root and a separator
    std::vector<char> m_lower; // each lower-cased name followed by a 0 byte
    std::vector<char> m_folderLower; // the same for folders alone, so they are swept apart
    std::vector<quint32> m_folderEntry; // folder ordinal -> entry
    std::vector<quint32> m_lowerAt;
    std::vector<char> m_names;
    std::vector<quint32> m_nameAt;
    std::vector<quint32> m_parent;
    std::vector<quint8> m_flags;
    QHash<quint32, Folder> m_folders;
    QHash<QByteArray, quint32> m_added; // relative path -> entry, for entries added after the walk
    quint32 m_scanned = 0;
    int m_live = 0;
    static constexpr int Longest = 255; // names this long or longer share the last group
    std::vector<quint32> m_byLength[2]; // files, folders: position -> entry
    std::vector<char> m_lowerByLength[2]; // their names in that order, each ended by a 0 byte
    quint32 m_byLengthEnd = 0;
};
