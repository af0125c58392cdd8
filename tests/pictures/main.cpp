// Renders every registered widget picture to PNG files for review:
//   widget_pictures <output folder>
// Each picture is written as <name>-<language>-light.png and
// <name>-<language>-dark.png for every interface language, laid on the
// window shell colour of its variant so that shadows and translucent
// corners read as they do in the program. Font and application style
// sheet are the program's own.

#include "pictures.h"

#include "app/startup.h"
#include "i18n/localization.h"
#include "theme/theme.h"

#include <QColor>
#include <QDir>
#include <QFont>
#include <QPainter>
#include <QTextStream>

namespace {

constexpr int Margin = 16;

// What start-up and the main window set for the whole application.
void useProgramLook(QApplication &app)
{
    Startup::registerInterfaceFont();
    QFont font;
    font.setFamilies({QStringLiteral("Plus Jakarta Sans"), QStringLiteral("Inter"),
        QStringLiteral("Segoe UI"), QStringLiteral("sans-serif")});
    font.setStyleHint(QFont::SansSerif);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::PreferQuality));
    font.setPointSize(10);
    font.setWeight(QFont::Weight(600));
    QApplication::setFont(font);
    app.setStyleSheet(Startup::scrollBarStyleSheet());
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
    useProgramLook(app);

    int failures = 0;
    for (const Lang lang : Tr::all()) {
        // Set directly: choosing a language would write the settings file.
        Tr::currentLang = lang;
        for (const bool dark : {false, true}) {
            Theme::forceTheme = dark ? 2 : 1;
            const QString suffix = QLatin1Char('-') + Tr::codeFor(lang)
                + (dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png"));
            for (const Pictures::Entry &entry : Pictures::registry()) {
                const QImage picture = entry.render();
                const QString file = out.filePath(entry.name + suffix);
                if (picture.isNull() || !onBackdrop(picture).save(file)) {
                    err << "failed: " << file << "\n";
                    ++failures;
                }
            }
        }
    }
    return failures == 0 ? 0 : 1;
}
