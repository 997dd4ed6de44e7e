/*
 * Tests the About box, built on scripted prompts and a scripted platform or opened from the main
 * window's menu. The scripted platform holds the executables it will report, records each name
 * looked up and each program started, and is told whether starting succeeds. The scripted prompts
 * hold queued answers and record each message asked. Covered: the captions and size of the box,
 * its window-modal opening, closing by OK or Escape, and what System Info does when a program is
 * or is not found. The last test uses the real platform's search of the system for programs.
 */
#include "TestSupport.h"
#include "about/frmAbout.h"
#include "platform/QtPlatform.h"

#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

class TestAbout : public QObject {
    Q_OBJECT
private slots:
    void captions();
    void menuShowsBoxOverBlockedWindow();
    void okAndEscapeClose_data();
    void okAndEscapeClose();
    void systemInfo_data();
    void systemInfo();
    void realPlatformFindsPrograms();
};

void TestAbout::captions()
{
    ScriptedPrompts prompts;
    ScriptedPlatform platform;
    frmAbout box(prompts, platform, nullptr);
    QCOMPARE(box.objectName(), QStringLiteral("frmAbout"));
    QCOMPARE(box.windowTitle(), QStringLiteral("About Voror"));
    QCOMPARE(box.lblVersion->text(), QStringLiteral("Version 1.3.18"));
    QCOMPARE(box.lblTitle->text(), QStringLiteral("Voror"));
    QCOMPARE(box.infoLab->text(), QStringLiteral("Rired Software"));
    QCOMPARE(box.BETALAB->text(), QStringLiteral("BETA VERISON"));
    QCOMPARE(box.cmdOK->text(), QStringLiteral("&OK"));
    QVERIFY(box.cmdOK->isDefault());
    QCOMPARE(box.cmdSysInfo->text(), QStringLiteral("&System Info..."));
    QVERIFY(box.Text1->isReadOnly());
    QVERIFY(box.Text1->toPlainText().startsWith(QStringLiteral("*  DISCLAIMER")));
    QVERIFY(box.Text1->toPlainText().contains(QStringLiteral("WITHOUT WARRANTY")));
    QVERIFY(!box.Image1->pixmap().isNull());
    // 6750 x 4245 twips at 96 dpi, grown by no more than its captions need
    // in this font (the widest button, the tallest label).
    QVERIFY(box.width() >= 450 && box.height() >= 283);
    // The width may pass 450 only by as much as the System Info button's size hint passes 81 px; a
    // hint of 95 allows up to 464.
    QVERIFY(box.width() <= 450 + qMax(0, box.cmdSysInfo->sizeHint().width() - 81));
    // The height may likewise grow only by how far the title label's line height passes 36 px.
    QVERIFY(box.height() <= 283 + qMax(0, box.lblTitle->fontMetrics().height() - 36));
    QVERIFY(box.infoLab->font().bold());
    QCOMPARE(box.lblTitle->font().pointSize(), 24);
    for (QWidget *w : {static_cast<QWidget *>(box.cmdOK), static_cast<QWidget *>(box.cmdSysInfo),
                       static_cast<QWidget *>(box.Text1)})
        QVERIFY(!w->accessibleName().isEmpty());
}

void TestAbout::menuShowsBoxOverBlockedWindow()
{
    MainFixture f;
    f.form->show();
    f.ui().MMAbout1->trigger();
    auto *box = f.form->findChild<frmAbout *>();
    QVERIFY(box);
    QVERIFY(box->isVisible());
    // Window-modal: the main window is blocked while the box is open, and the box is the active
    // modal widget.
    QCOMPARE(box->windowModality(), Qt::WindowModal);
    QCOMPARE(QApplication::activeModalWidget(), box);
    QCOMPARE(f.ui().MMAbout1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F1));
}

void TestAbout::okAndEscapeClose_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("OK") << false;
    QTest::newRow("Esc") << true;
}

void TestAbout::okAndEscapeClose()
{
    QFETCH(bool, escape);
    MainFixture f;
    f.form->show();
    f.ui().MMAbout1->trigger();
    // A QPointer turns null once the box is deleted, so the checks below can tell a deleted box
    // from one that is only hidden.
    QPointer<frmAbout> box = f.form->findChild<frmAbout *>();
    QVERIFY(box);
    if (escape)
        QTest::keyClick(box, Qt::Key_Escape);
    else
        box->cmdOK->click();
    // Right after closing, the box may already be gone or just hidden.
    QVERIFY(!box || !box->isVisible());
    // The deletion may come on a later turn of the event loop, which QTRY_VERIFY lets run until
    // the pointer is null.
    QTRY_VERIFY(box.isNull());
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(f.form->isEnabled());
}

void TestAbout::systemInfo_data()
{
    QTest::addColumn<QStringList>("installed");   // name=path pairs
    QTest::addColumn<bool>("startSucceeds");
    QTest::addColumn<QString>("startedProgram");  // empty: the message shows
    QTest::newRow("none found") << QStringList() << true << QString();
    QTest::newRow("kinfocenter") << QStringList{"kinfocenter=/usr/bin/kinfocenter"} << true
                                 << "/usr/bin/kinfocenter";
    QTest::newRow("first of the list wins")
        << QStringList{"cpu-x=/usr/bin/cpu-x", "hardinfo=/usr/bin/hardinfo"} << true << "/usr/bin/hardinfo";
    QTest::newRow("found but cannot start") << QStringList{"hardinfo2=/opt/bin/hardinfo2"} << false
                                            << QString();
}

void TestAbout::systemInfo()
{
    QFETCH(QStringList, installed);
    QFETCH(bool, startSucceeds);
    QFETCH(QString, startedProgram);
    ScriptedPrompts prompts;
    ScriptedPlatform platform;
    for (const QString &pair : installed)
        platform.executables.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    platform.startSucceeds = startSucceeds;
    // An OK is queued so that a message box, if one is shown, is answered at once instead of
    // waiting.
    prompts.answerMsgBox(IPrompts::OK);

    frmAbout box(prompts, platform, nullptr);
    box.show();
    box.cmdSysInfo->click();

    QVERIFY(!platform.lookedUp.isEmpty());
    // The lookup begins with the first name in the box's list of programs, whatever is installed.
    QCOMPARE(platform.lookedUp.first(), frmAbout::SystemInfoPrograms.first());
    if (startedProgram.isEmpty()) {
        QCOMPARE(prompts.asked.size(), 1);
        QCOMPARE(prompts.asked.first().text, QStringLiteral("System Information Is Unavailable At This Time"));
        QCOMPARE(prompts.asked.first().style, 0);
        QCOMPARE(prompts.asked.first().title, QStringLiteral("Voror"));
    } else {
        QVERIFY(prompts.asked.isEmpty());
        // The program is started exactly once, with an empty argument list.
        QCOMPARE(platform.started.size(), 1);
        QCOMPARE(platform.started.first().first, startedProgram);
        QVERIFY(platform.started.first().second.isEmpty());
    }
    // Whether a program starts or the message shows, the box stays open.
    QVERIFY(box.isVisible());   // the box stays open either way
}

void TestAbout::realPlatformFindsPrograms()
{
    QtPlatform platform;
    // The real platform searches the system, so this relies on sh being installed; what it finds
    // must be an absolute path to an executable file.
    const QString sh = platform.findExecutable(QStringLiteral("sh"));
    QVERIFY(QFileInfo(sh).isAbsolute());
    QVERIFY(QFileInfo(sh).isExecutable());
    // A name that no system has gives an empty string, not an error.
    QVERIFY(platform.findExecutable(QStringLiteral("voror-no-such-program-here")).isEmpty());
}

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
