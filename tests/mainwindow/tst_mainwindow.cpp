#include "platform/appdatafolder.h"
#include "mainwindow/mainwindow.h"
#include "model/launchermodel.h"
#include "core/storagemanager.h"
#include "theme/theme.h"

#include <QSettings>
#include <QSystemTrayIcon>
#include <QTest>

using Reasons = QList<int>;

class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("Ulvana"));
        QCoreApplication::setOrganizationName(QStringLiteral("Ulvana"));
        LauncherData data;
        data.categories = {QStringLiteral("Work"), QStringLiteral("Play")};
        data.defaultCategory = QStringLiteral("Work");
        StorageManager::saveData(AppDataFolder::filePath(QStringLiteral("data.json")), data);
    }

    void startsOnTheStoredSection_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("current");
        QTest::newRow("stored section") << "Play"
                                        << "Play";
        QTest::newRow("nothing stored") << ""
                                        << "Work";
        QTest::newRow("section gone") << "Games"
                                      << "Work";
        QTest::newRow("other letter case") << "play"
                                           << "Work";
    }

    void startsOnTheStoredSection()
    {
        QFETCH(QString, stored);
        QFETCH(QString, current);
        {
            QSettings settings(Theme::settingsFilePath(), QSettings::IniFormat);
            if (stored.isEmpty())
                settings.remove(QStringLiteral("lastCategory"));
            else
                settings.setValue(QStringLiteral("lastCategory"), stored);
        }
        MainWindow window;
        QCOMPARE(window.model()->currentCategory(), current);
    }

    void trayClickTogglesTheWindowOnce_data()
    {
        QTest::addColumn<bool>("shownBefore");
        QTest::addColumn<Reasons>("reasons");
        QTest::addColumn<bool>("shownAfter");
        const int click = QSystemTrayIcon::Trigger;
        const int doubleClick = QSystemTrayIcon::DoubleClick;
        const int menu = QSystemTrayIcon::Context;
        QTest::newRow("click shows") << false << Reasons{click} << true;
        QTest::newRow("double click shows") << false << Reasons{click, doubleClick} << true;
        QTest::newRow("click hides") << true << Reasons{click} << false;
        QTest::newRow("double click hides") << true << Reasons{click, doubleClick} << false;
        QTest::newRow("menu leaves it hidden") << false << Reasons{menu} << false;
    }

    void trayClickTogglesTheWindowOnce()
    {
        QFETCH(bool, shownBefore);
        QFETCH(Reasons, reasons);
        QFETCH(bool, shownAfter);
        MainWindow window;
        if (shownBefore) {
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
        }
        auto *tray = window.findChild<QSystemTrayIcon *>();
        QVERIFY(tray);
        for (int reason : reasons)
            Q_EMIT tray->activated(QSystemTrayIcon::ActivationReason(reason));

        // Past the 60 ms fade, so a hide has finished.
        QTest::qWait(200);
        QCOMPARE(window.isVisible(), shownAfter);
        if (shownAfter)
            QCOMPARE(window.windowOpacity(), 1.0);
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
