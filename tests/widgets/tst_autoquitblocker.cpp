#include "widgets/autoquitblocker.h"

#include <QtTest>

#include <type_traits>

class TstAutoQuitBlocker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void holdsTheFlagUntilHalfASecondAfterTheLastGuard();
    void releaseNeverDrivesTheCountBelowZero();
    void startupBlockEndsOnlyWhenNoGuardIsHeld();
};

void TstAutoQuitBlocker::initTestCase()
{
    // Start-up is covered before any guard or window exists.
    QVERIFY(g_blockAutoQuit);
    QCOMPARE(g_autoQuitBlockCount, 0);
}

void TstAutoQuitBlocker::init()
{
    // Let releases of an earlier case run before resetting the state.
    QTest::qWait(AutoQuitBlocker::ReleaseDelayMs + 100);
    g_blockAutoQuit = false;
    g_autoQuitBlockCount = 0;
}

void TstAutoQuitBlocker::holdsTheFlagUntilHalfASecondAfterTheLastGuard()
{
    static_assert(!std::is_copy_constructible_v<AutoQuitBlocker>);
    static_assert(!std::is_copy_assignable_v<AutoQuitBlocker>);
    {
        AutoQuitBlocker outer;
        QVERIFY(g_blockAutoQuit);
        {
            AutoQuitBlocker inner;
            QCOMPARE(g_autoQuitBlockCount, 2);
        }
        QTest::qWait(AutoQuitBlocker::ReleaseDelayMs + 150);
        // The inner release ran; the outer guard still blocks.
        QCOMPARE(g_autoQuitBlockCount, 1);
        QVERIFY(g_blockAutoQuit);
    }
    QTest::qWait(AutoQuitBlocker::ReleaseDelayMs / 2);
    QVERIFY(g_blockAutoQuit);
    QCOMPARE(g_autoQuitBlockCount, 1);
    QTRY_VERIFY_WITH_TIMEOUT(!g_blockAutoQuit, AutoQuitBlocker::ReleaseDelayMs);
    QCOMPARE(g_autoQuitBlockCount, 0);
}

void TstAutoQuitBlocker::releaseNeverDrivesTheCountBelowZero()
{
    {
        AutoQuitBlocker guard;
        // Something else already cleared the count while the guard lived.
        g_autoQuitBlockCount = 0;
    }
    QTRY_VERIFY_WITH_TIMEOUT(!g_blockAutoQuit, 2 * AutoQuitBlocker::ReleaseDelayMs);
    QCOMPARE(g_autoQuitBlockCount, 0);
}

void TstAutoQuitBlocker::startupBlockEndsOnlyWhenNoGuardIsHeld()
{
    QObject window;
    g_blockAutoQuit = true;
    AutoQuitBlocker::endStartupBlockLater(&window);
    QTest::qWait(AutoQuitBlocker::StartupBlockMs / 2);
    QVERIFY(g_blockAutoQuit);
    QTRY_VERIFY_WITH_TIMEOUT(!g_blockAutoQuit, AutoQuitBlocker::StartupBlockMs);

    // A dialog open when the start-up block ends keeps the windows up; its
    // own release ends the block.
    g_blockAutoQuit = true;
    AutoQuitBlocker::endStartupBlockLater(&window);
    {
        AutoQuitBlocker dialog;
        QTest::qWait(AutoQuitBlocker::StartupBlockMs + 200);
        QVERIFY(g_blockAutoQuit);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!g_blockAutoQuit, 2 * AutoQuitBlocker::ReleaseDelayMs);
}

QTEST_GUILESS_MAIN(TstAutoQuitBlocker)
#include "tst_autoquitblocker.moc"
