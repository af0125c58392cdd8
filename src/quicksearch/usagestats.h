#pragma once

#include <QHash>
#include <QString>

#include <functional>

// Launch counts of the quick search, turned into a score that decays with
// time; stored in usage.json. Read on first use, written through on every
// launch. User-interface thread only.
class UsageStats
{
public:
    struct Stat
    {
        int count = 0;
        qint64 last = 0; // seconds since 1970-01-01 UTC
    };

    static constexpr double HalfLifeDays = 30.0;

    static void record(const QString &key);
    static double scoreFor(const QString &key);
    // Changes whenever what was read or recorded changes, so that callers
    // may keep what they derived from the keys until then.
    static quint64 revision() { return s_revision; }

    static QHash<QString, Stat> &stats();
    static QString filePath();
    static void load();
    static void save();

    // Seconds since the epoch; an empty function restores the system clock.
    static void setClock(std::function<qint64()> clock);
    // Where usage.json lives; empty means the application data folder. Also
    // forgets what was read, so the next use reads the file there.
    static void setDataFolder(const QString &folder);

private:
    static qint64 now();

    inline static bool s_loaded = false;
    inline static bool s_writable = true;
    inline static std::function<qint64()> s_clock;
    inline static QString s_dataFolder;
    inline static quint64 s_revision = 0;
};
