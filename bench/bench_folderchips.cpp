// The quick-search window with a long folder list, one chip per folder of
// folderfilter.json: the start (building the window and its first show),
// a later show, the first letter typed (the results panel appears under the
// chips) and a click that removes a folder chip. With 5, 50 and 1,000
// folders (goal: shown with 1,000 in <= 100 ms), then with 100,000, far
// more than the folder picker makes (goal: <= 1 s at the start and no more
// than 50 MB).
// Built with the rest, run by hand: ./build/bench/bench_folderchips [folders...]

#include "model/launchermodel.h"
#include "quicksearch/folderfilter.h"
#include "quicksearch/ghostlineedit.h"
#include "quicksearch/spotlightwindow.h"
#include "throwawayhome.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLayout>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int Rounds = 5;

void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// Kilobytes of a line of /proc/self/status such as "VmRSS:".
long statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray name(field);
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// Sets the peak that VmHWM reports back to the current resident size.
void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

bool writeFolders(const QString &path, int count)
{
    QJsonArray folders;
    for (int i = 0; i < count; ++i)
        folders.append(
            QStringLiteral("/home/user/Projects/client-%1/folder number %2").arg(i % 97).arg(i));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = QJsonDocument(folders).toJson(QJsonDocument::Compact);
    return file.write(bytes) == bytes.size();
}

struct Figures
{
    double buildMs = 0;
    double firstShowMs = 0;
    double showMs = 0;
    double letterMs = 0;
    double removeMs = 0;
    int height = 0;
    int resultsHeight = 0;
    int chips = 0;
    long peakKb = 0;
};

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

Figures measure(LauncherModel &model, const QString &stateDir, int folders)
{
    Figures f;
    if (!writeFolders(QDir(stateDir).filePath(QStringLiteral("folderfilter.json")), folders))
        return f;
    // The next use reads the new file, as a start of the program does.
    FolderFilter::setDataFolder(stateDir);
    settle();
    const long before = statusKb("VmRSS:");
    resetPeak();

    QElapsedTimer timer;
    timer.start();
    auto *window = new SpotlightWindow(&model);
    f.buildMs = timer.nsecsElapsed() / 1e6;
    timer.restart();
    window->show();
    settle();
    f.firstShowMs = timer.nsecsElapsed() / 1e6;
    f.peakKb = statusKb("VmHWM:") - before;
    f.height = window->height();
    if (const QWidget *row = window->findChild<QWidget *>(QStringLiteral("spotlightChipRow")))
        f.chips = row->layout()->count();

    auto *field = window->findChild<GhostLineEdit *>();
    QList<double> shows, letters, removals;
    for (int round = 0; round < Rounds; ++round) {
        window->hide();
        settle();
        timer.restart();
        window->show();
        settle();
        shows.append(timer.nsecsElapsed() / 1e6);

        timer.restart();
        field->setText(QStringLiteral("b"));
        settle();
        letters.append(timer.nsecsElapsed() / 1e6);
        f.resultsHeight = window->height();
        field->clear();
        settle();

        // The last folder chip; its folder comes back for the next round.
        const QStringList before = FolderFilter::folders();
        if (before.isEmpty())
            continue;
        timer.restart();
        window->removeFolder(before.last());
        settle();
        removals.append(timer.nsecsElapsed() / 1e6);
        FolderFilter::setFolders(before);
        window->refreshFilterChips();
    }
    f.showMs = median(shows);
    f.letterMs = median(letters);
    f.removeMs = removals.isEmpty() ? 0 : median(removals);
    delete window;
    settle();
    return f;
}

void dropMessages(QtMsgType, const QMessageLogContext &, const QString &) { }

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    // Nothing of the real user's: data, settings and applications live here.
    useThrowAwayHome(dir);
    QDir().mkpath(dir.filePath("state"));

    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Ulvana"));
    QCoreApplication::setOrganizationName(QStringLiteral("Ulvana"));
    // The window's own notices (no hotkey here, the skipped folders) would
    // run through the table.
    qInstallMessageHandler(dropMessages);
    LauncherModel model(dir.filePath("data.json"));
    model.addCategory(QStringLiteral("Main"), 0);
    model.saveItem(QStringLiteral("Main"),
        {QStringLiteral("b1"), QStringLiteral("Bookmarks"), QStringLiteral("URL"),
            QStringLiteral("https://example.com"), QString()},
        -1);

    QList<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.append(QByteArray(argv[i]).toInt());
    if (counts.isEmpty())
        counts = {5, 50, 1000, 100000};

    // Fonts, styles and the first window of the run cost the same for all.
    measure(model, dir.filePath("state"), 0);

    std::printf("%8s %6s %6s %9s %10s %8s %8s %8s %11s %9s\n", "folders", "scope", "chips",
        "build ms", "1st show", "show", "letter", "remove", "height", "peak MB");
    const auto row = [&](int count, bool scope) {
        // A default scope adds its chip before the folders at every show.
        SpotlightWindow::setDefaultScopeKeys(
            scope ? QStringList {QStringLiteral("File")} : QStringList());
        const Figures f = measure(model, dir.filePath("state"), count);
        std::printf("%8d %6s %6d %9.1f %10.1f %8.1f %8.1f %8.1f %5d/%5d %9.1f\n", count,
            scope ? "File" : "-", f.chips, f.buildMs, f.firstShowMs, f.showMs, f.letterMs,
            f.removeMs, f.height, f.resultsHeight, f.peakKb / 1024.0);
        std::fflush(stdout);
    };
    for (int count : std::as_const(counts))
        row(count, false);
    if (argc < 2)
        row(1000, true);
    std::printf("times in ms; height without/with results in px; peak: resident memory added by "
                "the build and the first show\n");
    std::printf("goals: 1,000 folders shown in <= 100 ms; 100,000 folders cost <= 1 s at the "
                "start (build + 1st show) and <= 50 MB\n");
    return 0;
}
