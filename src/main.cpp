/*
 * Runs the launcher window; hiding it does not end the event loop.
 */
#include "mainwindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    MainWindow window;
    window.show();
    return app.exec();
}
