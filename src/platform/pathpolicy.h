#pragma once

#include <QString>

// How this platform writes and compares paths: "/" is the only separator and
// names compare case-sensitively (~/Docs is not ~/docs).
namespace PathPolicy {

constexpr QChar Separator = u'/';
constexpr Qt::CaseSensitivity Sensitivity = Qt::CaseSensitive;

// Whether `path` lies below the folder `root`. A root ending in the separator
// is a prefix test; otherwise the character after the root must be the
// separator, so /home/u/Data contains neither /home/u/Database/x nor itself.
// An empty root contains nothing.
bool isUnder(const QString &path, const QString &root);

// Whether the two paths name the same text under this platform's rules.
bool samePath(const QString &a, const QString &b);

} // namespace PathPolicy
