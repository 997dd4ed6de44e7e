/*
 * Tests the platform layer: how twips and pixels convert at a fixed dpi and at the primary
 * screen's dpi, how file names and addresses become URLs, how time and date text looks, and that
 * ScriptedPlatform records each call rather than acting on it.
 */
#include "platform/QtPlatform.h"
#include "ScriptedPlatform.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

class TestPlatform : public QObject {
    Q_OBJECT
private slots:
    void twipConversions_data();
    void twipConversions();
    void realPlatformUsesScreenDpi();
    void urlForFilesAndAddresses();
    void timeTextHasNoZone();
    void scriptedPlatformRecords();
};

void TestPlatform::twipConversions_data()
{
    QTest::addColumn<qreal>("dpi");
    QTest::addColumn<int>("twips");
    QTest::addColumn<int>("pixels");
    // An inch is 1440 twips, so at 96 dpi one pixel is 15 twips: 7185 / 15 = 479. 7 / 15 ≈ 0.47
    // rounds down to 0, and 8 / 15 ≈ 0.53 rounds up to 1.
    QTest::newRow("96 dpi, whole") << qreal(96) << 7185 << 479;
    QTest::newRow("96 dpi, rounds") << qreal(96) << 7 << 0;
    QTest::newRow("96 dpi, rounds up") << qreal(96) << 8 << 1;
    QTest::newRow("120 dpi") << qreal(120) << 1440 << 120;
    QTest::newRow("144 dpi") << qreal(144) << 3600 << 360;
    QTest::newRow("zero") << qreal(96) << 0 << 0;
}

void TestPlatform::twipConversions()
{
    QFETCH(qreal, dpi);
    QFETCH(int, twips);
    QFETCH(int, pixels);
    QCOMPARE(QtPlatform::twipsToPixels(twips, dpi), pixels);
    // Back from pixels: within half a pixel's worth of twips.
    const int back = QtPlatform::pixelsToTwips(pixels, dpi);
    // The tolerance at 96 dpi is qRound(7.5) = 8 twips. In the "rounds" row, 7 twips give 0
    // pixels, which convert back to 0 twips, a difference of 7.
    QVERIFY(qAbs(back - twips) <= qRound(720 / dpi));
}

void TestPlatform::realPlatformUsesScreenDpi()
{
    QtPlatform platform;
    const QScreen *screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    // 1440 twips is one inch, so the pixel result must equal the screen's logical dpi, and the
    // reverse conversion must give back exactly 1440.
    QCOMPARE(platform.twipsToPixelsX(1440), qRound(screen->logicalDotsPerInchX()));
    QCOMPARE(platform.pixelsToTwipsY(qRound(screen->logicalDotsPerInchY())), 1440);
    const QSize px = screen->availableGeometry().size();
    QCOMPARE(platform.screenSizeTwips(),
             QSize(platform.pixelsToTwipsX(px.width()), platform.pixelsToTwipsY(px.height())));
    QCOMPARE(platform.programFolder(), QCoreApplication::applicationDirPath());
}

void TestPlatform::urlForFilesAndAddresses()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("my page.htm"));
    // The space in the file name must come out just as QUrl::fromLocalFile encodes it.
    QCOMPARE(QtPlatform::urlFor(file), QUrl::fromLocalFile(file));
    QCOMPARE(QtPlatform::urlFor(QStringLiteral("https://example.org/a?b=1")),
             QUrl(QStringLiteral("https://example.org/a?b=1")));
    QCOMPARE(QtPlatform::urlFor(QStringLiteral("mailto:someone@example.org")).scheme(),
             QStringLiteral("mailto"));
    // A relative name is a file of the current folder.
    QCOMPARE(QtPlatform::urlFor(QStringLiteral("notes.txt")),
             QUrl::fromLocalFile(QDir::current().absoluteFilePath(QStringLiteral("notes.txt"))));
}

void TestPlatform::timeTextHasNoZone()
{
    const QTime time(13, 4, 5);
    const QString text = QtPlatform::formatTime(time);
    // Minutes and seconds must show as two digits (4 becomes "04", 5 becomes "05"). The hour's
    // format is left to the locale.
    QVERIFY2(text.contains(QStringLiteral("04")) && text.contains(QStringLiteral("05")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("UTC")) && text == text.trimmed(), qPrintable(text));
    const QDate date(2024, 2, 29);
    QCOMPARE(QtPlatform::formatShortDate(date), QLocale::system().toString(date, QLocale::ShortFormat));
}

void TestPlatform::scriptedPlatformRecords()
{
    ScriptedPlatform platform;
    platform.beep();
    platform.beep();
    QVERIFY(platform.startProgram(QStringLiteral("xterm"), {QStringLiteral("-e"), QStringLiteral("true")}));
    platform.openSucceeds = false;
    // With openSucceeds false, the call reports failure, yet the address is still recorded in
    // opened.
    QVERIFY(!platform.openWithDefault(QStringLiteral("https://example.org")));
    platform.endProgram();
    QCOMPARE(platform.beeps, 2);
    QCOMPARE(platform.started.size(), 1);
    QCOMPARE(platform.started.first().first, QStringLiteral("xterm"));
    QCOMPARE(platform.started.first().second, QStringList({"-e", "true"}));
    QCOMPARE(platform.opened, QStringList{QStringLiteral("https://example.org")});
    QVERIFY(platform.endProgramCalled);

    // The scripted conversions give the same results as the 96 dpi rows above: 240 pixels × 15 =
    // 3600 twips.
    QCOMPARE(platform.twipsToPixelsX(7185), 479);
    QCOMPARE(platform.pixelsToTwipsY(240), 3600);
    platform.screenTwips = QSize(15000, 9000);
    QCOMPARE(platform.screenSizeTwips(), QSize(15000, 9000));

    // The fixed now value drives both shortDate and timeText, so each can be compared with the
    // static formatters.
    platform.now = QDateTime(QDate(2001, 12, 31), QTime(23, 59, 58));
    QCOMPARE(platform.shortDate(), QtPlatform::formatShortDate(QDate(2001, 12, 31)));
    QCOMPARE(platform.timeText(), QtPlatform::formatTime(QTime(23, 59, 58)));
}

QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"
