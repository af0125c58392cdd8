/*
 * Both tests compare text only and never resolve a path, so "/a/../b" counts as under "/a".
 */
#include "platform/pathpolicy.h"

namespace PathPolicy {

bool isUnder(const QString &path, const QString &root)
{
    if (root.isEmpty())
        return false;
    if (root.endsWith(Separator))
        return path.startsWith(root, Sensitivity);
    // The size test comes first: at() needs an index inside the string.
    return path.size() > root.size() && path.at(root.size()) == Separator
        && path.startsWith(root, Sensitivity);
}

bool samePath(const QString &a, const QString &b)
{
    return a.compare(b, Sensitivity) == 0;
}

} // namespace PathPolicy
