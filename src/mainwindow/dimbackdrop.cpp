/*
 * Turns the home view's backdrop on when constructed and off when destroyed; a null or already
 * deleted view is skipped.
 */
#include "mainwindow/dimbackdrop.h"

#include "views/homeview.h"

MainWindow::DimBackdrop::DimBackdrop(HomeView *homeView)
    : view(homeView)
{
    if (view)
        setVisible(view, true);
}

MainWindow::DimBackdrop::~DimBackdrop()
{
    if (view)
        setVisible(view, false);
}

void MainWindow::DimBackdrop::setVisible(HomeView *homeView, bool visible)
{
    homeView->setDialogBackdropVisible(visible);
}
