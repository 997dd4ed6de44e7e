/*
 * Checks the hyperlink and image dialogs opened on markup under the caret, and the paragraph
 * command on a multi-line selection, all in MainFixture's main window. Each dialog row places the
 * caret or a selection and triggers the menu action. It then reads the fields the dialog filled
 * from the markup, queues prompt answers, clicks OK and compares the editor text with the expected
 * markup. The paragraph rows check the wrapped text, the selection and a single undo.
 */
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "TestSupport.h"
#include "authoring/AuthoringCommands.h"
#include "authoring/HrefFrm.h"
#include "authoring/TagCommands.h"
#include "authoring/TagUnderCaret.h"
#include "authoring/imagebox.h"

using Kind = ScriptedPrompts::Kind;

// The hyperlink and image dialogs edit the markup under the caret; the
// paragraph command wraps each paragraph of a selection.
class TestTagUnderCaret : public QObject {
    Q_OBJECT
private slots:
    void hyperlinkEditsTheLink_data();
    void hyperlinkEditsTheLink();
    void imageEditsThePicture_data();
    void imageEditsThePicture();
    void paragraphs_data();
    void paragraphs();
};

void TestTagUnderCaret::hyperlinkEditsTheLink_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");          // the offset of "|" in the text
    QTest::addColumn<int>("type");           // the link type the dialog opens on
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("after");      // the text after OK, the URL box unchanged
    // The href's &amp; and &quot; are decoded in the URL field and encoded again on OK, so the
    // page comes back unchanged; the caption keeps its inner <B> markup.
    const QString page = QStringLiteral("<P>x <A href=\"http://a.example/?q=1&amp;r=&quot;2&quot;\">the <B>link</B></A> y</P>");
    const QString edited = QStringLiteral("<P>x <A href=\"http://a.example/?q=1&amp;r=&quot;2&quot;\">the <B>link</B></A> y</P>");
    // Caret 8 is inside the <A start tag, the caption row puts it inside "link", and the end-tag
    // row puts it two characters into </A>; all three find the same link.
    QTest::newRow("in the start tag") << page << 8 << 0 << "http://a.example/?q=1&r=\"2\"" << "the <B>link</B>" << edited;
    QTest::newRow("in the caption") << page << int(page.indexOf(QStringLiteral("link"))) << 0
                                    << "http://a.example/?q=1&r=\"2\"" << "the <B>link</B>" << edited;
    QTest::newRow("in the end tag") << page << int(page.indexOf(QStringLiteral("</A>")) + 2) << 0
                                    << "http://a.example/?q=1&r=\"2\"" << "the <B>link</B>" << edited;
    // Single quotes and an upper-case HREF are read, and OK rewrites the link with double quotes
    // and a lower-case href. The dialog opens on option 2 here and on option 5 for the relative
    // file.
    const QString mail = QStringLiteral("<A HREF='mailto:me@example.com'>me</A>");
    QTest::newRow("mail, other quotes") << mail << 3 << 2 << "mailto:me@example.com" << "me"
                                        << "<A href=\"mailto:me@example.com\">me</A>";
    // The unquoted value ends at the >, and %20 is kept as written.
    const QString file = QStringLiteral("<a href=pics/a%20b.htm>file</a>");
    QTest::newRow("relative file, unquoted") << file << 3 << 5 << "pics/a%20b.htm" << "file"
                                             << "<A href=\"pics/a%20b.htm\">file</A>";
    const QString outside = QStringLiteral("<A href=\"x.htm\">x</A> after");
    QTest::newRow("outside any link") << outside << int(outside.size()) << 0 << "http://" << ""
                                      << outside + QStringLiteral("<A href=\"http://\"> </A>");
}

void TestTagUnderCaret::hyperlinkEditsTheLink()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(int, type);
    QFETCH(QString, url);
    QFETCH(QString, caption);
    QFETCH(QString, after);
    MainFixture fx;
    fx.form->show();
    fx.editor().setText(text);
    fx.editor().setSelStart(caret);
    fx.ui().MM_InsHtml_hyplink->trigger();
    HrefFrm *d = fx.form->authoring().hrefForm();
    // Linktype_Opt is indexed by the type column.
    QVERIFY(d->Linktype_Opt[size_t(type)]->isChecked());
    QCOMPARE(d->UrlTXT->text(), url);
    QCOMPARE(d->CaptiTXT->text(), caption);
    // Yes is queued for a message box before OK is clicked.
    fx.prompts.answerMsgBox(IPrompts::Yes);
    d->OkCMD->click();
    QCOMPARE(fx.editor().text(), after);
    QCOMPARE(fx.prompts.unexpected(), 0);
    // One undo step gives back the page as it was.
    fx.editor().undo();
    QCOMPARE(fx.editor().text(), text);
}

void TestTagUnderCaret::imageEditsThePicture_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<bool>("selectWhole");   // select the markup instead of placing the caret
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("sizes");      // width x height
    QTest::addColumn<QString>("alt");
    QTest::addColumn<bool>("linked");
    QTest::addColumn<QString>("after");
    // WIDTH=50% and HEIGHT=20 fill the size boxes, which the sizes column shows joined by x. ALT's
    // &quot; is decoded in the field, and OK rewrites this exact text.
    const QString wrapped = QStringLiteral("<P><A href=\"http://x.example/\"><IMG SRC=\"pics/a%20b.gif\" WIDTH=50% HEIGHT=20 ALT=\"A &quot;cat&quot;\"></IMG></A></P>");
    // Caret 40 is inside the IMG tag and caret 6 inside the wrapping A. The selected row runs from
    // offset 3 through </A>. All three find the image and report it linked.
    QTest::newRow("in an IMG wrapped in an A") << wrapped << 40 << false << "pics/a%20b.gif" << "50%x20"
                                               << "A \"cat\"" << true << wrapped;
    QTest::newRow("in the wrapping A") << wrapped << 6 << false << "pics/a%20b.gif" << "50%x20" << "A \"cat\""
                                       << true << wrapped;
    QTest::newRow("wrapped, selected") << wrapped << 3 << true << "pics/a%20b.gif" << "50%x20" << "A \"cat\""
                                       << true << wrapped;
    const QString plain = QStringLiteral("x<img src='p.png' alt=dog>y");
    // A lower-case img with a single-quoted src and an unquoted alt. The empty sizes show as "x",
    // and OK rewrites the tag in upper case with double quotes and adds </IMG>.
    QTest::newRow("plain IMG") << plain << 5 << false << "p.png" << "x" << "dog" << false
                               << "x<IMG SRC=\"p.png\" ALT=\"dog\"></IMG>y";
    const QString outside = QStringLiteral("<IMG SRC=\"p.png\" ALT=\"\"></IMG> text");
    // With the caret at the end of the text, past the image, every field stays empty.
    QTest::newRow("outside any tag") << outside << int(outside.size()) << false << "" << "x" << "" << false << outside;
}

void TestTagUnderCaret::imageEditsThePicture()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(bool, selectWhole);
    QFETCH(QString, location);
    QFETCH(QString, sizes);
    QFETCH(QString, alt);
    QFETCH(bool, linked);
    QFETCH(QString, after);
    MainFixture fx;
    fx.form->show();
    fx.editor().setText(text);
    fx.editor().setSelStart(caret);
    if (selectWhole)
        fx.editor().setSelLength(int(text.indexOf(QStringLiteral("</A>")) + 4 - caret));
    fx.ui().MM_InsHtml_Image->trigger();
    imagebox *d = fx.form->authoring().imageForm();
    QCOMPARE(d->ImageLoc->text(), location);
    QCOMPARE(d->WidthTxT->text() + QLatin1Char('x') + d->HeightTxT->text(), sizes);
    QCOMPARE(d->ALTTXT->text(), alt);
    QCOMPARE(d->Makelink->isChecked(), linked);
    if (location.isEmpty()) {
        // Nothing under the caret: OK with an empty location does nothing.
        d->OkCMD->click();
        QCOMPARE(fx.editor().text(), after);
        QCOMPARE(fx.prompts.asked.size(), 0);
        return;
    }
    // For a linked image, OK asks for the link address. The answer is queued first, and the prompt
    // must propose the existing href.
    if (linked) {
        fx.prompts.answerInput(QStringLiteral("http://x.example/"));
    }
    fx.prompts.answerMsgBox(IPrompts::Yes);
    d->OkCMD->click();
    if (linked)
        QCOMPARE(fx.prompts.last(Kind::InputBox).proposed, QStringLiteral("http://x.example/"));
    QCOMPARE(fx.editor().text(), after);
    QCOMPARE(fx.prompts.unexpected(), 0);
}

void TestTagUnderCaret::paragraphs_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("result");
    // Each run of non-blank lines becomes <P>, the lines, CR LF, </P>. Blank lines stay outside,
    // even ones holding only spaces, and trailing empty lines are kept.
    QTest::newRow("two paragraphs") << "one\r\n\r\ntwo" << "<P>one\r\n</P>\r\n\r\n<P>two\r\n</P>";
    QTest::newRow("three, blank line, two lines each")
        << "a\r\nb\r\n  \r\nc\r\n\r\n\r\nd\r\ne"
        << "<P>a\r\nb\r\n</P>\r\n  \r\n<P>c\r\n</P>\r\n\r\n\r\n<P>d\r\ne\r\n</P>";
    QTest::newRow("one paragraph of two lines") << "a\r\nb" << "<P>a\r\nb\r\n</P>";
    QTest::newRow("single line") << "word" << "<P>word\r\n</P>";
    QTest::newRow("trailing empty line") << "a\r\n\r\nb\r\n\r\n" << "<P>a\r\n</P>\r\n\r\n<P>b\r\n</P>\r\n\r\n";
}

void TestTagUnderCaret::paragraphs()
{
    QFETCH(QString, selected);
    QFETCH(QString, result);
    MainFixture fx;
    // The selection starts at 8, just after <BODY> and its CR LF, and covers exactly the selected
    // text.
    const QString text = QStringLiteral("<BODY>\r\n") + selected + QStringLiteral("\r\nend");
    fx.editor().setText(text);
    fx.editor().setSelStart(8);
    fx.editor().setSelLength(int(selected.size()));
    fx.ui().MM_InsHtml_paragraph->trigger();
    QCOMPARE(fx.editor().text(), QStringLiteral("<BODY>\r\n") + result + QStringLiteral("\r\nend"));
    // The whole result stays selected, and a single undo restores the original text.
    QCOMPARE(fx.editor().selText(), result);
    fx.editor().undo();
    QCOMPARE(fx.editor().text(), text);
}

QTEST_MAIN(TestTagUnderCaret)
#include "tst_tagundercaret.moc"
