#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include "TestSupport.h"
#include "WindowManagerRun.h"
#include "shell/StartUp.h"
#include "platform/QtPlatform.h"
#include "platform/QtPrompts.h"

namespace {
// Every menu item with a shortcut of its own, and the key as the X server
// is told to press it. Keys the editing area takes first (clipboard, undo,
// select all) are not menu shortcuts while it has the focus.
const struct Shortcut { const char *item; const char *keys; } kShortcuts[] = {
    {"CreateNew1", "ctrl+n"}, {"CreateNew2", "ctrl+h"}, {"CreateNew3", "ctrl+b"},
    {"MMSave", "ctrl+shift+s"}, {"MMSaveExistingFile", "ctrl+s"}, {"MMPrint", "ctrl+p"},
    {"EditDelete", "ctrl+d"}, {"TextCaseUL0", "ctrl+l"}, {"TextCaseUL1", "ctrl+u"},
    {"makehltml", "shift+F12"}, {"MMFind", "F3"}, {"MMFindNext", "ctrl+F3"},
    {"MMAXMIN_TXTEDITOR", "ctrl+F4"}, {"MMView_Maxmize", "ctrl+F8"}, {"MM_SavViewOEXT", "ctrl+F12"},
    {"MM_Refresh", "ctrl+r"}, {"MM_InsHtml_body", "F6"}, {"MM_InsHtml_hyplink", "F9"},
    {"MM_InsHtml_Bold", "shift+F2"}, {"MM_InsHtml_Italic", "shift+F3"},
    {"MM_InsHtml_underline", "shift+F4"}, {"MM_InsHtml_marquee", "shift+F11"},
    {"MM_InsHtml_Image", "shift+F9"}, {"MM_InsHtml_Break", "F7"}, {"MM_InsHtml_paragraph", "F8"},
    {"MM_InsHtml_PF_Centertxt", "shift+F8"}, {"MM_InsHtml_horiz", "shift+F7"},
    {"MM_Comple", "F5"}, {"MMHelpFile", "F1"}, {"MMAbout1", "ctrl+F1"},
};

bool xdotool(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}
} // namespace

// The menu items' shortcuts after the window manager activates the window
// again, on a machine whose cores are busy.
class TestMenuShortcuts : public QObject {
    Q_OBJECT
private slots:
    void everyShortcutAfterReactivation();
    void everyShortcutAfterReactivationWhileBusy();
    void newDocumentsAfterReactivation();
    void newDocumentsAfterReactivationWhileBusy();
};

// The scenario as a user runs it: start with /NHTML, answer the title with
// Enter, let the window manager activate the window again, press each
// shortcut. Inside the run under the window manager only.
void TestMenuShortcuts::everyShortcutAfterReactivation()
{
    if (!windowmanager::insideRun())
        QSKIP("runs on X under a window manager (everyShortcutAfterReactivationWhileBusy)");
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        QSKIP("needs xdotool (scripts/deps.sh installs it)");
    QTemporaryDir configDir;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, configDir.path());
    QSettingsStore settings;
    QtPlatform platform;
    QtPrompts prompts(nullptr);
    frmMain form(prompts, platform, settings);
    prompts.setParentWidget(&form);

    // The title box is answered with Enter on the X server's keyboard.
    int titleAnswers = 0;
    QTimer answer;
    answer.setInterval(50);
    connect(&answer, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        if (!box || !box->isActiveWindow())
            return;
        answer.stop();
        ++titleAnswers;
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    });
    answer.start();
    StartUp startUp(form);
    startUp.run({QStringLiteral("/NHTML")});
    QCOMPARE(titleAnswers, 1);
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // The window manager's activation of the window, as a task bar does.
    QVERIFY(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                     QString::number(form.winId())}));
    QTRY_VERIFY(form.isActiveWindow());

    QStringList failures;
    int tried = 0;
    for (const Shortcut &s : kShortcuts) {
        auto *action = form.findChild<QAction *>(QLatin1String(s.item));
        QVERIFY2(action, s.item);
        if (!action->isVisible() || !action->isEnabled())
            continue;   // not offered in this state: its shortcut rightly does nothing
        // Only that the shortcut reaches its item is tested here: the
        // commands themselves would open dialogs.
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        QSignalSpy fired(action, &QAction::triggered);
        ++tried;
        xdotool({QStringLiteral("key"), QLatin1String(s.keys)});
        if (!fired.wait(3000) && fired.isEmpty())
            failures << QStringLiteral("%1 (%2)").arg(QLatin1String(s.keys), QLatin1String(s.item));
        QTRY_VERIFY(form.isActiveWindow());
    }
    QVERIFY2(failures.isEmpty(), qPrintable(QStringLiteral("did nothing: ") + failures.join(QStringLiteral(", "))));
    // File > New's items are offered after /NHTML, and were tried.
    for (const char *item : {"CreateNew1", "CreateNew2", "CreateNew3"})
        QVERIFY2(form.findChild<QAction *>(QLatin1String(item))->isEnabled(), item);
    QVERIFY(tried >= 20);
}

void TestMenuShortcuts::everyShortcutAfterReactivationWhileBusy()
{
    if (windowmanager::insideRun())
        QSKIP("this is the run under the window manager itself");
    const QString failure = windowmanager::run(QStringLiteral("everyShortcutAfterReactivation"),
                                               QThread::idealThreadCount());
    if (failure == QLatin1String(windowmanager::kUnavailable))
        QSKIP(windowmanager::kUnavailable);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

// File > New's items do their work through their keys after the window
// manager re-activated the window: the whole command, not only the item.
void TestMenuShortcuts::newDocumentsAfterReactivation()
{
    if (!windowmanager::insideRun())
        QSKIP("runs on X under a window manager (newDocumentsAfterReactivationWhileBusy)");
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        QSKIP("needs xdotool (scripts/deps.sh installs it)");
    QTemporaryDir configDir;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, configDir.path());
    QSettingsStore settings;
    QtPlatform platform;
    QtPrompts prompts(nullptr);
    frmMain form(prompts, platform, settings);
    prompts.setParentWidget(&form);

    // Every title box is answered with Enter on the X server's keyboard;
    // "save it?" with No.
    int titles = 0;
    QTimer answer;
    answer.setInterval(50);
    connect(&answer, &QTimer::timeout, this, [&] {
        QWidget *box = QApplication::activeModalWidget();
        if (!box || !box->isVisible())
            return;
        if (qobject_cast<QInputDialog *>(box)) {
            if (!box->isActiveWindow())
                return;
            ++titles;
            xdotool({QStringLiteral("key"), QStringLiteral("Return")});
            QTest::qWait(300);
        } else if (auto *question = qobject_cast<QMessageBox *>(box)) {
            if (QAbstractButton *no = question->button(QMessageBox::No))
                no->click();
        }
    });
    answer.start();
    StartUp startUp(form);
    startUp.run({QStringLiteral("/NHTML")});
    QCOMPARE(titles, 1);
    QVERIFY(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                     QString::number(form.winId())}));
    QTRY_VERIFY(form.isActiveWindow());

    const struct { const char *keys; const char *begins; } rows[] = {
        {"ctrl+b", "@ECHO OFF"}, {"ctrl+n", ""}, {"ctrl+h", "<!DOCTYPE HTML"}, {"ctrl+b", "@ECHO OFF"},
    };
    for (const auto &row : rows) {
        form.Text1->setText(QStringLiteral("something else"));
        xdotool({QStringLiteral("key"), QLatin1String(row.keys)});
        const QString begins = QLatin1String(row.begins);
        QTRY_VERIFY2_WITH_TIMEOUT(begins.isEmpty() ? form.Text1->text().isEmpty()
                                                   : form.Text1->text().startsWith(begins),
                                  qPrintable(QLatin1String(row.keys) + QStringLiteral(": ") + form.Text1->text().left(40)), 8000);
        QTRY_VERIFY(form.isActiveWindow());
    }
}

void TestMenuShortcuts::newDocumentsAfterReactivationWhileBusy()
{
    if (windowmanager::insideRun())
        QSKIP("this is the run under the window manager itself");
    const QString failure = windowmanager::run(QStringLiteral("newDocumentsAfterReactivation"),
                                               QThread::idealThreadCount());
    if (failure == QLatin1String(windowmanager::kUnavailable))
        QSKIP(windowmanager::kUnavailable);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

QTEST_MAIN(TestMenuShortcuts)
#include "tst_menushortcuts.moc"
