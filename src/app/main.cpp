#include "app/logfile.h"
#include "app/singleinstance.h"
#include "app/startup.h"
#include "mainwindow/mainwindow.h"
#include "platform/instancelock.h"
#include "platform/terminationsignals.h"
#include "quicksearch/spotlightwindow.h"
#include "theme/theme.h"

#include <QApplication>
#include <QLocalServer>

namespace {

// The audits create no window, so they run under the offscreen platform:
// without a display (or with one that is gone) they would abort in the
// toolkit. A platform the user chose still wins.
void serveAuditsWithoutDisplay(int argc, char *argv[])
{
    bool audit = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArrayView argument(argv[i]);
        audit = audit || argument == "--audit-contrast" || argument == "--audit-color";
    }
    if (audit && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace

int main(int argc, char *argv[])
{
    qInstallMessageHandler(fileMessageHandler);
    serveAuditsWithoutDisplay(argc, argv);
    // Set before the application object exists, so even the toolkit's first
    // messages land in the Ulvana data folder.
    QCoreApplication::setApplicationName(QStringLiteral("Ulvana"));
    QCoreApplication::setOrganizationName(QStringLiteral("Ulvana"));

    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    const Startup::AuditRequest audit = Startup::auditRequest(
        QCoreApplication::arguments(), QCoreApplication::applicationDirPath());
    if (audit.audit == Startup::Audit::Contrast) {
        Theme::auditContrast();
        Theme::auditContrastSweep();
        return 0;
    }
    if (audit.audit == Startup::Audit::Color) {
        Theme::auditColor(audit.path);
        return 0;
    }

    const QString key = SingleInstance::instanceKey(QCoreApplication::applicationDirPath());
    const QString serverPath = SingleInstance::serverPath(key);
    InstanceLock lock(SingleInstance::mutexName(key));
    switch (lock.tryAcquire()) {
    case InstanceLock::Result::Acquired:
        break;
    case InstanceLock::Result::HeldElsewhere:
        SingleInstance::wakeRunningInstance(serverPath);
        return 0;
    case InstanceLock::Result::Unavailable:
        // Nothing proves another instance runs: a window the user can see
        // beats a silent exit.
        qWarning().noquote() << "Kunci instance tunggal tidak bisa dibuka:" << lock.path() << "-"
                             << lock.errorString() << "- aplikasi tetap dijalankan.";
        break;
    }

    // Caught from here on, so a termination before the windows exist still
    // waits for the event loop and leaves through the tray's exit road.
    TerminationSignals termination;
    QLocalServer server;
    QLocalServer::removeServer(serverPath);
    server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server.listen(serverPath))
        qWarning() << "Gagal membuat IPC server:" << server.errorString()
                   << "- fitur 'bangunkan window' dari instance kedua tidak akan berfungsi untuk "
                      "sesi ini.";

    Startup::registerInterfaceFont();
    app.setStyleSheet(Startup::scrollBarStyleSheet());

    MainWindow mainWindow;
    SpotlightWindow spotlight(mainWindow.model());
    mainWindow.setSpotlightHotkeyController(spotlight.hotkeyController());

    QObject::connect(
        &mainWindow, &MainWindow::becameVisible, &spotlight, &SpotlightWindow::hideForOtherWindow);
    QObject::connect(
        &spotlight, &SpotlightWindow::becameVisible, &mainWindow, &MainWindow::hideForOtherWindow);
    QObject::connect(&spotlight, &SpotlightWindow::appearanceChanged, &mainWindow,
        &MainWindow::rebuildUIPreservingFocus);
    QObject::connect(&server, &QLocalServer::newConnection, &mainWindow,
        [&server, &mainWindow] { SingleInstance::handleWakeUp(&server, &mainWindow); });

    QObject::connect(&termination, &TerminationSignals::terminationRequested, &mainWindow,
        &MainWindow::quitApplication);

    mainWindow.show();
    return app.exec();
}
