/*
 * Tests both implementations of the prompt interface: ScriptedPrompts, which answers from queued
 * answers and records every question it is asked, and QtPrompts, which shows real Qt dialogs. The
 * pure helpers of QtPrompts, toNameFilters and layoutFor, are checked against data rows without
 * showing anything. Each real-dialog test arms onNextModal before making the blocking call,
 * because that call runs its own modal loop and only a timer can reach the dialog while it is
 * open. One test checks a message box in a separate driver process and reads that process's report
 * line. The printer tests check that a printer chosen through one QtPrompts is what later
 * QtPrompts objects start from.
 */
#include "platform/QtPrompts.h"
#include "ScriptedPrompts.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// Runs `act` on the next modal dialog once it is shown; a dialog that never
// gets handled is rejected after a while so that a failing test cannot hang.
void onNextModal(std::function<void(QWidget *)> act)
{
    // The timer has qApp as its parent, so it lives on after onNextModal returns; the blocking
    // prompt call that follows is what runs the event loop that makes it fire.
    auto *poll = new QTimer(qApp);
    // The counter sits behind a shared_ptr because the lambda is copied into the connection and is
    // not mutable; the count must keep growing across timeouts.
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, tries, act] {
        // Only a visible modal widget counts, so that act always works on a dialog that is already
        // shown and can take key clicks.
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            // The timer is stopped before act runs, so that a second dialog opened later cannot
            // also be handed to act; deleteLater is used because the timer is still inside its own
            // timeout signal.
            poll->deleteLater();
            poll->stop();
            act(modal);
            return;
        }
        // After 500 ticks of 10 ms, about five seconds, polling stops and the timer is freed,
        // without touching any dialog that may still be open.
        if (++*tries > 500) {
            poll->stop();
            poll->deleteLater();
        }
    });
    // Polls every 10 ms.
    poll->start(10);
}

} // namespace

// The slots fall into three groups: ScriptedPrompts bookkeeping, the pure helpers of QtPrompts,
// and real dialogs driven through onNextModal.
class TestPrompts : public QObject {
    Q_OBJECT
private slots:
    void scriptedRecordsEveryQuestion();
    void scriptedQueuesArePerKindAndFirstInFirstOut();
    void unscriptedQuestionIsCancelledAndCounted();
    void onAskSeesQuestionBeforeAnswer();

    void nameFilters_data();
    void nameFilters();
    void msgBoxLayout_data();
    void msgBoxLayout();

    void realMsgBoxAnswersByKey_data();
    void realMsgBoxAnswersByKey();
    void realMsgBoxShowsTitleAndLines();
    void realMsgBoxShowsWithNoDescriptorsLeft();
    void realInputBox_data();
    void realInputBox();
    void realSaveDialogPreselectsAndReports();
    void realPrinterDialog_data();
    void realPrinterDialog();
};

// One answer is queued for each of the six kinds and each kind is asked once, so every answer is
// used and the asked list holds six questions in the order they were asked.
void TestPrompts::scriptedRecordsEveryQuestion()
{
    ScriptedPrompts prompts;
    prompts.answerMsgBox(IPrompts::Yes);
    prompts.answerInput(QStringLiteral("My Page"));
    FileDialogResult opened{true, QStringLiteral("/tmp/a.htm"), 1};
    prompts.answerOpenFile(opened);
    prompts.answerSaveFile({true, QStringLiteral("/tmp/b.txt"), 0});
    prompts.answerColour(0x00336699);
    prompts.answerPrinter(true);

    // Style 3 + 32 + 256 is 291, the same value as the Yes No Cancel row of msgBoxLayout_data; the
    // recorded question keeps it unchanged.
    QCOMPARE(prompts.msgBox(QStringLiteral("Save?"), 3 + 32 + 256, QStringLiteral("Voror")),
             int(IPrompts::Yes));
    QCOMPARE(prompts.inputBox(QStringLiteral("Title?"), QString(), QStringLiteral("Untitled")),
             QStringLiteral("My Page"));
    FileDialogRequest req;
    req.title = QStringLiteral("Open");
    req.filter = QStringLiteral("Text|*.txt|HTML|*.htm;*.html");
    req.filterIndex = 1;
    req.initialFolder = QStringLiteral("/tmp");
    const FileDialogResult got = prompts.openFile(req);
    QVERIFY(got.accepted);
    QCOMPARE(got.path, opened.path);
    QCOMPARE(got.filterIndex, 1);
    QCOMPARE(prompts.saveFile(req).path, QStringLiteral("/tmp/b.txt"));
    // chooseColour takes the colour by reference: the recorded question holds the colour passed
    // in, 0x00FFFFFF, while the variable gets the scripted 0x00336699.
    quint32 colour = 0x00FFFFFF;
    QVERIFY(prompts.chooseColour(colour));
    QCOMPARE(colour, quint32(0x00336699));
    QVERIFY(prompts.choosePrinter().accepted);

    QCOMPARE(prompts.asked.size(), 6);
    const auto &box = prompts.asked.at(0);
    QCOMPARE(box.kind, ScriptedPrompts::Kind::MsgBox);
    QCOMPARE(box.text, QStringLiteral("Save?"));
    QCOMPARE(box.style, 3 + 32 + 256);
    QCOMPARE(box.title, QStringLiteral("Voror"));
    const auto &input = prompts.asked.at(1);
    QCOMPARE(input.kind, ScriptedPrompts::Kind::InputBox);
    QCOMPARE(input.text, QStringLiteral("Title?"));
    QCOMPARE(input.proposed, QStringLiteral("Untitled"));
    const auto open = prompts.last(ScriptedPrompts::Kind::OpenFile);
    QCOMPARE(open.request.filter, req.filter);
    QCOMPARE(open.request.filterIndex, 1);
    QCOMPARE(open.request.initialFolder, QStringLiteral("/tmp"));
    QCOMPARE(prompts.last(ScriptedPrompts::Kind::Colour).colour, quint32(0x00FFFFFF));
    QCOMPARE(prompts.count(ScriptedPrompts::Kind::Printer), 1);
    // unexpected counts questions that had no scripted answer, and pending counts queued answers
    // that were never used; both are 0 because each answer was used exactly once.
    QCOMPARE(prompts.unexpected(), 0);
    QCOMPARE(prompts.pending(), 0);
}

// There is one queue per kind: the input box is asked first and still gets "first", although a
// message-box answer was queued before it. After three questions pending is 1, because "second" is
// still waiting.
void TestPrompts::scriptedQueuesArePerKindAndFirstInFirstOut()
{
    ScriptedPrompts prompts;
    prompts.answerMsgBox(IPrompts::No);
    prompts.answerMsgBox(IPrompts::Retry);
    prompts.answerInput(QStringLiteral("first"));
    prompts.answerInput(QStringLiteral("second"));

    QCOMPARE(prompts.inputBox(QStringLiteral("a"), QString(), QString()), QStringLiteral("first"));
    QCOMPARE(prompts.msgBox(QStringLiteral("x"), 4, QString()), int(IPrompts::No));
    QCOMPARE(prompts.msgBox(QStringLiteral("y"), 5, QString()), int(IPrompts::Retry));
    QCOMPARE(prompts.pending(), 1);
    QCOMPARE(prompts.inputBox(QStringLiteral("b"), QString(), QString()), QStringLiteral("second"));
    QCOMPARE(prompts.count(ScriptedPrompts::Kind::MsgBox), 2);
    QCOMPARE(prompts.last(ScriptedPrompts::Kind::MsgBox).text, QStringLiteral("y"));
    QCOMPARE(prompts.unexpected(), 0);
}

// Each of the five kinds with an empty queue gets a refusal: Cancel, a result that was not
// accepted, or false with the colour left at 0x123456. Each such question adds one to unexpected.
// The input answer is not used up, so pending stays 1.
void TestPrompts::unscriptedQuestionIsCancelledAndCounted()
{
    ScriptedPrompts prompts;
    prompts.answerInput(QStringLiteral("only for input"));
    QCOMPARE(prompts.msgBox(QStringLiteral("?"), 1, QString()), int(IPrompts::Cancel));
    QVERIFY(!prompts.openFile({}).accepted);
    QVERIFY(!prompts.saveFile({}).accepted);
    quint32 colour = 0x123456;
    QVERIFY(!prompts.chooseColour(colour));
    QCOMPARE(colour, quint32(0x123456));
    QVERIFY(!prompts.choosePrinter().accepted);
    QCOMPARE(prompts.unexpected(), 5);
    QVERIFY(!prompts.asked.first().scripted);
    QCOMPARE(prompts.pending(), 1);

    // A refusal that was scripted with answerColour(0, false) also returns false, but it does not
    // count as unexpected, so the count stays at 5.
    prompts.answerColour(0, false);
    QVERIFY(!prompts.chooseColour(colour));
    QCOMPARE(prompts.unexpected(), 5);
    QVERIFY(prompts.inputBox(QString(), QString(), QString()) == QStringLiteral("only for input"));
    // Once its queue is empty the input box returns an empty string, not the proposed "p", and
    // unexpected rises to 6.
    QVERIFY(prompts.inputBox(QString(), QString(), QStringLiteral("p")).isEmpty());
    QCOMPARE(prompts.unexpected(), 6);
}

// onAsk sees each question in the order asked, both the scripted "one" and the unscripted "two".
void TestPrompts::onAskSeesQuestionBeforeAnswer()
{
    ScriptedPrompts prompts;
    QStringList seen;
    prompts.onAsk = [&](const ScriptedPrompts::Question &q) { seen << q.text; };
    prompts.answerMsgBox(IPrompts::OK);
    prompts.msgBox(QStringLiteral("one"), 0, QString());
    prompts.inputBox(QStringLiteral("two"), QString(), QString());
    QCOMPARE(seen, QStringList({QStringLiteral("one"), QStringLiteral("two")}));
}

// The filter alternates descriptions and pattern lists separated by '|', with patterns separated
// by ';'. Blanks are trimmed and "*.*" becomes "*". A description is kept even if it already names
// its patterns, a missing pattern list becomes (*), and a missing description is replaced by the
// patterns themselves.
void TestPrompts::nameFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("one pair") << "Text Files (*.txt)|*.txt"
                              << QStringList{"Text Files (*.txt) (*.txt)"};
    QTest::newRow("several patterns")
        << "HTML|*.htm;*.html|All Files|*.*"
        << QStringList{"HTML (*.htm *.html)", "All Files (*)"};
    QTest::newRow("blanks around patterns")
        << "Web Pages | *.htm ; *.html " << QStringList{"Web Pages (*.htm *.html)"};
    QTest::newRow("plain name pattern")
        << "Config|config.sys;*.LOG" << QStringList{"Config (config.sys *.LOG)"};
    QTest::newRow("description without patterns") << "Anything" << QStringList{"Anything (*)"};
    QTest::newRow("patterns without description") << "|*.js" << QStringList{"*.js (*.js)"};
}

void TestPrompts::nameFilters()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    QCOMPARE(QtPrompts::toNameFilters(filter), expected);
}

// The style adds up buttons (0 to 5), icon (16, 32, 48 or 64) and default (256 for the second
// button, 512 for the third). For example 562 is 2 + 48 + 512: Abort, Retry and Ignore, icon 48,
// with Ignore as the default. Escape gives Cancel when there is one; otherwise it gives the last
// button, as the rows show.
void TestPrompts::msgBoxLayout_data()
{
    using P = IPrompts;
    QTest::addColumn<int>("style");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<int>("defaultAnswer");
    QTest::addColumn<int>("escapeAnswer");
    QTest::addColumn<int>("icon");
    QTest::newRow("0 OK") << 0 << QList<int>{P::OK} << int(P::OK) << int(P::OK) << 0;
    QTest::newRow("1+16 OK Cancel, critical")
        << 17 << QList<int>{P::OK, P::Cancel} << int(P::OK) << int(P::Cancel) << 16;
    QTest::newRow("2+48+512 Abort Retry Ignore, third default")
        << 562 << QList<int>{P::Abort, P::Retry, P::Ignore} << int(P::Ignore) << int(P::Ignore) << 48;
    QTest::newRow("3+32+256 Yes No Cancel, second default")
        << 291 << QList<int>{P::Yes, P::No, P::Cancel} << int(P::No) << int(P::Cancel) << 32;
    QTest::newRow("4+64 Yes No, information")
        << 68 << QList<int>{P::Yes, P::No} << int(P::Yes) << int(P::No) << 64;
    QTest::newRow("5+256 Retry Cancel") << 261 << QList<int>{P::Retry, P::Cancel}
                                        << int(P::Cancel) << int(P::Cancel) << 0;
    // With only two buttons, a third default of 512 falls back to the last button, No.
    QTest::newRow("third default of two buttons is the last")
        << 4 + 512 << QList<int>{P::Yes, P::No} << int(P::No) << int(P::No) << 0;
}

void TestPrompts::msgBoxLayout()
{
    QFETCH(int, style);
    QFETCH(QList<int>, answers);
    QFETCH(int, defaultAnswer);
    QFETCH(int, escapeAnswer);
    QFETCH(int, icon);
    const QtPrompts::MsgBoxLayout layout = QtPrompts::layoutFor(style);
    QCOMPARE(layout.answers, answers);
    QCOMPARE(layout.defaultAnswer, defaultAnswer);
    QCOMPARE(layout.escapeAnswer, escapeAnswer);
    QCOMPARE(layout.icon, icon);
}

// On a real box, Return chooses the default answer and Escape the escape answer from layoutFor;
// with OK alone (style 64), Escape still gives OK.
void TestPrompts::realMsgBoxAnswersByKey_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");
    QTest::newRow("Enter on OK") << 0 << int(Qt::Key_Return) << int(IPrompts::OK);
    QTest::newRow("Escape on OK") << 64 << int(Qt::Key_Escape) << int(IPrompts::OK);
    QTest::newRow("Escape on Yes No Cancel") << 3 << int(Qt::Key_Escape) << int(IPrompts::Cancel);
    QTest::newRow("Enter on second default") << 3 + 256 << int(Qt::Key_Return) << int(IPrompts::No);
    QTest::newRow("Escape on Yes No") << 4 << int(Qt::Key_Escape) << int(IPrompts::No);
    QTest::newRow("Enter on Yes No") << 4 + 32 << int(Qt::Key_Return) << int(IPrompts::Yes);
    QTest::newRow("Enter on Retry Cancel") << 5 << int(Qt::Key_Return) << int(IPrompts::Retry);
}

// The owner is shown first so that the box has a visible parent. The key is sent from the timer,
// because msgBox does not return until the box closes.
void TestPrompts::realMsgBoxAnswersByKey()
{
    QFETCH(int, style);
    QFETCH(int, key);
    QFETCH(int, expected);
    QWidget owner;
    owner.show();
    QtPrompts prompts(&owner);
    onNextModal([key](QWidget *dialog) { QTest::keyClick(dialog, Qt::Key(key)); });
    QCOMPARE(prompts.msgBox(QStringLiteral("Question"), style, QString()), expected);
}

// The owner is never shown here, yet the box still takes it as its parent.
void TestPrompts::realMsgBoxShowsTitleAndLines()
{
    QWidget owner;
    QtPrompts prompts(&owner);
    QString title, text;
    Qt::TextFormat format = Qt::AutoText;
    QWidget *parent = nullptr;
    onNextModal([&](QWidget *dialog) {
        auto *box = qobject_cast<QMessageBox *>(dialog);
        QVERIFY(box);
        title = box->windowTitle();
        text = box->text();
        format = box->textFormat();
        parent = box->parentWidget();
        QTest::keyClick(box, Qt::Key_Escape);
    });
    // The empty title becomes "Voror", CRLF becomes LF, and plain-text format shows the <b> tags
    // literally instead of as markup.
    prompts.msgBox(QStringLiteral("Line <b>one</b>\r\nLine two"), 48, QString());
    QCOMPARE(title, QStringLiteral("Voror"));
    QCOMPARE(text, QStringLiteral("Line <b>one</b>\nLine two"));
    QCOMPARE(format, Qt::PlainText);
    QCOMPARE(parent, &owner);
}

void TestPrompts::realMsgBoxShowsWithNoDescriptorsLeft()
{
    // On X11 a box's window image is shared memory that needs a file
    // descriptor: a program that has used up its descriptors (a save that
    // failed for lack of them) still shows its box, text and button, drawn.
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X display (the test script runs the suite under Xvfb)");
    // The driver is started with the xcb platform and must finish within 60 seconds. It prints one
    // line beginning "shown", which holds the box's text, its button count and a dark-pixel count.
    QProcess driver;
    driver.start(QStringLiteral(VOROR_BOXDRIVER), {QStringLiteral("-platform"), QStringLiteral("xcb")});
    QVERIFY(driver.waitForFinished(60000));
    const QByteArray out = driver.readAllStandardOutput().trimmed();
    QVERIFY2(out.startsWith("shown "), out.constData());
    QVERIFY2(out.contains(" text=Error # 75|Path/File access error|Cannot create /tmp/page.html: Too many open files "),
             out.constData());
    QVERIFY2(out.contains(" buttons=1 "), out.constData());
    // The offset 6 skips " dark=". toInt parses the rest of the trimmed line, so dark must be the
    // last field; a failed parse gives 0, which fails the check.
    const int dark = out.mid(out.indexOf(" dark=") + 6).toInt();
    QVERIFY2(dark > 0, out.constData());
}

// Return with nothing typed gives the proposed text. Escape gives an empty string even when
// something was typed.
void TestPrompts::realInputBox_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("accept proposed") << int(Qt::Key_Return) << QString() << "Untitled";
    QTest::newRow("accept typed") << int(Qt::Key_Return) << "My Page" << "My Page";
    QTest::newRow("cancel") << int(Qt::Key_Escape) << "ignored" << QString();
}

// A null owner is allowed. The second argument of inputBox, "New", becomes the window title, and
// the typed text goes into the dialog's line edit before the key is sent.
void TestPrompts::realInputBox()
{
    QFETCH(int, key);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QtPrompts prompts(nullptr);
    QString title;
    onNextModal([&](QWidget *dialog) {
        title = dialog->windowTitle();
        auto *edit = dialog->findChild<QLineEdit *>();
        if (edit && !typed.isEmpty())
            edit->setText(typed);
        QTest::keyClick(dialog, Qt::Key(key));
    });
    QCOMPARE(prompts.inputBox(QStringLiteral("Title of the page?"), QStringLiteral("New"),
                              QStringLiteral("Untitled")),
             expected);
    QCOMPARE(title, QStringLiteral("New"));
}

// filterIndex 1 counts from zero, so the second pair, "Web Page (*.htm)", is preselected, and the
// result reports the same index back.
void TestPrompts::realSaveDialogPreselectsAndReports()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    FileDialogRequest req;
    req.title = QStringLiteral("Save As");
    req.filter = QStringLiteral("Text (*.txt)|*.txt|Web Page (*.htm)|*.htm;*.html");
    req.filterIndex = 1;
    req.initialFolder = dir.path();
    req.initialFile = QStringLiteral("page.htm");
    QtPrompts prompts(nullptr);
    QString shownFilter;
    onNextModal([&](QWidget *dialog) {
        auto *fd = qobject_cast<QFileDialog *>(dialog);
        QVERIFY(fd);
        shownFilter = fd->selectedNameFilter();
        static_cast<QDialog *>(fd)->accept();
    });
    const FileDialogResult result = prompts.saveFile(req);
    QVERIFY(result.accepted);
    // The user reads the description exactly as the caller wrote it.
    QCOMPARE(shownFilter, QStringLiteral("Web Page (*.htm)"));
    // The returned path keeps the preselected file name and lies in the requested folder.
    QCOMPARE(result.filterIndex, 1);
    QCOMPARE(QFileInfo(result.path).fileName(), QStringLiteral("page.htm"));
    // Both sides go through QFileInfo, so that a relative or differently written temporary path
    // still compares equal.
    QCOMPARE(QFileInfo(result.path).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
}

// leaveOut sets all three request flags at once, so each row checks either every option present or
// every option absent.
void TestPrompts::realPrinterDialog_data()
{
    QTest::addColumn<bool>("leaveOut");
    QTest::addColumn<bool>("accept");
    QTest::newRow("every choice, cancelled") << false << false;
    QTest::newRow("choices left out, accepted") << true << true;
}

// The printer dialog comes from the printing plugin, owned by the window in
// use, with the printer the plugin keeps for the run.
void TestPrompts::realPrinterDialog()
{
    QFETCH(bool, leaveOut);
    QFETCH(bool, accept);
    QWidget owner;
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    QtPrompts prompts(&owner);
    PrinterDialogRequest req;
    req.noSelection = leaveOut;
    req.noPageRange = leaveOut;
    req.printToFileHidden = leaveOut;
    QWidget *parent = nullptr;
    QPrinter *shownPrinter = nullptr;
    QAbstractPrintDialog::PrintDialogOptions options;
    onNextModal([&](QWidget *dialog) {
        auto *printDialog = qobject_cast<QPrintDialog *>(dialog);
        QVERIFY(printDialog);
        parent = printDialog->parentWidget();
        shownPrinter = printDialog->printer();
        options = printDialog->options();
        if (accept)
            printDialog->accept();
        else
            printDialog->reject();
    });
    const PrinterDialogResult result = prompts.choosePrinter(req);
    // The dialog's options mirror the request: print to file, selection and page range are offered
    // only when not left out. The current page is never offered.
    QCOMPARE(parent, &owner);
    QVERIFY(shownPrinter);
    QCOMPARE(options.testFlag(QAbstractPrintDialog::PrintToFile), !leaveOut);
    QCOMPARE(options.testFlag(QAbstractPrintDialog::PrintSelection), !leaveOut);
    QCOMPARE(options.testFlag(QAbstractPrintDialog::PrintPageRange), !leaveOut);
    QVERIFY(!options.testFlag(QAbstractPrintDialog::PrintCurrentPage));
    QCOMPARE(result.accepted, accept);
    // A cancelled dialog returns no printer and leaves prompts without a chosen printer.
    if (!accept) {
        QVERIFY(!result.printer);
        QVERIFY(!prompts.printer());
        return;
    }
    // An accepted dialog returns the printer object it showed, and prompts.printer() returns that
    // same object afterwards.
    QCOMPARE(result.printer, shownPrinter);
    QCOMPARE(prompts.printer(), shownPrinter);

    // The next dialog, from other prompts too, starts from the same
    // printer; cancelling it keeps the last choice.
    QtPrompts later(&owner);
    QPrinter *laterPrinter = nullptr;
    onNextModal([&](QWidget *dialog) {
        auto *printDialog = qobject_cast<QPrintDialog *>(dialog);
        QVERIFY(printDialog);
        laterPrinter = printDialog->printer();
        printDialog->reject();
    });
    QVERIFY(!later.choosePrinter(req).accepted);
    QCOMPARE(laterPrinter, shownPrinter);
    QCOMPARE(later.printer(), shownPrinter);
}

QTEST_MAIN(TestPrompts)
#include "tst_prompts.moc"
