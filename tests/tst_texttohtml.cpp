/*
 * Tests the Edit menu's Convert Text To Html command. Most cases put text in the editor, or pass
 * it straight to TextToHtml::ConvertToHtml, and queue a title answer before running the command.
 * The result is compared with the fixed header kTop, an expected body and the closing kEnd. The
 * body rows show how lines are cut and how markup characters are escaped. Other cases check the
 * menus after conversion, one undo step, more than ten thousand lines, and that an empty or
 * missing title or an empty text leaves the editor as it was.
 */
#include <QAction>
#include <QMenu>
#include <QtTest>

#include "TestSupport.h"
#include "authoring/TextToHtml.h"
#include "document/DocumentState.h"

using Kind = ScriptedPrompts::Kind;

namespace {
// Page expected before the body, with CR LF line ends; the BODY tag has no line end, so the body's
// first line follows it directly. Its title matches the "My page" answer each test queues.
const QString kTop = QStringLiteral(
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\" \"http://www.w3.org/TR/html4/loose.dtd\">\r\n"
    "<HTML>\r\n"
    "<HEAD>\r\n"
    "<TITLE>My page</TITLE>\r\n"
    "<META HTTP-EQUIV=\"Content-Language\" content=\"en\">\r\n"
    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=ISO-8859-1\">\r\n"
    "<META NAME=\"description\" CONTENT=\" \">\r\n"
    "<META NAME=\"keywords\" CONTENT=\" \">\r\n"
    "<META NAME=\"GENERATOR\" CONTENT=\"Rired Software Voror\">\r\n"
    "</HEAD>\r\n"
    "<BODY BGCOLOR=\"#FFFFFF\" TEXT=\"#000000\" LINK=\"#0000FF\">");
// Starts with CR LF, so after the body's last "<BR>\r\n" the page has an empty line before the
// closing BODY tag.
const QString kEnd = QStringLiteral("\r\n</BODY>\r\n</HTML>");
} // namespace

// Edit > Convert Text To Html.
class TestTextToHtml : public QObject {
    Q_OBJECT
private slots:
    void conversion_data();
    void conversion();
    void linesCutInMemory_data();
    void linesCutInMemory();
    void moreThanTenThousandLinesAllKept();
    void abandonedTitle_data();
    void abandonedTitle();
    void emptyTextAsksNothing();
};

void TestTextToHtml::conversion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("body");
    // Every line, the last one included, gets "<BR>\r\n"; a trailing CR LF leaves an empty last
    // line, which is why "Hello\r\n" yields two breaks.
    QTest::newRow("two lines") << "Hello\r\nWorld" << "Hello<BR>\r\nWorld<BR>\r\n";
    QTest::newRow("ends with a break") << "Hello\r\n" << "Hello<BR>\r\n<BR>\r\n";
    QTest::newRow("markup escaped") << "a <b>bold</b> & more" << "a &lt;b&gt;bold&lt;/b&gt; &amp; more<BR>\r\n";
    QTest::newRow("blank lines") << "a\r\n\r\nb" << "a<BR>\r\n<BR>\r\nb<BR>\r\n";
}

void TestTextToHtml::conversion()
{
    QFETCH(QString, text);
    QFETCH(QString, body);
    MainFixture fx;
    fx.editor().setText(text);
    // The answer must be queued before the trigger, since the command asks for the title while it
    // runs.
    fx.prompts.answerInput(QStringLiteral("My page"));
    // Checked first so the later check that the item is hidden shows a change made by the
    // conversion.
    QVERIFY(fx.ui().makehltml->isVisible());

    fx.ui().makehltml->trigger();

    const QString page = kTop + body + kEnd;
    QCOMPARE(fx.editor().text(), page);
    // The document's own copy of the text must match the editor, not just the widget.
    QCOMPARE(fx.doc().docText(), page);
    const auto q = fx.prompts.last(Kind::InputBox);
    QCOMPARE(q.text, QStringLiteral("Type the Title of Your New HTML."));
    QCOMPARE(q.title, QStringLiteral("New HTML - Title"));
    QCOMPARE(q.proposed, QStringLiteral("Your Html Tittle Gos Here"));
    // The document is an HTML page now, with the menus of one.
    QCOMPARE(fx.doc().HtmlOn, qint16(-1));
    QVERIFY(fx.ui().MMHTML->menuAction()->isVisible());
    QVERIFY(!fx.ui().makehltml->isVisible());
    QVERIFY(!fx.ui().TextCaseUL[0]->isVisible());
    QVERIFY(!fx.ui().TextCaseUL[1]->isVisible());
    QVERIFY(!fx.ui().TextCaseUL[2]->isVisible());
    QVERIFY(!fx.ui().LINE5EDIT->isVisible());
    QVERIFY(fx.ui().MM_Comple->isEnabled());
    QVERIFY(fx.ui().button[17]->isEnabled());
    // After conversion only Save As stays enabled, since the page has no file of its own to save
    // over.
    QVERIFY(!fx.ui().MMSaveExistingFile->isEnabled());
    QVERIFY(fx.ui().MMSave->isEnabled());
    // One undo step brings the text back.
    fx.editor().undo();
    QCOMPARE(fx.editor().text(), text);
}

void TestTextToHtml::linesCutInMemory_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("body");
    // A lone CR ends a line but a lone LF stays inside it; CR CR LF gives an empty line between;
    // an empty text still yields one break.
    QTest::newRow("lone CR cuts") << "a\rb" << "a<BR>\r\nb<BR>\r\n";
    QTest::newRow("lone LF stays") << "a\nb" << "a\nb<BR>\r\n";
    QTest::newRow("CR at end") << "a\r" << "a<BR>\r\n<BR>\r\n";
    QTest::newRow("CR CR LF") << "a\r\r\nb" << "a<BR>\r\n<BR>\r\nb<BR>\r\n";
    QTest::newRow("empty") << "" << "<BR>\r\n";
}

void TestTextToHtml::linesCutInMemory()
{
    QFETCH(QString, text);
    QFETCH(QString, body);
    ScriptedPrompts prompts;
    prompts.answerInput(QStringLiteral("My page"));
    // Calls the converter directly with its own scripted prompts, without the main form.
    QCOMPARE(TextToHtml::ConvertToHtml(text, prompts), kTop + body + kEnd);
    // No scratch file is written anywhere near the program.
    QVERIFY(!QFile::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/Temp.tmp")));
}

void TestTextToHtml::moreThanTenThousandLinesAllKept()
{
    MainFixture fx;
    QString text;
    const int lines = 12345;
    for (int i = 1; i <= lines; ++i)
        text += QStringLiteral("line %1\r\n").arg(i);
    // Drops the final CR LF so the text ends without an empty line and the break count equals
    // lines exactly.
    text.chop(2);
    fx.editor().setText(text);
    fx.prompts.answerInput(QStringLiteral("My page"));
    fx.ui().makehltml->trigger();
    const QString page = fx.editor().text();
    // kTop and kEnd hold no "<BR>\r\n", so every match comes from the body.
    QCOMPARE(page.count(QStringLiteral("<BR>\r\n")), lines);
    // A line numbered past 10000 shows the text is not cut short at that count.
    QVERIFY(page.contains(QStringLiteral("line 10001<BR>\r\n")));
    QVERIFY(page.endsWith(QStringLiteral("line 12345<BR>\r\n") + kEnd));
}

void TestTextToHtml::abandonedTitle_data()
{
    QTest::addColumn<bool>("cancel");
    // In the cancelled row no answer is queued, so the input box gets no scripted reply.
    QTest::newRow("empty title") << false;
    QTest::newRow("cancelled") << true;
}

void TestTextToHtml::abandonedTitle()
{
    QFETCH(bool, cancel);
    MainFixture fx;
    fx.editor().setText(QStringLiteral("plain\r\ntext"));
    if (!cancel)
        fx.prompts.answerInput(QString());
    fx.ui().makehltml->trigger();
    // Exactly one title prompt: the command does not ask again after an empty or missing answer.
    QCOMPARE(fx.prompts.count(Kind::InputBox), 1);
    QCOMPARE(fx.editor().text(), QStringLiteral("plain\r\ntext"));
    // The menus stay those of a plain text.
    QVERIFY(fx.ui().makehltml->isVisible());
    QVERIFY(!fx.ui().MMHTML->menuAction()->isVisible());
}

void TestTextToHtml::emptyTextAsksNothing()
{
    MainFixture fx;
    fx.editor().setText(QString());
    fx.ui().makehltml->trigger();
    // With nothing to convert, not even the title is asked for.
    QCOMPARE(fx.prompts.asked.size(), 0);
    QCOMPARE(fx.editor().text(), QString());
}

QTEST_MAIN(TestTextToHtml)
#include "tst_texttohtml.moc"
