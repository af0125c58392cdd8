#pragma once

#include <QString>

// Helpers of the contrast audit, kept reachable for its tests.
namespace ThemeAudit {

// "OK   " from 4.5 up, "tipis" from 3.0 up, else "GAGAL"; equal widths keep
// the audit's columns aligned.
QString verdict(double ratio);

} // namespace ThemeAudit
