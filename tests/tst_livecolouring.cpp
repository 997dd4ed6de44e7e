// Colouring while typing: real key events go through the editing area's
// key-press hook into ColorKey, and the colour of every character is read
// back afterwards.
#include <QTest>

#include "ColourLetters.h"
#include "colouring/ColorScheme.h"
#include "colouring/LiveColourer.h"
#include "engine/view/TextEngineView.h"

namespace {

// One letter per character; a line break shows as "||" (its colour is of
// no interest).
QString letters(const IEditor &editor, const ColorScheme &scheme)
{
    // Both "\r" and "\n" map to '|', so a typed Return, which inserts "\r\n", reads as "||".
    QString out;
    for (int i = 0; i < editor.length(); ++i) {
        const QChar c = editor.charAt(i);
        const bool lineBreak = c == QLatin1Char('\r') || c == QLatin1Char('\n');
        // letterFor maps each stored colour to a letter through the scheme.
        out += lineBreak ? QLatin1Char('|') : letterFor(editor.colourAt(i), scheme);
    }
    return out;
}

// An editing area that counts whole-text reads.
class CountingBox : public TextEngineView {
public:
    // Both the whole-text read and the range read count, so the test that uses this class rules
    // out both.
    QString text() const override
    {
        ++wholeReads;
        return TextEngineView::text();
    }
    QString textRange(int start, int length) const override
    {
        ++wholeReads;
        return TextEngineView::textRange(start, length);
    }
    // mutable, because the counting overrides are const.
    mutable int wholeReads = 0;
};

} // namespace

class TstLiveColouring : public QObject {
    Q_OBJECT
private slots:
    void typing_data();
    void typing();
    void completionIsOneUndoStep();
    void stateAfterKeys();
    void readsOnlyNearTheCaret();
};

void TstLiveColouring::typing_data()
{
    // html rows pick scheme -1 and the rest pick scheme 0. keys are what is typed, text is what
    // the editor must hold, and colours gives one letter per character of text.
    QTest::addColumn<bool>("html");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("colours");

    QTest::newRow("tag then text") << true << "<b>x" << "<b>x" << "TTTN";
    QTest::newRow("unquoted value") << true << "<a b=c d>" << "<a b=c d>" << "TTTTTATTT";
    QTest::newRow("quoted value with blank")
        << true << R"(<a href="x y">)" << R"(<a href="x y">)" << "TTTTTTTTAAAAAT";
    // Typing "!" right after "<" is completed to "<!--", so five keys yield seven characters.
    QTest::newRow("comment opener") << true << "<!a>b" << "<!--a>b" << "CCCCCCN";
    QTest::newRow("tag inside comment") << true << "<!<b>x" << "<!--<b>x" << "CCCCCCCN";
    QTest::newRow("server script") << true << "<% x >y" << "<% x >y" << "SSSSSSN";
    // Script tags are recognised in all lower case or all upper case, while mixed case such as
    // "Cf" or "cF" is coloured as an ordinary tag.
    QTest::newRow("script tag") << true << "<cfx>y" << "<cfx>y" << "SSSSSN";
    QTest::newRow("closing script tag") << true << "</cfx>y" << "</cfx>y" << "SSSSSSN";
    QTest::newRow("script tag upper") << true << "<CF>y" << "<CF>y" << "SSSSN";
    QTest::newRow("closing script tag upper") << true << "</CF>y" << "</CF>y" << "SSSSSN";
    QTest::newRow("mixed case is a tag") << true << "<Cf>x" << "<Cf>x" << "TTTTN";
    QTest::newRow("mixed case closing is a tag") << true << "</cF>x" << "</cF>x" << "TTTTTN";
    // The quote is never closed, so the next tag after its "<" is taken
    // as still inside the value.
    QTest::newRow("unclosed quote") << true << R"(<a b="c><i>)" << R"(<a b="c><i>)"
                                    << "TTTTTAATAAT";
    // With nothing typed before them, "!" and "%" start nothing.
    QTest::newRow("no look-back before the text") << true << "!f%x" << "!f%x" << "NNNN";
    QTest::newRow("equals outside a tag") << true << "a=b\"c" << "a=b\"c" << "NNNNN";
    // A Return inside a tag leaves the tag open, so "b=c>" after the break is still coloured as
    // tag text.
    QTest::newRow("line break ends nothing") << true << "<a\rb=c>" << "<a\r\nb=c>"
                                             << "TT||TTAT";
    // The "<!--" completion still happens with scheme 0. Only the colouring is switched off.
    QTest::newRow("plain scheme, comment opener") << false << "<!a>b" << "<!--a>b" << "NNNNNNN";
    QTest::newRow("plain scheme, script tag") << false << "</cf>" << "</cf>" << "NNNNN";
    QTest::newRow("plain scheme, tag") << false << R"(<b x="y">)" << R"(<b x="y">)"
                                       << "NNNNNNNNN";
}

void TstLiveColouring::typing()
{
    QFETCH(bool, html);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(QString, colours);

    ColorScheme scheme;
    scheme.SetColorScheme(html ? -1 : 0);
    TextEngineView editor;
    LiveColourer live(editor, scheme);
    // The hook hands over the key code by reference, and ColorKey's return value replaces it.
    editor.events().keyPress = [&](int &k) { k = live.ColorKey(k); };
    // A colour the scheme never uses, so that black really is set by
    // the colouring and not inherited from an untouched editor.
    editor.setSelColor(255u);

    for (const QChar c : keys) {
        // A Return goes through as a key press, which makes the editor insert "\r\n" and not a
        // lone "\r".
        if (c == QLatin1Char('\r'))
            QTest::keyClick(&editor, Qt::Key_Return);
        else
            QTest::keyClicks(&editor, QString(c));
    }

    QCOMPARE(editor.text(), text);
    QCOMPARE(letters(editor, scheme), colours);
    // After any completion, the caret must sit at the end with nothing selected.
    QCOMPARE(editor.selStart(), editor.length());
    QCOMPARE(editor.selLength(), 0);
}

void TstLiveColouring::completionIsOneUndoStep()
{
    ColorScheme scheme;
    scheme.SetColorScheme(-1);
    TextEngineView editor;
    LiveColourer live(editor, scheme);
    editor.events().keyPress = [&](int &k) { k = live.ColorKey(k); };
    editor.setText(QStringLiteral("x "));
    editor.setSelStart(2);
    QTest::keyClicks(&editor, QStringLiteral("<!"));
    // The two typed keys "<!" end as "<!--".
    QCOMPARE(editor.text(), QStringLiteral("x <!--"));
    editor.undo();
    // One undo removes the typed "!" and the added "--" together, leaving the "<".
    QCOMPARE(editor.text(), QStringLiteral("x <"));
}

void TstLiveColouring::stateAfterKeys()
{
    ColorScheme scheme;
    scheme.SetColorScheme(-1);
    TextEngineView editor;
    LiveColourer live(editor, scheme);
    editor.events().keyPress = [&](int &k) { k = live.ColorKey(k); };

    QTest::keyClicks(&editor, QStringLiteral("<a b=\"c>"));
    // The flags are qint16 values that these checks expect to be -1 for set and 0 for clear.
    // LastKey and PrevKey hold the last two keys as strings.
    QCOMPARE(live.InQuote, qint16(-1));
    QCOMPARE(live.InTag, qint16(0));
    QCOMPARE(live.InValue, qint16(0));
    QCOMPARE(live.LastKey, QStringLiteral(">"));
    QCOMPARE(live.PrevKey, QStringLiteral("c"));

    // Only a quote after an "=" closes the value again.
    QTest::keyClicks(&editor, QStringLiteral("\""));
    QCOMPARE(live.InQuote, qint16(-1));
    // Here the quote follows "=", which ends the quoted value, and the new "<" has opened a tag.
    QTest::keyClicks(&editor, QStringLiteral("<d=\""));
    QCOMPARE(live.InQuote, qint16(0));
    QCOMPARE(live.InValue, qint16(0));
    QCOMPARE(live.InTag, qint16(-1));

    // A swallowed key is remembered as the character with code 0.
    QTest::keyClicks(&editor, QStringLiteral("x<!"));
    QCOMPARE(live.InQuote, qint16(0));
    QCOMPARE(live.InComment, qint16(-1));
    QCOMPARE(live.InTag, qint16(0));
    QCOMPARE(live.LastKey, QString(QChar(0)));
    QCOMPARE(live.PrevKey, QStringLiteral("<"));

    // Moving the caret does not reset anything.
    editor.setSelStart(0);
    QCOMPARE(live.InComment, qint16(-1));
    // Inside a comment an ordinary letter passes through ColorKey unchanged, and the state stays
    // as it was.
    QCOMPARE(live.ColorKey('y'), int('y'));
    QCOMPARE(live.InComment, qint16(-1));
}

void TstLiveColouring::readsOnlyNearTheCaret()
{
    ColorScheme scheme;
    scheme.SetColorScheme(-1);
    CountingBox editor;
    LiveColourer live(editor, scheme);
    editor.events().keyPress = [&](int &k) { k = live.ColorKey(k); };
    // 20000 copies of a 13-character line give 260000 characters, with the caret placed in the
    // middle.
    editor.setText(QStringLiteral("<p>text</p>\r\n").repeated(20000));
    editor.setSelStart(editor.length() / 2);
    // Reset after setup, so only reads made while typing are counted.
    editor.wholeReads = 0;
    QTest::keyClicks(&editor, QStringLiteral("<cf x=\"1\"></cf><!-- c --><% y %>"));
    // Typing a script tag, an attribute, a comment and a server script must use neither text() nor
    // textRange().
    QCOMPARE(editor.wholeReads, 0);
}

QTEST_MAIN(TstLiveColouring)
#include "tst_livecolouring.moc"
