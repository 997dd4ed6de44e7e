// Colouring of a stretch of text after pastes and inserted markup, run on a
// real editing area: which passes run, how far they reach, that the caret
// and selection come back, and that only the needed text is read.
#include <QTest>

#include "ColourLetters.h"
#include "colouring/ColorScheme.h"
#include "colouring/LazyText.h"
#include "colouring/RangeColourer.h"
#include "engine/view/TextEngineView.h"

namespace {

// The marker is painted over the whole text before a pass, so any character a pass did not repaint
// still shows it afterwards.
constexpr quint32 kMarker = 255;   // a colour no role uses

// Turns each character's colour into one letter through letterFor, so that a colouring can be
// compared as a short string.
QString letters(const IEditor &editor, const ColorScheme &scheme, int from, int length)
{
    QString out;
    for (int i = from; i < from + length; ++i)
        out += letterFor(editor.colourAt(i), scheme);
    return out;
}

// Pastes at the caret the way Ctrl+V does and returns the stretch that the
// paste handling hands to ColorRange: caret offsets before and after.
QPair<int, int> paste(IEditor &editor, const QString &text)
{
    // The caret before the paste and the caret after it bound the pasted text; with nothing
    // selected, e minus s is the pasted length.
    const int s = editor.selStart();
    editor.setSelText(text);
    return {s, editor.selStart()};
}

// An editing area that counts how many characters were fetched through
// textRange, to show that colouring a stretch does not read the whole text.
class CountingBox : public TextEngineView {
public:
    // Adds each requested length, counting a negative length as 0, then defers to the real view.
    // The counter is mutable because textRange is const.
    QString textRange(int start, int length) const override
    {
        read += qMax(0, length);
        return TextEngineView::textRange(start, length);
    }
    mutable qint64 read = 0;
};

} // namespace

// Each test builds its own editor and colourer around the shared m_html scheme, which is set to
// scheme -1 once for the whole suite.
class TstRangeColouring : public QObject {
    Q_OBJECT
private slots:
    // Scheme -1 is set once for all tests; plainSchemeColoursBlack builds its own scheme 0
    // instead.
    void initTestCase() { m_html.SetColorScheme(-1); }

    void pasteAtEnd();
    void pasteWithoutTagColoursNextTag();
    void pasteWithoutCloserChangesNothing();
    void scriptPasses_data();
    void scriptPasses();
    void routinesRestoreSelection_data();
    void routinesRestoreSelection();
    void plainSchemeColoursBlack();
    void insertColored_data();
    void insertColored();
    void insertColoredIsOneUndoStep();
    void readsOnlyWhatItNeeds();
    void lazyTextMatchesText_data();
    void lazyTextMatchesText();

private:
    ColorScheme m_html;
};

// The text is 16 characters, so the paste gives s = 16 and e = 24; the eight letters cover exactly
// "<b>x</b>".
void TstRangeColouring::pasteAtEnd()
{
    TextEngineView editor;
    const QString loadedFile;
    RangeColourer colourer(editor, m_html, loadedFile);
    editor.setText(QStringLiteral("<html>\r\n<body>\r\n"));
    editor.setSelStart(editor.length());
    const auto [s, e] = paste(editor, QStringLiteral("<b>x</b>"));
    colourer.ColorRange(s, e, 0);

    QCOMPARE(letters(editor, m_html, s, 8), QStringLiteral("TTTNTTTT"));
    QCOMPARE(editor.selStart(), editor.length());
    QCOMPARE(editor.selLength(), 0);
    // The stretch starts one character before the paste: the earlier
    // tags lie outside it.
    QCOMPARE(letters(editor, m_html, 0, 6), QStringLiteral("NNNNNN"));
}

// The paste gives s = 3 and e = 8. "<i>" at 9 to 11 becomes T, while "y</i>" and "<u>z</u>" stay
// N.
void TstRangeColouring::pasteWithoutTagColoursNextTag()
{
    TextEngineView editor;
    const QString loadedFile;
    RangeColourer colourer(editor, m_html, loadedFile);
    editor.setText(QStringLiteral("abc <i>y</i> <u>z</u>"));
    editor.setSelStart(3);
    const auto [s, e] = paste(editor, QStringLiteral("plain"));
    colourer.ColorRange(s, e, 0);

    // The first tag after the stretch is coloured, and the pass stops there.
    QCOMPARE(editor.text(), QStringLiteral("abcplain <i>y</i> <u>z</u>"));
    QCOMPARE(letters(editor, m_html, 0, editor.length()),
             QStringLiteral("NNNNNNNNNTTTNNNNNNNNNNNNNN"));
    QCOMPARE(editor.selStart(), 8);
}

// A '<' with no closing '>' after it makes the pass repaint nothing: every character keeps the
// marker, and the caret stays at e with nothing selected.
void TstRangeColouring::pasteWithoutCloserChangesNothing()
{
    TextEngineView editor;
    const QString loadedFile;
    RangeColourer colourer(editor, m_html, loadedFile);
    editor.setText(QStringLiteral("x <b>y</b>\r\n"));
    editor.colourSpans({ColourSpan{0, editor.length(), kMarker}});
    editor.setSelStart(editor.length());
    const auto [s, e] = paste(editor, QStringLiteral("a < b"));
    QVector<quint32> before;
    for (int i = 0; i < editor.length(); ++i)
        before << editor.colourAt(i);

    colourer.ColorRange(s, e, 0);

    for (int i = 0; i < editor.length(); ++i)
        QCOMPARE(editor.colourAt(i), before.at(i));
    QCOMPARE(editor.selStart(), e);
    QCOMPARE(editor.selLength(), 0);
}

// Server script "<% %>" becomes S only for lower-case .asp or .asa files, or with nothing loaded
// and noScript 0; noScript 1 and -1 both suppress it. A script tag becomes S only for lower-case
// .cfm files or with nothing loaded, and noScript -1 does not suppress it. Upper-case extensions
// do not count.
void TstRangeColouring::scriptPasses_data()
{
    QTest::addColumn<QString>("loaded");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<int>("noScript");
    QTest::addColumn<QString>("expected");
    const QString asp = QStringLiteral("<% x %>");
    const QString cf = QStringLiteral("<cfoutput>");
    QTest::newRow("asp file") << "/w/page.asp" << asp << 0 << "SSSSSSS";
    QTest::newRow("asa file") << "/w/global.asa" << asp << 0 << "SSSSSSS";
    QTest::newRow("ASP upper case") << "/w/PAGE.ASP" << asp << 0 << "TTTTTTT";
    QTest::newRow("htm file, server script") << "/w/page.htm" << asp << 0 << "TTTTTTT";
    QTest::newRow("nothing loaded, server script") << "" << asp << 0 << "SSSSSSS";
    QTest::newRow("nothing loaded, NoScript -1") << "" << asp << -1 << "TTTTTTT";
    QTest::newRow("nothing loaded, NoScript 1") << "" << asp << 1 << "TTTTTTT";
    QTest::newRow("cfm file, server script") << "/w/page.cfm" << asp << 0 << "TTTTTTT";
    QTest::newRow("asp file, script tag") << "/w/page.asp" << cf << 0 << "TTTTTTTTTT";
    QTest::newRow("htm file, script tag") << "/w/page.htm" << cf << 0 << "TTTTTTTTTT";
    QTest::newRow("cfm file, script tag") << "/w/page.cfm" << cf << 0 << "SSSSSSSSSS";
    QTest::newRow("CFM upper case") << "/w/PAGE.CFM" << cf << 0 << "TTTTTTTTTT";
    QTest::newRow("nothing loaded, script tag") << "" << cf << 0 << "SSSSSSSSSS";
    QTest::newRow("NoScript leaves script tags") << "" << cf << -1 << "SSSSSSSSSS";
}

void TstRangeColouring::scriptPasses()
{
    QFETCH(QString, loaded);
    QFETCH(QString, pasted);
    QFETCH(int, noScript);
    QFETCH(QString, expected);

    TextEngineView editor;
    // The file name is assigned after the colourer is built and still changes the result (the asp
    // and htm rows differ), so the colourer reads the variable at each ColorRange call.
    QString loadedFile;   // the document's variable, set after construction
    RangeColourer colourer(editor, m_html, loadedFile);
    loadedFile = loaded;
    editor.setText(QStringLiteral("<html>\r\n"));
    editor.setSelStart(editor.length());
    const auto [s, e] = paste(editor, pasted);
    colourer.ColorRange(s, e, qint16(noScript));
    QCOMPARE(letters(editor, m_html, s, int(pasted.size())), expected);
}

// The text is 18 characters long. ColorRange colours all three constructs, ColorAspBlocks only the
// "<% a %>" block, and ColorCfTags only "<cf x>".
void TstRangeColouring::routinesRestoreSelection_data()
{
    QTest::addColumn<QString>("routine");
    QTest::addColumn<QString>("expected");
    // Text: "<% a %> <cf x> <b>"
    QTest::newRow("ColorRange") << "range" << "SSSSSSSNSSSSSSNTTT";
    QTest::newRow("ColorAspBlocks") << "asp" << "SSSSSSSNNNNNNNNNNN";
    QTest::newRow("ColorCfTags") << "cf" << "NNNNNNNNSSSSSSNNNN";
}

// Every routine must give back the selection it found, here "a %>" at 3 with length 4, even after
// repainting the text under it.
void TstRangeColouring::routinesRestoreSelection()
{
    QFETCH(QString, routine);
    QFETCH(QString, expected);

    TextEngineView editor;
    const QString loadedFile;
    RangeColourer colourer(editor, m_html, loadedFile);
    editor.setText(QStringLiteral("<% a %> <cf x> <b>"));
    editor.setSelStart(3);
    editor.setSelLength(4);
    const int length = editor.length();
    // An end of -1 makes ColorRange cover the text to its end, as the expected letters reach the
    // final "<b>".
    if (routine == QLatin1String("range"))
        colourer.ColorRange(0, -1, 0);
    else if (routine == QLatin1String("asp"))
        colourer.ColorAspBlocks(1, length);
    else
        colourer.ColorCfTags(1, length);

    QCOMPARE(letters(editor, m_html, 0, length), expected);
    QCOMPARE(editor.selStart(), 3);
    QCOMPARE(editor.selLength(), 4);
    QCOMPARE(editor.selText(), QStringLiteral("a %>"));
}

// The marker stays on the plain characters a, c and e at 0, 10 and 21, which show as ?; every
// markup span, including the comment, server script and cf tag, is repainted.
void TstRangeColouring::plainSchemeColoursBlack()
{
    ColorScheme plain;
    plain.SetColorScheme(0);
    TextEngineView editor;
    const QString loadedFile;
    RangeColourer colourer(editor, plain, loadedFile);
    editor.setText(QStringLiteral("a<b x=\"y\">c<!-- d -->e<% f %><cfif>"));
    editor.colourSpans({ColourSpan{0, editor.length(), kMarker}});
    colourer.ColorRange(1, -1, 0);
    // Every span is painted black; text outside markup is not touched.
    QCOMPARE(letters(editor, plain, 0, editor.length()),
             QStringLiteral("?NNNNNNNNN?NNNNNNNNNN?NNNNNNNNNNNNN"));
}

// "XY" at 1 to 3 is replaced by the markup, which is then coloured. The line end after "<BR>"
// stays N. noScript -1 suppresses server script, while 0 and 5 both let it through.
void TstRangeColouring::insertColored_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<int>("noScript");
    QTest::addColumn<QString>("expected");
    QTest::newRow("paragraph, Ctrl+Enter") << "<P>" << -1 << "TTT";
    QTest::newRow("break with line end") << "<BR>\r\n" << -1 << "TTTTNN";
    QTest::newRow("server script suppressed") << "<% x %>" << -1 << "TTTTTTT";
    QTest::newRow("server script allowed") << "<% x %>" << 0 << "SSSSSSS";
    QTest::newRow("other flag counts as 0") << "<% x %>" << 5 << "SSSSSSS";
}

void TstRangeColouring::insertColored()
{
    QFETCH(QString, markup);
    QFETCH(int, noScript);
    QFETCH(QString, expected);

    TextEngineView editor;
    const QString loadedFile;
    RangeColourer colourer(editor, m_html, loadedFile);
    editor.setText(QStringLiteral("aXYc"));
    editor.setSelStart(1);
    editor.setSelLength(2);
    colourer.InsertColored(markup, qint16(noScript));

    QCOMPARE(editor.text(), QStringLiteral("a") + markup + QStringLiteral("c"));
    QCOMPARE(letters(editor, m_html, 0, editor.length()),
             QStringLiteral("N") + expected + QStringLiteral("N"));
    // Afterwards the caret sits just after the inserted markup, with nothing selected.
    QCOMPARE(editor.selStart(), 1 + int(markup.size()));
    QCOMPARE(editor.selLength(), 0);
}

// A single undo brings back "aXYc", so removing the selection and inserting the markup make one
// undo step.
void TstRangeColouring::insertColoredIsOneUndoStep()
{
    TextEngineView editor;
    const QString loadedFile;
    RangeColourer colourer(editor, m_html, loadedFile);
    editor.setText(QStringLiteral("aXYc"));
    editor.setSelStart(1);
    editor.setSelLength(2);
    colourer.InsertColored(QStringLiteral("<P>"), -1);
    QCOMPARE(editor.text(), QStringLiteral("a<P>c"));
    editor.undo();
    QCOMPARE(editor.text(), QStringLiteral("aXYc"));
}

// The tail is 20000 lines of 100 characters, two million in all. Colouring the first tag must read
// fewer than 262144 characters, and the "<i>" at the far end stays N.
void TstRangeColouring::readsOnlyWhatItNeeds()
{
    CountingBox editor;
    const QString loadedFile = QStringLiteral("/w/page.htm");
    RangeColourer colourer(editor, m_html, loadedFile);
    const QString tail = (QString(98, QLatin1Char('y')) + QStringLiteral("\r\n")).repeated(20000);
    editor.setText(QStringLiteral("<b>x</b>") + tail + QStringLiteral("<i>"));
    // The counter is reset after setText, so that only the reads made by ColorRange are counted.
    editor.read = 0;
    colourer.ColorRange(1, 8, 0);

    QCOMPARE(letters(editor, m_html, 0, 8), QStringLiteral("TTTNTTTT"));
    QCOMPARE(letterFor(editor.colourAt(editor.length() - 1), m_html), QLatin1Char('N'));
    QVERIFY2(editor.read < 256 * 1024,
             qPrintable(QStringLiteral("read %1 characters").arg(editor.read)));

    // A closer far away is still found: the search reads on as needed.
    editor.setText(QStringLiteral("<b") + tail + QStringLiteral(">"));
    // Here the closing '>' lies just over two million characters past "<b", yet both ends become
    // T.
    colourer.ColorRange(1, 2, 0);
    QCOMPARE(letterFor(editor.colourAt(editor.length() - 1), m_html), QLatin1Char('T'));
    QCOMPARE(letterFor(editor.colourAt(0), m_html), QLatin1Char('T'));
}

// Chunk sizes from 1 to 64 KiB combine with bases inside the text, so that searches and slices
// cross chunk edges and start both before and after the base.
void TstRangeColouring::lazyTextMatchesText_data()
{
    QTest::addColumn<int>("chunk");
    QTest::addColumn<int>("base");
    QTest::newRow("one character chunks") << 1 << 0;
    QTest::newRow("tiny chunks, base inside") << 3 << 17;
    QTest::newRow("odd chunks") << 7 << 40;
    QTest::newRow("one big chunk") << 64 * 1024 << 5;
}

void TstRangeColouring::lazyTextMatchesText()
{
    QFETCH(int, chunk);
    QFETCH(int, base);

    TextEngineView editor;
    editor.setText(QStringLiteral("<html>\r\n<!-- a -> b -->\r\n<% x %>\r\n\r\n"
                                  "<a href=\"x\">y</a>\r\nlast line <% open"));
    const QString whole = editor.text();
    const QStringList needles = {QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("->"),
                                 QStringLiteral("%>"), QStringLiteral("\r\n"),
                                 QStringLiteral("<%"), QStringLiteral("absent")};
    // The needles include "->" inside the comment, the unterminated "<% open", CRLF pairs and a
    // needle that never occurs. Each LazyText must agree with QString::indexOf.
    for (const QString &needle : needles) {
        LazyText text(editor, base, chunk);
        QCOMPARE(text.length(), int(whole.size()));
        // Forward from the base, then from before it.
        for (int from = base; from <= whole.size() + 1; ++from)
            QCOMPARE(text.indexOf(needle, from), int(whole.indexOf(needle, from)));
        for (int from = base - 1; from >= 0; --from)
            QCOMPARE(text.indexOf(needle, from), int(whole.indexOf(needle, from)));
    }
    LazyText text(editor, base, chunk);
    for (int pos = base; pos < whole.size(); pos += 5)
        QCOMPARE(text.mid(pos, 9), whole.mid(pos, 9));
    // A slice that runs past the end is cut off at the end of the text, just as QString::mid does.
    QCOMPARE(text.mid(whole.size() - 3, 100), whole.right(3));
    QCOMPARE(text.mid(0, 4), whole.left(4));
}

QTEST_MAIN(TstRangeColouring)
#include "tst_rangecolouring.moc"
