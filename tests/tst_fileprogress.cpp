// Long opens and saves through the real main window: they run beside the
// window, which keeps painting, refuses input and stays open, and show their
// progress in the status bar, which is as it was afterwards.
#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <QtTest>

#include <sys/resource.h>
#include <unistd.h>

#include <functional>
#include <memory>

#include "FileBytes.h"
#include "AddressSpaceLimit.h"
#include "TestSupport.h"
#include "TooLarge.h"
#include "document/DocumentState.h"
#include "shell/FileOpener.h"
#include "shell/FileProgress.h"
#include "shell/FileSaver.h"
#include "shell/StartUp.h"
#include "engine/view/FileJob.h"

using Kind = ScriptedPrompts::Kind;

namespace {

void noPause(int) {}

// About `megabytes` of HTML with CR LF breaks.
QByteArray makeHtml(int megabytes)
{
    QByteArray out;
    const qint64 target = qint64(megabytes) << 20;
    out.reserve(target + 256);
    out += "<HTML>\r\n<BODY>\r\n";
    const QByteArray row = "<P>Row of text with <B>tags</B> &amp; words, caf\xC3\xA9</P>\r\n";
    while (out.size() < target)
        out += row;
    out += "</BODY>\r\n</HTML>\r\n";
    return out;
}

// The bytes as the editing area shows them: every line break as CR LF.
QString asEditorText(const QByteArray &utf8)
{
    return TextEngineView::toWidgetBreaks(QString::fromUtf8(utf8)).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

// Watches the whole program while a file job runs on a worker: paints of
// each window, what the status bar said, and whether the progress bar was
// up with a fitting accessible name.
class JobWatcher : public QObject {
public:
    explicit JobWatcher(frmMain &form) : m_form(form)
    {
        qApp->installEventFilter(this);
        connect(form.statusBar(), &QStatusBar::messageChanged, this, [this](const QString &m) {
            messages << m;
            if (FileJob::running()) {
                messagesDuringJob << m;
                QProgressBar *bar = m_form.fileProgress().progressBar();
                if (bar->isVisible())
                    progressNames << bar->accessibleName();
            }
        });
    }
    ~JobWatcher() override { qApp->removeEventFilter(this); }

    // Runs `action` once the next job is under way (from its event loop;
    // other event loops before it may let the timer run early).
    void duringJob(std::function<void()> action)
    {
        m_poll.setInterval(1);
        connect(&m_poll, &QTimer::timeout, this, [this, action] {
            if (!FileJob::running() || ranDuringJob)
                return;
            ranDuringJob = true;
            m_poll.stop();
            action();
        });
        m_poll.start();
    }

    int mainPaints = 0;       // paints of the main window or its children
    int splashPaints = 0;
    QStringList messages;
    QStringList messagesDuringJob;
    QStringList progressNames;
    bool ranDuringJob = false;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && FileJob::running() && watched->isWidgetType()) {
            QWidget *window = static_cast<QWidget *>(watched)->window();
            if (window == &m_form)
                ++mainPaints;
            else if (window->objectName() == QLatin1String("frmSplash"))
                ++splashPaints;
        }
        return false;
    }

private:
    frmMain &m_form;
    QTimer m_poll;
};

// Sends what a user would try while the document is being replaced or
// written: typing into it, a shortcut, a click, closing the window.
void tryToInterfere(MainFixture &fx)
{
    QTest::keyClicks(&fx.editor(), QStringLiteral("typed"));
    QTest::keyClick(&fx.editor(), Qt::Key_Delete);
    QTest::keyClick(fx.form.get(), Qt::Key_N, Qt::ControlModifier);
    QTest::mouseClick(fx.editor().viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    fx.form->close();
}

void openByDialog(MainFixture &fx, const QString &path)
{
    fx.prompts.answerOpenFile({true, path, 0});
    fx.ui().MMOpen->trigger();
}

// Presses a menu item as a screen reader does: the Press action of the
// item's accessible interface in its menu. False when the item is not found.
bool pressThroughAccessibility(QAction *action)
{
    for (QObject *owner : action->associatedObjects()) {
        auto *menu = qobject_cast<QMenu *>(owner);
        QAccessibleInterface *m = menu ? QAccessible::queryAccessibleInterface(menu) : nullptr;
        for (int i = 0; m && i < m->childCount(); ++i) {
            QAccessibleInterface *item = m->child(i);
            if (item && item->object() == action && item->actionInterface()) {
                item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
                return true;
            }
        }
    }
    return false;
}

} // namespace

class tst_FileProgress : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void openShowsProgressAndRefusesInput();
    void saveShowsProgressAndRefusesInput();
    void quickJobsShowNothing();
    void roundTripsThroughWorker_data();
    void roundTripsThroughWorker();
    void unencodableSaveThroughWorker_data();
    void unencodableSaveThroughWorker();
    void failureKeepsDocument_data();
    void failureKeepsDocument();
    void accessibilityDuringSave_data();
    void accessibilityDuringSave();
    void splashPaintsDuringCommandLineLoad();

private:
    QTemporaryDir m_dir;
    QString m_big;
    QByteArray m_bigBytes;
};

void tst_FileProgress::initTestCase()
{
    m_big = m_dir.filePath(QStringLiteral("big.html"));
    m_bigBytes = makeHtml(40);
    writeBytes(m_big, m_bigBytes);
}

void tst_FileProgress::init()
{
    QDir::setCurrent(m_dir.path());
    // Every job goes to a worker, however small.
    FileJob::setInlineLimit(0);
}

void tst_FileProgress::cleanup()
{
    FileJob::setInlineLimit(FileJob::DefaultInlineLimit);
    QDir::setCurrent(QDir::tempPath());
}

void tst_FileProgress::openShowsProgressAndRefusesInput()
{
    MainFixture fx;
    fx.form->fileProgress().setShowAfter(0);
    fx.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(fx.form.get()));
    const QString before = fx.form->statusBar()->currentMessage();

    JobWatcher watcher(*fx.form);
    const QString old = fx.editor().text();
    QString during;
    watcher.duringJob([&] {
        tryToInterfere(fx);
        during = fx.editor().text();
    });
    openByDialog(fx, m_big);

    QVERIFY(watcher.ranDuringJob);
    QCOMPARE(during, old);
    QCOMPARE(fx.prompts.unexpected(), 0);
    QCOMPARE(fx.prompts.count(Kind::MsgBox), 0);
    // The whole file, and nothing typed while it loaded.
    QCOMPARE(fx.editor().text(), asEditorText(m_bigBytes));
    QCOMPARE(fx.doc().CurrentFile, m_big);
    QCOMPARE(int(fx.doc().TextChanged), 0);
    QVERIFY(fx.form->isVisible());
    // Progress was shown as the file came in, and the window painted.
    QVERIFY(!watcher.messagesDuringJob.isEmpty());
    for (const QString &m : std::as_const(watcher.messagesDuringJob))
        QVERIFY2(m.startsWith(QStringLiteral("Opening big.html\u2026 ")) && m.endsWith(QLatin1Char('%')),
                 qPrintable(m));
    QVERIFY(watcher.progressNames.contains(QStringLiteral("Opening big.html")));
    QVERIFY(watcher.mainPaints > 0);
    // The status bar is as it was.
    QCOMPARE(fx.form->statusBar()->currentMessage(), before);
    QVERIFY(!fx.form->fileProgress().progressBar()->isVisible());
    QVERIFY(fx.ui().panel[1]->isVisible());
    QCOMPARE(fx.ui().panel[1]->text(), QStringLiteral("File: ") + m_big);
    QVERIFY(!fx.form->fileProgress().shown());
}

void tst_FileProgress::saveShowsProgressAndRefusesInput()
{
    MainFixture fx;
    openByDialog(fx, m_big);
    QCOMPARE(fx.prompts.unexpected(), 0);
    fx.form->fileProgress().setShowAfter(0);
    fx.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(fx.form.get()));

    const QString target = m_dir.filePath(QStringLiteral("saved.html"));
    JobWatcher watcher(*fx.form);
    watcher.duringJob([&] { tryToInterfere(fx); });
    fx.prompts.answerSaveFile({true, target, 2});
    fx.prompts.answerMsgBox(IPrompts::OK);   // "File Saved "
    QVERIFY(fx.form->fileSaver().SaveAs());

    QVERIFY(watcher.ranDuringJob);
    QCOMPARE(fx.prompts.unexpected(), 0);
    QCOMPARE(fx.prompts.last(Kind::MsgBox).text, QStringLiteral("File Saved "));
    QCOMPARE(readBytes(target), m_bigBytes);
    QCOMPARE(fx.editor().text(), asEditorText(m_bigBytes));
    QVERIFY(fx.form->isVisible());
    QVERIFY(!watcher.messagesDuringJob.isEmpty());
    for (const QString &m : std::as_const(watcher.messagesDuringJob))
        QVERIFY2(m.startsWith(QStringLiteral("Saving saved.html\u2026 ")), qPrintable(m));
    QVERIFY(watcher.progressNames.contains(QStringLiteral("Saving saved.html")));
    QVERIFY(watcher.mainPaints > 0);
    QVERIFY(fx.form->statusBar()->currentMessage().isEmpty());
    QVERIFY(!fx.form->fileProgress().progressBar()->isVisible());
    QVERIFY(fx.ui().panel[1]->isVisible());
}

void tst_FileProgress::quickJobsShowNothing()
{
    // With the usual delay a job over within half a second shows nothing,
    // on a worker or not.
    const QString small = m_dir.filePath(QStringLiteral("small.txt"));
    writeBytes(small, makeHtml(1));
    for (qint64 limit : {qint64(0), FileJob::DefaultInlineLimit}) {
        FileJob::setInlineLimit(limit);
        MainFixture fx;
        QCOMPARE(fx.form->fileProgress().showAfter(), FileProgress::DefaultShowAfterMs);
        JobWatcher watcher(*fx.form);
        openByDialog(fx, small);
        fx.prompts.answerMsgBox(IPrompts::OK);
        QVERIFY(fx.form->fileSaver().Save());
        QCOMPARE(fx.prompts.unexpected(), 0);
        QVERIFY2(watcher.messages.isEmpty(), qPrintable(watcher.messages.join(QLatin1Char('|'))));
        QVERIFY(!fx.form->fileProgress().progressBar()->isVisible());
        QCOMPARE(readBytes(small), makeHtml(1));
    }
}

void tst_FileProgress::roundTripsThroughWorker_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray text = "line one\r\nzwei caf\xC3\xA9\r\n\xE2\x82\xAC and \xF0\x9F\x98\x80\r\nend";
    QTest::newRow("utf-8") << text;
    QTest::newRow("utf-8 with mark") << QByteArray("\xEF\xBB\xBF") + text;
    QTest::newRow("lf breaks") << QByteArray(text).replace("\r\n", "\n");
    QTest::newRow("mixed breaks") << QByteArray("a\r\nb\nc\rd\r\n\r\re\n");
    QTest::newRow("windows-1252") << QByteArray("caf\xE9 \x80 na\xEFve\r\nsecond\r\n");
    QByteArray utf16("\xFF\xFE");
    for (const QChar c : QStringLiteral("UTF-16 text\r\n\u00E9\u20AC\r\n"))
        utf16 += char(c.unicode() & 0xFF), utf16 += char(c.unicode() >> 8);
    QTest::newRow("utf-16 le") << utf16;
    QTest::newRow("empty") << QByteArray();
    // Several slices of the writer, a surrogate pair on a boundary somewhere.
    QByteArray large;
    while (large.size() < (3 << 20))
        large += "\xF0\x9F\x98\x80 slice text\r\n";
    QTest::newRow("several slices") << large;
}

void tst_FileProgress::roundTripsThroughWorker()
{
    QFETCH(QByteArray, bytes);
    MainFixture fx;
    const QString path = m_dir.filePath(QStringLiteral("trip.txt"));
    writeBytes(path, bytes);
    openByDialog(fx, path);
    QCOMPARE(fx.prompts.unexpected(), 0);
    QCOMPARE(fx.prompts.count(Kind::MsgBox), 0);

    // Save in place, and Save As to a new file: both byte for byte.
    fx.prompts.answerMsgBox(IPrompts::OK);
    QVERIFY(fx.form->fileSaver().Save());
    QCOMPARE(fx.prompts.last(Kind::MsgBox).text, QStringLiteral("File Saved ") + path);
    QCOMPARE(readBytes(path), bytes);
    const QString copy = m_dir.filePath(QStringLiteral("trip copy.txt"));
    fx.prompts.answerSaveFile({true, copy, 0});
    fx.prompts.answerMsgBox(IPrompts::OK);
    QVERIFY(fx.form->fileSaver().SaveAs());
    QCOMPARE(readBytes(copy), bytes);
    QCOMPARE(fx.prompts.unexpected(), 0);
}

void tst_FileProgress::unencodableSaveThroughWorker_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("declined") << false;
    QTest::newRow("as UTF-8") << true;
}

void tst_FileProgress::unencodableSaveThroughWorker()
{
    QFETCH(bool, accept);
    MainFixture fx;
    const QString path = m_dir.filePath(QStringLiteral("old.txt"));
    const QByteArray old("caf\xE9\r\n");
    writeBytes(path, old);
    openByDialog(fx, path);
    fx.editor().setSelStart(fx.editor().length());
    fx.editor().setSelText(QStringLiteral("\u0109"));   // not in Windows-1252
    fx.prompts.asked.clear();

    fx.prompts.answerMsgBox(accept ? IPrompts::Yes : IPrompts::No);
    if (accept)
        fx.prompts.answerMsgBox(IPrompts::OK);
    QCOMPARE(fx.form->fileSaver().Save(), accept);
    QCOMPARE(fx.prompts.unexpected(), 0);
    const ScriptedPrompts::Question asked = fx.prompts.asked.first();
    QCOMPARE(asked.text, QStringLiteral("Some characters of the text cannot be written in the file's encoding."
                                        "\r\n\r\nWould you like to save it as UTF-8?"));
    QCOMPARE(asked.style, 36);
    QCOMPARE(readBytes(path), accept ? QByteArray("caf\xC3\xA9\r\n\xC4\x89") : old);
    QVERIFY(fx.form->statusBar()->currentMessage().isEmpty());
}

void tst_FileProgress::failureKeepsDocument_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("title");
    // Checked with saysTooLarge (the numbers in it are this machine's).
    const QString memory = QStringLiteral("The open document is kept as it was.");
    QTest::newRow("huge") << "huge" << memory << 0 << "Voror";
    QTest::newRow("memory limit after the read") << "limit" << memory << 0 << "Voror";
    // "%1" stands for the file's name in the line under the message.
    QTest::newRow("folder") << "folder" << "Can't open the file\r\nPath/File access error\r\nCannot open %1: Is a directory"
                            << 48 << "ERROR";
    QTest::newRow("device error") << "device" << "Device I/O error\r\nCannot read %1: Input/output error" << 1 << "ERROR";
}

void tst_FileProgress::failureKeepsDocument()
{
    QFETCH(QString, target);
    QFETCH(QString, message);
    QFETCH(int, style);
    QFETCH(QString, title);

    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("target.htm"));
    if (target == QLatin1String("huge")) {
        if (!makeSparseFile(path, tooLargeFileSize()))
            QSKIP("no sparse files here");
    } else if (target == QLatin1String("limit")) {
        if (sanitized())
            QSKIP("a sanitized build reserves too much address space for a limit");
        // Windows-1252 (one byte is not UTF-8): the text's UTF-8 form is
        // made after the whole file is read, next to its bytes, and finds
        // no room for both.
        QByteArray bytes = makeHtml(13);
        bytes[bytes.size() / 2] = char(0xE9);
        writeBytes(path, bytes);
    } else if (target == QLatin1String("folder")) {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("target.htm")));
    } else if (target == QLatin1String("device")) {
        path = QStringLiteral("/proc/self/mem");
        QFile probe(path);
        if (!probe.open(QIODevice::ReadOnly) || probe.read(1).size() != 0)
            QSKIP("no /proc/self/mem that fails to read here");
    }

    MainFixture fx;
    fx.form->fileProgress().setShowAfter(0);
    const QString before = dir.filePath(QStringLiteral("before.txt"));
    writeBytes(before, "first line\r\n");
    openByDialog(fx, before);
    fx.editor().setSelStart(fx.editor().length());
    fx.editor().setSelText(QStringLiteral("typed, not saved"));
    const QString text = fx.editor().text();
    fx.prompts.asked.clear();

    fx.prompts.answerMsgBox(IPrompts::OK);    // the failure message
    {
        std::unique_ptr<AddressSpaceLimit> limit;
        if (target == QLatin1String("limit")) {
            limit = std::make_unique<AddressSpaceLimit>(qint64(32) << 20);
            QVERIFY(limit->active);
        }
        QVERIFY(!fx.form->fileOpener().LoadDocument(path));
    }
    QCOMPARE(fx.prompts.unexpected(), 0);
    QCOMPARE(fx.prompts.count(Kind::MsgBox), 1);
    const ScriptedPrompts::Question shown = fx.prompts.last(Kind::MsgBox);
    if (target == QLatin1String("huge") || target == QLatin1String("limit"))
        QVERIFY2(saysTooLarge(shown.text, path, message), qPrintable(shown.text));
    else
        QCOMPARE(shown.text, message.arg(path));
    QCOMPARE(shown.style, style);
    QCOMPARE(shown.title, title);
    QCOMPARE(fx.editor().text(), text);
    QCOMPARE(fx.doc().CurrentFile, before);
    QCOMPARE(int(fx.doc().TextChanged), -1);
    QCOMPARE(readBytes(before), QByteArray("first line\r\n"));
    QVERIFY(fx.form->statusBar()->currentMessage().isEmpty());
    QVERIFY(!fx.form->fileProgress().progressBar()->isVisible());
}

void tst_FileProgress::accessibilityDuringSave_data()
{
    QTest::addColumn<QString>("moment");   // "job": the worker writes; "box": "File Saved" shows
    QTest::addColumn<QString>("action");
    for (const char *moment : {"job", "box"}) {
        for (const char *action : {"insert", "delete", "replace", "exit", "new"})
            QTest::addRow("%s, %s", moment, action) << QString(moment) << QString(action);
    }
}

// What a screen reader, dictation or an automation tool does while a file
// is written or its "File Saved" message shows: an edit is refused, or it
// stays a change (and closing asks about it); Exit and New wait as a click
// does, that is they are refused until the save is over.
void tst_FileProgress::accessibilityDuringSave()
{
    QFETCH(QString, moment);
    QFETCH(QString, action);
    const QString path = m_dir.filePath(QStringLiteral("during.html"));
    writeBytes(path, makeHtml(4));
    MainFixture fx;
    openByDialog(fx, path);
    QCOMPARE(fx.prompts.unexpected(), 0);
    fx.editor().setSelStart(fx.editor().length());
    fx.editor().setSelText(QStringLiteral("A"));
    QCOMPARE(int(fx.doc().TextChanged), -1);
    const QString written = fx.editor().text();

    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(&fx.editor());
    QVERIFY(a && a->editableTextInterface());
    bool acted = false;
    const auto act = [&] {
        acted = true;
        QAccessibleEditableTextInterface *edit = a->editableTextInterface();
        if (action == QLatin1String("insert"))
            edit->insertText(0, QStringLiteral("LOST "));
        else if (action == QLatin1String("delete"))
            edit->deleteText(0, 6);
        else if (action == QLatin1String("replace"))
            edit->replaceText(0, 6, QStringLiteral("<BODY>"));
        else
            QVERIFY(pressThroughAccessibility(action == QLatin1String("exit") ? fx.ui().MMEXIT
                                                                              : fx.ui().CreateNew[1]));
        // A refused edit says why in the status bar while the file is written.
        const bool refusedEdit = moment == QLatin1String("job") && action != QLatin1String("exit")
            && action != QLatin1String("new");
        if (refusedEdit)
            QCOMPARE(fx.form->statusBar()->currentMessage(), QStringLiteral("The document is being saved"));
    };
    JobWatcher watcher(*fx.form);
    if (moment == QLatin1String("job"))
        watcher.duringJob(act);
    else
        fx.prompts.onAsk = [&](const ScriptedPrompts::Question &q) {
            if (q.text.startsWith(QStringLiteral("File Saved")))
                act();
        };
    fx.prompts.answerMsgBox(IPrompts::OK);   // "File Saved "
    QVERIFY(fx.form->fileSaver().Save());
    fx.prompts.onAsk = nullptr;
    QVERIFY(acted);
    // The refusal was said only while it held.
    QVERIFY(fx.form->statusBar()->currentMessage() != QStringLiteral("The document is being saved"));

    // The file holds the text as it was when the save began.
    QCOMPARE(asEditorText(readBytes(path)), written);
    const bool edited = fx.editor().text() != written;
    // While the worker writes, nothing reaches the text.
    if (moment == QLatin1String("job"))
        QVERIFY(!edited);
    // Exit and New did nothing: no question, the program and the document stay.
    if (action == QLatin1String("exit") || action == QLatin1String("new")) {
        QVERIFY(!edited);
        QCOMPARE(fx.prompts.count(Kind::MsgBox), 1);
        QVERIFY(!fx.platform.endProgramCalled);
        QCOMPARE(fx.doc().CurrentFile, path);
    }
    // The document is unchanged only when it holds what was written.
    QCOMPARE(fx.doc().TextChanged == -1, edited);
    QCOMPARE(fx.prompts.unexpected(), 0);

    // Commands run again once the save is over: closing asks about an edit
    // that is not on disk.
    if (edited)
        fx.prompts.answerMsgBox(IPrompts::No);
    QVERIFY(pressThroughAccessibility(fx.ui().MMEXIT));
    QVERIFY(fx.platform.endProgramCalled);
    QCOMPARE(fx.prompts.last(Kind::MsgBox).title == QLatin1String("Quit?"), edited);
    QCOMPARE(fx.prompts.unexpected(), 0);
}

void tst_FileProgress::splashPaintsDuringCommandLineLoad()
{
    MainFixture fx(false);
    JobWatcher watcher(*fx.form);
    // The splash is uncovered (by another window moving away) while the
    // file loads.
    watcher.duringJob([] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("frmSplash") && w->isVisible())
                w->update();
        }
    });
    StartUp startUp(*fx.form);
    startUp.setPause(&noPause);
    startUp.run({m_big});

    QCOMPARE(fx.prompts.unexpected(), 0);
    QCOMPARE(fx.prompts.count(Kind::MsgBox), 0);
    QCOMPARE(fx.editor().length(), asEditorText(m_bigBytes).size());
    QCOMPARE(fx.doc().CurrentFile, m_big);
    QVERIFY(watcher.ranDuringJob);
    QVERIFY2(watcher.splashPaints > 0, "the splash did not paint while the file loaded");
}

QTEST_MAIN(tst_FileProgress)
#include "tst_fileprogress.moc"
