/*
 * Tests the hyperlink dialog opened by the main window's Hypertext Link command, and drives its
 * HyperlinkModel directly. Each dialog test builds an HrefFixture, which puts text and a selection
 * into the editor and triggers the menu action, then reaches the dialog through the authoring
 * object. Prompt answers are queued on the scripted prompts before the click that asks them.
 * Checks then cover the editor text, the document's text and whether the main form is enabled
 * again. A closed dialog is only gone once deferred deletions run, so tests call settle before
 * checking that the dialog pointer is null.
 */
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "FullColouring.h"
#include "TestSupport.h"
#include "authoring/AuthoringCommands.h"
#include "authoring/HrefFrm.h"
#include "authoring/HyperlinkModel.h"
#include "document/DocumentState.h"

using Kind = ScriptedPrompts::Kind;

namespace {
// A main window holding `text` with `selected` characters selected from
// `start`, on which the Hypertext Link command has been run.
struct HrefFixture : MainFixture {
    // The selection is set after the text so that start and length index into it. For example,
    // start 8 in "<HTML>\r\n" (eight characters) is just past the line break, and length 0 makes
    // it a bare insertion point.
    HrefFixture(const QString &text, int start, int selected)
    {
        form->show();
        editor().setText(text);
        editor().setSelStart(start);
        editor().setSelLength(selected);
        open();
    }
    // Can be called again after the dialog has closed, to open a fresh one on the same window.
    void open() { ui().MM_InsHtml_hyplink->trigger(); }
    // Read this again after any close rather than keeping it: it is null once the dialog has gone
    // and settle has run.
    HrefFrm *dialog() { return form->authoring().hrefForm(); }
    // Flushes deleteLater requests posted to any object; until this runs, hrefForm still returns
    // the closed dialog.
    void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};
} // namespace

// The hyperlink dialog, its model, and the Hypertext Link command.
class TestHyperlinkDialog : public QObject {
    Q_OBJECT
private slots:
    void linkTypes_data();
    void linkTypes();
    void selection_data();
    void selection();
    void newTagColoured();
    void switchingKeepsEachAddress();
    void addressesLiveForTheRun();
    void noBringsDialogBack();
    void enterAsksAreYouSure();
    void fileAfterBrowse();
    void closeBoxAsksNothing();
    void layoutAndNames();
    void accessKeysDistinct();
    void accessKeySelectsType_data();
    void accessKeySelectsType();
    void toggleActionChangesType_data();
    void toggleActionChangesType();
};

void TestHyperlinkDialog::linkTypes_data()
{
    // An index into Linktype_Opt: 0 Http, 1 Ftp, 2 Mail To, 3 News, 4 Other, 5 File, as the rows
    // below use it.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("typed");        // into the type's own box
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("enabledBoxes"); // a e n b: address, e-mail, news, browse
    QTest::newRow("Http") << 0 << "example.com/a" << "http://example.com/a" << "a";
    QTest::newRow("Ftp") << 1 << "ftp.example.com/pub" << "ftp://ftp.example.com/pub" << "a";
    QTest::newRow("Mail To") << 2 << "me@example.com" << "mailto:me@example.com" << "e";
    QTest::newRow("News") << 3 << "comp.lang.c" << "news:comp.lang.c" << "n";
    // Other has no helper box, so the typing goes straight into the URL box, and no helper control
    // is enabled.
    QTest::newRow("Other") << 4 << "gopher://x" << "gopher://x" << "";
    // Nothing is typed for File; the URL holds just its prefix, and only the browse button is
    // enabled.
    QTest::newRow("File") << 5 << "" << "FILE://" << "b";
}

void TestHyperlinkDialog::linkTypes()
{
    QFETCH(int, type);
    QFETCH(QString, typed);
    QFETCH(QString, url);
    QFETCH(QString, enabledBoxes);
    // An empty selection just after the first line, so the tag is appended to the text.
    HrefFixture fx(QStringLiteral("<HTML>\r\n"), 8, 0);
    HrefFrm *d = fx.dialog();
    QVERIFY(d);
    // Clicked rather than set, so that the dialog's click handling runs and enables the boxes.
    d->Linktype_Opt[size_t(type)]->click();
    QVERIFY(d->Linktype_Opt[size_t(type)]->isChecked());
    QCOMPARE(d->addTXT->isEnabled(), enabledBoxes.contains(QLatin1Char('a')));
    QCOMPARE(d->EmaAddrTXT->isEnabled(), enabledBoxes.contains(QLatin1Char('e')));
    QCOMPARE(d->NewsGrpTXT->isEnabled(), enabledBoxes.contains(QLatin1Char('n')));
    QCOMPARE(d->BrowsCMD->isEnabled(), enabledBoxes.contains(QLatin1Char('b')));
    QVERIFY(d->UrlTXT->isEnabled());
    QVERIFY(d->CaptiTXT->isEnabled());
    // Typed key by key: the URL follows each change.
    QLineEdit *box = type <= 1 ? d->addTXT : type == 2 ? d->EmaAddrTXT : type == 3 ? d->NewsGrpTXT : d->UrlTXT;
    // The File row types nothing, so no keys are sent.
    if (!typed.isEmpty())
        QTest::keyClicks(box, typed);
    QCOMPARE(d->UrlTXT->text(), url);
    QTest::keyClicks(d->CaptiTXT, QStringLiteral("here"));

    // Queued before the click, because OK asks the "Update Html?" question at once and this Yes is
    // its answer.
    fx.prompts.answerMsgBox(IPrompts::Yes);
    d->OkCMD->click();
    const auto q = fx.prompts.last(Kind::MsgBox);
    QCOMPARE(q.text, QStringLiteral("Update Html?"));
    QCOMPARE(q.style, 292);
    QCOMPARE(q.title, QStringLiteral("Update"));
    // The tag is built from the URL and the caption: <A href="url">here</A>, inserted where the
    // selection was.
    QCOMPARE(fx.editor().text(), QStringLiteral("<HTML>\r\n<A href=\"") + url + QStringLiteral("\">here</A>"));
    // The document's own copy of the text must match what the editor shows after the insertion.
    QCOMPARE(fx.doc().docText(), fx.editor().text());
    fx.settle();
    QVERIFY(!fx.dialog());
    // The main form is disabled while the dialog is open (see selection) and enabled again once it
    // goes.
    QVERIFY(fx.form->isEnabled());
}

void TestHyperlinkDialog::selection_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("tag");
    QTest::newRow("http in any case") << "HtTp://www.example.com/p" << "www.example.com/p"
                                      << "<A href=\"http://www.example.com/p\">HtTp://www.example.com/p</A>";
    QTest::newRow("www") << "wWw.example.org" << "wWw.example.org"
                         << "<A href=\"http://wWw.example.org\">wWw.example.org</A>";
    // Words that are no address leave the address empty, so the href is the bare prefix.
    QTest::newRow("plain words") << "click here" << ""
                                 << "<A href=\"http://\">click here</A>";
    // With nothing selected, the caption is empty and the tag gets a single space as its text.
    QTest::newRow("nothing selected") << "" << "" << "<A href=\"http://\"> </A>";
}

void TestHyperlinkDialog::selection()
{
    QFETCH(QString, selected);
    QFETCH(QString, address);
    QFETCH(QString, tag);
    const QString text = QStringLiteral("<HTML>\r\nsee ") + selected + QStringLiteral(" now");
    // Start 12 is the eight characters of "<HTML>\r\n" plus four for "see ", so the selection
    // covers exactly `selected`.
    HrefFixture fx(text, 12, int(selected.size()));
    HrefFrm *d = fx.dialog();
    QCOMPARE(d->CaptiTXT->text(), selected);
    QCOMPARE(d->addTXT->text(), address);
    QCOMPARE(d->UrlTXT->text(), QStringLiteral("http://") + address);
    QVERIFY(d->Linktype_Opt[0]->isChecked());
    // While the dialog is open, only the dialog takes input, not the main form.
    QVERIFY(!fx.form->isEnabled());
    QVERIFY(d->isEnabled());

    fx.prompts.answerMsgBox(IPrompts::Yes);
    d->OkCMD->click();
    QCOMPARE(fx.editor().text(), QStringLiteral("<HTML>\r\nsee ") + tag + QStringLiteral(" now"));
    // A single undo takes back the whole insertion, including the replaced selection.
    fx.editor().undo();
    QCOMPARE(fx.editor().text(), text);
}

// On a page coloured whole (as an opened one is), the link is coloured as
// the rest: the page then shows what colouring it whole would give.
void TestHyperlinkDialog::newTagColoured()
{
    const QString text = QStringLiteral("<HTML>\r\n<BODY>\r\n<P>see click here now</P>\r\n</BODY>\r\n</HTML>");
    HrefFixture fx(text, int(text.indexOf(QLatin1String("click"))), 10);
    // Colouring runs before the link goes in, so the check below tests how the inserted text alone
    // gets coloured.
    fx.form->rangeColourer().ColorRange(1, -1, 0);
    HrefFrm *d = fx.dialog();
    // The space in the address is kept as typed in the href, as the check below shows.
    QTest::keyClicks(d->addTXT, QStringLiteral("example.com/a b"));
    fx.prompts.answerMsgBox(IPrompts::Yes);
    d->OkCMD->click();
    const QString after = fx.editor().text();
    QVERIFY(after.contains(QStringLiteral("<A href=\"http://example.com/a b\">click here</A>")));
    // Compares the editor's colour of each character with what a fresh colouring of the final text
    // gives.
    QCOMPARE(colourLetters(fx.editor()), fullColouringLetters(after, fx.doc().LoadedFile));
}

void TestHyperlinkDialog::switchingKeepsEachAddress()
{
    // The model reads and writes the caller's address slots; the checks below show slot 0 holds
    // the Http address and slot 1 the Ftp one.
    HyperlinkModel::WebAddresses web;
    HyperlinkModel m(web);
    m.Form_Load(QString());
    m.setAddress(QStringLiteral("first.example.com"));
    // Switching shows the Ftp slot, still empty, so the URL is just the prefix.
    m.Linktype_Opt_Click(HyperlinkModel::Ftp);
    QCOMPARE(m.address(), QString());
    QCOMPARE(m.url(), QStringLiteral("ftp://"));
    m.setAddress(QStringLiteral("ftp.example.com"));
    // The e-mail address is kept apart from the web slots and shows up again under Mail To.
    m.setEmail(QStringLiteral("me@example.com"));   // ignored by the address slots
    // Back to Http, the address typed first comes back from its slot, and so does its URL.
    m.Linktype_Opt_Click(HyperlinkModel::Http);
    QCOMPARE(m.address(), QStringLiteral("first.example.com"));
    QCOMPARE(m.url(), QStringLiteral("http://first.example.com"));
    m.Linktype_Opt_Click(HyperlinkModel::Ftp);
    QCOMPARE(m.address(), QStringLiteral("ftp.example.com"));
    QCOMPARE(m.url(), QStringLiteral("ftp://ftp.example.com"));
    m.Linktype_Opt_Click(HyperlinkModel::MailTo);
    QCOMPARE(m.url(), QStringLiteral("mailto:me@example.com"));
    // Typing into the address box under another type touches no slot.
    m.setAddress(QStringLiteral("stray"));
    QCOMPARE(web[0], QStringLiteral("first.example.com"));
    QCOMPARE(web[1], QStringLiteral("ftp.example.com"));
}

// The remembered addresses outlive a dialog: they sit in the authoring object, not in the dialog.
void TestHyperlinkDialog::addressesLiveForTheRun()
{
    HrefFixture fx(QStringLiteral("<HTML>\r\n"), 8, 0);
    QTest::keyClicks(fx.dialog()->addTXT, QStringLiteral("kept.example.com"));
    fx.prompts.answerMsgBox(IPrompts::Yes);
    // Cancel asks "Are You Sure?", and the queued Yes closes without inserting, leaving the typed
    // address in its slot.
    fx.dialog()->CancCMD->click();
    fx.settle();
    QVERIFY(!fx.dialog());
    QVERIFY(fx.form->isEnabled());
    // A new dialog reads the Http slot that Cancel left in place.
    fx.open();
    QCOMPARE(fx.dialog()->addTXT->text(), QStringLiteral("kept.example.com"));
    QCOMPARE(fx.dialog()->UrlTXT->text(), QStringLiteral("http://kept.example.com"));
    // An insertion clears the remembered address of its type.
    fx.prompts.answerMsgBox(IPrompts::Yes);
    fx.dialog()->OkCMD->click();
    QCOMPARE(fx.form->authoring().WebAddresses[0], QString());
}

void TestHyperlinkDialog::noBringsDialogBack()
{
    HrefFixture fx(QStringLiteral("<HTML>\r\nword"), 8, 4);
    HrefFrm *d = fx.dialog();
    // No to "Update Html?" keeps the same dialog object open with its fields, and the main form
    // stays disabled.
    fx.prompts.answerMsgBox(IPrompts::No);
    d->OkCMD->click();
    QCOMPARE(fx.editor().text(), QStringLiteral("<HTML>\r\nword"));
    QCOMPARE(fx.dialog(), d);
    QVERIFY(d->isVisible());
    QCOMPARE(d->CaptiTXT->text(), QStringLiteral("word"));
    QVERIFY(!fx.form->isEnabled());
}

void TestHyperlinkDialog::enterAsksAreYouSure()
{
    HrefFixture fx(QStringLiteral("<HTML>\r\n"), 8, 0);
    HrefFrm *d = fx.dialog();
    // Cancel is the default button, so Return goes the Cancel way and asks the closing question.
    QVERIFY(d->CancCMD->isDefault());
    fx.prompts.answerMsgBox(IPrompts::No);
    QTest::keyClick(d, Qt::Key_Return);
    auto q = fx.prompts.last(Kind::MsgBox);
    QCOMPARE(q.text, QStringLiteral("Are You Sure?"));
    // The style value and title are checked as the dialog passes them.
    QCOMPARE(q.style, 36);
    QCOMPARE(q.title, QStringLiteral("Close Hyperlink"));
    QVERIFY(d->isVisible());
    // Esc asks the same; Yes closes without inserting.
    fx.prompts.answerMsgBox(IPrompts::Yes);
    QTest::keyClick(d, Qt::Key_Escape);
    // Two questions in all: one for Return and one for Escape.
    QCOMPARE(fx.prompts.count(Kind::MsgBox), 2);
    fx.settle();
    QVERIFY(!fx.dialog());
    QVERIFY(fx.form->isEnabled());
    QCOMPARE(fx.editor().text(), QStringLiteral("<HTML>\r\n"));
}

void TestHyperlinkDialog::fileAfterBrowse()
{
    HrefFixture fx(QStringLiteral("<HTML>\r\n"), 8, 0);
    HrefFrm *d = fx.dialog();
    d->Linktype_Opt[5]->click();
    QCOMPARE(d->UrlTXT->text(), QStringLiteral("FILE://"));
    // An answer that is not accepted leaves the URL as it was.
    fx.prompts.answerOpenFile({false, QString(), 0});
    d->BrowsCMD->click();
    QCOMPARE(d->UrlTXT->text(), QStringLiteral("FILE://"));
    // An accepted path that has a space in it, to check the percent-encoding.
    fx.prompts.answerOpenFile({true, QStringLiteral("/home/me/page one.htm"), 0});
    d->BrowsCMD->click();
    const auto q = fx.prompts.last(Kind::OpenFile);
    QCOMPARE(q.request.title, QStringLiteral("Add File"));
    // The filter is passed in a pipe-separated form, a caption and then a pattern.
    QCOMPARE(q.request.filter, QStringLiteral("All Files (*.*)|*.*"));
    // An untitled page: the absolute address, percent-encoded; choosing
    // File again brings the same address back.
    QCOMPARE(d->UrlTXT->text(), QStringLiteral("File:///home/me/page%20one.htm"));
    // Switching to Http and back to File keeps the browsed address, as each type keeps its own.
    d->Linktype_Opt[0]->click();
    d->Linktype_Opt[5]->click();
    QCOMPARE(d->UrlTXT->text(), QStringLiteral("File:///home/me/page%20one.htm"));
}

void TestHyperlinkDialog::closeBoxAsksNothing()
{
    HrefFixture fx(QStringLiteral("<HTML>\r\nword"), 8, 4);
    // Closing by the window's close path asks no question and inserts nothing, unlike Return,
    // Escape or Cancel.
    fx.dialog()->close();
    fx.settle();
    QVERIFY(!fx.dialog());
    QCOMPARE(fx.prompts.asked.size(), 0);
    QVERIFY(fx.form->isEnabled());
    QCOMPARE(fx.editor().text(), QStringLiteral("<HTML>\r\nword"));
}

void TestHyperlinkDialog::layoutAndNames()
{
    HrefFixture fx(QStringLiteral("<HTML>\r\n"), 8, 0);
    HrefFrm *d = fx.dialog();
    QCOMPARE(d->windowTitle(), QStringLiteral("Hyperlink Helper"));
    // The dialog is parented to the main form.
    QCOMPARE(d->parentWidget(), fx.form.get());
    // The captions carry & markers that set each option's access key.
    const char *options[] = {"&Http", "F&tp", "&Mail To", "&News", "Othe&r", "&File"};
    for (int i = 0; i < 6; ++i)
        QCOMPARE(d->Linktype_Opt[size_t(i)]->text(), QString::fromLatin1(options[i]));
    // Other is the bottom option, File the one above it.
    QVERIFY(d->Linktype_Opt[4]->y() > d->Linktype_Opt[5]->y());
    const struct { const char *name; const char *text; } labels[] = {
        {"addTXTLAB", "Web &Address"}, {"EmaAddrTXTLAB", "&Email Address"},
        {"NewsGrpTXTLAB", "News&group"}, {"CaptiTXTLAB", "Te&xt Caption"}, {"UrlTXTLAB", "&URL"},
        {"BrowsCMDLAB", "File Location"},
    };
    for (const auto &l : labels) {
        auto *label = d->findChild<QLabel *>(QString::fromLatin1(l.name));
        QVERIFY2(label, l.name);
        QCOMPARE(label->text(), QString::fromLatin1(l.text));
    }
    QCOMPARE(d->Resource->title(), QStringLiteral("Resource"));
    QCOMPARE(d->BrowsCMD->text(), QStringLiteral("&Brows For A File"));
    QCOMPARE(d->OkCMD->text(), QStringLiteral("&OK"));
    QCOMPARE(d->CancCMD->text(), QStringLiteral("&Cancel"));
    // The twips place the controls; the column of labels is as wide as its
    // captions need in this font, and what stands right of it moves on.
    const int labelRoom = d->findChild<QLabel *>(QStringLiteral("addTXTLAB"))->width() - 76;
    QCOMPARE(d->OkCMD->pos(), QPoint(288, 208));
    QCOMPARE(d->addTXT->geometry(), QRect(200 + labelRoom, 16, 225, 19));
    QVERIFY(d->Label4->isHidden());
    // Every named control of the dialog (Qt's own inner parts aside).
    for (QWidget *w : d->findChildren<QWidget *>()) {
        // Unnamed widgets and Qt's own qt_ parts are skipped; every other widget must have an
        // accessible name.
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
    }
}

namespace {
// Returns the upper-cased character after the first &, or a null QChar when there is no & or it is
// the last character; for example, "F&tp" gives 'T'.
QChar accessKey(const QString &caption)
{
    const qsizetype at = caption.indexOf(QLatin1Char('&'));
    return at >= 0 && at + 1 < caption.size() ? caption.at(at + 1).toUpper() : QChar();
}
} // namespace

// Each control with an access key has a key of its own.
void TestHyperlinkDialog::accessKeysDistinct()
{
    HrefFixture fx(QStringLiteral("<HTML>\r\n"), 8, 0);
    HrefFrm *d = fx.dialog();
    QHash<QChar, QString> owners;
    // Captions with no access key are ignored; a key seen twice fails, naming both captions.
    const auto take = [&](const QString &caption) {
        const QChar key = accessKey(caption);
        if (key.isNull())
            return;
        QVERIFY2(!owners.contains(key), qPrintable(QStringLiteral("%1 and %2 share Alt+%3")
                                                      .arg(owners.value(key), caption, QString(key))));
        owners.insert(key, caption);
    };
    // Buttons (options included) and labels are the two places captions with access keys are
    // found.
    for (QAbstractButton *b : d->findChildren<QAbstractButton *>())
        take(b->text());
    for (QLabel *l : d->findChildren<QLabel *>())
        take(l->text());
    // The lower bound makes the check fail if the searches find too few keyed captions.
    QVERIFY(owners.size() >= 13);
}

void TestHyperlinkDialog::accessKeySelectsType_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("type");
    // Rows cover types 1 to 5; each key is the letter after & in that option's caption.
    QTest::newRow("Alt+T Ftp") << int(Qt::Key_T) << 1;
    QTest::newRow("Alt+M Mail To") << int(Qt::Key_M) << 2;
    QTest::newRow("Alt+N News") << int(Qt::Key_N) << 3;
    QTest::newRow("Alt+R Other") << int(Qt::Key_R) << 4;
    QTest::newRow("Alt+F File") << int(Qt::Key_F) << 5;
}

// The access key of a link type selects that type, and the boxes follow.
void TestHyperlinkDialog::accessKeySelectsType()
{
    QFETCH(int, key);
    QFETCH(int, type);
    HrefFixture fx(QStringLiteral("<HTML>\r\n"), 8, 0);
    HrefFrm *d = fx.dialog();
    // Alt shortcuts only reach an active window, so this waits until the dialog is active.
    QVERIFY(QTest::qWaitForWindowActive(d));
    QTest::keyClick(d, Qt::Key(key), Qt::AltModifier);
    // Polled, since the shortcut's effect may come through events handled after keyClick returns.
    QTRY_VERIFY(d->Linktype_Opt[size_t(type)]->isChecked());
    // The model's type must follow the checked option, not just the button.
    QCOMPARE(int(d->model().type()), type);
    QCOMPARE(d->addTXT->isEnabled(), type == 1);
}

void TestHyperlinkDialog::toggleActionChangesType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("url");
    QTest::newRow("Ftp") << 1 << "ftp://";
    QTest::newRow("Mail To") << 2 << "mailto:";
    QTest::newRow("News") << 3 << "news:";
    // Other has no prefix, so its URL is empty.
    QTest::newRow("Other") << 4 << "";
    QTest::newRow("File") << 5 << "FILE://";
}

// A screen reader's Toggle action on an option changes the link type as a
// click does.
void TestHyperlinkDialog::toggleActionChangesType()
{
    QFETCH(int, type);
    QFETCH(QString, url);
    HrefFixture fx(QStringLiteral("<HTML>\r\n"), 8, 0);
    HrefFrm *d = fx.dialog();
    // The option is reached through Qt's accessibility layer, the way a screen reader reaches it.
    QAccessibleInterface *option = QAccessible::queryAccessibleInterface(d->Linktype_Opt[size_t(type)]);
    QVERIFY(option && option->actionInterface());
    QVERIFY(option->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    // Toggle must go through the same handling as a click: the checks below look at both the model
    // and the boxes.
    option->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QVERIFY(d->Linktype_Opt[size_t(type)]->isChecked());
    QCOMPARE(int(d->model().type()), type);
    QCOMPARE(d->UrlTXT->text(), url);
    QCOMPARE(d->addTXT->isEnabled(), type == 1);
    QCOMPARE(d->EmaAddrTXT->isEnabled(), type == 2);
    QCOMPARE(d->BrowsCMD->isEnabled(), type == 5);
}

// QTEST_MAIN creates the application and runs the private slots in order; the .moc include is
// needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestHyperlinkDialog)
#include "tst_hyperlinkdialog.moc"
