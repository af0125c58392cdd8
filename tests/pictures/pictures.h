#pragma once

#include <QApplication>
#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

// A tiny registry of widget pictures. Each source file of this folder adds
// its own render functions with file-level Registration objects; main.cpp
// runs every one of them in the light and in the dark variant. A render
// function builds its widget from the theme of the moment and returns the
// finished image; the variant is already set when it is called.
namespace Pictures {

using Render = std::function<QImage()>;

struct Entry
{
    QString name; // file name stem: lower case, words joined by '-'
    Render render;
};

// Function-local so that registrations from any translation unit run
// safely during static initialisation.
inline QList<Entry> &registry()
{
    static QList<Entry> entries;
    return entries;
}

struct Registration
{
    Registration(const QString &name, Render render)
    {
        registry().append({name, std::move(render)});
    }
};

// Shows a top-level widget off screen, lets layouts, style sheets and
// deferred work settle and returns what it paints, transparency included.
inline QImage grabWidget(QWidget *w)
{
    w->adjustSize();
    w->show();
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    QImage image = w->grab().toImage();
    w->hide();
    return image;
}

} // namespace Pictures
