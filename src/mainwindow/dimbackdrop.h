#pragma once

#include "mainwindow/mainwindow.h"

#include <QPointer>

// Dims the home view for as long as it lives: every dialog of the home page
// holds one, so the page recedes behind the dialog. The view may be rebuilt
// while the dialog runs; then nothing is undone on the new one.
class MainWindow::DimBackdrop
{
public:
    explicit DimBackdrop(HomeView *homeView);
    ~DimBackdrop();

    DimBackdrop(const DimBackdrop &) = delete;
    DimBackdrop &operator=(const DimBackdrop &) = delete;

    QPointer<HomeView> view;

private:
    static void setVisible(HomeView *homeView, bool visible);
};
