/*
 * Turns the command line into an audit request, loads the interface font and supplies the scroll
 * bar style. The functions share no state, but the font and the style need a running application
 * object, and main() answers an audit request before it reaches them.
 */
#include "app/startup.h"

#include <QDebug>
#include <QDir>
#include <QFontDatabase>

namespace Startup {

AuditRequest auditRequest(const QStringList &arguments, const QString &programFolder)
{
    if (arguments.contains(QStringLiteral("--audit-contrast")))
        return {Audit::Contrast, {}};
    const qsizetype index = arguments.indexOf(QStringLiteral("--audit-color"));
    if (index < 0)
        return {};
    // The bounds check comes first, so a switch at the very end never reads past the list. A given
    // path is passed on as it stands and is not resolved against the program folder.
    if (index + 1 < arguments.size() && !arguments.at(index + 1).startsWith(QStringLiteral("--")))
        return {Audit::Color, arguments.at(index + 1)};
    return {Audit::Color, QDir(programFolder).filePath(QStringLiteral("audit-warna.txt"))};
}

bool registerInterfaceFont()
{
    // Qt 6.4 ignores the weight axis of a variable application font, so
    // each weight the interface uses is its own file.
    bool loaded = true;
    // A failed file does not stop the loop, so the remaining weights are still registered.
    for (int weight : {400, 500, 600, 700, 800}) {
        const QString file = QStringLiteral(":/fonts/PlusJakartaSans-%1.ttf").arg(weight);
        if (QFontDatabase::addApplicationFont(file) < 0)
            loaded = false;
    }
    if (!loaded)
        qWarning() << "Gagal memuat font Plus Jakarta Sans, aplikasi akan fallback ke font sistem.";
    return loaded;
}

// The handle is transparent rather than absent, so it can still be hovered and dragged. A radius
// of 3px on a 6px bar gives round ends. The vertical and horizontal rules mirror each other and
// should change together.
QString scrollBarStyleSheet()
{
    return QStringLiteral(
        "QScrollBar:vertical { width: 6px; background: transparent; }"
        "QScrollBar::handle:vertical { background: transparent; border-radius: 3px; }"
        "QScrollBar::handle:vertical:hover, QScrollBar::handle:vertical:pressed"
        " { background: rgba(128, 128, 128, 0.6); }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"
        "QScrollBar:horizontal { height: 6px; background: transparent; }"
        "QScrollBar::handle:horizontal { background: transparent; border-radius: 3px; }"
        "QScrollBar::handle:horizontal:hover, QScrollBar::handle:horizontal:pressed"
        " { background: rgba(128, 128, 128, 0.6); }"
        "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0px; }"
        "QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { background: none; }");
}

} // namespace Startup
