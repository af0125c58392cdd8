// The look-ups of one quick-search rebuild with 10,000 recorded keys: the
// scores of 600 file candidates, then the stable sorts of 60 launcher items
// and 12 applications by score. Goal: under 1 ms. Also shows the cost of
// the first read and of one launch written through.

#include "quicksearch/folderfilter.h"
#include "quicksearch/usagestats.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int Entries = 10000;
constexpr int FileCandidates = 600;
constexpr int LauncherItems = 60;
constexpr int Applications = 12;
constexpr int Rounds = 200;
constexpr qint64 Now = 1700000000;

// The number at the end makes each path unique, while the remainder spreads the files over 97
// folders: 100 gives project-3/notes/file-100.txt.
QString filePath(int i)
{
    return QStringLiteral("/home/user/Documents/project-%1/notes/file-%2.txt").arg(i % 97).arg(i);
}

// Sorts its own copy. For the 200 rounds it returns index 100, the upper of the two middle values;
// an empty list is not allowed.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// Highest score first, and keys with equal scores keep the order they came in. The score is looked
// up twice in every comparison, so the number of look-ups follows the comparisons made and not the
// length of the list.
void sortByScore(QStringList &keys)
{
    std::stable_sort(keys.begin(), keys.end(), [](const QString &a, const QString &b) {
        return UsageStats::scoreFor(a) > UsageStats::scoreFor(b);
    });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // Both data folders and the clock are set before the first read or write, which keeps the run
    // inside the temporary folder.
    UsageStats::setDataFolder(dir.path());
    FolderFilter::setDataFolder(dir.path());
    // A fixed time gives the entries the same ages in every run, however long the benchmark takes.
    UsageStats::setClock([] { return Now; });

    // Two thirds files, the rest launcher items and applications.
    QStringList items, apps;
    QJsonObject root;
    for (int i = 0; i < Entries; ++i) {
        QString key;
        // The remainders repeat every six numbers: 0, 1, 3 and 4 become files, 5 a launcher item
        // and 2 an application.
        if (i % 3 != 2) {
            key = filePath(i);
        } else if (i % 2) {
            key = QUuid::createUuid().toString(QUuid::WithoutBraces);
            // Only the first 60 identifiers are kept for sorting; the later ones just fill the
            // record. Applications are handled alike, up to 12.
            if (items.size() < LauncherItems)
                items.append(key);
        } else {
            key = QStringLiteral("org.example.App%1.desktop").arg(i);
            if (apps.size() < Applications)
                apps.append(key);
        }
        // The values vary with the index: entry 100 gets 21 for "c" and a time ten days before Now
        // for "t".
        root.insert(key,
            QJsonObject {{QStringLiteral("c"), 1 + i % 40},
                {QStringLiteral("t"), double(Now - (i % 90) * 86400)}});
    }
    QFile file(UsageStats::filePath());
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(QJsonDocument(root).toJson(QJsonDocument::Compact));
    file.close();

    QElapsedTimer timer;
    timer.start();
    UsageStats::load();
    const double loadMs = timer.nsecsElapsed() / 1e6;
    timer.restart();
    // Uses a key that is already in the file, and runs before the rounds so that all of them see
    // the same record.
    UsageStats::record(items.first());
    const double recordMs = timer.nsecsElapsed() / 1e6;

    // Half the candidates were launched before, half never.
    QStringList candidates;
    // Odd indexes give multiples of three up to 1,797, which the loop above stored as files. Even
    // ones start at 10,000, past the last recorded number.
    for (int i = 0; i < FileCandidates; ++i)
        candidates.append(i % 2 ? filePath(i * 3) : filePath(Entries + i));
    FolderFilter::setFolders({QStringLiteral("/home/user/Documents"),
        QStringLiteral("/home/user/Pictures"), QStringLiteral("/srv/share/")});

    QList<double> lookups, filters;
    double sink = 0;
    for (int round = 0; round < Rounds; ++round) {
        // Fresh copies in every round, since sorting the same lists again would time input that is
        // already in order. The launcher list is also reversed before the timer restarts, so that
        // step is not counted.
        QStringList launcher = items, applications = apps;
        std::reverse(launcher.begin(), launcher.end());
        timer.restart();
        for (const QString &candidate : std::as_const(candidates))
            sink += UsageStats::scoreFor(candidate);
        sortByScore(launcher);
        sortByScore(applications);
        lookups.append(timer.nsecsElapsed() / 1e6);

        timer.restart();
        int accepted = 0;
        for (const QString &candidate : std::as_const(candidates))
            accepted += FolderFilter::accepts(candidate);
        filters.append(timer.nsecsElapsed() / 1e6);
        // The counts and scores flow into the exit code at the end, which keeps the timed calls
        // from being optimised away.
        sink += accepted;
    }

    std::printf("usage entries: %d, file size: %lld bytes\n", int(UsageStats::stats().size()),
        qlonglong(QFile(UsageStats::filePath()).size()));
    std::printf("first read: %.2f ms, one launch written through: %.2f ms\n", loadMs, recordMs);
    std::printf("one rebuild's look-ups (%d files, sorts of %d and %d): median %.3f ms, "
                "worst %.3f ms (goal < 1 ms)\n",
        FileCandidates, LauncherItems, Applications, median(lookups),
        *std::max_element(lookups.cbegin(), lookups.cend()));
    std::printf("folder filter over %d candidates, 3 folders: median %.3f ms\n", FileCandidates,
        median(filters));
    return sink < 0 ? 1 : 0;
}
