// Timing of the colour solver and the palette caches. Built with the rest,
// run by hand: ./build/bench/bench_theme
#include "theme/hct.h"
#include "theme/theme.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

namespace {

// Volatile, so the compiler must carry out each write and cannot drop the timed calls whose
// results are added here.
volatile int s_sink = 0;

// Walks 12 hues, 11 chromas and 9 tones, which makes 1,188 calls per round, and returns the mean
// time of one call in microseconds. At least one round is needed, as the call count is the
// divisor.
double solveGridMicros(int rounds)
{
    QElapsedTimer timer;
    timer.start();
    int calls = 0;
    for (int round = 0; round < rounds; ++round) {
        for (int hue = 0; hue < 360; hue += 30) {
            for (int chroma = 0; chroma <= 100; chroma += 10) {
                for (int tone = 10; tone <= 90; tone += 10) {
                    s_sink = s_sink + Hct::solve(hue, chroma, tone);
                    ++calls;
                }
            }
        }
    }
    return timer.nsecsElapsed() / 1000.0 / calls;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A forced mode: the benchmark never asks the desktop.
    Theme::forceTheme = 1;

    // The best of a few runs: the mean over the grid, least disturbed by
    // whatever else the machine is doing.
    double best = solveGridMicros(1);
    // Each of these runs covers the grid ten times, 11,880 calls, so their means are steadier than
    // that of the single pass that sets the starting value.
    for (int run = 0; run < 5; ++run)
        best = std::min(best, solveGridMicros(10));
    // The 1188 is written out by hand and has to follow the steps of the loops in
    // solveGridMicros().
    std::printf("solve, grid of 1188 requests: %.2f us per call\n", best);

    const int coldRounds = 200;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < coldRounds; ++i) {
        // The index stays below 200, so no hue comes up twice and each call meets a seed it has
        // not had before. Building the colour and its name is part of the measured time.
        Theme::seedColorHex = QColor::fromHsl(i % 360, 200, 120).name();
        s_sink = s_sink + Theme::colors().primary.size();
    }
    std::printf(
        "colors(), cold: %.1f us per palette\n", timer.nsecsElapsed() / 1000.0 / coldRounds);

    const int cachedRounds = 1000000;
    Theme::seedColorHex = QStringLiteral("#0284c7");
    // Called once before the timer restarts, which keeps the first use of the new seed out of the
    // cached figure.
    Theme::colors();
    timer.restart();
    for (int i = 0; i < cachedRounds; ++i)
        s_sink = s_sink + Theme::colors().primary.size();
    std::printf(
        "colors(), cached: %.3f us per call\n", timer.nsecsElapsed() / 1000.0 / cachedRounds);

    const QColor page(Theme::seedColorHex);
    const QColor item(0x8b, 0x5c, 0xf6);
    // Both bases are asked for once untimed, so the loop below measures repeated requests only.
    Theme::tonesFor(page);
    Theme::tonesFor(item);
    timer.restart();
    // Even passes ask for one base and odd passes for the other, so two calls in a row never share
    // a base. A cache that remembered just the last one would show up here as slow.
    for (int i = 0; i < cachedRounds; ++i)
        s_sink = s_sink + Theme::tonesFor(i % 2 ? page : item).key.size();
    std::printf("tonesFor(), two bases alternating, cached: %.3f us per call\n",
        timer.nsecsElapsed() / 1000.0 / cachedRounds);

    timer.restart();
    for (int i = 0; i < coldRounds; ++i)
        s_sink = s_sink + Theme::tonesFor(QColor::fromHsl(i % 360, 180, 100)).key.size();
    std::printf("tonesFor(), new base each call: %.1f us per call\n",
        timer.nsecsElapsed() / 1000.0 / coldRounds);
    return 0;
}
