#pragma once

#include "platform/colorschemesource.h"

#include <QString>

class QVariant;

// The desktop portal's "color-scheme" appearance setting, read over the
// session bus (or a bus of the caller's choosing).
class PortalColorSchemeSource : public ColorSchemeSource
{
public:
    // Bounded because the read can happen while a widget paints.
    static constexpr int CallTimeoutMs = 150;

    // An empty connection name means the session bus.
    explicit PortalColorSchemeSource(const QString &connectionName = QString());

    Scheme read() override;

    // The portal answers with a variant, possibly wrapped in a second one:
    // 1 is dark, 0 (no preference) and 2 light; anything else is unknown.
    static Scheme schemeFromReply(const QVariant &reply);

private:
    QString m_connectionName;
};
