#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <csignal>
#include <functional>

#include "TestSupport.h"
#include "WindowManagerRun.h"
#include "about/frmAbout.h"
#include "authoring/AuthoringCommands.h"
#include "authoring/BodyFrm_.h"
#include "authoring/HrefFrm.h"
#include "authoring/imagebox.h"
#include "editing/ReplaceDialog.h"
#include "platform/QtPrompts.h"
#include "preview/HelpCommands.h"
#include "preview/HelpWindow.h"
#include "recovery/JournalKeeper.h"
#include "recovery/RecoveryJournal.h"
#include "shell/StartUp.h"
#include "shell/WindowCascade.h"

// Runs the rest of the test function again under the window manager (see
// WindowManagerRun.h), on a screen of `screen` ("640x480x24", or empty for
// the default), when it is not already running there.
#define UNDER_WINDOW_MANAGER(test, screen)                                                \
    do {                                                                                  \
        if (!windowmanager::insideRun()) {                                                \
            const QString failure = windowmanager::run(QStringLiteral(test), 0, QStringLiteral(screen)); \
            if (failure == QLatin1String(windowmanager::kUnavailable))                    \
                QSKIP(windowmanager::kUnavailable);                                       \
            QVERIFY2(failure.isEmpty(), qPrintable(failure));                             \
            return;                                                                       \
        }                                                                                 \
    } while (false)

namespace {

void noPause(int) {}

// A main window whose questions are real Qt dialogs.
struct RealPromptsFixture {
    explicit RealPromptsFixture(bool load = true)
    {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, configDir.path());
        settings = std::make_unique<QSettingsStore>();
        form = std::make_unique<frmMain>(prompts, platform, *settings);
        prompts.setParentWidget(form.get());
        if (load)
            form->Form_Load();
    }
    ~RealPromptsFixture()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w != form.get() && w->isVisible())
                w->close();
        }
    }

    QTemporaryDir configDir;
    QtPrompts prompts{nullptr};
    ScriptedPlatform platform;
    std::unique_ptr<QSettingsStore> settings;
    std::unique_ptr<frmMain> form;
};

// Runs `act` on the next modal window once it shows; one that is never
// handled is closed after a while, so that a failing test cannot hang.
void onNextModal(std::function<void(QWidget *)> act)
{
    auto *poll = new QTimer(qApp);
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, tries, act] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            poll->stop();
            poll->deleteLater();
            act(modal);
            if (modal->isVisible())
                modal->close();
            return;
        }
        if (++*tries > 1500) {
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start(10);
}

QString runTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished();
        return QString();
    }
    return QString::fromLatin1(p.readAllStandardOutput());
}

// A property of an X window as xprop prints it after "=", empty while the
// window has none.
QString xProperty(WId window, const char *name)
{
    const QString out = runTool(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window),
                                                          QString::fromLatin1(name)});
    const qsizetype eq = out.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : out.mid(eq + 1).trimmed();
}

// Waits (events running) until the window manager has taken the window on
// and said what it allows; the actions without their prefix.
QStringList allowedActions(WId window)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 20000) {
        const QString actions = xProperty(window, "_NET_WM_ALLOWED_ACTIONS");
        if (!actions.isEmpty()) {
            QStringList list;
            for (const QString &a : actions.split(QLatin1Char(',')))
                list << a.trimmed().remove(QStringLiteral("_NET_WM_ACTION_"));
            return list;
        }
        QTest::qWait(50);
    }
    return {};
}

// A window, of this process or another: its frame, as xwininfo and the
// window manager's frame extents tell it; empty while the window manager
// has not framed it.
QRect frameOfWindow(const QString &id)
{
    const QStringList extents = xProperty(id.toULongLong(), "_NET_FRAME_EXTENTS").split(QLatin1Char(','));
    if (extents.size() != 4)
        return QRect();
    const QString info = runTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    auto number = [&](const char *label) {
        const qsizetype at = info.indexOf(QLatin1String(label));
        if (at < 0)
            return -1;
        return info.mid(at + qsizetype(qstrlen(label))).section(QLatin1Char('\n'), 0, 0).trimmed().toInt();
    };
    const QRect client(number("Absolute upper-left X:"), number("Absolute upper-left Y:"), number("Width:"),
                       number("Height:"));
    return client.adjusted(-extents.at(0).trimmed().toInt(), -extents.at(2).trimmed().toInt(),
                           extents.at(1).trimmed().toInt(), extents.at(3).trimmed().toInt());
}

// The frame of one of this program's windows once it is on the screen: the
// window manager's report under a window manager, the toolkit's geometry
// elsewhere. Empty when the window does not come up.
QRect frameOf(const QWidget *w)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 20000) {
        if (w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed()) {
            if (!windowmanager::insideRun())
                return w->frameGeometry();
            const QRect frame = frameOfWindow(QString::number(w->winId()));
            if (!frame.isEmpty())
                return frame;
        }
        QTest::qWait(20);
    }
    return QRect();
}

// The program's main windows on the screen (not its splash window).
QStringList programWindows()
{
    QStringList found;
    const QStringList windows =
        runTool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                            QStringLiteral("--classname"), QStringLiteral("^voror$")})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &w : windows) {
        if (xProperty(w.toULongLong(), "_NET_WM_WINDOW_TYPE") == QLatin1String("_NET_WM_WINDOW_TYPE_NORMAL"))
            found << w;
    }
    return found;
}

// The strip of the screen that holds a window's title bar, as the window
// manager drew it (a moment after the window became active).
QImage titleBar(const QWidget *w)
{
    const QRect frame = frameOf(w);
    const QStringList extents = xProperty(w->winId(), "_NET_FRAME_EXTENTS").split(QLatin1Char(','));
    if (frame.isEmpty() || extents.size() != 4)
        return QImage();
    QTest::qWait(300);
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, frame.x(), frame.y(), frame.width(), extents.at(2).trimmed().toInt())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The part of a wide title bar that holds the text: the columns, away from
// the icon and the buttons at the ends, that differ from the bar's own
// colour (the bar's shading runs from top to bottom, alike in every
// column).
QImage titleText(const QImage &bar)
{
    const int margin = 100;
    if (bar.width() <= 2 * margin)
        return QImage();
    int first = -1;
    int last = -1;
    for (int x = margin; x < bar.width() - margin; ++x) {
        for (int y = 0; y < bar.height(); ++y) {
            if (bar.pixel(x, y) != bar.pixel(margin, y)) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return first < 0 ? QImage() : bar.copy(first, 0, last - first + 1, bar.height());
}

// Whether `part` stands somewhere in `image`, pixel for pixel.
bool contains(const QImage &image, const QImage &part)
{
    if (part.isNull() || part.height() != image.height())
        return false;
    for (int x = 0; x + part.width() <= image.width(); ++x) {
        bool same = true;
        for (int dx = 0; same && dx < part.width(); ++dx) {
            for (int y = 0; same && y < part.height(); ++y)
                same = image.pixel(x + dx, y) == part.pixel(dx, y);
        }
        if (same)
            return true;
    }
    return false;
}

// The modal and the program's own windows, by name.
const char *const kQuestions[] = {"message box", "input box", "open dialog", "save dialog", "colour dialog",
                                  "printer dialog"};
const char *const kDialogs[] = {"imagebox", "HrefFrm", "BodyFrm_", "frmAbout", "ReplaceDialog"};

} // namespace

// The program's windows as a window manager shows them: questions and
// dialogs that ask for no minimise or maximise button (and, fixed in size,
// cannot be maximised), titles not cut, questions in the middle of their
// window, the help window on the screen and the windows of several
// instances in a cascade.
class TestWindows : public QObject {
    Q_OBJECT
private slots:
    void noMinimiseOrMaximise_data();
    void noMinimiseOrMaximise();
    void noMinimiseOrMaximiseUnderWindowManager();
    void titleHeldWhole_data();
    void titleHeldWhole();
    void titleHeldWholeUnderWindowManager();
    void questionCentred_data();
    void questionCentred();
    void questionCentredUnderWindowManager();
    void helpWindowOnScreen();
    void helpWindowOnScreenUnderWindowManager();
    void cascadePlaces_data();
    void cascadePlaces();
    void cascadePlaceHeldPerInstance();
    void secondInstanceCascades();
    void secondInstanceCascadesUnderWindowManager();
    void twoFilesOnTheCommandLine();
};

void TestWindows::noMinimiseOrMaximise_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("fixedSize");
    for (const char *q : kQuestions) {
        const bool fixed = qstrcmp(q, "message box") == 0 || qstrcmp(q, "input box") == 0;
        QTest::newRow(q) << QString::fromLatin1(q) << fixed;
    }
    for (const char *d : kDialogs)
        QTest::newRow(d) << QString::fromLatin1(d) << true;
}

// Every question asked through the prompts and every dialog of the program
// is a fixed window with a title: no minimise, maximise or help button;
// under a window manager it offers neither minimising nor maximising.
void TestWindows::noMinimiseOrMaximise()
{
    QFETCH(QString, window);
    QFETCH(bool, fixedSize);
    RealPromptsFixture fx;
    fx.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(fx.form.get()));

    struct Seen {
        bool shown = false;
        Qt::WindowFlags flags;
        bool fixed = false;
        bool framed = false;
        QStringList actions;
        QList<uint> motif;
        QString sizes;
    } seen;
    auto inspect = [&seen](QWidget *w) {
        seen.shown = true;
        seen.flags = w->windowFlags();
        seen.fixed = w->minimumSize() == w->maximumSize();
        seen.sizes = QStringLiteral("%1x%2 to %3x%4").arg(w->minimumWidth()).arg(w->minimumHeight())
                         .arg(w->maximumWidth()).arg(w->maximumHeight());
        seen.framed = !frameOf(w).isEmpty();
        if (windowmanager::insideRun()) {
            seen.actions = allowedActions(w->winId());
            for (const QString &field : xProperty(w->winId(), "_MOTIF_WM_HINTS").split(QLatin1Char(',')))
                seen.motif << field.trimmed().toUInt(nullptr, 16);
        }
    };

    if (window == QLatin1String("message box")) {
        onNextModal(inspect);
        fx.prompts.msgBox(QStringLiteral("Save the changes?"), 35, QStringLiteral("SAVE"));
    } else if (window == QLatin1String("input box")) {
        onNextModal(inspect);
        fx.prompts.inputBox(QStringLiteral("Title of the page?"), QStringLiteral("New"), QString());
    } else if (window == QLatin1String("open dialog") || window == QLatin1String("save dialog")) {
        FileDialogRequest req;
        req.title = QStringLiteral("Open");
        req.filter = QStringLiteral("Text (*.txt)|*.txt");
        req.initialFolder = fx.configDir.path();
        onNextModal(inspect);
        if (window == QLatin1String("open dialog"))
            fx.prompts.openFile(req);
        else
            fx.prompts.saveFile(req);
    } else if (window == QLatin1String("colour dialog")) {
        quint32 colour = 0x123456;
        onNextModal(inspect);
        fx.prompts.chooseColour(colour);
    } else if (window == QLatin1String("printer dialog")) {
        onNextModal(inspect);
        fx.prompts.choosePrinter();
    } else {
        fx.form->Text1->setText(QStringLiteral("<HTML>\r\n<BODY>\r\n"));
        QWidget *d = nullptr;
        if (window == QLatin1String("imagebox")) {
            fx.form->ui.MM_InsHtml_Image->trigger();
            d = fx.form->authoring().imageForm();
        } else if (window == QLatin1String("HrefFrm")) {
            fx.form->ui.MM_InsHtml_hyplink->trigger();
            d = fx.form->authoring().hrefForm();
        } else if (window == QLatin1String("BodyFrm_")) {
            fx.form->ui.MM_InsHtml_body->trigger();
            d = fx.form->authoring().bodyForm();
        } else if (window == QLatin1String("frmAbout")) {
            fx.form->ui.MMAbout1->trigger();
            d = fx.form->findChild<frmAbout *>();
        } else {
            fx.form->showReplaceDialog();
            d = fx.form->replaceDialog();
        }
        QVERIFY(d);
        inspect(d);
        d->close();
    }

    QVERIFY2(seen.shown, "the window did not show");
    QVERIFY(seen.framed);
    const Qt::WindowFlags buttons =
        Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint;
    QVERIFY2(!(seen.flags & buttons), qPrintable(QStringLiteral("flags 0x%1").arg(int(seen.flags), 0, 16)));
    QVERIFY(seen.flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(seen.flags.testFlag(Qt::WindowTitleHint));
    if (fixedSize)
        QVERIFY2(seen.fixed, qPrintable(seen.sizes));
    if (windowmanager::insideRun()) {
        // What the window asks of any window manager (the Motif hints:
        // flags, functions, decorations): what may be done with it, neither
        // minimising nor maximising, and no such button where it names
        // its decorations.
        enum { FunctionsGiven = 1, DecorationsGiven = 2 };
        enum { FunctionAll = 1, FunctionMinimise = 8, FunctionMaximise = 16 };
        enum { DecorationAll = 1, DecorationMinimise = 32, DecorationMaximise = 64 };
        QCOMPARE(seen.motif.size(), 5);
        const QString motif = QStringLiteral("Motif hints %1 %2 %3").arg(seen.motif.at(0)).arg(seen.motif.at(1)).arg(seen.motif.at(2));
        QVERIFY2(seen.motif.at(0) & FunctionsGiven, qPrintable(motif));
        QVERIFY2(!(seen.motif.at(1) & (FunctionAll | FunctionMinimise | FunctionMaximise)), qPrintable(motif));
        if (seen.motif.at(0) & DecorationsGiven)
            QVERIFY2(!(seen.motif.at(2) & (DecorationAll | DecorationMinimise | DecorationMaximise)), qPrintable(motif));
        // What this window manager makes of it. Openbox heeds a fixed size
        // (no maximising) but keeps a minimise button on every dialog and
        // tool window whatever the window asks.
        const QString actions = seen.actions.join(QLatin1Char(' '));
        QVERIFY2(!seen.actions.isEmpty(), "the window manager did not take the window on");
        if (fixedSize) {
            QVERIFY2(!seen.actions.contains(QLatin1String("MAXIMIZE_HORZ")), qPrintable(actions));
            QVERIFY2(!seen.actions.contains(QLatin1String("MAXIMIZE_VERT")), qPrintable(actions));
            QVERIFY2(!seen.actions.contains(QLatin1String("RESIZE")), qPrintable(actions));
        }
    }
}

void TestWindows::noMinimiseOrMaximiseUnderWindowManager()
{
    UNDER_WINDOW_MANAGER("noMinimiseOrMaximise", "");
    QSKIP("this is the run under the window manager itself");
}

void TestWindows::titleHeldWhole_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    // Short answers under long titles, as the program asks them, in English
    // and in German.
    const struct { const char *kind; const char *title; } rows[] = {
        {"message box", "SAVE AS"},
        {"message box", "Close Hyperlink"},
        {"message box", "Printer Driver ERROR"},
        {"message box", "SPEICHERN UNTER"},
        {"message box", "Hyperlink schlie\xc3\x9f" "en"},
        {"message box", "Druckertreiber-FEHLER"},
        {"message box", "Wiederherstellung"},
        {"input box", "Picture On the web"},
        {"input box", "Bild-Hyperlink"},
    };
    for (const auto &r : rows)
        QTest::addRow("%s %s", r.kind, r.title) << QString::fromLatin1(r.kind) << QString::fromUtf8(r.title);
}

// A question is at least as wide as its title needs beside the title bar's
// icon and buttons, so the window manager shows the title whole.
void TestWindows::titleHeldWhole()
{
    QFETCH(QString, kind);
    QFETCH(QString, title);
    QWidget owner;
    owner.resize(600, 400);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));

    // Under the window manager: the title as it writes it in a window
    // wide enough for any title, to be found whole in the question's.
    QImage whole;
    if (windowmanager::insideRun()) {
        QWidget wide(nullptr, QtPrompts::questionFlags());
        wide.setWindowTitle(title);
        wide.setFixedSize(qMin(600, owner.screen()->availableGeometry().width() - 20), 60);
        wide.show();
        wide.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&wide));
        const QImage bar = titleBar(&wide);
        whole = titleText(bar);
        QVERIFY2(!whole.isNull(), "no title written in the wide window");
    }

    QtPrompts prompts(&owner);
    int width = 0;
    int frameWidth = 0;
    int need = 0;
    QString shownTitle;
    QImage bar;
    onNextModal([&](QWidget *box) {
        const QRect frame = frameOf(box);
        if (frame.isEmpty())
            return;
        width = box->width();
        frameWidth = frame.width();
        shownTitle = box->windowTitle();
        need = QtPrompts::titleWidth(*box, title);
        if (windowmanager::insideRun() && QTest::qWaitForWindowActive(box))
            bar = titleBar(box);
    });
    if (kind == QLatin1String("message box"))
        prompts.msgBox(QStringLiteral("Yes?"), 0, title);
    else
        prompts.inputBox(QStringLiteral("A?"), title, QString());
    QCOMPARE(shownTitle, title);
    QVERIFY(need > 0);
    // The room the title needs grows with it: a wider title asks for more.
    QVERIFY(QtPrompts::titleWidth(owner, title + QStringLiteral("MMMM")) > need);
    QVERIFY2(width >= need, qPrintable(QStringLiteral("%1 wide, the title needs %2").arg(width).arg(need)));
    QVERIFY(frameWidth >= width);
    if (windowmanager::insideRun()) {
        QVERIFY(!bar.isNull());
        QVERIFY2(contains(bar, whole), "the window manager cut the title");
    }
}

void TestWindows::titleHeldWholeUnderWindowManager()
{
    UNDER_WINDOW_MANAGER("titleHeldWhole", "");
    QSKIP("this is the run under the window manager itself");
}

void TestWindows::questionCentred_data()
{
    QTest::addColumn<QString>("situation");
    QTest::newRow("a question of the main window") << "question";
    QTest::newRow("the recovery question at start") << "recovery";
}

// A question stands in the middle of the window it belongs to, the
// recovery question at start too (it belongs to the main window, which is
// only just coming up).
void TestWindows::questionCentred()
{
    QFETCH(QString, situation);
    QTemporaryDir state;
    const QByteArray oldState = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", state.path().toLocal8Bit());
    auto restoreState = qScopeGuard([&] { qputenv("XDG_STATE_HOME", oldState); });

    if (situation == QLatin1String("recovery")) {
        // Unsaved work of an instance that is gone: a journal nobody holds.
        MainFixture writer;
        writer.editor().setText(QString());
        writer.form->show();
        writer.editor().setFocus();
        QTest::keyClicks(writer.form->Text1, QStringLiteral("unsaved"));
        JournalKeeper &keeper = writer.form->recovery().keeper();
        keeper.flushNow();
        const QString journal = keeper.journalPath();
        QVERIFY(!journal.isEmpty());
        QVERIFY(QFile::copy(journal, journal.chopped(9) + QStringLiteral("-gone.vjournal")));
        writer.form->hide();
    }

    RealPromptsFixture fx(false);
    QRect boxFrame;
    QRect ownerFrame;
    QWidget *owner = nullptr;
    QString title;
    onNextModal([&](QWidget *box) {
        boxFrame = frameOf(box);
        ownerFrame = frameOf(fx.form.get());
        owner = box->parentWidget();
        title = box->windowTitle();
        // Later: the journal stays where it is.
        QTest::keyClick(box, Qt::Key_Escape);
    });
    if (situation == QLatin1String("recovery")) {
        // As the program starts: the window is shown and at once asks.
        StartUp s(*fx.form);
        s.setPause(&noPause);
        s.run({});
        QCOMPARE(title, QStringLiteral("Recovery"));
    } else {
        fx.form->setGeometry(40, 60, 500, 380);
        fx.form->show();
        QVERIFY(!frameOf(fx.form.get()).isEmpty());
        fx.prompts.msgBox(QStringLiteral("Not found."), 64, QString());
    }
    QCOMPARE(owner, static_cast<QWidget *>(fx.form.get()));
    QVERIFY(!boxFrame.isEmpty());
    QVERIFY(!ownerFrame.isEmpty());
    // Whole pixels: half a pixel either way, and the frames' bottom edges
    // differ by the grip of a window that can be resized.
    const QPoint off = boxFrame.center() - ownerFrame.center();
    QVERIFY2(qAbs(off.x()) <= 2 && qAbs(off.y()) <= 4,
             qPrintable(QStringLiteral("box %1,%2 %3x%4 on window %5,%6 %7x%8")
                            .arg(boxFrame.x()).arg(boxFrame.y()).arg(boxFrame.width()).arg(boxFrame.height())
                            .arg(ownerFrame.x()).arg(ownerFrame.y()).arg(ownerFrame.width()).arg(ownerFrame.height())));
}

void TestWindows::questionCentredUnderWindowManager()
{
    UNDER_WINDOW_MANAGER("questionCentred", "");
    QSKIP("this is the run under the window manager itself");
}

// The help window fits the screen it opens on, frame and all, also where
// the screen is smaller than the window's designed size (the run under the
// window manager has a 640 x 480 screen, the designed size is 600 x 560).
void TestWindows::helpWindowOnScreen()
{
    RealPromptsFixture fx;
    fx.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(fx.form.get()));
    fx.form->helpCommands().MMHelpFile_Click();
    HelpWindow *help = fx.form->helpCommands().helpWindow();
    QVERIFY(help);
    const QRect frame = frameOf(help);
    QVERIFY(!frame.isEmpty());
    const QRect area = help->screen()->availableGeometry();
    QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("frame %1,%2 %3x%4 on a screen of %5x%6")
                                                  .arg(frame.x()).arg(frame.y()).arg(frame.width())
                                                  .arg(frame.height()).arg(area.width()).arg(area.height())));
    // As large as the design, where the screen holds it.
    QCOMPARE(help->width(), qMin(600, area.width() - (frame.width() - help->width())));
    QVERIFY(help->height() <= 560);
    // Shown again after being closed: still on the screen.
    help->close();
    fx.form->helpCommands().MMHelpFile_Click();
    const QRect again = frameOf(help);
    QVERIFY2(area.contains(again), qPrintable(QStringLiteral("again %1,%2 %3x%4").arg(again.x()).arg(again.y())
                                                   .arg(again.width()).arg(again.height())));
}

void TestWindows::helpWindowOnScreenUnderWindowManager()
{
    UNDER_WINDOW_MANAGER("helpWindowOnScreen", "640x480x24");
    QSKIP("this is the run under the window manager itself");
}

void TestWindows::cascadePlaces_data()
{
    QTest::addColumn<QRect>("window");
    QTest::addColumn<int>("place");
    QTest::addColumn<QRect>("placed");
    QTest::newRow("first stays") << QRect(100, 50, 400, 300) << 0 << QRect(100, 50, 400, 300);
    QTest::newRow("second one step") << QRect(100, 50, 400, 300) << 1 << QRect(120, 70, 400, 300);
    QTest::newRow("third two steps") << QRect(100, 50, 400, 300) << 2 << QRect(140, 90, 400, 300);
    // Past the right edge: on from the left edge; the rows keep going down.
    QTest::newRow("wraps at the right") << QRect(580, 50, 400, 300) << 2 << QRect(19, 90, 400, 300);
    QTest::newRow("wraps at the bottom") << QRect(100, 480, 400, 300) << 2 << QRect(140, 19, 400, 300);
    // As large as the area: it gives up a step of its size.
    QTest::newRow("screen-sized") << QRect(0, 0, 1000, 800) << 1 << QRect(20, 20, 980, 780);
    QTest::newRow("larger than the area") << QRect(-50, -50, 1200, 900) << 1 << QRect(20, 20, 980, 780);
    QTest::newRow("off the area") << QRect(2000, 2000, 400, 300) << 1 << QRect(19, 19, 400, 300);
}

void TestWindows::cascadePlaces()
{
    QFETCH(QRect, window);
    QFETCH(int, place);
    QFETCH(QRect, placed);
    const QRect area(0, 0, 1000, 800);
    const QRect got = WindowCascade::placed(window, place, 20, area);
    QCOMPARE(got, placed);
    QVERIFY(area.contains(got));
}

// Each running instance holds its own place; a place comes free when its
// instance ends.
void TestWindows::cascadePlaceHeldPerInstance()
{
    QTemporaryDir folder;
    auto first = std::make_unique<WindowCascade>(folder.path());
    WindowCascade second(folder.path());
    QCOMPARE(first->take(), 0);
    QCOMPARE(first->take(), 0);
    QCOMPARE(second.take(), 1);
    first.reset();
    WindowCascade third(folder.path());
    QCOMPARE(third.take(), 0);
    // The folder is private.
    QCOMPARE(QFileInfo(folder.path() + QStringLiteral("/voror")).permissions()
                 & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
             QFileDevice::Permissions());
    // Without a usable folder the window is placed as the only one.
    QFile blocker(folder.filePath(QStringLiteral("file")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    WindowCascade nowhere(folder.filePath(QStringLiteral("file")));
    QCOMPARE(nowhere.take(), -1);
}

// A window started while another instance's is open comes up a title bar
// lower and further right, on the screen; the first keeps its place.
void TestWindows::secondInstanceCascades()
{
    QTemporaryDir places;
    RealPromptsFixture a(false);
    WindowCascade cascadeA(places.path());
    StartUp startA(*a.form);
    startA.setPause(&noPause);
    startA.setCascade(&cascadeA);
    startA.run({});
    const QRect first = frameOf(a.form.get());
    QVERIFY(!first.isEmpty());

    RealPromptsFixture b(false);
    WindowCascade cascadeB(places.path());
    StartUp startB(*b.form);
    startB.setPause(&noPause);
    startB.setCascade(&cascadeB);
    startB.run({});
    const QRect second = frameOf(b.form.get());
    QVERIFY(!second.isEmpty());

    QCOMPARE(cascadeA.place(), 0);
    QCOMPARE(cascadeB.place(), 1);
    const int step = StartUp::cascadeStep(*b.form);
    QVERIFY(step >= 16);
    QCOMPARE(second.topLeft(), first.topLeft() + QPoint(step, step));
    QVERIFY2(b.form->screen()->availableGeometry().contains(second),
             qPrintable(QStringLiteral("%1,%2 %3x%4").arg(second.x()).arg(second.y()).arg(second.width()).arg(second.height())));
}

void TestWindows::secondInstanceCascadesUnderWindowManager()
{
    UNDER_WINDOW_MANAGER("secondInstanceCascades", "640x480x24");
    QSKIP("this is the run under the window manager itself");
}

// The real program with two files on its command line: the second file's
// window, another process, comes up a step down and right of the first,
// inside the screen.
void TestWindows::twoFilesOnTheCommandLine()
{
    UNDER_WINDOW_MANAGER("twoFilesOnTheCommandLine", "640x480x24");
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("xwininfo")).isEmpty())
        QSKIP("needs xdotool and xwininfo (scripts/deps.sh installs them)");
    QTemporaryDir home;
    for (const char *name : {"a.txt", "b.txt"}) {
        QFile f(home.filePath(QLatin1String(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("text\n");
    }
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_STATE_HOME"), home.filePath(QStringLiteral("state")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
    QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("runtime"))));
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                      | QFileDevice::ExeOwner);
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(VOROR_BUILD_DIR "/voror"),
                  {QStringLiteral("-platform"), QStringLiteral("xcb"), QStringLiteral("--"),
                   home.filePath(QStringLiteral("a.txt")), home.filePath(QStringLiteral("b.txt"))});
    QVERIFY(program.waitForStarted());

    QStringList windows;
    QList<QRect> frames;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 60000) {
        windows = programWindows();
        frames.clear();
        for (const QString &w : windows)
            frames << frameOfWindow(w);
        if (windows.size() == 2 && !frames.contains(QRect()))
            break;
        QTest::qWait(200);
    }
    // Both programs end here, the second by the process id its window names.
    for (const QString &w : programWindows()) {
        const qint64 pid = runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowpid"), w}).trimmed().toLongLong();
        if (pid > 0 && pid != program.processId())
            ::kill(pid_t(pid), SIGTERM);
    }
    program.terminate();
    if (!program.waitForFinished(10000))
        program.kill();

    QCOMPARE(windows.size(), 2);
    QVERIFY(!frames.contains(QRect()));
    std::sort(frames.begin(), frames.end(), [](const QRect &l, const QRect &r) { return l.top() < r.top(); });
    QWidget probe;
    const int step = StartUp::cascadeStep(probe);
    QCOMPARE(frames.at(1).topLeft(), frames.at(0).topLeft() + QPoint(step, step));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(area.contains(frames.at(1)), qPrintable(QStringLiteral("%1,%2 %3x%4 on %5x%6")
                                                         .arg(frames.at(1).x()).arg(frames.at(1).y())
                                                         .arg(frames.at(1).width()).arg(frames.at(1).height())
                                                         .arg(area.width()).arg(area.height())));
}

QTEST_MAIN(TestWindows)
#include "tst_windows.moc"
