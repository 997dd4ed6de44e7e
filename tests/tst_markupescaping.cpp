/*
 * Checks how text typed into the hyperlink, image and page-style dialogs is written into
 * double-quoted attribute values, and checks that a browser reads those values back as typed. It
 * also checks that image sizes are validated before a tag is inserted, that TextToHtml escapes
 * plain text, and that AttributeText::unescape decodes entities. Three of the data functions share
 * typedValues, so the same rows drive the escape check, the dialog tags and the browser round
 * trip. The browser test puts all three tags in one page, loads it into QWebEnginePage and reads
 * the attributes back through evalJs.
 */
#include <QSignalSpy>
#include <QWebEnginePage>
#include <QtTest>

#include "WebWait.h"
#include "authoring/AttributeText.h"
#include "authoring/BodyStyle.h"
#include "authoring/HyperlinkModel.h"
#include "authoring/ImageModel.h"
#include "authoring/TextToHtml.h"
#include "ScriptedPrompts.h"

using Kind = ScriptedPrompts::Kind;

// What the dialogs write into attributes, and what a browser reads back.
class TestMarkupEscaping : public QObject {
    Q_OBJECT
private slots:
    void attributeValues_data();
    void attributeValues();
    void dialogTags_data();
    void dialogTags();
    void browserReadsWhatWasTyped_data();
    void browserReadsWhatWasTyped();
    void sizes_data();
    void sizes();
    void textToHtmlEscapesText_data();
    void textToHtmlEscapesText();
    void unescapeReadsEntities_data();
    void unescapeReadsEntities();
};

namespace {
// Each row holds three strings: the typed text, what escaping writes between the quotes, and what
// getAttribute returns. Across the rows, " becomes &quot; and < becomes &lt;, while > and ' stay
// as typed. An & becomes &amp; unless it already starts an entity such as &amp;, &#38;, &#x26; or
// &eacute;. For example, "&#;" has no digits, so its & is written as &amp;#;.
void typedValues()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");   // inside the double quotes
    QTest::addColumn<QString>("read");      // what a browser's DOM gives back
    QTest::newRow("quotes, ampersand, <") << "A \"quoted\" & <alt>" << "A &quot;quoted&quot; &amp; &lt;alt>"
                                         << "A \"quoted\" & <alt>";
    QTest::newRow("query") << "http://x.example/?x=1&y=\"2\"" << "http://x.example/?x=1&amp;y=&quot;2&quot;"
                           << "http://x.example/?x=1&y=\"2\"";
    QTest::newRow("&amp; kept") << "Tom &amp; Jerry" << "Tom &amp; Jerry" << "Tom & Jerry";
    QTest::newRow("&#38; kept") << "a &#38; b" << "a &#38; b" << "a & b";
    QTest::newRow("&#x26; kept") << "a &#x26; b" << "a &#x26; b" << "a & b";
    QTest::newRow("&eacute; kept") << "caf&eacute;" << "caf&eacute;" << "caf\u00e9";
    QTest::newRow("bare &") << "R&D" << "R&amp;D" << "R&D";
    QTest::newRow("& at the end") << "a &" << "a &amp;" << "a &";
    QTest::newRow("&# without digits") << "&#;" << "&amp;#;" << "&#;";
    QTest::newRow("spaces, non-ASCII") << "my pic \u00fc \u65e5\u672c.gif" << "my pic \u00fc \u65e5\u672c.gif"
                                       << "my pic \u00fc \u65e5\u672c.gif";
    QTest::newRow("apostrophe, >") << "it's > that" << "it's > that" << "it's > that";
}
} // namespace

void TestMarkupEscaping::attributeValues_data() { typedValues(); }

void TestMarkupEscaping::attributeValues()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    // In the "kept" and "spaces, non-ASCII" rows the typed text equals the written text, so the
    // escaper must recognise existing entities rather than escape every &.
    QCOMPARE(AttributeText::escape(typed), written);
    // Escaping what is already escaped changes nothing.
    QCOMPARE(AttributeText::escape(written), written);
}

void TestMarkupEscaping::dialogTags_data() { typedValues(); }

// All three dialogs must write the same escaped value between double quotes; q is that quote
// character, and each expected tag is assembled from the row's written text.
void TestMarkupEscaping::dialogTags()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    const QString q = QStringLiteral("\"");

    // Hyperlink: an address typed by hand ("Other").
    HyperlinkModel::WebAddresses web;
    HyperlinkModel link(web);
    link.Form_Load(QStringLiteral("caption"));
    link.Linktype_Opt_Click(HyperlinkModel::Other);
    link.setUrl(typed);
    // The caption given to Form_Load becomes the link text, and the escaped address goes in href.
    QCOMPARE(link.tag(), QStringLiteral("<A href=") + q + written + q + QStringLiteral(">caption</A>"));

    // Image: location, alternate text and link.
    ImageModel image;
    image.setLocation(typed);
    image.setAlt(typed);
    // tag(typed) also gets the typed text as its link, so the IMG is wrapped in an A whose href,
    // SRC and ALT all carry the same escaped value.
    QCOMPARE(image.tag(typed), QStringLiteral("<A href=") + q + written + q + QStringLiteral("><IMG SRC=") + q
                                   + written + q + QStringLiteral(" ALT=") + q + written + q
                                   + QStringLiteral("></IMG></A>"));
    ScriptedPrompts prompts;
    prompts.answerMsgBox(IPrompts::Yes);
    QString tag;
    // OkCMD_Click fills tag and, given the scripted Yes, returns Insert; its ALT must be escaped
    // exactly as tag() escapes it.
    QCOMPARE(image.OkCMD_Click(prompts, tag), ImageModel::OkResult::Insert);
    QVERIFY(tag.contains(QStringLiteral(" ALT=") + q + written + q));

    // Page style: the background picture.
    BodyStyle body;
    body.setImageText(typed);
    // Only the end of the BODY tag is compared, so this holds whatever attributes come before
    // BACKGROUND.
    QVERIFY(body.composeTag().endsWith(QStringLiteral(" BACKGROUND=") + q + written + q + QStringLiteral(">")));
}

void TestMarkupEscaping::browserReadsWhatWasTyped_data() { typedValues(); }

// This test is the proof that the escaping is right: a real HTML parser must turn each written
// value back into the row's read text.
void TestMarkupEscaping::browserReadsWhatWasTyped()
{
    QFETCH(QString, typed);
    QFETCH(QString, read);
    HyperlinkModel::WebAddresses web;
    HyperlinkModel link(web);
    link.Form_Load(QStringLiteral("x"));
    link.Linktype_Opt_Click(HyperlinkModel::Other);
    link.setUrl(typed);
    ImageModel image;
    image.setLocation(typed);
    image.setAlt(typed);
    BodyStyle body;
    body.setImageText(typed);
    QString bodyTag = body.composeTag();
    // The body, link and image tags share one page, and the closing paragraph comes after them so
    // the test can catch a tag that swallows the markup following it.
    const QString page = QStringLiteral("<!DOCTYPE html><HTML><HEAD><META charset=\"utf-8\"></HEAD>") + bodyTag
        + link.tag() + image.tag(typed) + QStringLiteral("<P id=\"end\">end</P></BODY></HTML>");

    QWebEnginePage web_page;
    QSignalSpy loaded(&web_page, &QWebEnginePage::loadFinished);
    web_page.setHtml(page, QUrl(QStringLiteral("http://127.0.0.1/")));
    // The count is checked too, in case loadFinished was emitted before wait began, which would
    // make wait return false.
    QVERIFY(loaded.wait(30000) || loaded.count() > 0);
    // The helper reads one attribute of the first element matching the selector; getAttribute
    // returns the value with its entities already decoded.
    const auto attr = [&](const char *selector, const char *name) {
        return evalJs(&web_page, QStringLiteral("document.querySelectorAll('%1')[0].getAttribute('%2')")
                                     .arg(QLatin1String(selector), QLatin1String(name)))
            .toString();
    };
    // The markup ends where it should: the paragraph after it is a paragraph.
    QCOMPARE(evalJs(&web_page, QStringLiteral("document.getElementById('end').textContent")).toString(),
             QStringLiteral("end"));
    QCOMPARE(attr("a", "href"), read);
    // Exactly two links are expected: the hyperlink and the A around the image. A value whose
    // quote was left open would merge or lose a tag.
    QCOMPARE(evalJs(&web_page, QStringLiteral("document.links.length")).toInt(), 2);
    QCOMPARE(attr("img", "src"), read);
    QCOMPARE(attr("img", "alt"), read);
    QCOMPARE(attr("body", "background"), read);
    // Only the background picture was set, so the bgcolor read here is what composeTag writes by
    // itself.
    QCOMPARE(attr("body", "bgcolor"), QStringLiteral("#FFFFFF"));
}

// Width and height are accepted only when both are plain digits or digits followed by %, and then
// they are written unquoted. A width given alone is accepted but adds nothing to the tag. Any bad
// field is refused and named in the message, even when the other field is empty; "bad width alone"
// is one such row.
void TestMarkupEscaping::sizes_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("refused");   // the field named, or empty
    QTest::addColumn<QString>("sizePart");
    QTest::newRow("numbers") << "120" << "80" << "" << " WIDTH=120 HEIGHT=80";
    QTest::newRow("percent") << "50%" << "100%" << "" << " WIDTH=50% HEIGHT=100%";
    QTest::newRow("width only") << "120" << "" << "" << "";
    QTest::newRow("width with a quote") << "12\"" << "80" << "Width" << "";
    QTest::newRow("height with px") << "120" << "80px" << "Height" << "";
    QTest::newRow("height with markup") << "1" << "1 onload=x" << "Height" << "";
    QTest::newRow("negative width") << "-5" << "5" << "Width" << "";
    QTest::newRow("percent alone") << "%" << "5" << "Width" << "";
    QTest::newRow("bad width alone") << "wide" << "" << "Width" << "";
}

// A refused size must show exactly one message box, answered OK, and leave the dialog open (Stay);
// an accepted size is answered Yes and inserts the tag.
void TestMarkupEscaping::sizes()
{
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QString, refused);
    QFETCH(QString, sizePart);
    ImageModel image;
    image.setLocation(QStringLiteral("pic.png"));
    image.width = width;
    image.height = height;
    ScriptedPrompts prompts;
    if (refused.isEmpty())
        prompts.answerMsgBox(IPrompts::Yes);
    else
        prompts.answerMsgBox(IPrompts::OK);
    QString tag;
    const ImageModel::OkResult result = image.OkCMD_Click(prompts, tag);
    // A nonzero count would mean the dialog asked something this row did not script.
    QCOMPARE(prompts.unexpected(), 0);
    if (refused.isEmpty()) {
        QCOMPARE(result, ImageModel::OkResult::Insert);
        // With no link set, the tag has no A wrapper, and the empty ALT is still written.
        QCOMPARE(tag, QStringLiteral("<IMG SRC=\"pic.png\"") + sizePart + QStringLiteral(" ALT=\"\"></IMG>"));
    } else {
        QCOMPARE(result, ImageModel::OkResult::Stay);
        QCOMPARE(prompts.asked.size(), 1);
        const auto q = prompts.last(Kind::MsgBox);
        QVERIFY2(q.text.startsWith(QStringLiteral("The ") + refused + QStringLiteral(" must be")), qPrintable(q.text));
        QCOMPARE(q.style, 48);
    }
}

// Unlike attribute escaping, every & is escaped here, so a typed "&amp;" becomes "&amp;amp;".
// Every line, including a last line with no break, ends in <BR> and CR LF.
void TestMarkupEscaping::textToHtmlEscapesText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("body");   // the body lines of the page
    QTest::newRow("a<b") << "a<b" << "a&lt;b<BR>\r\n";
    QTest::newRow("code") << "if (a < b && c > d)\r\n  x = \"&amp;\";"
                          << "if (a &lt; b &amp;&amp; c &gt; d)<BR>\r\n  x = \"&amp;amp;\";<BR>\r\n";
    QTest::newRow("plain") << "Hello\r\nWorld" << "Hello<BR>\r\nWorld<BR>\r\n";
    QTest::newRow("non-ASCII") << "\u00fc\u65e5 & more" << "\u00fc\u65e5 &amp; more<BR>\r\n";
}

void TestMarkupEscaping::textToHtmlEscapesText()
{
    QFETCH(QString, text);
    QFETCH(QString, body);
    const QString page = TextToHtml::buildPage(text, QStringLiteral("T"));
    const QString bodyTag = QStringLiteral("<BODY BGCOLOR=\"#FFFFFF\" TEXT=\"#000000\" LINK=\"#0000FF\">");
    const qsizetype at = page.indexOf(bodyTag);
    QVERIFY(at > 0);
    // Everything after the BODY tag is compared, so the text's lines must be followed directly by
    // a blank line and the closing tags.
    QCOMPARE(page.mid(at + bodyTag.size()), body + QStringLiteral("\r\n</BODY>\r\n</HTML>"));
    // The page's own markup stays as it is.
    QVERIFY(page.startsWith(QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\"")));
}

// &quot;, &amp;, &lt;, &gt; and decimal or hex numeric references (x or X) are decoded. A bare &,
// any other named entity, and numeric references to 0 or to a surrogate such as D800 are kept as
// written.
void TestMarkupEscaping::unescapeReadsEntities_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("read");
    QTest::newRow("quotes") << "&quot;a&quot;" << "\"a\"";
    QTest::newRow("&amp;") << "Tom &amp; Jerry" << "Tom & Jerry";
    QTest::newRow("numeric") << "&#38;&#x26;&#X3C;" << "&&<";
    QTest::newRow("lt gt") << "&lt;b&gt;" << "<b>";
    QTest::newRow("bare &") << "R&D" << "R&D";
    // Left as written: escaped again it stays the same entity.
    QTest::newRow("other named") << "caf&eacute;" << "caf&eacute;";
    QTest::newRow("no code point") << "&#0;&#xD800;" << "&#0;&#xD800;";
}

void TestMarkupEscaping::unescapeReadsEntities()
{
    QFETCH(QString, written);
    QFETCH(QString, read);
    // A tag read back to be edited: the entities this program writes and
    // the common ones are decoded.
    QCOMPARE(AttributeText::unescape(written), read);
    // Re-escaping what was read must give the same text as escaping the decoded input, so a value
    // kept as written, like "caf&eacute;", survives an edit unchanged.
    QCOMPARE(AttributeText::escape(read), AttributeText::escape(AttributeText::unescape(written)));
}

QTEST_MAIN(TestMarkupEscaping)
#include "tst_markupescaping.moc"
