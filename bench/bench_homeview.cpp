// Timing of the home grid: repainting the viewport while scrolling through a
// large section, and refilling the grid for a search across many sections;
// and the resident memory after stepping through many large sections.
// Built with the rest, run by hand: ./build/bench/bench_homeview
#include "core/storagemanager.h"
#include "model/launchermodel.h"
#include "theme/theme.h"
#include "views/homeview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <algorithm>
#include <cstdio>

namespace {

// Handling one event can post another, such as a layout request followed by a paint, so a few
// passes are run. None of them waits: a timer that isn't due yet stays pending afterwards.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

LauncherData bigSection(int items, const QStringList &images)
{
    LauncherData data;
    data.categories = {QStringLiteral("Big")};
    data.defaultCategory = QStringLiteral("Big");
    QList<LauncherElement> list;
    for (int i = 0; i < items; ++i) {
        // The pictures repeat in turn: with 20 of them, item 23 gets number 3. An empty list
        // leaves the icon path empty and also keeps the modulo from dividing by zero.
        const QString icon = images.isEmpty() ? QString() : images.at(i % images.size());
        list.append({LauncherElement::newId(), QStringLiteral("Shortcut number %1").arg(i),
            i % 3 ? QStringLiteral("URL") : QStringLiteral("Application"),
            QStringLiteral("https://example.com/%1").arg(i), icon});
    }
    data.sectionElements.insert(QStringLiteral("Big"), list);
    return data;
}

// Each title carries its section and item number, so "Item 3-7" occurs once in the whole set. At
// least one section is needed, since the default category is the first of the list.
LauncherData manySections(int sections, int items)
{
    LauncherData data;
    for (int s = 0; s < sections; ++s) {
        const QString name = QStringLiteral("Section %1").arg(s);
        data.categories.append(name);
        QList<LauncherElement> list;
        for (int i = 0; i < items; ++i)
            list.append({LauncherElement::newId(), QStringLiteral("Item %1-%2").arg(s).arg(i),
                QStringLiteral("URL"), QStringLiteral("https://x/%1").arg(i), QString()});
        data.sectionElements.insert(name, list);
    }
    data.defaultCategory = data.categories.first();
    return data;
}

void scrollBench(const QTemporaryDir &dir, const char *label, const QStringList &images)
{
    const QString path = dir.filePath(QStringLiteral("scroll.json"));
    // The data has to be on disk before the model is built from the same path. Each call
    // overwrites the file of the call before.
    StorageManager::saveData(path, bigSection(500, images));
    LauncherModel model(path);
    model.setCurrentCategory(QStringLiteral("Big"));
    HomeView view(&model, nullptr);
    view.resize(617, 616);
    view.refreshCategories(-1, false);
    view.show();
    settle();
    // Applied once the window is shown and laid out, then settled again, because the frame size,
    // the step and the tile count below are all read from the resulting geometry.
    view.applyGridCellSize();
    settle();

    QListWidget *grid = view.listWidget();
    QWidget *viewport = grid->viewport();
    QScrollBar *bar = grid->verticalScrollBar();
    QImage frame(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    // A third of the viewport per step, so neighbouring frames share about two thirds of their
    // content. The lower bound of 1 keeps the scroll loop advancing.
    const int step = qMax(1, viewport->height() / 3);
    const QSize cell = grid->gridSize();
    const int columns = qMax(1, viewport->width() / qMax(1, cell.width()));
    // Two extra rows allow for those cut off at the top and bottom edge: a viewport of 600 px with
    // cells of 110 px gives 5 + 2 = 7. The time per tile is therefore spread over a full grid of
    // that size, even where fewer tiles are painted.
    const int rows = viewport->height() / qMax(1, cell.height()) + 2;
    const int tilesPerFrame = columns * rows;

    QList<double> times;
    for (int pass = 0; pass < 3; ++pass) {
        for (int value = bar->minimum(); value <= bar->maximum(); value += step) {
            bar->setValue(value);
            // Started after the scroll bar has moved, so the figure covers clearing the image and
            // painting, not the scrolling itself.
            QElapsedTimer timer;
            timer.start();
            // The same image serves every frame; without clearing it, translucent parts would be
            // blended over the previous frame.
            frame.fill(Qt::transparent);
            viewport->render(&frame);
            const double ms = timer.nsecsElapsed() / 1e6;
            // The first pass warms the image cache and the glyph caches.
            if (pass == 0)
                continue;
            times.append(ms);
        }
    }
    if (times.isEmpty())
        return;
    // The order gives both the worst frame, as the last entry, and the percentile by index: of 60
    // frames, entry 57 is taken, with two slower ones above it.
    std::sort(times.begin(), times.end());
    double total = 0;
    for (double ms : times)
        total += ms;
    const double mean = total / times.size();
    // The worst frame mostly measures the other load on the machine; the
    // 95th percentile is the steadier figure.
    const double p95 = times.at(int(times.size() * 0.95));
    std::printf("%-28s %3d frames: mean %.2f ms, p95 %.2f ms, worst %.2f ms, %.1f us per tile "
                "(%d tiles)\n",
        label, int(times.size()), mean, p95, times.last(), mean * 1000.0 / tilesPerFrame,
        tilesPerFrame);
}

void searchBench(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("search.json"));
    StorageManager::saveData(path, manySections(100, 50));
    LauncherModel model(path);
    HomeView view(&model, nullptr);
    view.resize(617, 616);
    view.refreshCategories(-1, false);
    view.show();
    settle();

    // One query that occurs in every generated title, apart from case, and one that occurs in
    // none.
    for (const QString &query : {QStringLiteral("item"), QStringLiteral("zzz")}) {
        double best = 1e9;
        int rows = 0;
        for (int run = 0; run < 7; ++run) {
            // The line edit reports a change only when its text differs, so the field is emptied
            // before each run, outside the timed part.
            view.searchInput()->clear();
            QElapsedTimer timer;
            timer.start();
            view.searchInput()->setText(query);
            // No events are processed between setting the text and this reading, so only work done
            // directly within the call is counted.
            best = std::min(best, timer.nsecsElapsed() / 1e6);
            rows = view.listWidget()->count();
        }
        std::printf(
            "refreshUI, 100 x 50, \"%s\": %5d rows, best %.2f ms\n", qPrintable(query), rows, best);
    }
}

// Resident memory of this process in MB, as the kernel counts it.
double residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // A line such as "VmRSS:   204800 kB" is cut after the colon, trimmed and split at the
        // space, leaving 204800, which makes 200 MB.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// Three readings are compared: after one section, after stepping through all 201, and after a
// search over the 40,200 items has been shown and cleared.
void memoryBench(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("memory.json"));
    StorageManager::saveData(path, manySections(201, 200));
    LauncherModel model(path);
    HomeView view(&model, nullptr);
    view.resize(617, 616);
    view.refreshCategories(-1, false);
    view.show();
    // As Right on the pill strip does; the wait paints the grid and lets the
    // event loop delete the old pills.
    const auto visit = [&](const QString &section) {
        model.setCurrentCategory(section);
        view.refreshCategories(-1, false);
        QTest::qWait(20);
    };
    // Past the grid's delayed hand-back of freed memory.
    const auto settled = [] {
        // The order matters: the wait runs the event loop, so delayed timers can fire and hand
        // work to the pool, and only then is the pool waited for. Reading the memory earlier could
        // count blocks about to be freed.
        QTest::qWait(1500);
        QThreadPool::globalInstance()->waitForDone();
        return residentMb();
    };

    const QStringList sections = model.data().categories;
    visit(sections.first());
    const double first = settled();
    for (const QString &section : sections)
        visit(section);
    const double every = settled();
    // The row count is read while the results are still listed; the memory is read only after the
    // field is cleared, so it shows what stays behind.
    view.searchInput()->setText(QStringLiteral("item"));
    QTest::qWait(20);
    const int rows = view.listWidget()->count();
    view.searchInput()->clear();
    QTest::qWait(20);
    const double searched = settled();
    std::printf("memory, 201 x 200: first section %.1f MB, every section %.1f MB (%.2f x, goal "
                "<= 1.50 x), after a search of %d rows and clearing it %.1f MB\n",
        first, every, every / first, rows, searched);
}

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while the application object is built, so this has to come
    // first. No display is needed then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;

    QStringList images;
    for (int i = 0; i < 20; ++i) {
        QImage picture(256, 256, QImage::Format_ARGB32);
        // Steps of 18 degrees give 20 different hues from 0 to 342, within the valid range below
        // 360.
        picture.fill(QColor::fromHsv(i * 18, 200, 220));
        const QString file = dir.filePath(QStringLiteral("icon%1.png").arg(i));
        picture.save(file);
        images.append(file);
    }

    for (const int variant : {1, 2}) {
        // Set before the view is created in each run. The last value stays in force, so the search
        // and memory runs below use variant 2.
        Theme::forceTheme = variant;
        const char *name = variant == 1 ? "light" : "dark";
        char label[64];
        std::snprintf(label, sizeof label, "scroll 500, %s, glyphs", name);
        scrollBench(dir, label, {});
        std::snprintf(label, sizeof label, "scroll 500, %s, images", name);
        scrollBench(dir, label, images);
    }
    searchBench(dir);
    memoryBench(dir);
    return 0;
}
