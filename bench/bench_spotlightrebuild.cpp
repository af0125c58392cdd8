// Types six-letter queries one letter at a time into a built quick-search
// window (offscreen) and times every rebuild of its result list, with 2,000
// installed applications and 5,000 launcher items of which about 1,000 match
// the first letter. Goal per keystroke: median <= 8 ms, worst <= 16 ms.
//
// Files: run once with the file index as this build has it, and once with a
// fixed source that returns a full group of hits at once, which adds the
// cost of the file rows but not of searching a real index.

#include "model/launchermodel.h"
#include "quicksearch/appindex.h"
#include "quicksearch/ghostlineedit.h"
#include "quicksearch/spotlightwindow.h"
#include "quicksearch/usagestats.h"
#include "throwawayhome.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int Applications = 2000;
constexpr int LauncherItems = 5000;
constexpr int MatchingItems = 1000;
constexpr int Rounds = 5;

// Words without the letter the queries start with.
const char *const Words[] = {"Code", "Studio", "Photo", "Editor", "Mail", "Music", "Player",
    "Office", "Writer", "Sheet", "Terminal", "Files", "Browser", "Chat", "Video", "Paint", "Notes",
    "Clock", "Maps", "Games", "Backup", "Disk", "Scanner", "Printer", "Weather", "Calendar"};
constexpr int WordCount = int(sizeof(Words) / sizeof(Words[0]));
const char *const Types[] = {"URL", "Snippet", "Application", "Bulk", "File", ""};
const QStringList Queries {"quartz", "quiver", "quotas", "quince", "quaint", "quests"};

QString wordName(int i)
{
    return QStringLiteral("%1 %2 %3")
        .arg(QLatin1String(Words[i % WordCount]), QLatin1String(Words[(i / WordCount) % WordCount]))
        .arg(i);
}

bool writeApplications(const QString &folder)
{
    if (!QDir().mkpath(folder))
        return false;
    for (int i = 0; i < Applications; ++i) {
        QFile file(QStringLiteral("%1/org.example.App%2.desktop").arg(folder).arg(i));
        if (!file.open(QIODevice::WriteOnly))
            return false;
        // A few applications share the queries' letters.
        const QString name = i % 40 == 0 ? QStringLiteral("Quartz %1").arg(i) : wordName(i);
        file.write("[Desktop Entry]\nType=Application\nName=" + name.toUtf8()
            + "\nExec=/usr/bin/true\nIcon=org.example.App" + QByteArray::number(i) + "\n");
    }
    return true;
}

void fillLauncher(LauncherModel &model)
{
    QList<LauncherElement> items;
    items.reserve(LauncherItems);
    for (int i = 0; i < LauncherItems; ++i) {
        const QString id = QStringLiteral("item-%1").arg(i);
        // Every fifth item matches "q"; fewer match the longer prefixes.
        const QString name = i % (LauncherItems / MatchingItems) == 0
            ? QStringLiteral("%1 %2").arg(Queries.at(i % Queries.size()).left(1 + i % 6)).arg(i)
            : wordName(i);
        items.append(
            {id, name, QLatin1String(Types[i % 6]), QStringLiteral("value %1").arg(i), QString()});
    }
    for (int s = 0; s < 10; ++s) {
        const QString section = QStringLiteral("Section %1").arg(s);
        model.addCategory(section, 0);
        model.saveReorderedItems(section, items.mid(s * LauncherItems / 10, LauncherItems / 10));
    }
}

struct Figures
{
    double median = 0;
    double worst = 0;
    double paintedMedian = 0;
    double paintedWorst = 0;
    int rows = 0;
};

Figures typeQueries(SpotlightWindow &window)
{
    auto *field = window.findChild<GhostLineEdit *>();
    auto *list = window.findChild<QListWidget *>();
    QList<double> times;
    QList<double> painted;
    int rows = 0;
    for (int round = 0; round < Rounds; ++round) {
        for (const QString &query : Queries) {
            field->clear();
            QCoreApplication::processEvents();
            for (int n = 1; n <= query.size(); ++n) {
                QElapsedTimer timer;
                timer.start();
                field->setText(query.left(n));
                // The layout of the new rows belongs to the keystroke.
                list->doItemsLayout();
                times << timer.nsecsElapsed() / 1e6;
                // So does a paint, here of the whole window with its shadow.
                window.repaint();
                painted << timer.nsecsElapsed() / 1e6;
                rows = std::max(rows, list->count());
            }
        }
    }
    std::sort(times.begin(), times.end());
    std::sort(painted.begin(), painted.end());
    return {times.at(times.size() / 2), times.last(), painted.at(painted.size() / 2),
        painted.last(), rows};
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    // Nothing of the real user's: data, settings and applications live here.
    useThrowAwayHome(dir);
    qputenv("XDG_CURRENT_DESKTOP", "X-Bench");
    if (!writeApplications(dir.filePath("home/.local/share/applications"))) {
        std::fprintf(stderr, "cannot write the applications\n");
        return 1;
    }

    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Ulvana"));
    QCoreApplication::setOrganizationName(QStringLiteral("Ulvana"));
    UsageStats::setDataFolder(dir.filePath("state"));
    QDir().mkpath(dir.filePath("state"));

    LauncherModel model(dir.filePath("data.json"));
    fillLauncher(model);
    AppIndex::build();
    // Some launches, so the sorts have scores to order.
    for (int i = 0; i < LauncherItems; i += 37)
        UsageStats::record(QStringLiteral("item-%1").arg(i));

    SpotlightWindow window(&model);
    window.show();
    QCoreApplication::processEvents();

    const Figures placeholder = typeQueries(window);

    QList<FileIndex::Entry> files;
    for (int i = 0; i < SpotlightWindow::FILE_LIMIT; ++i)
        files.append({QStringLiteral("/home/user/documents/quartz-notes-%1.txt").arg(i),
            QStringLiteral("quartz-notes-%1.txt").arg(i), false});
    SpotlightWindow::setFileSource({[] { return true; },
        [&files](const QString &, int limit, FileIndex::Kind) { return files.mid(0, limit); }});
    const Figures fixedFiles = typeQueries(window);
    SpotlightWindow::setFileSource({});

    std::printf("%d applications (%lld listed), %d launcher items (%d match \"q\"), %d rounds "
                "of %lld six-letter queries\n",
        Applications, static_cast<long long>(AppIndex::entries().size()), LauncherItems,
        MatchingItems, Rounds, static_cast<long long>(Queries.size()));
    const auto print = [](const char *label, const Figures &f) {
        std::printf(
            "%-26s rebuild + layout  median %6.2f ms  worst %6.2f ms\n", label, f.median, f.worst);
        std::printf("%-26s with a paint      median %6.2f ms  worst %6.2f ms  (up to %d rows)\n",
            "", f.paintedMedian, f.paintedWorst, f.rows);
    };
    print("file index of this build", placeholder);
    print("fixed file hits", fixedFiles);
    std::printf("goal: median <= 8 ms, worst <= 16 ms\n");
    return 0;
}
