/*
 * Covers the four new-document commands (blank, HTML, batch, PHP) run on the main form through
 * MainFixture, with scripted prompts and a fixed clock. For each command it checks the template
 * text, the caret, the mode flags, the menus shown and the change flag. It also covers how set or
 * typed text is classified as HTML, PHP or batch, and the file name shown in the status panel.
 * Further tests cover the answers to the save-changes question, the drop-down and File > New
 * asking before a changed document is replaced, and the bytes Save As writes after a new document.
 * Every test builds its own fixture; init resets the default locale before each one.
 */
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include "FileBytes.h"
#include "FullColouring.h"
#include "TestSupport.h"
#include "colouring/ColorScheme.h"
#include "document/DocumentModes.h"
#include "document/DocumentState.h"
#include "shell/NewDocuments.h"

// New documents, the change tracking that classifies them, and the
// document-state routines.
class TestNewDocuments : public QObject {
    Q_OBJECT
private slots:
    void init();
    void templates_data();
    void templates();
    void phpCaretAfterDate_data();
    void phpCaretAfterDate();
    void htmlTitleCancelled();
    void htmlTitleKeptAsTyped();
    void htmlPageColoured_data();
    void htmlPageColoured();
    void typingSwitchesKind();
    void classification_data();
    void classification();
    void fontSetOnChange();
    void showCurrentFile_data();
    void showCurrentFile();
    void askSaveChanges_data();
    void askSaveChanges();
    void dropDownAsksFirst_data();
    void dropDownAsksFirst();
    void newDocumentFormat_data();
    void newDocumentFormat();
    void fileNewAsksFirst();
};

void TestNewDocuments::init()
{
    // Each test starts from the same default locale, so the expected text in the rows does not
    // depend on the machine running them.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestNewDocuments::templates_data()
{
    // kind is the CreateNew index, from 1 to 4. The integer flags use -1 for on and 0 for off, as
    // the document state stores them.
    QTest::addColumn<int>("kind");   // CreateNew index
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<int>("htmlOn");
    QTest::addColumn<int>("phpOn");
    QTest::addColumn<int>("batchFile");
    QTest::addColumn<bool>("runEnabled");
    QTest::addColumn<bool>("htmlMenu");
    QTest::addColumn<bool>("textCase");
    QTest::addColumn<bool>("makeHtml");

    // This is the fixed clock's day in one possible form; templates() swaps in the platform's own
    // short date before comparing.
    const QString date = QStringLiteral("05/05/2006");
    const QString html = QStringLiteral(
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\" \"http://www.w3.org/TR/html4/loose.dtd\">\r\n"
        "<HTML>\r\n<HEAD>\r\n<TITLE>Hello</TITLE>\r\n"
        "<META HTTP-EQUIV=\"Content-Language\" content=\"en\">\r\n"
        "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=ISO-8859-1\">\r\n"
        "<META NAME=\"description\" CONTENT=\" \">\r\n"
        "<META NAME=\"keywords\" CONTENT=\" \">\r\n"
        "<META NAME=\"GENERATOR\" CONTENT=\"Rired Software Voror\">\r\n"
        "</HEAD>\r\n"
        "<BODY BGCOLOR=\"#FFFFFF\" TEXT=\"#000000\" LINK=\"#0000FF\">\r\n"
        "<!-- Type Your HTML Here -->\r\n\r\n</BODY>\r\n</HTML>");
    QTest::newRow("blank") << 1 << "" << 0 << 0 << 0 << 0 << 0 << false << false << true << true;
    // The selection covers the placeholder comment, "<!-- Type Your HTML Here -->", which is 28
    // characters long.
    QTest::newRow("html") << 2 << html << int(html.indexOf(QStringLiteral("<!-- Type"))) << 28
                          << -1 << 0 << 3 << true << true << false << false;
    QTest::newRow("batch") << 3 << "@ECHO OFF\r\nREM *** " + date + " ***\r\n" << 0 << 0
                           << 0 << 0 << 1 << true << false << true << true;
    // The PHP caret's place (-1) is the end of line 2, which the date's
    // length moves: set below.
    QTest::newRow("php") << 4 << "<?php\r\n// *** " + date + " ***\r\n\r\n?>" << -1 << 0
                         << 0 << -1 << 0 << false << false << true << false;
}

// The fixture starts with an unchanged document that has a file name, so the test can see that a
// new document clears the name and keeps the change flag at 0.
void TestNewDocuments::templates()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(int, htmlOn);
    QFETCH(int, phpOn);
    QFETCH(int, batchFile);
    QFETCH(bool, runEnabled);
    QFETCH(bool, htmlMenu);
    QFETCH(bool, textCase);
    QFETCH(bool, makeHtml);

    MainFixture f;
    // The clock is fixed so the dated batch and PHP templates are predictable.
    f.platform.now = QDateTime(QDate(2006, 5, 5), QTime(10, 0));
    f.editor().setText(QStringLiteral("old text"));
    f.doc().CurrentFile = QStringLiteral("/tmp/old.txt");
    f.doc().TextChanged = 0;
    if (kind == 2)
        f.prompts.answerInput(QStringLiteral("Hello"));
    f.form->CreateNew_Click(kind);

    if (kind == 3 || kind == 4) {
        // The date is the system's short form of the day.
        const QString shortDate = f.platform.shortDate();
        text.replace(QStringLiteral("05/05/2006"), shortDate);
        // With a 6-character date such as "5/5/06", the caret is at 14 ("<?php\r\n// *** ") + 6 +
        // 4 (" ***") = 24, the end of the comment line.
        if (kind == 4)
            selStart = int(QStringLiteral("<?php\r\n// *** ").size() + shortDate.size() + QStringLiteral(" ***").size());
    }
    QCOMPARE(f.editor().text(), text);
    QCOMPARE(f.doc().docText(), text);
    QCOMPARE(f.editor().selStart(), selStart);
    QCOMPARE(f.editor().selLength(), selLength);
    QCOMPARE(int(f.doc().HtmlOn), htmlOn);
    QCOMPARE(int(f.doc().PhpModeOn), phpOn);
    QCOMPARE(int(f.doc().BATCHFILE), batchFile);
    QCOMPARE(f.doc().TextChanged, qint16(0));
    QVERIFY(f.doc().CurrentFile.isEmpty());
    QVERIFY(f.ui().panel[2]->isHidden());
    QCOMPARE(f.ui().MM_Comple->isEnabled(), runEnabled);
    QCOMPARE(f.ui().button[17]->isEnabled(), runEnabled);
    QCOMPARE(f.ui().MMHTML->menuAction()->isVisible(), htmlMenu);
    QCOMPARE(f.ui().TextCaseUL[0]->isVisible(), textCase);
    QCOMPARE(f.ui().TextCaseUL[1]->isVisible(), textCase);
    QCOMPARE(f.ui().LINE5EDIT->isVisible(), textCase);
    QCOMPARE(f.ui().makehltml->isVisible(), makeHtml);
    // A new document has no file yet, so plain Save is disabled while Save As stays enabled.
    QVERIFY(!f.ui().MMSaveExistingFile->isEnabled());
    QVERIFY(f.ui().MMSave->isEnabled());
    QCOMPARE(f.prompts.unexpected(), 0);
}

void TestNewDocuments::phpCaretAfterDate_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("date");
    QTest::newRow("de_DE, 8 characters") << QLocale(QLocale::German, QLocale::Germany) << "05.05.06";
    QTest::newRow("en_US, 6 characters") << QLocale(QLocale::English, QLocale::UnitedStates) << "5/5/06";
    QTest::newRow("sv_SE, 10 characters") << QLocale(QLocale::Swedish, QLocale::Sweden) << "2006-05-05";
}

// The caret of a new PHP script ends the dated comment line in whatever
// locale the date is written.
void TestNewDocuments::phpCaretAfterDate()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, date);
    MainFixture f;
    // The window is shown and exposed first so the key clicks below reach a visible editor.
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    f.platform.now = QDateTime(QDate(2006, 5, 5), QTime(10, 0));
    f.platform.dateLocale = locale;
    f.form->CreateNew_Click(4);
    const QString line2 = QStringLiteral("// *** ") + date + QStringLiteral(" ***");
    QCOMPARE(f.editor().text(), QStringLiteral("<?php\r\n") + line2 + QStringLiteral("\r\n\r\n?>"));
    // The 7 counts "<?php\r\n" (5 characters plus CR LF), so the caret sits right after line2. The
    // three rows give 7 + 15, 7 + 17 and 7 + 19.
    QCOMPARE(f.editor().selStart(), 7 + int(line2.size()));
    QCOMPARE(f.editor().selLength(), 0);
    // lineFromChar(-1) reports index 1 here, the comment line.
    QCOMPARE(f.editor().lineFromChar(-1), 1);
    // What is typed goes on at the end of the comment.
    f.editor().setFocus();
    QTest::keyClicks(&f.editor(), QStringLiteral(" x"));
    QCOMPARE(f.editor().text(), QStringLiteral("<?php\r\n") + line2 + QStringLiteral(" x\r\n\r\n?>"));
}

void TestNewDocuments::htmlTitleCancelled()
{
    MainFixture f;
    f.editor().setText(QStringLiteral("keep"));
    f.doc().CurrentFile = QStringLiteral("/tmp/keep.txt");
    f.doc().TextChanged = 0;
    // An empty answer stands for a cancelled title box.
    f.prompts.answerInput(QString());
    f.form->CreateNew_Click(2);
    QCOMPARE(f.editor().text(), QStringLiteral("keep"));
    // The text is kept, yet the file name is cleared and Run is disabled even though no page was
    // made.
    QVERIFY(f.doc().CurrentFile.isEmpty());
    QVERIFY(!f.ui().MM_Comple->isEnabled());
    QVERIFY(!f.ui().button[17]->isEnabled());
    const auto &q = f.prompts.asked.first();
    QCOMPARE(q.text, QStringLiteral("Type the Title of Your New HTML."));
    // Prompt and proposed title are compared exactly as the program shows them, spelling included.
    QCOMPARE(q.proposed, QStringLiteral("Your Html Tittle Gos Here"));
}

void TestNewDocuments::htmlTitleKeptAsTyped()
{
    MainFixture f;
    f.prompts.answerInput(QStringLiteral("A <b> & C"));
    f.form->newDocuments().NEW_HTML_Click();
    // The title is inserted as typed, without the escaping used for attribute values.
    QVERIFY(f.editor().text().contains(QStringLiteral("<TITLE>A <b> & C</TITLE>")));
    // Typing replaces the selected placeholder.
    f.form->show();
    f.editor().setFocus();
    QTest::keyClicks(&f.editor(), QStringLiteral("x"));
    QVERIFY(!f.editor().text().contains(QStringLiteral("Type Your HTML Here")));
    // Typing over the placeholder leaves the document classified as HTML.
    QCOMPARE(f.doc().HtmlOn, qint16(-1));
    QVERIFY(f.ui().MMHTML->menuAction()->isVisible());
    QVERIFY(!f.ui().TextCaseUL[0]->isVisible());
}

void TestNewDocuments::htmlPageColoured_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("before");   // the document it replaces
    QTest::newRow("plain title, empty document") << "Hello" << "";
    QTest::newRow("markup in the title, after a page")
        << "A <b> & C" << "<HTML>\r\n<BODY BGCOLOR=red>\r\n<!-- old -->\r\n</BODY>\r\n</HTML>";
}

// The new page shows the colours the same page has once opened from a file
// (coloured whole); the placeholder stays selected and the page unchanged.
void TestNewDocuments::htmlPageColoured()
{
    QFETCH(QString, title);
    QFETCH(QString, before);
    MainFixture f;
    f.form->show();
    if (!before.isEmpty()) {
        f.editor().setText(before);
        // The old page is coloured whole and then marked unchanged, so replacing it asks no save
        // question.
        f.form->rangeColourer().ColorRange(1, -1, 0);
        f.doc().TextChanged = 0;
    }
    f.prompts.answerInput(title);
    f.form->CreateNew_Click(2);
    const QString text = f.editor().text();
    QCOMPARE(text, NewDocuments::htmlTemplate(title));
    const QString letters = colourLetters(f.editor());
    // The per-character colour letters of the new page must equal those of colouring the same text
    // in full as a loaded file.
    QCOMPARE(letters, fullColouringLetters(text, f.doc().LoadedFile));
    // Three distinct letters must appear, so a page left in a single colour fails.
    QVERIFY(letters.contains(QLatin1Char('T')) && letters.contains(QLatin1Char('A'))
            && letters.contains(QLatin1Char('C')));
    QCOMPARE(f.editor().selText(), QStringLiteral("<!-- Type Your HTML Here -->"));
    QCOMPARE(f.doc().TextChanged, qint16(0));
    QCOMPARE(f.prompts.unexpected(), 0);
}

void TestNewDocuments::typingSwitchesKind()
{
    MainFixture f;
    f.form->show();
    f.editor().setFocus();
    // "<htm" is not yet enough to switch; the final "l" turns on HTML mode, shows the HTML menu
    // and sets the tag colour.
    QTest::keyClicks(&f.editor(), QStringLiteral("<htm"));
    QCOMPARE(f.doc().HtmlOn, qint16(0));
    QVERIFY(!f.ui().MMHTML->menuAction()->isVisible());
    QTest::keyClicks(&f.editor(), QStringLiteral("l"));
    QCOMPARE(f.doc().HtmlOn, qint16(-1));
    QVERIFY(f.ui().MMHTML->menuAction()->isVisible());
    QCOMPARE(f.form->scheme().ColorTag, QStringLiteral("10485760"));
    QVERIFY(!f.ui().TextCaseUL[0]->isVisible());
    QCOMPARE(f.doc().TextChanged, qint16(-1));
    // Deleting a character switches back as soon as the start no longer reads "<html", restoring
    // the text-case items and the tag colour "0".
    QTest::keyClick(&f.editor(), Qt::Key_Backspace);
    QCOMPARE(f.doc().HtmlOn, qint16(0));
    QCOMPARE(f.form->scheme().ColorTag, QStringLiteral("0"));
    QVERIFY(f.ui().TextCaseUL[0]->isVisible());
    QCOMPARE(f.ui().panel[1]->text(), QStringLiteral("File: < Untitled >"));
}

// Only text starting with <HTML or <!doctype at its very first character, in either case, counts
// as HTML; a blank line or leading space prevents it. A batch file enables Run without the HTML
// menu, and PHP turns on PHP mode without enabling Run.
void TestNewDocuments::classification_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("htmlOn");
    QTest::addColumn<int>("phpOn");
    QTest::addColumn<bool>("runEnabled");
    QTest::addColumn<bool>("htmlMenu");
    QTest::newRow("html") << "<HTML><BODY>" << -1 << 0 << true << true;
    QTest::newRow("doctype lower case") << "<!doctype html public" << -1 << 0 << true << true;
    QTest::newRow("blank line first") << "\r\n<HTML>" << 0 << 0 << false << false;
    QTest::newRow("leading blank") << " <HTML>" << 0 << 0 << false << false;
    QTest::newRow("batch lower case") << "@echo off\r\ndir" << 0 << 0 << true << false;
    QTest::newRow("php") << "<?php echo 1; ?>" << 0 << -1 << false << false;
    QTest::newRow("plain") << "hello" << 0 << 0 << false << false;
}

void TestNewDocuments::classification()
{
    QFETCH(QString, text);
    QFETCH(int, htmlOn);
    QFETCH(int, phpOn);
    QFETCH(bool, runEnabled);
    QFETCH(bool, htmlMenu);
    MainFixture f;
    // Setting the text alone triggers classification and marks the document changed.
    f.editor().setText(text);
    QCOMPARE(int(f.doc().HtmlOn), htmlOn);
    QCOMPARE(int(f.doc().PhpModeOn), phpOn);
    QCOMPARE(f.ui().button[17]->isEnabled(), runEnabled);
    QCOMPARE(f.ui().MM_Comple->isEnabled(), runEnabled);
    QCOMPARE(f.ui().MMHTML->menuAction()->isVisible(), htmlMenu);
    QCOMPARE(f.doc().TextChanged, qint16(-1));
    QCOMPARE(f.doc().docText(), text);
}

void TestNewDocuments::fontSetOnChange()
{
    MainFixture f;
    // The font set here is replaced once the text changes: Courier New at 11 points.
    f.editor().setFont(QStringLiteral("Sans"), 20);
    f.editor().setText(QStringLiteral("x"));
    QCOMPARE(f.editor().fontName(), QStringLiteral("Courier New"));
    QCOMPARE(f.editor().fontSize(), 11.0);
    // A monospace face is used even where Courier New is not installed.
    QVERIFY(QFontInfo(f.editor().font()).fixedPitch());
}

void TestNewDocuments::showCurrentFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("panel");
    QTest::newRow("long with separator") << "/home/Documents/index.html" << "Curent File: ../INDEX.HTML";
    QTest::newRow("long without separator in tail") << "/LongFolderName12345678.txt" << "Curent File: ..NAME12345678.TXT";
    QTest::newRow("short") << "/a.txt" << "Curent File: /A.TXT";
    QTest::newRow("exactly 16") << "/abcdefghijk.txt" << "Curent File: /ABCDEFGHIJK.TXT";
    QTest::newRow("17 characters") << "/abcdefghijkl.txt" << "Curent File: ..ABCDEFGHIJKL.TXT";
    QTest::newRow("backslash path") << "C:\\Documents\\index.html" << "Curent File: ..\\INDEX.HTML";
}

void TestNewDocuments::showCurrentFile()
{
    QFETCH(QString, path);
    QFETCH(QString, panel);
    MainFixture f;
    f.doc().CurrentFile = path;
    f.form->modes().ShowCurrentFile();
    QVERIFY(!f.ui().panel[2]->isHidden());
    QCOMPARE(f.ui().panel[2]->text(), panel);
    // The tooltip repeats the panel text, and clearing the file name hides the panel.
    QCOMPARE(f.ui().panel[2]->toolTip(), panel);
    f.doc().CurrentFile.clear();
    f.form->modes().ShowCurrentFile();
    QVERIFY(f.ui().panel[2]->isHidden());
}

// An unchanged document asks nothing and goes on. Yes runs Save As and goes on only if it
// succeeds, No goes on without saving, and Cancel stops.
void TestNewDocuments::askSaveChanges_data()
{
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saveSucceeds");
    QTest::addColumn<bool>("goesOn");
    QTest::addColumn<bool>("saveRan");
    QTest::newRow("unchanged") << false << 0 << true << true << false;
    QTest::newRow("yes, saved") << true << int(IPrompts::Yes) << true << true << true;
    QTest::newRow("yes, not saved") << true << int(IPrompts::Yes) << false << false << true;
    QTest::newRow("no") << true << int(IPrompts::No) << true << true << false;
    QTest::newRow("cancel") << true << int(IPrompts::Cancel) << true << false << false;
}

void TestNewDocuments::askSaveChanges()
{
    QFETCH(bool, changed);
    QFETCH(int, answer);
    QFETCH(bool, saveSucceeds);
    QFETCH(bool, goesOn);
    QFETCH(bool, saveRan);
    MainFixture f;
    f.doc().TextChanged = changed ? -1 : 0;
    bool ran = false;
    // The Save As step is replaced by a lambda that records the call and returns the row's
    // success.
    f.form->modes().setSaveAs([&] { ran = true; return saveSucceeds; });
    if (changed)
        f.prompts.answerMsgBox(answer);
    QCOMPARE(f.form->modes().AskSaveChanges(), goesOn);
    QCOMPARE(ran, saveRan);
    QCOMPARE(f.prompts.asked.size(), changed ? 1 : 0);
    if (changed) {
        const auto &q = f.prompts.asked.first();
        QCOMPARE(q.text, QStringLiteral("The Document has changed.\r\n\r\nWould you like to save it?"));
        QCOMPARE(q.style, 67);
        QCOMPARE(q.title, QString());
    }
}

void TestNewDocuments::dropDownAsksFirst_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("startsWith");
    QTest::newRow("newblank") << "newblank" << "";
    QTest::newRow("newhtml") << "newhtml" << "<!DOCTYPE HTML";
    QTest::newRow("newbatch") << "newbatch" << "@ECHO OFF";
    QTest::newRow("new_php") << "new_php" << "<?php";
}

void TestNewDocuments::dropDownAsksFirst()
{
    QFETCH(QString, item);
    QFETCH(QString, startsWith);
    MainFixture f;
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    // The drop-down's items are told apart by the string in their data, not by their text.
    QMenu *drop = f.ui().button[1]->menu();
    QAction *action = nullptr;
    for (QAction *a : drop->actions()) {
        if (a->data().toString() == item)
            action = a;
    }
    QVERIFY(action);
    // Picks the item with the mouse from the open drop-down.
    auto pick = [&] {
        drop->popup(f.form->mapToGlobal(QPoint(10, 10)));
        QVERIFY(QTest::qWaitForWindowExposed(drop));
        QTest::mouseClick(drop, Qt::LeftButton, {}, drop->actionGeometry(action).center());
        QTRY_VERIFY(!drop->isVisible());
    };

    f.editor().setText(QStringLiteral("changed"));
    QCOMPARE(f.doc().TextChanged, qint16(-1));
    // Cancel on the save question must leave the changed text untouched.
    f.prompts.answerMsgBox(IPrompts::Cancel);
    pick();
    QCOMPARE(f.editor().text(), QStringLiteral("changed"));
    QCOMPARE(f.prompts.asked.size(), 1);
    QCOMPARE(f.prompts.asked.first().style, 67);

    f.prompts.answerMsgBox(IPrompts::No);
    if (item == QLatin1String("newhtml"))
        f.prompts.answerInput(QStringLiteral("T"));
    pick();
    QCOMPARE(f.prompts.unexpected(), 0);
    // Asked once (and, for HTML, the title once): the item ran once.
    QCOMPARE(f.prompts.asked.size(), item == QLatin1String("newhtml") ? 3 : 2);
    if (startsWith.isEmpty())
        QCOMPARE(f.editor().text(), QString());
    else
        QVERIFY(f.editor().text().startsWith(startsWith));
    QCOMPARE(f.doc().TextChanged, qint16(0));

    // An unchanged document is replaced without a question.
    f.prompts.asked.clear();
    if (item == QLatin1String("newhtml"))
        f.prompts.answerInput(QStringLiteral("T"));
    // The document was just made new and is unchanged, so triggering the item again must show no
    // message box.
    action->trigger();
    QCOMPARE(f.prompts.count(ScriptedPrompts::Kind::MsgBox), 0);
}

void TestNewDocuments::newDocumentFormat_data()
{
    // The three files, UTF-16 with a byte-order mark, mixed line breaks and UTF-8 with a
    // byte-order mark, are each crossed with eight commands, making 24 rows.
    QTest::addColumn<QByteArray>("opened");   // the file opened before
    QTest::addColumn<QString>("command");     // the new-document command, or "none"

    // The explicit length of 10 keeps the embedded zero bytes that a C string would cut off.
    const QByteArray utf16("\xFF\xFE" "a\0\r\0\n\0b\0", 10);
    const QByteArray mixed("one\ntwo\r\nthree\rfour");
    const QByteArray bom("\xEF\xBB\xBF" "caf\xC3\xA9\n");
    const QList<QPair<const char *, QByteArray>> files = {
        {"UTF-16", utf16}, {"mixed breaks", mixed}, {"UTF-8 with BOM", bom}};
    for (const auto &[name, bytes] : files) {
        for (const char *command : {"blank", "html", "batch", "php", "toolbar blank", "toolbar html", "text to html", "none"})
            QTest::newRow(qPrintable(QStringLiteral("%1 then %2").arg(QLatin1String(name), QLatin1String(command))))
                << bytes << QString::fromLatin1(command);
    }
}

void TestNewDocuments::newDocumentFormat()
{
    QFETCH(QByteArray, opened);
    QFETCH(QString, command);
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("opened.txt"));
    const QString out = dir.filePath(QStringLiteral("saved.txt"));
    writeBytes(in, opened);

    MainFixture f;
    // The scripted open answer makes MMOpen load the file, so its encoding and breaks become the
    // document's format.
    f.prompts.answerOpenFile({true, in, 0});
    f.ui().MMOpen->trigger();
    QCOMPARE(f.doc().CurrentFile, in);

    const bool converted = command == QLatin1String("text to html");
    // The three commands ending in "html" each ask for a title.
    if (command.endsWith(QLatin1String("html")))
        f.prompts.answerInput(QStringLiteral("Title"));
    if (command == QLatin1String("blank"))
        f.ui().CreateNew[1]->trigger();
    else if (command == QLatin1String("html"))
        f.ui().CreateNew[2]->trigger();
    else if (command == QLatin1String("batch"))
        f.ui().CreateNew[3]->trigger();
    else if (command == QLatin1String("php"))
        f.ui().CreateNew[4]->trigger();
    else if (command == QLatin1String("toolbar blank"))
        f.ui().newblank->trigger();
    else if (command == QLatin1String("toolbar html"))
        f.ui().newhtml->trigger();
    else if (converted)
        f.ui().makehltml->trigger();
    if (command != QLatin1String("none")) {
        // Only the text-to-HTML conversion may keep a file name; every other new document has
        // none.
        QVERIFY(converted || f.doc().CurrentFile.isEmpty());
        // Two lines typed at the end, so every document has breaks to write.
        f.editor().setSelStart(f.editor().length());
        f.editor().setSelText(QStringLiteral("x\r\ny"));
    }

    f.prompts.answerSaveFile({true, out, 0});
    // OK answers a message box that the save may show.
    f.prompts.answerMsgBox(IPrompts::OK);
    f.ui().MMSave->trigger();
    QCOMPARE(f.prompts.unexpected(), 0);

    if (command == QLatin1String("none")) {
        // Save As keeps the document's own format.
        QCOMPARE(readBytes(out), opened);
    } else {
        // UTF-8 without a byte-order mark, CR LF breaks (the text is ASCII,
        // so a page declaring ISO-8859-1 gives the same bytes); a converted
        // page declares ISO-8859-1 and keeps the accented letter of its
        // text, so it is written in that charset.
        const QByteArray expected = converted ? f.editor().text().toLatin1() : f.editor().text().toUtf8();
        QVERIFY(expected.contains("x\r\ny"));
        QCOMPARE(readBytes(out), expected);
    }
}

void TestNewDocuments::fileNewAsksFirst()
{
    MainFixture f;
    f.editor().setText(QStringLiteral("changed"));
    f.prompts.answerMsgBox(IPrompts::Cancel);
    // Cancel on the save question leaves the changed text, so only one question is asked.
    f.ui().CreateNew[2]->trigger();
    QCOMPARE(f.editor().text(), QStringLiteral("changed"));
    QCOMPARE(f.prompts.asked.size(), 1);

    f.prompts.answerMsgBox(IPrompts::No);
    f.prompts.answerInput(QStringLiteral("T"));
    f.ui().CreateNew[2]->trigger();
    QVERIFY(f.editor().text().contains(QStringLiteral("<TITLE>T</TITLE>")));
    // Three prompts in all: the cancelled question, the question answered No, and the title.
    QCOMPARE(f.prompts.asked.size(), 3);
}

QTEST_MAIN(TestNewDocuments)
#include "tst_newdocuments.moc"
