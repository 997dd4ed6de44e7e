/*
 * Tests the frmSplash window: its labels showing version and organisation text, its frameless
 * splash type, fixed size and centring on the primary screen, closing on any key and on repeated
 * close calls. Each test builds its own ScriptedPlatform and splash. The last test checks that
 * TimedWait::pause keeps processing events, so a key pressed during the pause closes the splash
 * before the pause ends.
 */
#include "shell/frmSplash.h"
#include "ScriptedPlatform.h"
#include "platform/TimedWait.h"
#include "platform/VersionInfo.h"
#include "VororVersion.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QtTest>

class TestSplash : public QObject {
    Q_OBJECT
private slots:
    void labelsShowVersionInformation();
    void windowIsBorderlessSizedAndCentred();
    void anyKeyCloses_data();
    void anyKeyCloses();
    void closingTwiceIsHarmless();
    void pauseWaitsWhileProcessingEvents_data();
    void pauseWaitsWhileProcessingEvents();
};

void TestSplash::labelsShowVersionInformation()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Rired Software"));
    ScriptedPlatform platform;
    frmSplash splash(platform);
    QCOMPARE(splash.lblVersion()->text(),
             QStringLiteral("Version %1.%2.%3")
                 .arg(VOROR_VERSION_MAJOR).arg(VOROR_VERSION_MINOR).arg(VOROR_VERSION_REVISION));
    // The exact version text is pinned here as well, so changing the version macros means updating
    // this literal.
    QCOMPARE(splash.lblVersion()->text(), QStringLiteral("Version 1.3.18"));
    QCOMPARE(splash.copright()->text(), QStringLiteral("Copyright (C) Rired Software"));
    QCOMPARE(splash.Compnee()->text(), QStringLiteral("Rired Software"));
    QCOMPARE(splash.BETALAB()->text(), QStringLiteral("Beta"));
    // The accessor must return the child named lblVersion, so a lookup by object name finds the
    // same label.
    QCOMPARE(splash.findChild<QLabel *>(QStringLiteral("lblVersion")), splash.lblVersion());
}

void TestSplash::windowIsBorderlessSizedAndCentred()
{
    ScriptedPlatform platform;
    frmSplash splash(platform);
    QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(splash.windowType(), Qt::SplashScreen);   // no task-bar entry
    QCOMPARE(splash.size(), QSize(479, 240));           // 7185 x 3600 twips at 96 dpi
    const QScreen *screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    const QPoint centre = splash.geometry().center();
    const QPoint screenCentre = screen->availableGeometry().center();
    // A one-pixel tolerance allows for integer rounding when the centre is computed.
    QVERIFY(qAbs(centre.x() - screenCentre.x()) <= 1);
    QVERIFY(qAbs(centre.y() - screenCentre.y()) <= 1);
}

void TestSplash::anyKeyCloses_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("letter") << int(Qt::Key_A);
    QTest::newRow("escape") << int(Qt::Key_Escape);
    QTest::newRow("space") << int(Qt::Key_Space);
    // Shift alone is a bare modifier key, and it still closes the splash.
    QTest::newRow("shift") << int(Qt::Key_Shift);
}

void TestSplash::anyKeyCloses()
{
    QFETCH(int, key);
    ScriptedPlatform platform;
    frmSplash splash(platform);
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    QVERIFY(splash.isVisible());
    QTest::keyClick(&splash, Qt::Key(key));
    QVERIFY(!splash.isVisible());
}

void TestSplash::closingTwiceIsHarmless()
{
    ScriptedPlatform platform;
    frmSplash splash(platform);
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    // The key press closes the window first; each later close must still return true.
    QTest::keyClick(&splash, Qt::Key_X);
    QVERIFY(splash.close());
    QVERIFY(splash.close());
    QVERIFY(!splash.isVisible());
    // Still a usable window afterwards.
    QCOMPARE(splash.BETALAB()->text(), QStringLiteral("Beta"));
}

void TestSplash::pauseWaitsWhileProcessingEvents_data()
{
    QTest::addColumn<int>("ms");
    QTest::newRow("short") << int(TimedWait::Short);
    QTest::newRow("long") << int(TimedWait::Long);
}

void TestSplash::pauseWaitsWhileProcessingEvents()
{
    QFETCH(int, ms);
    ScriptedPlatform platform;
    frmSplash splash(platform);
    splash.show();
    // A key pressed during the pause is handled by the splash at once.
    QTimer::singleShot(ms / 4, &splash, [&splash] { QTest::keyClick(&splash, Qt::Key_Q); });
    bool closedDuringPause = false;
    // This check runs at half the pause, after the key at a quarter, and can only run if the pause
    // keeps timers firing.
    QTimer::singleShot(ms / 2, &splash, [&] { closedDuringPause = !splash.isVisible(); });
    QElapsedTimer clock;
    clock.start();
    TimedWait::pause(ms);
    // The pause may not end early; on failure, the measured time is printed.
    QVERIFY2(clock.elapsed() >= ms, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(closedDuringPause);
}

QTEST_MAIN(TestSplash)
#include "tst_splash.moc"
