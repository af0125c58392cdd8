/*
 * Asks the desktop portal over D-Bus for the colour preference and maps the answer to a scheme.
 * read() makes one blocking call and passes the first argument to schemeFromReply(), which itself
 * needs no bus. A failure in either step ends as Unknown.
 */
#include "platform/portalcolorschemesource.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariant>

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kNamespace = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");

} // namespace

PortalColorSchemeSource::PortalColorSchemeSource(const QString &connectionName)
    : m_connectionName(connectionName)
{
}

ColorSchemeSource::Scheme PortalColorSchemeSource::read()
{
    // A name selects a connection opened elsewhere under that name; an unknown one gives a
    // disconnected object, which the next test catches.
    QDBusConnection bus = m_connectionName.isEmpty() ? QDBusConnection::sessionBus()
                                                     : QDBusConnection(m_connectionName);
    if (!bus.isConnected())
        return Scheme::Unknown;

    QDBusMessage call
        = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    call << kNamespace << kKey;
    const QDBusMessage reply = bus.call(call, QDBus::Block, CallTimeoutMs);
    // Errors and timeouts also arrive as messages, so the type is checked; constFirst() needs a
    // non-empty list.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return Scheme::Unknown;
    return schemeFromReply(reply.arguments().constFirst());
}

ColorSchemeSource::Scheme PortalColorSchemeSource::schemeFromReply(const QVariant &reply)
{
    QVariant value = reply;
    // The older Read method wraps the value twice; unwrap a bounded number of times.
    for (int depth = 0; depth < 4 && value.metaType() == QMetaType::fromType<QDBusVariant>();
         ++depth)
        value = qvariant_cast<QDBusVariant>(value).variant();

    // A doubly wrapped 1 takes two rounds to unwrap and gives Dark. A value still wrapped after
    // four rounds fails the conversion.
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    if (!ok)
        return Scheme::Unknown;
    switch (scheme) {
    case 1:
        return Scheme::Dark;
    case 0:
    case 2:
        return Scheme::Light;
    default:
        return Scheme::Unknown;
    }
}

ColorSchemeSource *ColorSchemeSource::system()
{
    // Built on the first call and shared by all callers, who must not delete it.
    static PortalColorSchemeSource source;
    return &source;
}
