/*
 * Shows a window of fixed size that other code can hide, toggle or use to quit the application;
 * model() gives null here, so callers must test it.
 */
#include "mainwindow.h"

#include <QApplication>

MainWindow::MainWindow(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(617, 616);
}

MainWindow::~MainWindow() = default;

LauncherModel *MainWindow::model() const
{
    return nullptr;
}

void MainWindow::setSpotlightHotkeyController(GlobalHotkeyController *) { }

void MainWindow::hideForOtherWindow()
{
    hide();
}

void MainWindow::rebuildUIPreservingFocus() { }

void MainWindow::toggleVisibility()
{
    setVisible(!isVisible());
}

void MainWindow::quitApplication()
{
    QApplication::quit();
}
