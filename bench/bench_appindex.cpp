// Builds the application index over 2,000 generated desktop entries, the way
// the quick-search window does once per run, and times the search of every
// keystroke while a name is typed. Goals: build < 150 ms, search < 0.5 ms.
//
// The desktop's folders are read once per process, so each build round runs
// in a fresh child process of this program.

#include "quicksearch/appindex.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int Entries = 2000;
constexpr int Rounds = 15;
constexpr int SearchRepeats = 200;

const char *const Words[] = {"Code", "Studio", "Photo", "Editor", "Mail", "Music", "Player",
    "Office", "Writer", "Sheet", "Terminal", "Files", "Browser", "Chat", "Video", "Paint", "Notes",
    "Clock", "Maps", "Games", "Backup", "Disk", "Scanner", "Printer", "Weather", "Calendar",
    "Contacts", "Monitor", "Console", "Archive"};
constexpr int WordCount = int(sizeof(Words) / sizeof(Words[0]));

// Both words are picked by index in base 30, so 65 gives "Music Photo 65" (65 % 30 = 5, 65 / 30 =
// 2). The word pairs repeat after 900 entries; the number at the end keeps each name unique.
QString nameOf(int i)
{
    return QStringLiteral("%1 %2 %3")
        .arg(QLatin1String(Words[i % WordCount]), QLatin1String(Words[(i / WordCount) % WordCount]))
        .arg(i);
}

// A typical installed entry: translations, comment, keywords and categories.
bool writeFixture(const QString &root)
{
    // The parents of these folders are what main() puts into XDG_DATA_HOME and XDG_DATA_DIRS, so
    // the names here and there must stay the same.
    const QStringList folders {root + "/home/applications", root + "/system-a/applications",
        root + "/system-b/applications"};
    for (const QString &folder : folders) {
        if (!QDir().mkpath(folder))
            return false;
    }
    // Entry 20 goes to the user's folder, 21 to system-b and 22 to system-a. Over 2,000 entries
    // that makes 200, 1,000 and 800 files.
    for (int i = 0; i < Entries; ++i) {
        // A tenth in the user's folder, the rest spread over two system folders.
        const QString &folder = folders.at(i % 10 == 0 ? 0 : 1 + i % 2);
        // The number in the file name keeps the desktop IDs distinct, so no entry overrides one of
        // the same ID in another folder.
        QFile file(QStringLiteral("%1/org.example.App%2.desktop").arg(folder).arg(i));
        if (!file.open(QIODevice::WriteOnly))
            return false;
        const QByteArray name = nameOf(i).toUtf8();
        QByteArray text = "[Desktop Entry]\nType=Application\nVersion=1.0\nName=" + name + "\n";
        // "de" is among these because main() sets LANGUAGE to it for the child processes.
        for (const char *lang : {"de", "es", "fr", "id", "ja", "pt_BR", "ru", "zh_CN"})
            text += QByteArray("Name[") + lang + "]=" + name + " (" + lang + ")\n";
        text += "GenericName=Application\nComment=Does useful things with " + name + "\n";
        text += "Exec=/usr/bin/true %U\nIcon=org.example.App" + QByteArray::number(i) + "\n";
        text += "Terminal=false\nCategories=Utility;Office;\nKeywords=tool;example;\n";
        text += "StartupNotify=true\nMimeType=text/plain;\n";
        // Marks 40 of the 2,000 entries as hidden, all in the user's folder, since every multiple
        // of 50 is also a multiple of 10.
        if (i % 50 == 0)
            text += "NoDisplay=true\n";
        // This second group has a Name and an Exec of its own, which a reader must not mistake for
        // those of the application.
        text += "\n[Desktop Action new-window]\nName=New Window\nExec=/usr/bin/true --new\n";
        file.write(text);
    }
    return true;
}

// Takes a copy, so sorting leaves the caller's round order alone. The list must not be empty. With
// 15 rounds it returns index 7, the true middle; an even count gives the upper of the two middle
// values.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// One round in this process: prints "build MS search-mean MS search-worst MS entries N".
int runChild()
{
    QElapsedTimer timer;
    timer.start();
    AppIndex::build();
    const double built = timer.nsecsElapsed() / 1e6;

    // Every prefix of a few names as typed, plus queries that only match inside.
    QStringList queries;
    for (const QString &word : {QStringLiteral("terminal"), QStringLiteral("calendar 1"),
             QStringLiteral("photo editor"), QStringLiteral("zzz"), QStringLiteral("17")}) {
        // "zzz" adds "z", "zz" and "zzz"; the five texts together give 35 queries.
        for (int n = 1; n <= word.size(); ++n)
            queries << word.left(n);
    }
    double total = 0, worst = 0;
    for (const QString &query : std::as_const(queries)) {
        timer.restart();
        for (int r = 0; r < SearchRepeats; ++r) {
            const auto hits = AppIndex::search(query, 12);
            Q_UNUSED(hits);
        }
        // This is the mean of 200 calls, so "worst" below is the slowest query on average, not the
        // slowest single call.
        const double each = timer.nsecsElapsed() / 1e6 / SearchRepeats;
        total += each;
        worst = std::max(worst, each);
    }
    // main() splits this line at the spaces and reads the fields by position, so a change in their
    // order or number has to be made in both places.
    std::printf("%f %f %f %lld\n", built, total / queries.size(), worst,
        static_cast<long long>(AppIndex::entries().size()));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Checked before the fixture is written, so a child only measures what its parent prepared and
    // starts no children itself.
    if (app.arguments().contains(QStringLiteral("--round")))
        return runChild();

    // Must outlive all rounds, as the folder is deleted when this object goes out of scope.
    QTemporaryDir dir;
    if (!dir.isValid() || !writeFixture(dir.path())) {
        std::fprintf(stderr, "cannot write the fixture\n");
        return 1;
    }
    // Starts from the real environment, so the child keeps whatever else it needs to run.
    // Replacing both data variables below keeps the machine's own applications out of the count.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_DATA_DIRS"),
        dir.filePath(QStringLiteral("system-a")) + ':' + dir.filePath(QStringLiteral("system-b")));
    env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("X-Bench"));
    env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("de"));

    QList<double> builds, means, worsts;
    long long listed = 0;
    for (int round = 0; round < Rounds; ++round) {
        QProcess child;
        child.setProcessEnvironment(env);
        child.start(app.applicationFilePath(), {QStringLiteral("--round")});
        // Also false when the child could not be started at all, not just after the 60 seconds.
        if (!child.waitForFinished(60000) || child.exitCode() != 0) {
            std::fprintf(stderr, "round %d failed\n", round);
            return 1;
        }
        // simplified() drops the newline at the end, so a complete line splits into exactly four
        // fields.
        const QList<QByteArray> figures = child.readAllStandardOutput().simplified().split(' ');
        if (figures.size() != 4)
            return 1;
        builds << figures.at(0).toDouble();
        means << figures.at(1).toDouble();
        worsts << figures.at(2).toDouble();
        listed = figures.at(3).toLongLong();
    }

    std::printf("%d desktop entries (%lld listed), %d rounds, one fresh process each\n", Entries,
        listed, Rounds);
    std::printf("build              median %7.2f ms  best %7.2f ms  (goal < 150 ms)\n",
        median(builds), *std::min_element(builds.cbegin(), builds.cend()));
    std::printf("search, mean query median %7.4f ms  best %7.4f ms  (goal < 0.5 ms)\n",
        median(means), *std::min_element(means.cbegin(), means.cend()));
    std::printf("search, worst query median %6.4f ms  best %7.4f ms\n", median(worsts),
        *std::min_element(worsts.cbegin(), worsts.cend()));
    return 0;
}
