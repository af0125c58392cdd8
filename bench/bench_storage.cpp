// Loads and saves a data file of 100 sections of 50 items each, the way the
// model does at start and after every change. Goal: load plus save < 30 ms.

#include "core/storagemanager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int Sections = 100;
constexpr int ItemsPerSection = 50;
constexpr int Rounds = 30;

// Every section name serves three times: as an entry in the category list, as a key of the icon
// map and as a key of the item map, so the same string has to go into all of them. The result
// holds 5,000 items.
LauncherData sampleData()
{
    LauncherData data;
    for (int s = 0; s < Sections; ++s) {
        const QString section = QStringLiteral("Section %1").arg(s);
        data.categories.append(section);
        data.categoryIcons.insert(section, 0xE2C7 + s);
        QList<LauncherElement> items;
        for (int i = 0; i < ItemsPerSection; ++i) {
            // The two texts number their parts in opposite order: item 7 of section 2 is named
            // "Item 7 of 2", but its address ends in section/2/item/7.
            items.append({LauncherElement::newId(), QStringLiteral("Item %1 of %2").arg(i).arg(s),
                QStringLiteral("URL"),
                QStringLiteral("https://example.org/section/%1/item/%2?q=launcher").arg(s).arg(i),
                QStringLiteral("glyph:e158")});
        }
        data.sectionElements.insert(section, items);
    }
    data.defaultCategory = data.categories.first();
    return data;
}

// Takes its list by value, so sorting leaves the caller's order alone. The list must not be empty.
// With an even count the upper of the two middle values is returned: for 30 rounds that is index
// 15, the 16th smallest.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.json"));
    // Written once outside the timing, so that the first round already finds a file to load.
    StorageManager::saveData(path, sampleData());

    QList<double> loads, saves, both;
    for (int round = 0; round < Rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        const LauncherData data = StorageManager::loadData(path);
        const double loaded = timer.nsecsElapsed() / 1e6;
        // Each round saves what it has just loaded, so every later round reads the file written by
        // the round before it.
        StorageManager::saveData(path, data);
        const double total = timer.nsecsElapsed() / 1e6;
        loads.append(loaded);
        // One timer runs across both steps and the save is the difference: a load of 8 ms and a
        // total of 20 ms give a save of 12 ms.
        saves.append(total - loaded);
        both.append(total);
    }

    std::printf("data file: %d sections x %d items, %lld bytes, %d rounds\n", Sections,
        ItemsPerSection, QFileInfo(path).size(), Rounds);
    std::printf("load        median %6.2f ms  best %6.2f ms\n", median(loads),
        *std::min_element(loads.cbegin(), loads.cend()));
    std::printf("save        median %6.2f ms  best %6.2f ms\n", median(saves),
        *std::min_element(saves.cbegin(), saves.cend()));
    std::printf("load + save median %6.2f ms  best %6.2f ms  (goal < 30 ms)\n", median(both),
        *std::min_element(both.cbegin(), both.cend()));
    return 0;
}
