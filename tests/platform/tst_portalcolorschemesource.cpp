/*
 * Checks how PortalColorSchemeSource turns the desktop portal's answer into a Scheme, first on
 * plain values and then over a real bus. initTestCase() starts a private dbus-daemon and opens two
 * connections to it: "service" offers a FakePortal under the portal's names, and "client" is the
 * one the source asks through. The portal lives in its own thread, so it can answer while the test
 * thread is inside read(). Without a daemon m_portal stays null, and the tests that need the bus
 * are skipped.
 */
#include "fakeportal.h"
#include "platform/portalcolorschemesource.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QtTest>

using Scheme = ColorSchemeSource::Scheme;

namespace {

// Puts the fake portal on the private bus under the desktop portal's names.
bool publishPortal(QObject *portal)
{
    // Looks up the connection that initTestCase() opened under this name. The object is registered
    // before the service name, so whoever sees the name also finds the object.
    QDBusConnection service(QStringLiteral("service"));
    return service.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), portal,
               QDBusConnection::ExportAllSlots)
        && service.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
}

// Undoes publishPortal() in reverse order: the name goes first, then the object behind it.
void withdrawPortal()
{
    QDBusConnection service(QStringLiteral("service"));
    service.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
    service.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
}

} // namespace

class TestPortalColorSchemeSource : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void readsRepliesOfEveryShape_data();
    void readsRepliesOfEveryShape();
    void noBusMeansUnknown();
    void asksThePortalOverTheBus_data();
    void asksThePortalOverTheBus();
    void busWithoutPortalMeansUnknown();
    void slowPortalIsGivenUpOn();

private:
    bool startPrivateBus();

    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
    QThread m_portalThread;
    // Null means that there is no private bus; the bus tests check it before anything else.
    FakePortal *m_portal = nullptr;
};

// Writes a bus configuration, starts the daemon with it and reads the address it prints. Returns
// false when a step fails, which leads to skipped tests and not to failed ones.
bool TestPortalColorSchemeSource::startPrivateBus()
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty() || !m_dir.isValid())
        return false;

    // A bare bus: no activatable services, so nothing is started on demand.
    const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The socket is created in m_dir. The policy has to allow owning names, since a bus refuses
    // that unless told otherwise, and the fake portal could not take its name.
    file.write(QStringLiteral("<busconfig><type>session</type>"
                              "<listen>unix:dir=%1</listen><auth>EXTERNAL</auth>"
                              "<policy context=\"default\"><allow send_destination=\"*\"/>"
                              "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
                              "</busconfig>")
                   .arg(m_dir.path())
                   .toUtf8());
    // Writes out buffered data, so the daemon finds the complete file when it starts.
    file.close();

    // With --nofork the daemon stays this process's own child, which terminate() can reach later.
    // The address goes to standard output, descriptor 1.
    m_daemon.start(daemon,
        {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
            QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted(3000))
        return false;
    // Output may arrive in pieces, so this waits for a full line. The loop also ends when nothing
    // comes for three seconds or the daemon exits; with no output the address is empty and the
    // result false.
    while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(3000)) { }
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    return !m_address.isEmpty();
}

void TestPortalColorSchemeSource::initTestCase()
{
    if (!startPrivateBus())
        return;
    QDBusConnection client = QDBusConnection::connectToBus(m_address, QStringLiteral("client"));
    QDBusConnection service = QDBusConnection::connectToBus(m_address, QStringLiteral("service"));
    QVERIFY(client.isConnected());
    QVERIFY(service.isConnected());

    m_portal = new FakePortal;
    // Has to come before the portal is registered on the bus, as calls to an object's slots run in
    // the thread it belongs to.
    m_portal->moveToThread(&m_portalThread);
    m_portalThread.start();
}

void TestPortalColorSchemeSource::cleanupTestCase()
{
    QDBusConnection::disconnectFromBus(QStringLiteral("client"));
    QDBusConnection::disconnectFromBus(QStringLiteral("service"));
    // The portal belongs to m_portalThread, so its deletion is queued there before the thread is
    // told to quit.
    if (m_portal)
        QMetaObject::invokeMethod(m_portal, &QObject::deleteLater);
    // Both calls do nothing when the thread was never started because there was no bus.
    m_portalThread.quit();
    m_portalThread.wait();
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        m_daemon.waitForFinished(3000);
    }
}

void TestPortalColorSchemeSource::readsRepliesOfEveryShape_data()
{
    QTest::addColumn<QVariant>("reply");
    QTest::addColumn<Scheme>("expected");

    // Puts a value into one D-Bus variant. wrap(wrap(1u)) is thus a variant in a variant around
    // the number 1, and it must read the same as the bare number.
    const auto wrap = [](const QVariant &v) { return QVariant::fromValue(QDBusVariant(v)); };
    QTest::newRow("plain-dark") << QVariant(1u) << Scheme::Dark;
    QTest::newRow("plain-no-preference") << QVariant(0u) << Scheme::Light;
    QTest::newRow("plain-light") << QVariant(2u) << Scheme::Light;
    QTest::newRow("wrapped-dark") << wrap(1u) << Scheme::Dark;
    QTest::newRow("double-wrapped-dark") << wrap(wrap(1u)) << Scheme::Dark;
    QTest::newRow("double-wrapped-light") << wrap(wrap(2u)) << Scheme::Light;
    // A signed 1 counts like the unsigned one, while a number outside 0 to 2 or a text gives
    // Unknown.
    QTest::newRow("signed-dark") << wrap(1) << Scheme::Dark;
    QTest::newRow("unknown-number") << wrap(wrap(7u)) << Scheme::Unknown;
    QTest::newRow("text") << wrap(QStringLiteral("dark")) << Scheme::Unknown;
    QTest::newRow("nothing") << QVariant() << Scheme::Unknown;
}

void TestPortalColorSchemeSource::readsRepliesOfEveryShape()
{
    QFETCH(QVariant, reply);
    QFETCH(Scheme, expected);
    QCOMPARE(PortalColorSchemeSource::schemeFromReply(reply), expected);
}

void TestPortalColorSchemeSource::noBusMeansUnknown()
{
    // run-test.sh points the session bus at nothing.
    PortalColorSchemeSource source;
    QCOMPARE(source.read(), Scheme::Unknown);
    // No connection was opened under this name, so there is nothing to send the question through.
    PortalColorSchemeSource unnamed(QStringLiteral("no-such-connection"));
    QCOMPARE(unnamed.read(), Scheme::Unknown);
}

void TestPortalColorSchemeSource::asksThePortalOverTheBus_data()
{
    QTest::addColumn<uint>("value");
    QTest::addColumn<bool>("nested");
    QTest::addColumn<Scheme>("expected");

    QTest::newRow("dark") << 1u << true << Scheme::Dark;
    QTest::newRow("light") << 2u << true << Scheme::Light;
    QTest::newRow("no-preference") << 0u << true << Scheme::Light;
    // The same value as the first row but with nested off; the scheme must not depend on it.
    QTest::newRow("dark-single-variant") << 1u << false << Scheme::Dark;
}

void TestPortalColorSchemeSource::asksThePortalOverTheBus()
{
    if (!m_portal)
        QSKIP("dbus-daemon is not available");
    QFETCH(uint, value);
    QFETCH(bool, nested);
    QFETCH(Scheme, expected);

    QVERIFY(publishPortal(m_portal));
    // Also runs when a failing check returns early. Otherwise the portal would stay published, and
    // busWithoutPortalMeansUnknown() would find it.
    auto unpublish = qScopeGuard([] { withdrawPortal(); });
    // The portal object is shared by all rows and tests, so each sets all it relies on before
    // read() sends its call.
    m_portal->value = value;
    m_portal->nested = nested;
    m_portal->delayMs = 0;

    PortalColorSchemeSource source(QStringLiteral("client"));
    QCOMPARE(source.read(), expected);
    QCOMPARE(m_portal->lastNamespace, QStringLiteral("org.freedesktop.appearance"));
    QCOMPARE(m_portal->lastKey, QStringLiteral("color-scheme"));
}

void TestPortalColorSchemeSource::busWithoutPortalMeansUnknown()
{
    if (!m_portal)
        QSKIP("dbus-daemon is not available");
    // The bus works, but nobody owns the portal's name and the configuration has no service to
    // start for it.
    PortalColorSchemeSource source(QStringLiteral("client"));
    QCOMPARE(source.read(), Scheme::Unknown);
}

void TestPortalColorSchemeSource::slowPortalIsGivenUpOn()
{
    if (!m_portal)
        QSKIP("dbus-daemon is not available");
    QVERIFY(publishPortal(m_portal));
    auto unpublish = qScopeGuard([] { withdrawPortal(); });
    // The value would read as Dark, so Unknown can only mean that the source stopped waiting. The
    // answer takes 800 ms, and read() has to be back within 600.
    m_portal->value = 1u;
    m_portal->delayMs = 800;

    PortalColorSchemeSource source(QStringLiteral("client"));
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(source.read(), Scheme::Unknown);
    // Generous: only shows that the call does not wait for the portal.
    QVERIFY2(timer.elapsed() < 600, qPrintable(QString::number(timer.elapsed())));
}

QTEST_GUILESS_MAIN(TestPortalColorSchemeSource)
#include "moc_fakeportal.cpp"
#include "tst_portalcolorschemesource.moc"
