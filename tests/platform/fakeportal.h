#pragma once

#include <QDBusVariant>
#include <QObject>
#include <QThread>

// Stands in for the desktop portal's settings interface on a private bus.
// It lives on a thread of its own, so a blocking call from the test's main
// thread can be answered.
class FakePortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    QVariant value = 1u;
    bool nested = true;
    int delayMs = 0;
    QString lastNamespace;
    QString lastKey;

public Q_SLOTS:
    QDBusVariant Read(const QString &ns, const QString &key)
    {
        lastNamespace = ns;
        lastKey = key;
        if (delayMs > 0)
            QThread::msleep(delayMs);
        // The portal's older Read method wraps the value in a second variant.
        if (nested)
            return QDBusVariant(QVariant::fromValue(QDBusVariant(value)));
        return QDBusVariant(value);
    }
};
