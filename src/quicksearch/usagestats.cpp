/*
 * Counts how often and how recently each key was used, keeps the counts in a JSON file and turns
 * them into a score that fades with age. The map is shared by the whole process and filled on the
 * first record() or scoreFor() with a non-empty key. Each such record() then rewrites the whole
 * file. Nothing here locks, so calls must not overlap between threads.
 */
#include "quicksearch/usagestats.h"

#include "platform/appdatafolder.h"
#include "quicksearch/statefile.h"

#include <QDateTime>
#include <QDir>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString FileName = QStringLiteral("usage.json");
const QLatin1StringView CountKey("c");
const QLatin1StringView LastKey("t");

// Keeps a hand-edited time inside what qint64 can hold.
qint64 secondsFrom(double t)
{
    // Just under the qint64 maximum of about 9.22e18; converting a double beyond that range is
    // undefined.
    constexpr double Limit = 9.0e18;
    return qint64(std::clamp(t, -Limit, Limit));
}

} // namespace

QHash<QString, UsageStats::Stat> &UsageStats::stats()
{
    static QHash<QString, Stat> map;
    return map;
}

QString UsageStats::filePath()
{
    return s_dataFolder.isEmpty() ? AppDataFolder::filePath(FileName)
                                  : QDir(s_dataFolder).filePath(FileName);
}

void UsageStats::load()
{
    if (s_loaded)
        return;
    // Set before reading, so a missing or unreadable file is not tried again on every call.
    s_loaded = true;
    // Also raised by record() and setDataFolder(), so a changed number means the data may differ.
    // Scores fading with time do not move it.
    ++s_revision;

    const StateFile::Contents contents = StateFile::read(filePath(), StateFile::Shape::Object);
    s_writable = contents.writable;
    const QJsonObject root = contents.document.object();
    QHash<QString, Stat> &map = stats();
    for (auto it = root.constBegin(); it != root.constEnd(); ++it) {
        if (!it.value().isObject())
            continue;
        const QJsonObject entry = it.value().toObject();
        // Text or a fraction such as 2.5 yields the default 0, and the entry is then skipped.
        const qint64 count = entry.value(CountKey).toInteger(0);
        if (count <= 0)
            continue;
        Stat stat;
        // Capped before narrowing: 3000000000 becomes 2147483647 instead of wrapping.
        stat.count = int(std::min<qint64>(count, std::numeric_limits<int>::max()));
        stat.last = secondsFrom(entry.value(LastKey).toDouble(0));
        map.insert(it.key(), stat);
    }
}

void UsageStats::save()
{
    // New counts still affect scores in this run; they just stay in memory.
    if (!s_writable)
        return;
    // Inserting in key order appends; in hash order every insert moves the
    // members after it, which costs tens of milliseconds at 10,000 keys.
    const QHash<QString, Stat> &map = stats();
    QStringList keys = map.keys();
    std::sort(keys.begin(), keys.end());
    QJsonObject root;
    for (const QString &key : std::as_const(keys)) {
        const Stat stat = map.value(key);
        root.insert(key, QJsonObject {{CountKey, stat.count}, {LastKey, double(stat.last)}});
    }
    StateFile::write(filePath(), QJsonDocument(root));
}

void UsageStats::record(const QString &key)
{
    if (key.isEmpty())
        return;
    load();
    ++s_revision;
    Stat &stat = stats()[key];
    // Stops at the maximum, as signed overflow is undefined.
    if (stat.count < std::numeric_limits<int>::max())
        ++stat.count;
    stat.last = now();
    save();
}

double UsageStats::scoreFor(const QString &key)
{
    if (key.isEmpty())
        return 0;
    load();
    const QHash<QString, Stat> &map = stats();
    const auto it = map.constFind(key);
    if (it == map.constEnd())
        return 0;
    // In doubles: a hand-edited time must not overflow the difference.
    const double ageDays = std::max(0.0, (double(now()) - double(it->last)) / 86400.0);
    // Halves with every HalfLifeDays: a count of 8 last used two half-lives ago scores 8 * 0.25 =
    // 2. A time in the future counts as age 0, so the score never exceeds the count.
    return it->count * std::exp2(-ageDays / HalfLifeDays);
}

void UsageStats::setClock(std::function<qint64()> clock)
{
    s_clock = std::move(clock);
}

// Drops the map and lets the next load() read from the new folder. The write block is lifted
// because it applied to the old file; an empty folder selects the application's data folder again.
void UsageStats::setDataFolder(const QString &folder)
{
    s_dataFolder = folder;
    s_loaded = false;
    s_writable = true;
    stats().clear();
    ++s_revision;
}

qint64 UsageStats::now()
{
    // An empty clock, also after setClock({}), means system time.
    return s_clock ? s_clock() : QDateTime::currentSecsSinceEpoch();
}
