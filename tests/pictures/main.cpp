// Renders every registered widget picture to PNG files for review:
//   widget_pictures <output folder>
// Each picture is written as <name>-light.png and <name>-dark.png, laid on
// the window shell colour of its variant so that shadows and translucent
// corners read as they do in the program.

#include "pictures.h"

#include "theme/theme.h"

#include <QColor>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QPainter>
#include <QTextStream>

namespace {

constexpr int Margin = 16;

void loadInterfaceFont()
{
    for (const char *weight : {"400", "500", "600", "700", "800"})
        QFontDatabase::addApplicationFont(
            QStringLiteral(":/fonts/PlusJakartaSans-%1.ttf").arg(QLatin1String(weight)));
    QFont font(QStringLiteral("Plus Jakarta Sans"));
    font.setPixelSize(14);
    QApplication::setFont(font);
}

QImage onBackdrop(const QImage &picture)
{
    QImage canvas(
        picture.width() + 2 * Margin, picture.height() + 2 * Margin, QImage::Format_ARGB32);
    canvas.fill(QColor(Theme::shellBg()));
    QPainter p(&canvas);
    p.drawImage(Margin, Margin, picture);
    return canvas;
}

} // namespace

int main(int argc, char **argv)
{
    // Off screen unless asked for a display, to compare with a real server.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: widget_pictures <output folder>\n";
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.absolutePath())) {
        err << "cannot create " << out.absolutePath() << "\n";
        return 1;
    }
    loadInterfaceFont();

    int failures = 0;
    for (const bool dark : {false, true}) {
        Theme::forceTheme = dark ? 2 : 1;
        const QString suffix = dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png");
        for (const Pictures::Entry &entry : Pictures::registry()) {
            const QImage picture = entry.render();
            const QString file = out.filePath(entry.name + suffix);
            if (picture.isNull() || !onBackdrop(picture).save(file)) {
                err << "failed: " << file << "\n";
                ++failures;
            }
        }
    }
    return failures == 0 ? 0 : 1;
}
