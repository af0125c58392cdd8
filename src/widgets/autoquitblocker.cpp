#include "widgets/autoquitblocker.h"

#include <QCoreApplication>
#include <QTimer>

bool g_blockAutoQuit = true;
int g_autoQuitBlockCount = 0;

namespace {

void releaseOne()
{
    --g_autoQuitBlockCount;
    if (g_autoQuitBlockCount < 1) {
        g_autoQuitBlockCount = 0;
        g_blockAutoQuit = false;
    }
}

} // namespace

AutoQuitBlocker::AutoQuitBlocker()
{
    ++g_autoQuitBlockCount;
    g_blockAutoQuit = true;
}

AutoQuitBlocker::~AutoQuitBlocker()
{
    // Without an application there is no event loop to run the delayed
    // release and no window to keep visible.
    if (!QCoreApplication::instance()) {
        releaseOne();
        return;
    }
    QTimer::singleShot(ReleaseDelayMs, QCoreApplication::instance(), releaseOne);
}

void AutoQuitBlocker::endStartupBlockLater(QObject *context)
{
    QTimer::singleShot(StartupBlockMs, context, [] {
        if (g_autoQuitBlockCount < 1)
            g_blockAutoQuit = false;
    });
}
