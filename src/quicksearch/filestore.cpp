/*
 * Keeps a file tree as flat parallel arrays, one element per entry, with the names packed into
 * byte buffers that substring searches sweep directly. A walk appends entries and sets the child
 * ranges of folders, then finishScan marks where the walk ends. Later changes are appended past
 * that mark with their relative path, and removals just set a flag, so an index stays valid.
 * Lookups and region counts therefore combine a range of the walk with a look at the additions.
 * The order by length is a separate copy that orderByLength builds and findShortestFirst reads.
 */
#include "quicksearch/filestore.h"

#include "platform/pathpolicy.h"

#include <algorithm>
#include <cstring>

#include <immintrin.h>

namespace {

bool isAscii(QByteArrayView text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// One sweep over the buffer of lower-cased names: reports each entry whose
// name holds the needle once, with whether the name starts with it. Entries
// are counted by their separators, so no offset table is read on the way.
struct Sweep
{
    const char *hay;
    qsizetype size;
    // Must hold at least one byte and no zero byte: the sweeps read its first byte, and zero
    // separates entries.
    const char *needle;
    qsizetype length;
    quint32 entry = 0; // entries ended before the current position
    bool entryHit = false; // the current entry was reported already
    bool atStart = true; // the current position starts an entry
    bool prefixOnly = false; // only names that start with the needle
    bool stop = false; // no more reports wanted
};

// Goes byte by byte with the state left in `s`, so it can finish what the vector sweep began. As
// the needle holds no zero byte, a match cannot run across a separator into the next name.
template<typename Report> void sweepPlain(Sweep &s, qsizetype from, Report &&report)
{
    for (qsizetype i = from; i <= s.size - s.length && !s.stop; ++i) {
        const char c = s.hay[i];
        if (c == 0) {
            ++s.entry;
            s.entryHit = false;
            s.atStart = true;
            continue;
        }
        if (!s.entryHit && (s.atStart || !s.prefixOnly) && c == s.needle[0]
            && std::memcmp(s.hay + i + 1, s.needle + 1, std::size_t(s.length - 1)) == 0) {
            report(s.entry, s.atStart);
            s.entryHit = true;
        }
        s.atStart = false;
    }
}

// Tests the first and the last byte of the needle at 32 places at once,
// compares the rest only where both agree, and keeps the first match of each
// entry with one subtraction: a borrow from each entry's start stops at its
// first match or at its separator.
template<typename Report>
__attribute__((target("avx2,popcnt,bmi"))) void sweepAvx2(Sweep &s, Report &&report)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i first = _mm256_set1_epi8(s.needle[0]);
    const __m256i last = _mm256_set1_epi8(s.needle[s.length - 1]);
    qsizetype at = 0;
    // Both loads must stay inside the buffer, and the second starts length - 1 bytes later. With a
    // needle of 3 bytes and a buffer of 100, blocks start at 0, 32 and 64, and the plain sweep
    // takes over at 96.
    for (; at + s.length - 1 + 32 <= s.size && !s.stop; at += 32) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s.hay + at));
        const __m256i b
            = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s.hay + at + s.length - 1));
        const auto zeros = uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, zero)));
        auto matches = uint32_t(_mm256_movemask_epi8(
            _mm256_and_si256(_mm256_cmpeq_epi8(a, first), _mm256_cmpeq_epi8(b, last))));
        // A name starts right after a separator, so the shifted zero mask marks the allowed
        // places; a start at bit 0 is known only from the block before.
        if (s.prefixOnly)
            matches &= uint32_t(zeros << 1) | (s.atStart ? 1u : 0u);
        // For one or two bytes the two comparisons already cover the whole needle.
        if (matches && s.length > 2) {
            uint32_t verified = 0;
            for (uint32_t left = matches; left; left &= left - 1) {
                const int bit = __builtin_ctz(left);
                if (std::memcmp(s.hay + at + bit + 1, s.needle + 1, std::size_t(s.length - 2)) == 0)
                    verified |= 1u << bit;
            }
            matches = verified;
        }
        // Bit 0 counts as a start unless the open entry was reported already; without it no borrow
        // begins there and the entry's further matches drop out.
        const uint64_t starts = (uint64_t(zeros) << 1) | (s.entryHit ? 0u : 1u);
        const uint64_t stops = uint64_t(matches | zeros);
        // Example without a separator: matches at bits 2 and 4 give stops 10100 in binary. Less
        // the start at bit 0 that is 10011, and bit 2 is the one match outside it.
        const auto firsts = uint32_t(matches & ~(stops - (starts & 0xFFFFFFFFu)));
        // The bits after the last separator belong to the entry that runs on into the next block.
        // With that separator at bit 5, clz is 26 and the mask begins at bit 6. A separator at bit
        // 31 is handled apart, because a shift by 32 is undefined.
        const uint32_t openTail
            = zeros ? (zeros & 0x80000000u ? 0u : ~0u << (32 - __builtin_clz(zeros))) : ~0u;
        for (uint32_t left = firsts; left; left &= left - 1) {
            const int bit = __builtin_ctz(left);
            const uint32_t below = (1u << bit) - 1;
            // The separators below the match give the number of entries that ended before it in
            // this block.
            report(s.entry + quint32(__builtin_popcount(zeros & below)),
                bit == 0 ? s.atStart : ((zeros >> (bit - 1)) & 1u));
        }
        // The open entry counts as reported if its hit lies in the tail, or if the block had no
        // separator and it was reported before.
        s.entryHit = (firsts & openTail) || (!zeros && s.entryHit);
        s.entry += quint32(__builtin_popcount(zeros));
        s.atStart = zeros >> 31;
    }
    // Fewer than length + 31 bytes remain, and the state in `s` carries over, so the entry numbers
    // go on unbroken.
    if (!s.stop)
        sweepPlain(s, at, report);
}

bool hasAvx2()
{
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported;
}

// The whole sweep, on the widest units this processor has.
template<typename Report> void runSweep(Sweep &s, Report &&report)
{
    if (hasAvx2())
        sweepAvx2(s, report);
    else
        sweepPlain(s, 0, report);
}

// The needle must not be empty. One longer than the text makes `last` negative, so the loop does
// not run; otherwise memchr looks only at places where the whole needle still fits.
bool containsBytes(QByteArrayView hay, QByteArrayView needle)
{
    const qsizetype last = hay.size() - needle.size();
    for (qsizetype from = 0; from <= last;) {
        const void *hit = std::memchr(hay.data() + from, needle[0], std::size_t(last - from + 1));
        if (!hit)
            return false;
        const qsizetype at = static_cast<const char *>(hit) - hay.data();
        if (std::memcmp(hay.data() + at + 1, needle.data() + 1, std::size_t(needle.size() - 1))
            == 0)
            return true;
        from = at + 1;
    }
    return false;
}

// Reallocates to the size in use plus `spare`, in one copy.
template<typename T> void refit(std::vector<T> &v, std::size_t spare)
{
    if (v.capacity() == v.size() + spare)
        return;
    std::vector<T> fitted;
    fitted.reserve(v.size() + spare);
    fitted.insert(fitted.end(), v.begin(), v.end());
    v.swap(fitted);
}

template<typename T> std::size_t capacityBytes(const std::vector<T> &v)
{
    return v.capacity() * sizeof(T);
}

} // namespace

FileStore::FileStore(const QString &root)
    : m_root(root)
    , m_rootPrefix(root.toUtf8() + '/')
{
    // The offset tables hold one more element than there are entries, so the text of entry i lies
    // between elements i and i + 1.
    m_lowerAt.push_back(0);
    m_nameAt.push_back(0);
}

// Appends one entry to the parallel arrays, which must grow together because the index is the
// place in each of them. Lower-cased names end in a zero byte for the sweeps. Folder names go a
// second time into their own buffer, whose positions m_folderEntry maps back to entry indexes.
quint32 FileStore::push(quint32 parent, QByteArrayView name, QByteArrayView lower, quint8 flags)
{
    const auto index = quint32(m_flags.size());
    m_names.insert(m_names.end(), name.begin(), name.end());
    m_nameAt.push_back(quint32(m_names.size()));
    m_lower.insert(m_lower.end(), lower.begin(), lower.end());
    m_lower.push_back(0);
    if (flags & Dir) {
        m_folderLower.insert(m_folderLower.end(), lower.begin(), lower.end());
        m_folderLower.push_back(0);
        m_folderEntry.push_back(index);
    }
    m_lowerAt.push_back(quint32(m_lower.size()));
    m_parent.push_back(parent);
    m_flags.push_back(flags);
    ++m_live;
    return index;
}

quint32 FileStore::append(quint32 parent, QByteArrayView name, bool isDir)
{
    const quint8 flags = isDir ? Dir : 0;
    // ASCII names that fit the buffer are lower-cased without a round trip through UTF-16; longer
    // or other names take the QString path below.
    if (isAscii(name)) {
        char lower[256];
        if (name.size() <= qsizetype(sizeof lower)) {
            for (qsizetype i = 0; i < name.size(); ++i) {
                const char c = name[i];
                lower[i] = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
            }
            return push(parent, name, QByteArrayView(lower, name.size()), flags);
        }
    }
    const QByteArray lower = QString::fromUtf8(name).toLower().toUtf8();
    return push(parent, name, lower, flags);
}

// The children must lie in [begin, end) in byte order of their names, since childNamed searches
// them by halves. subtreeEnd starts as if nothing lay deeper; setSubtreeEnd then moves it past the
// deeper entries.
void FileStore::setChildren(quint32 folder, quint32 begin, quint32 end)
{
    Folder &f = m_folders[folder];
    f.begin = begin;
    f.end = end;
    f.subtreeEnd = end;
}

void FileStore::setSubtreeEnd(quint32 folder, quint32 end)
{
    m_folders[folder].subtreeEnd = end;
}

void FileStore::finishScan(quint32 spareEntries)
{
    // Entries below this index are covered by the folder ranges; those from here on are additions
    // known by their path.
    m_scanned = size();
    // Entries added later hold their relative path, several names long.
    const std::size_t entries = std::max<std::size_t>(m_flags.size(), 1);
    // With 1200 lower-case bytes for 100 entries the mean is 13, so 1000 spare entries reserve
    // 13000 bytes in m_lower and 52000 in m_names.
    const std::size_t meanLower = m_lower.size() / entries + 1;
    const std::size_t spare = spareEntries;
    refit(m_lower, spare * meanLower);
    refit(m_folderLower, spare / 4 * meanLower);
    refit(m_folderEntry, spare / 4);
    refit(m_lowerAt, spare);
    refit(m_names, spare * meanLower * 4);
    refit(m_nameAt, spare);
    refit(m_parent, spare);
    refit(m_flags, spare);
    m_folders.squeeze();
}

// Keeps the whole relative path as the name and sets no parent, so pathBytes has no chain to
// follow; just the last part is lower-cased for the search. find and forEachBelow reach such an
// entry through m_added.
quint32 FileStore::appendAdded(const QByteArray &rel, bool isDir)
{
    const qsizetype slash = rel.lastIndexOf('/');
    const QByteArrayView own = QByteArrayView(rel).sliced(slash + 1);
    const QByteArray lower = QString::fromUtf8(own).toLower().toUtf8();
    const quint32 index = push(NoParent, rel, lower, quint8((isDir ? Dir : 0) | Added));
    m_added.insert(rel, index);
    return index;
}

void FileStore::remove(quint32 index)
{
    // A second removal must not lower m_live again.
    if (!isLive(index))
        return;
    m_flags[index] |= Removed;
    --m_live;
    // Taking the path out of the map lets it be added anew under another index.
    if (m_flags[index] & Added)
        m_added.remove(rawName(index).toByteArray());
}

// Adds the folder `rel` and the live entries of a separate walk of it, with their paths moved
// below `rel`: for "a/b", the entry "c/d" becomes "a/b/c/d". Returns how many entries were new.
int FileStore::graft(const QByteArray &rel, const FileStore &subtree)
{
    int added = 0;
    if (!m_added.contains(rel)) {
        appendAdded(rel, true);
        ++added;
    }
    QByteArray childRel;
    for (quint32 i = 0; i < subtree.size(); ++i) {
        if (!subtree.isLive(i))
            continue;
        childRel = rel + '/' + subtree.relOf(i);
        // A second insert would point the map at a new index and leave two live entries for one
        // path.
        if (m_added.contains(childRel))
            continue;
        const quint8 flags = quint8((subtree.isDir(i) ? Dir : 0) | Added);
        m_added.insert(childRel, push(NoParent, childRel, subtree.lowerName(i), flags));
        ++added;
    }
    return added;
}

template<typename Visit> void FileStore::forEachBelow(quint32 index, Visit &&visit) const
{
    if (!isDir(index))
        return;
    // A folder of the walk holds one range of it; anything added later below
    // it is known by its path.
    if (index < m_scanned) {
        const auto folder = m_folders.constFind(index);
        if (folder != m_folders.cend()) {
            for (quint32 i = folder->begin; i < folder->subtreeEnd; ++i) {
                if (isLive(i))
                    visit(i);
            }
        }
    }
    // The closing slash keeps neighbours out: below "doc" the prefix is "doc/", which "docs/x"
    // does not match.
    const QByteArray prefix = relOf(index) + '/';
    for (auto it = m_added.cbegin(); it != m_added.cend(); ++it) {
        if (it.key().startsWith(prefix) && isLive(it.value()))
            visit(it.value());
    }
}

int FileStore::liveBelow(quint32 index) const
{
    int count = 0;
    forEachBelow(index, [&count](quint32) { ++count; });
    return count;
}

int FileStore::removeTree(quint32 index)
{
    if (!isLive(index))
        return 0;
    // Collected first, since remove takes entries out of m_added while forEachBelow would still be
    // iterating over it.
    std::vector<quint32> below;
    forEachBelow(index, [&below](quint32 i) { below.push_back(i); });
    for (const quint32 i : below)
        remove(i);
    remove(index);
    return int(below.size()) + 1;
}

QString FileStore::lowerNameText(quint32 index) const
{
    return QString::fromUtf8(lowerName(index));
}

QString FileStore::nameText(quint32 index) const
{
    QByteArrayView name = rawName(index);
    if (m_flags[index] & Added)
        name = name.sliced(name.toByteArray().lastIndexOf('/') + 1);
    return QString::fromUtf8(name);
}

// `prefix` is put in front as it stands, so it must be empty or end in a slash.
QByteArray FileStore::pathBytes(quint32 index, const QByteArray &prefix) const
{
    if (m_flags[index] & Added)
        return prefix + rawName(index).toByteArray();
    // Names from the entry up to the top, then written top down into one buffer.
    quint32 chain[64];
    std::vector<quint32> deep;
    int depth = 0;
    qsizetype bytes = prefix.size();
    for (quint32 at = index; at != NoParent; at = m_parent[at]) {
        if (depth < 64)
            chain[depth] = at;
        else
            deep.push_back(at);
        ++depth;
        bytes += rawName(at).size() + 1;
    }
    // A slash was counted for each name, but the last one has none: "a" and "bc" without a prefix
    // count 2 + 3 = 5 and make the 4 bytes of "a/bc".
    QByteArray path(bytes - 1, Qt::Uninitialized);
    char *out = path.data();
    std::memcpy(out, prefix.constData(), std::size_t(prefix.size()));
    out += prefix.size();
    for (int i = depth - 1; i >= 0; --i) {
        const QByteArrayView name = rawName(i < 64 ? chain[i] : deep[std::size_t(i - 64)]);
        std::memcpy(out, name.data(), std::size_t(name.size()));
        out += name.size();
        if (i > 0)
            *out++ = '/';
    }
    return path;
}

QByteArray FileStore::relOf(quint32 index) const
{
    return pathBytes(index, {});
}

QString FileStore::pathOf(quint32 index) const
{
    return QString::fromUtf8(pathBytes(index, m_rootPrefix));
}

// Counts UTF-16 units straight from the UTF-8 bytes: continuation bytes add nothing, and a lead
// byte of 0xF0 or more adds two. A two-byte letter is one unit, a four-byte emoji two.
int FileStore::lowerNameLength(quint32 index) const
{
    int units = 0;
    for (const char c : lowerName(index)) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80)
            ++units;
        if (byte >= 0xF0)
            ++units; // a surrogate pair
    }
    return units;
}

// Binary search by raw bytes in the folder's range of the walk, a shorter name coming before a
// longer one that it begins. NoParent stands for the top level. A removed child is still returned,
// so the caller must check isLive; -1 means no such child.
qint64 FileStore::childNamed(quint32 folder, QByteArrayView name) const
{
    const auto found = m_folders.constFind(folder);
    if (found == m_folders.cend())
        return -1;
    quint32 low = found->begin, high = found->end;
    while (low < high) {
        const quint32 mid = low + (high - low) / 2;
        const QByteArrayView here = rawName(mid);
        const int common = int(std::min(here.size(), name.size()));
        int order = std::memcmp(here.data(), name.data(), std::size_t(common));
        if (order == 0)
            order = here.size() < name.size() ? -1 : (here.size() > name.size() ? 1 : 0);
        if (order == 0)
            return mid;
        if (order < 0)
            low = mid + 1;
        else
            high = mid;
    }
    return -1;
}

qint64 FileStore::find(const QByteArray &rel) const
{
    if (rel.isEmpty())
        return -1;
    quint32 folder = NoParent;
    qsizetype from = 0;
    for (;;) {
        const qsizetype slash = rel.indexOf('/', from);
        const QByteArrayView part
            = QByteArrayView(rel).sliced(from, (slash < 0 ? rel.size() : slash) - from);
        const qint64 child = childNamed(folder, part);
        if (slash < 0) {
            if (child >= 0 && isLive(quint32(child)))
                return child;
            break;
        }
        if (child < 0 || !isDir(quint32(child)))
            break;
        folder = quint32(child);
        from = slash + 1;
    }
    // Reached when the walk has no live entry for the path: it may have been added later, also in
    // place of a removed one.
    const auto added = m_added.constFind(rel);
    return added == m_added.cend() ? -1 : qint64(added.value());
}

// `within` must be the complete hits of an earlier search of the same kind whose needle occurs in
// this one, or filtering would miss entries. It must not be `hits` itself, which is cleared first.
// A hit is an index with PrefixHit set when the name starts with the needle.
void FileStore::findContaining(QByteArrayView needle, bool folders,
    const std::vector<quint32> *within, std::vector<quint32> &hits, bool prefixOnly) const
{
    hits.clear();
    if (needle.isEmpty() || needle.contains('\0'))
        return;
    // Filtering many earlier hits one by one, each a read somewhere in the
    // list, costs more than one sweep of the buffer, which finds the same
    // entries in the same order.
    const std::vector<char> &buffer = folders ? m_folderLower : m_lower;
    // For example, 5000 earlier hits are filtered only if the buffer has more than 5,000,000
    // bytes; up to 1024 are filtered whatever its size.
    if (within && (within->size() <= 1024 || within->size() * 1000 < buffer.size())) {
        for (const quint32 hit : *within) {
            const quint32 index = hit & ~PrefixHit;
            const QByteArrayView name = lowerName(index);
            if (isLive(index)
                && (prefixOnly ? name.startsWith(needle) : containsBytes(name, needle)))
                hits.push_back(index | (name.startsWith(needle) ? PrefixHit : 0));
        }
        return;
    }
    Sweep sweep {buffer.data(), qsizetype(buffer.size()), needle.data(), needle.size()};
    sweep.prefixOnly = prefixOnly;
    auto report = [&](quint32 at, bool atStart) {
        // Positions in the folder buffer count folders, so they go through m_folderEntry. m_lower
        // holds names of both kinds, hence the kind test.
        const quint32 index = folders ? m_folderEntry[at] : at;
        if (!isLive(index) || isDir(index) != folders)
            return;
        hits.push_back(index | (atStart ? PrefixHit : 0));
    };
    runSweep(sweep, report);
}

// Adds to `hits` without clearing it, so several ranges can be gathered. The range is cut at the
// end of the walk; additions need a search of their own.
void FileStore::findContainingIn(QByteArrayView needle, bool folders, quint32 begin, quint32 end,
    std::vector<quint32> &hits) const
{
    end = std::min(end, m_scanned);
    if (needle.isEmpty() || needle.contains('\0') || begin >= end)
        return;
    if (folders) {
        // Folders are few: each is read where it is.
        for (quint32 index = begin; index < end; ++index) {
            if (!isDir(index) || !isLive(index))
                continue;
            const QByteArrayView name = lowerName(index);
            if (containsBytes(name, needle))
                hits.push_back(index | (name.startsWith(needle) ? PrefixHit : 0));
        }
        return;
    }
    // The names of a range of entries lie together in the buffer.
    Sweep sweep {m_lower.data() + m_lowerAt[begin], qsizetype(m_lowerAt[end] - m_lowerAt[begin]),
        needle.data(), needle.size()};
    // Counting from `begin` makes the reported numbers entry indexes.
    sweep.entry = begin;
    auto report = [&](quint32 index, bool atStart) {
        if (isLive(index) && !isDir(index))
            hits.push_back(index | (atStart ? PrefixHit : 0));
    };
    runSweep(sweep, report);
}

void FileStore::orderByLength()
{
    // A counting sort by length; the rare names of Longest units or more
    // are put in order among themselves afterwards.
    const quint32 end = size();
    std::vector<quint8> units(end);
    std::vector<quint32> start[2];
    for (int kind = 0; kind < 2; ++kind)
        start[kind].assign(Longest + 2, 0);
    for (quint32 i = 0; i < end; ++i) {
        units[i] = quint8(std::min(lowerNameLength(i), Longest));
        // Counting one slot higher turns the running sums below into the first position of each
        // length. Lengths 3, 1, 3 give start[1] = 0, start[3] = 1 and start[4] = 3, so entry 1
        // comes first, then 0 and 2.
        ++start[isDir(i)][units[i] + 1];
    }
    std::vector<quint32> next[2];
    for (int kind = 0; kind < 2; ++kind) {
        std::vector<quint32> &at = start[kind];
        for (int length = 1; length <= Longest + 1; ++length)
            at[length] += at[length - 1];
        m_byLength[kind].assign(at[Longest + 1], 0);
        // This copy advances while entries are placed; `start` keeps the boundary that the sort of
        // the longest names needs.
        next[kind] = at;
    }
    for (quint32 i = 0; i < end; ++i)
        m_byLength[isDir(i)][next[isDir(i)][units[i]]++] = i;
    for (int kind = 0; kind < 2; ++kind) {
        std::vector<quint32> &order = m_byLength[kind];
        std::stable_sort(order.begin() + qsizetype(start[kind][Longest]), order.end(),
            [this](quint32 a, quint32 b) { return lowerNameLength(a) < lowerNameLength(b); });
        std::vector<char> &names = m_lowerByLength[kind];
        names.clear();
        names.reserve((kind ? m_folderLower : m_lower).size());
        // Names are written in the new order with a zero byte after each, so the entry number a
        // sweep reports is a position in `order`.
        for (const quint32 index : order) {
            const QByteArrayView name = lowerName(index);
            names.insert(names.end(), name.begin(), name.end());
            names.push_back(0);
        }
    }
    // Entries appended after this are not in the ordered lists.
    m_byLengthEnd = end;
}

// Needs the lists built by orderByLength and gives hits from short to long names. Returns true
// when the whole list was swept for matches anywhere in a name, false when the sweep was narrowed
// to prefixes and hits may be missing.
bool FileStore::findShortestFirst(
    QByteArrayView needle, bool folders, std::size_t enough, std::vector<quint32> &hits) const
{
    hits.clear();
    if (needle.isEmpty() || needle.contains('\0'))
        return true;
    const std::vector<char> &buffer = m_lowerByLength[folders];
    const std::vector<quint32> &order = m_byLength[folders];
    Sweep sweep {buffer.data(), qsizetype(buffer.size()), needle.data(), needle.size()};
    std::size_t inside = 0, prefixes = 0;
    auto report = [&](quint32 at, bool atStart) {
        const quint32 index = order[at];
        if (!isLive(index))
            return;
        hits.push_back(index | (atStart ? PrefixHit : 0));
        // An equal name is shorter than every other hit: all of them
        // are in when the first longer one comes.
        if (atStart && lowerName(index).size() == needle.size())
            return;
        // With `enough` at 200, the 200th match inside a name limits the rest of the sweep to
        // names that start with the needle.
        if (!atStart && ++inside >= enough)
            sweep.prefixOnly = true;
        // Ends once there are enough of both sorts. The vector sweep tests the flag between
        // blocks, so more reports can still arrive from the current one.
        if (atStart && ++prefixes >= enough && sweep.prefixOnly)
            sweep.stop = true;
    };
    runSweep(sweep, report);
    return !sweep.prefixOnly;
}

FileStore::Region FileStore::regionUnder(const QString &folder) const
{
    Region region;
    if (folder.isEmpty())
        return region;
    const QString prefix
        = folder.endsWith(PathPolicy::Separator) ? folder : folder + PathPolicy::Separator;
    const QString home = m_root + PathPolicy::Separator;
    // With the root /home/u, the folder /home gives the prefix /home/, which the root lies below,
    // so everything belongs to it. The closing separators keep /home/u2 from passing as part of
    // /home/u.
    if (home.startsWith(prefix, PathPolicy::Sensitivity)) {
        region.kind = Region::Everything;
        return region;
    }
    if (!prefix.startsWith(home, PathPolicy::Sensitivity))
        return region;
    region.kind = Region::Subtree;
    // Keeps its closing separator for the prefix test in contains; find takes the path without it.
    region.relPrefix = prefix.mid(home.size()).toUtf8();
    const qint64 found = find(region.relPrefix.chopped(1));
    // A folder added after the walk has no range, so its entries are matched by relPrefix alone.
    if (found >= 0 && quint32(found) < m_scanned) {
        const auto f = m_folders.constFind(quint32(found));
        if (f != m_folders.cend()) {
            region.begin = f->begin;
            region.end = f->subtreeEnd;
        }
    }
    return region;
}

bool FileStore::Region::contains(const FileStore &store, quint32 index) const
{
    switch (kind) {
    case Nothing:
        return false;
    case Everything:
        return true;
    case Subtree:
        break;
    }
    // Entries of the walk are judged by their range; an addition has its whole relative path as
    // raw name, so a prefix test decides.
    if (index < store.m_scanned)
        return index >= begin && index < end;
    return store.rawName(index).startsWith(relPrefix);
}

QList<int> FileStore::countUnder(const QStringList &folders) const
{
    std::vector<Region> regions;
    regions.reserve(std::size_t(folders.size()));
    for (const QString &folder : folders)
        regions.push_back(regionUnder(folder));
    QList<int> counts(folders.size(), 0);
    for (std::size_t r = 0; r < regions.size(); ++r) {
        const Region &region = regions[r];
        if (region.kind == Region::Everything) {
            // push and remove keep this count current, so no pass over the list is needed.
            counts[qsizetype(r)] = m_live;
            continue;
        }
        if (region.kind == Region::Nothing)
            continue;
        int count = 0;
        for (quint32 i = region.begin; i < region.end; ++i)
            count += isLive(i) ? 1 : 0;
        // Additions lie outside the ranges, so they are tested one by one against the region's
        // path.
        for (quint32 i = m_scanned; i < size(); ++i)
            count += (isLive(i) && region.contains(*this, i)) ? 1 : 0;
        counts[qsizetype(r)] = count;
    }
    return counts;
}

// Counts reserved capacity, spare room included, not the bytes in use; the share of m_folders is
// an estimate per slot.
std::size_t FileStore::heapBytes() const
{
    return capacityBytes(m_lower) + capacityBytes(m_folderLower) + capacityBytes(m_folderEntry)
        + capacityBytes(m_lowerAt) + capacityBytes(m_names) + capacityBytes(m_nameAt)
        + capacityBytes(m_parent) + capacityBytes(m_flags) + capacityBytes(m_byLength[0])
        + capacityBytes(m_byLength[1]) + capacityBytes(m_lowerByLength[0])
        + capacityBytes(m_lowerByLength[1])
        + std::size_t(m_folders.capacity()) * (sizeof(quint32) + sizeof(Folder) + 8);
}
