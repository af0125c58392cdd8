#pragma once

class QObject;

// While set, neither window fades out when the application loses
// activation. Starts set, so start-up is covered until the main window's
// start-up block ends.
extern bool g_blockAutoQuit;
// Guards not yet released; never below 0.
extern int g_autoQuitBlockCount;

// Scope guard held around every modal dialog, file dialog and popup menu so
// that the windows stay visible while it runs. The release takes effect
// ReleaseDelayMs after destruction, which covers the activation change that
// follows the dialog's closing.
class AutoQuitBlocker
{
public:
    static constexpr int ReleaseDelayMs = 500;
    static constexpr int StartupBlockMs = 1000;

    AutoQuitBlocker();
    ~AutoQuitBlocker();

    // A copy would release twice and end the block while the dialog it
    // guards is still open.
    AutoQuitBlocker(const AutoQuitBlocker &) = delete;
    AutoQuitBlocker &operator=(const AutoQuitBlocker &) = delete;

    // Ends the start-up block StartupBlockMs from now, unless a guard is
    // held at that moment (its own release then ends it). The main window
    // calls this from its constructor with itself as context.
    static void endStartupBlockLater(QObject *context);
};
