#pragma once

#include <QString>
#include <QStringList>

// The steps of start-up that do not need a window: the audit switches of
// the command line, the interface font and the application style sheet.
namespace Startup {

enum class Audit { None, Contrast, Color };

struct AuditRequest
{
    Audit audit = Audit::None;
    QString path; // the colour audit's output file
};

// "--audit-contrast" wins over "--audit-color"; the colour audit writes to
// the next argument unless it starts with "--", else to "audit-warna.txt"
// in `programFolder`.
AuditRequest auditRequest(const QStringList &arguments, const QString &programFolder);

// Registers the static weights of "Plus Jakarta Sans" from the resources;
// false (and one warning in the log) when any of them cannot be loaded.
bool registerInterfaceFont();

// The application-wide style sheet: thin scroll bars without arrows whose
// handle only shows while hovered or pressed.
QString scrollBarStyleSheet();

} // namespace Startup
