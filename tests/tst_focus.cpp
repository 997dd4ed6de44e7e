#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>

#include "TestSupport.h"
#include "WindowManagerRun.h"
#include "about/frmAbout.h"
#include "authoring/AuthoringCommands.h"
#include "authoring/BodyFrm_.h"
#include "authoring/ColourSwatch.h"
#include "authoring/HrefFrm.h"
#include "authoring/imagebox.h"
#include "lists/DriveList.h"
#include "lists/FileList.h"
#include "lists/FolderList.h"
#include "platform/QtPrompts.h"

namespace {

// A main window whose questions are real Qt dialogs.
struct RealPromptsFixture {
    RealPromptsFixture()
    {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, configDir.path());
        settings = std::make_unique<QSettingsStore>();
        form = std::make_unique<frmMain>(prompts, platform, *settings);
        prompts.setParentWidget(form.get());
        form->Form_Load();
        form->show();
        form->activateWindow();
    }
    ~RealPromptsFixture()
    {
        // No question box may outlive the test row.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w != form.get() && w->isVisible())
                w->close();
        }
    }
    MainUi &ui() { return form->ui; }

    QTemporaryDir configDir;
    QtPrompts prompts{nullptr};
    ScriptedPlatform platform;
    std::unique_ptr<QSettingsStore> settings;
    std::unique_ptr<frmMain> form;
};

// Answers the next question box with a key as soon as it shows, and
// remembers which window it belonged to.
class Answerer : public QObject {
public:
    explicit Answerer(Qt::Key key) : m_key(key)
    {
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget *box = QApplication::activeModalWidget();
            if (!box || !(qobject_cast<QMessageBox *>(box) || qobject_cast<QInputDialog *>(box)
                          || qobject_cast<QFileDialog *>(box) || qobject_cast<QColorDialog *>(box)))
                return;
            if (!box->isVisible())
                return;
            m_owner = box->parentWidget();
            m_timer.stop();
            ++m_answered;
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, m_key);
            // A file dialog's first Escape may only close its completer.
            if (box->isVisible())
                QTimer::singleShot(50, box, [box] { if (box->isVisible()) box->close(); });
        });
        m_timer.start();
    }
    QWidget *owner() const { return m_owner; }
    int answered() const { return m_answered; }

private:
    Qt::Key m_key;
    QTimer m_timer;
    QPointer<QWidget> m_owner;
    int m_answered = 0;
};

} // namespace

// Keyboard focus in the main window and in the dialogs: the Tab chain, the
// names the screen reader reads, and the focus after a question box.
class TestFocus : public QObject {
    Q_OBJECT
private slots:
    void browserTabChain_data();
    void browserTabChain();
    void browserListsNamed();
    void everyButtonAndListNamed();
    void focusBackAfterQuestion_data();
    void focusBackAfterQuestion();
    void focusBackAfterQuestionUnderWindowManager();
};

void TestFocus::browserTabChain_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("to");
    const int none = Qt::NoModifier;
    const int ctrl = Qt::ControlModifier;
    const int shift = Qt::ShiftModifier;
    QTest::newRow("Drive1 Tab") << "Drive1" << int(Qt::Key_Tab) << none << "Dir1";
    QTest::newRow("Dir1 Tab") << "Dir1" << int(Qt::Key_Tab) << none << "File1";
    QTest::newRow("File1 Tab") << "File1" << int(Qt::Key_Tab) << none << "Text1";
    QTest::newRow("File1 Shift+Tab") << "File1" << int(Qt::Key_Backtab) << shift << "Dir1";
    QTest::newRow("Dir1 Shift+Tab") << "Dir1" << int(Qt::Key_Backtab) << shift << "Drive1";
    QTest::newRow("Text1 Tab stays") << "Text1" << int(Qt::Key_Tab) << none << "Text1";
    QTest::newRow("Text1 Ctrl+Tab") << "Text1" << int(Qt::Key_Tab) << ctrl << "Drive1";
    QTest::newRow("Text1 Ctrl+Shift+Tab") << "Text1" << int(Qt::Key_Backtab) << (ctrl | shift) << "File1";
    QTest::newRow("Text1 Ctrl+Shift+Tab as Tab") << "Text1" << int(Qt::Key_Tab) << (ctrl | shift) << "File1";
}

// Tab and Shift+Tab move through the browser's lists and on to the editing
// area; there Tab is a character, and Ctrl+Tab or Ctrl+Shift+Tab leave it.
void TestFocus::browserTabChain()
{
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, to);
    MainFixture fx;
    fx.form->show();
    fx.form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fx.form.get()));
    auto *start = fx.form->findChild<QWidget *>(from);
    QVERIFY(start);
    start->setFocus(Qt::OtherFocusReason);
    QCOMPARE(QApplication::focusWidget(), start);
    const QString before = fx.editor().text();
    QTest::keyClick(start, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), to);
    if (from == QLatin1String("Text1") && to == QLatin1String("Text1"))
        QCOMPARE(fx.editor().text(), before + QLatin1Char('\t'));
    else
        QCOMPARE(fx.editor().text(), before);
}

void TestFocus::browserListsNamed()
{
    MainFixture fx;
    for (QWidget *list : {static_cast<QWidget *>(fx.form->Drive1), static_cast<QWidget *>(fx.form->Dir1),
                          static_cast<QWidget *>(fx.form->File1)}) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(list);
        QVERIFY(iface);
        QVERIFY2(!iface->text(QAccessible::Name).isEmpty(), qPrintable(list->objectName()));
    }
    QCOMPARE(fx.form->Drive1->accessibleName(), QStringLiteral("Drive"));
    QCOMPARE(fx.form->Dir1->accessibleName(), QStringLiteral("Folder"));
    QCOMPARE(fx.form->File1->accessibleName(), QStringLiteral("File"));
}

void TestFocus::everyButtonAndListNamed()
{
    // Hidden ones too: a toolbar's overflow button and a combo box's drop
    // down list show only now and then.
    MainFixture fx;
    fx.form->resize(900, 700);
    fx.form->show();
    fx.form->previewPane();
    QStringList unnamed;
    const auto widgets = fx.form->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        if (!qobject_cast<QAbstractButton *>(w) && !qobject_cast<QAbstractItemView *>(w))
            continue;
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
        if (iface && iface->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << QStringLiteral("%1 %2 in %3").arg(QLatin1String(w->metaObject()->className()), w->objectName(),
                                                       w->parentWidget() ? w->parentWidget()->objectName() : QString());
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral("; "))));
}

void TestFocus::focusBackAfterQuestion_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("control");   // has the focus and asks
    QTest::addColumn<int>("answer");
    QTest::newRow("image, Url, address accepted") << "imagebox" << "imagonWEbCMD" << int(Qt::Key_Return);
    QTest::newRow("image, Ok, Update answered No") << "imagebox" << "OkCMD" << int(Qt::Key_Escape);
    QTest::newRow("body, On the Web, cancelled") << "BodyFrm_" << "ONTHEWEB" << int(Qt::Key_Escape);
    QTest::newRow("body, On the Web, accepted") << "BodyFrm_" << "ONTHEWEB" << int(Qt::Key_Return);
    QTest::newRow("body, colour box, cancelled") << "BodyFrm_" << "ColorBox2" << int(Qt::Key_Escape);
    QTest::newRow("body, browse, cancelled") << "BodyFrm_" << "url" << int(Qt::Key_Escape);
    QTest::newRow("hyperlink, Cancel, answered No") << "HrefFrm" << "CancCMD" << int(Qt::Key_Escape);
    QTest::newRow("hyperlink, OK, answered No") << "HrefFrm" << "OkCMD" << int(Qt::Key_Escape);
    QTest::newRow("hyperlink, browse, cancelled") << "HrefFrm" << "BrowsCMD" << int(Qt::Key_Escape);
    QTest::newRow("about, System Info") << "frmAbout" << "cmdSysInfo" << int(Qt::Key_Return);
}

// A question asked from a dialog belongs to that dialog; when it closes,
// the dialog is the active window again and the control that asked has the
// keyboard focus, so Alt keys and Enter work at once.
void TestFocus::focusBackAfterQuestion()
{
    QFETCH(QString, dialog);
    QFETCH(QString, control);
    QFETCH(int, answer);
    RealPromptsFixture fx;
    QTRY_COMPARE(QApplication::activeWindow(), fx.form.get());
    fx.form->Text1->setText(QStringLiteral("<HTML>\r\n<BODY>\r\n"));
    QWidget *d = nullptr;
    if (dialog == QLatin1String("imagebox")) {
        fx.ui().MM_InsHtml_Image->trigger();
        d = fx.form->authoring().imageForm();
        // A location, so that OK asks.
        auto *image = static_cast<imagebox *>(d);
        image->model().fileChosen(QDir::tempPath(), QStringLiteral("picture.gif"));
        image->ImageLoc->setText(image->model().location());
    } else if (dialog == QLatin1String("BodyFrm_")) {
        fx.ui().MM_InsHtml_body->trigger();
        d = fx.form->authoring().bodyForm();
    } else if (dialog == QLatin1String("HrefFrm")) {
        fx.ui().MM_InsHtml_hyplink->trigger();
        d = fx.form->authoring().hrefForm();
        static_cast<HrefFrm *>(d)->Linktype_Opt[5]->setChecked(true);
    } else {
        fx.ui().MMAbout1->trigger();
        d = fx.form->findChild<frmAbout *>();
    }
    QVERIFY(d);
    // (A tool window counts as active while its owner is; wait for its own
    // activation.)
    QTRY_COMPARE(QApplication::activeWindow(), d);
    auto *asker = d->findChild<QAbstractButton *>(control);
    QVERIFY(asker);
    asker->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), asker);

    Answerer answerer{Qt::Key(answer)};
    asker->click();
    QCOMPARE(answerer.answered(), 1);
    // The hyperlink dialog hides itself while it asks "Update Html?"; its
    // question then belongs to the main window.
    const bool hiddenWhileAsking = dialog == QLatin1String("HrefFrm") && control == QLatin1String("OkCMD");
    QCOMPARE(answerer.owner(), hiddenWhileAsking ? static_cast<QWidget *>(fx.form.get()) : d);
    // A window manager on a loaded machine may take seconds to activate.
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), d, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget *>(asker), 20000);
    QVERIFY(d->isVisible());
}

void TestFocus::focusBackAfterQuestionUnderWindowManager()
{
    if (windowmanager::insideRun())
        QSKIP("this is the run under the window manager itself");
    const QString failure = windowmanager::run(QStringLiteral("focusBackAfterQuestion"));
    if (failure == QLatin1String(windowmanager::kUnavailable))
        QSKIP(windowmanager::kUnavailable);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

QTEST_MAIN(TestFocus)
#include "tst_focus.moc"
