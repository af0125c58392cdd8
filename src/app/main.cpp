#include "app/logfile.h"
#include "mainwindow/mainwindow.h"
#include "platform/instancelock.h"
#include "platform/terminationsignals.h"
#include "app/singleinstance.h"
#include "quicksearch/spotlightwindow.h"
#include "app/startup.h"
#include "theme/theme.h"

#include <QApplication>
#include <QLocalServer>

int main(int argc, char *argv[])
{
    qInstallMessageHandler(fileMessageHandler);
    // Set before the application object exists, so even the toolkit's first
    // messages land in the Ulvana data folder.
    QCoreApplication::setApplicationName(QStringLiteral("Ulvana"));
    QCoreApplication::setOrganizationName(QStringLiteral("Ulvana"));

    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    const Startup::AuditRequest audit
        = Startup::auditRequest(QCoreApplication::arguments(), QCoreApplication::applicationDirPath());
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
    if (!lock.tryAcquire()) {
        SingleInstance::wakeRunningInstance(serverPath);
        return 0;
    }

    // Caught from here on, so a termination before the windows exist still
    // waits for the event loop and leaves through the tray's exit road.
    TerminationSignals termination;
    QLocalServer server;
    QLocalServer::removeServer(serverPath);
    server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server.listen(serverPath))
        qWarning() << "Gagal membuat IPC server:" << server.errorString()
                   << "- fitur 'bangunkan window' dari instance kedua tidak akan berfungsi untuk sesi ini.";

    Startup::registerInterfaceFont();
    app.setStyleSheet(Startup::scrollBarStyleSheet());

    MainWindow mainWindow;
    SpotlightWindow spotlight(mainWindow.model());
    mainWindow.setSpotlightHotkeyController(spotlight.hotkeyController());

    QObject::connect(&mainWindow, &MainWindow::becameVisible, &spotlight,
                     &SpotlightWindow::hideForOtherWindow);
    QObject::connect(&spotlight, &SpotlightWindow::becameVisible, &mainWindow,
                     &MainWindow::hideForOtherWindow);
    QObject::connect(&spotlight, &SpotlightWindow::appearanceChanged, &mainWindow,
                     &MainWindow::rebuildUIPreservingFocus);
    QObject::connect(&server, &QLocalServer::newConnection, &mainWindow,
                     [&server, &mainWindow] { SingleInstance::handleWakeUp(&server, &mainWindow); });

    QObject::connect(&termination, &TerminationSignals::terminationRequested, &mainWindow,
                     &MainWindow::quitApplication);

    mainWindow.show();
    return app.exec();
}
