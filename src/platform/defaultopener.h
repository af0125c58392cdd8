#pragma once

class QUrl;

// Opens a URL or a local file with the program the desktop has chosen for
// its scheme or content type. Unlike a detached xdg-open, a missing handler
// is reported at once.
class DefaultOpener
{
public:
    DefaultOpener() = delete;

    // False when no program handles it or the program could not be started;
    // the reason goes to the log.
    static bool open(const QUrl &url);
};
