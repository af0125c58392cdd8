#pragma once

#include <QString>

// Launch counts of the quick search, turned into a score that decays with
// time; stored in usage.json.
class UsageStats
{
public:
    static void record(const QString &key);
    static double scoreFor(const QString &key);
};
