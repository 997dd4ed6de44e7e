// The colouring passes read straight from UTF-8 bytes, one slice at a
// time: their colours equal the range colouring of the whole text, for
// each set of passes a file name chooses, wherever the slices end (inside a
// tag, between CR and LF, inside a character of several bytes or a
// surrogate pair), keeping the passes' states between slices as the
// background colouring does.
#include <QTest>

#include "colouring/ByteSlice.h"
#include "colouring/ColorScheme.h"
#include "colouring/RangeColourer.h"
#include "colouring/Utf8Window.h"
#include "engine/view/TextEngineView.h"

namespace {

// Builds the expected colours. It loads the text into a separate view, colours the whole range
// with the range colouring for the given file name, and reads back one colour per position. The
// slice colouring must match these colours exactly.
QVector<quint32> rangeColours(const QString &text, const QString &loadedFile)
{
    TextEngineView view;
    view.setPlainText(text);
    ColorScheme scheme;
    scheme.SetColorScheme(-1);
    RangeColourer(view, scheme, loadedFile).ColorRange(1, -1, 0);
    QVector<quint32> out(view.length());
    for (int i = 0; i < view.length(); ++i)
        out[i] = view.colourAt(i);
    return out;
}

// Reads the tag, attribute, comment and script colours from the same scheme setup that
// rangeColours uses. Slices and range colouring then compare the same colour values.
ByteSlice::Colours schemeColours()
{
    ColorScheme scheme;
    scheme.SetColorScheme(-1);
    ByteSlice::Colours c;
    c.tags.tag = ColorScheme::value(scheme.ColorTag);
    c.tags.attrib = ColorScheme::value(scheme.ColorAttrib);
    c.tags.comment = ColorScheme::value(scheme.ColorComment);
    c.script = ColorScheme::value(scheme.ColorScript);
    return c;
}

} // namespace

// Checks two things: that slice colouring matches range colouring, and that a window starting
// inside a character is rejected.
class TstByteTagSlice : public QObject {
    Q_OBJECT
private slots:
    void equalsRangeColouring_data();
    void equalsRangeColouring();
    void startInsideACharacterIsRefused_data();
    void startInsideACharacterIsRefused();
};

// Crosses each of the 17 texts with 4 file names, 6 slice steps and 2 storage modes, which gives
// 816 rows.
void TstByteTagSlice::equalsRangeColouring_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("loadedFile");
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("shared");   // read from the loaded bytes, an edit in the middle

    // The page mixes CR LF line ends with characters of two, three and four UTF-8 bytes. The
    // four-byte one is a surrogate pair in the QString. The text also has a line break inside a
    // quoted value.
    const QString page = QStringLiteral(
        "<HTML>\r\n<head><title>Caf\u00e9 \u4e2d\u6587 \U0001F600</title></head>\r\n"
        "<body bgcolor=\"#FFFFFF\" text=black>\r\n"
        "<p class=\"\u00e9l\u00e8ve\" id=x>\U0001F600 text</p>\r\n"
        "<a href=\"a b\" title=\"x\" target=_top>link</a>\r\n"
        "<!-- a comment with <b>markup</b> -->after\r\n"
        "<img src=x.png alt=\"\u4e2d\r\n\u6587\" width=10>\r\n"
        "</body></HTML>\r\n");
    // Builds one tag with 40 quoted attributes. It is longer than the small steps, so many slices
    // end inside the same tag.
    QString manyValues = QStringLiteral("<t");
    for (int i = 0; i < 40; ++i)
        manyValues += QStringLiteral(" a%1=\"v %1\"").arg(i);
    manyValues += QStringLiteral(">tail <b>x</b>\r\n");

    const struct {
        const char *name;
        QString text;
    } texts[] = {
        {"page", page},
        {"many values in one tag", manyValues},
        {"a second opener inside a tag", QStringLiteral("<a b=x c=<d e=f> z <a b=<c> <a <b=c>\r\n")},
        {"quotes before and across blanks", QStringLiteral("<a x=a\"b c\"d e=\"f g\" h=\"i>j <k l=\"m\">\r\n")},
        {"values without blanks", QStringLiteral("<a=b=c=d> <p =x> <q a=> <r a= >\r\n")},
        {"comment edge forms", QStringLiteral("<!->x <!-->y<!---> z <!x> <!-- a -- b --> c\r\n")},
        {"comment never closed", QStringLiteral("<b>x</b>\r\n<!-- open \u00e9\r\nto the end <i>\r\n")},
        {"opener never closed", QStringLiteral("<b>x</b> text\r\n<a href=\"never\r\nclosed \u00e9\r\n")},
        {"no markup at all", QStringLiteral("plain \u00e9 text\r\nwith \U0001F600 lines\r\n")},
        {"markup at the very end", QStringLiteral("text <b>")},
        {"line breaks only", QStringLiteral("\r\n\r\n<b\r\n>\r\n\r\n")},
        {"lone surrogate", QString(QChar(0xD800)) + QStringLiteral("<b x=\"") + QChar(0xDC00)
                               + QStringLiteral("\">y</b>")},
        {"server script", QStringLiteral("<p><% if a > b then %>x<% end %></p>\r\n<%> <%%> <% <b c=d> %>\r\n")},
        {"server script never closed", QStringLiteral("<b>x</b><% open \u00e9\r\n<i>y</i>\r\n")},
        {"script tags", QStringLiteral("<cfset a=1><CFIF b>x</CFIF></cf> <Cf no> <cfx\r\n y><c> </c>\r\n")},
        {"script tag never closed", QStringLiteral("<b>x</b> <cfset a=1\r\nno closer \U0001F600")},
        {"scripts inside comments", QStringLiteral("<!-- <% x %> <cfset> --> <% <!-- %> --> <cfif a=\"<%\">\r\n")},
    };
    // The file name picks the passes, as traced at the active array below. "page.html" runs only
    // the first pass, while the empty name runs all of them.
    const char *names[] = {"page.html", "", "page.asp", "page.cfm"};
    for (const auto &t : texts) {
        for (const char *name : names) {
            // Step 1 ends a slice at every position, including between CR and LF and between the
            // halves of a surrogate pair. Step 100000 is longer than every text, so the whole text
            // is one slice.
            for (int step : {1, 2, 3, 7, 64, 100000}) {
                for (bool shared : {false, true}) {
                    QTest::newRow(qPrintable(QStringLiteral("%1, \"%2\", slices of %3%4")
                                                 .arg(QLatin1String(t.name), QLatin1String(name))
                                                 .arg(step)
                                                 .arg(shared ? QStringLiteral(", loaded") : QString())))
                        << t.text << QString::fromLatin1(name) << step << shared;
                }
            }
        }
    }
}

// Colours the text slice by slice, expands each slice's runs into per-position colours, and
// compares the result with rangeColours position by position.
void TstByteTagSlice::equalsRangeColouring()
{
    QFETCH(QString, text);
    QFETCH(QString, loadedFile);
    QFETCH(int, step);
    QFETCH(bool, shared);
    TextEngineView view;
    if (shared) {
        // Loaded bytes, then a tag typed in the middle: the stored bytes
        // run unbroken up to it and on from after it.
        view.document()->loadUtf8(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toUtf8());
        view.setSelStart(view.doc().snap(view.length() / 2, true));
        view.setSelText(QStringLiteral("<i x=1>"));
        // After the edit the expected colours are computed from the view's text, not from the
        // row's original text.
        text = view.text();
    } else {
        view.setPlainText(text);
    }
    const QVector<quint32> expected = rangeColours(text, loadedFile);
    // The passes the range colouring runs for this name.
    const bool unnamed = loadedFile.isEmpty();
    // The first pass always runs. The second runs for an empty name or one ending in "asp", and
    // the third for an empty name or one ending in "cfm". For example, "page.cfm" gives {true,
    // false, true}.
    const std::array<bool, ByteSlice::PassCount> active = {
        true, unnamed || loadedFile.endsWith(QLatin1String("asp")), unnamed || loadedFile.endsWith(QLatin1String("cfm"))};

    const int length = view.length();
    QCOMPARE(length, expected.size());
    const ByteSlice::Colours colours = schemeColours();
    // These states persist from slice to slice, so each pass resumes where the previous slice left
    // it. They start default-constructed before the first slice.
    std::array<ByteSlice::State, ByteSlice::PassCount> states;
    ByteSlice slice;
    QVector<quint32> got;
    int boundary = 0;
    int slices = 0;
    while (boundary < length) {
        // The window must start early enough for every pass still running. It is the smallest of
        // boundary and next minus one for each active, unfinished pass. For example, with boundary
        // 10 and a pass whose next is 7, the window starts at 6.
        int from = boundary;
        for (int i = 0; i < ByteSlice::PassCount; ++i) {
            if (active[size_t(i)] && !states[size_t(i)].done)
                from = qMin(from, states[size_t(i)].next - 1);
        }
        const Utf8Window::Reader read = [&view](int offset, int minBytes, QByteArray &out) {
            return view.appendUtf8(offset, minBytes, out);
        };
        const Utf8Window::SharedReader stored = [&view](int offset, int minBytes, qsizetype &byte, qsizetype &count,
                                                        int &end) {
            return view.storedRun(offset, minBytes, byte, count, end);
        };
        // When shared is set, the window also gets the stored-run reader. Otherwise it gets an
        // empty SharedReader and reads only through appendUtf8.
        Utf8Window window(read, shared ? stored : Utf8Window::SharedReader(), from, length, 16);
        // Asks for colours from boundary up to boundary plus step. The returned end may go past
        // that request, and the checks below allow it.
        const int end = slice.colour(window, colours, active, states, boundary, boundary + step);
        const ColourRuns::Runs &runs = slice.runs();
        if (!window.valid()) {
            // Only a slice start inside a character is refused; the passes
            // never leave one there.
            QFAIL(qPrintable(QStringLiteral("slice start %1 refused").arg(from)));
        }
        // Without progress the loop would never end, so each slice must advance the boundary.
        QVERIFY2(end > boundary, qPrintable(QStringLiteral("no progress at %1").arg(boundary)));
        // Each slice must reach the requested end, or the end of the text if that comes first.
        QVERIFY(end >= qMin(boundary + step, length));
        qint64 covered = 0;
        // Each run must be non-empty, and neighbouring runs must differ in colour. The run lengths
        // must add up to exactly end minus boundary.
        for (size_t i = 0; i < runs.size(); ++i) {
            QVERIFY(runs[i].length > 0);
            if (i > 0)
                QVERIFY(runs[i].colour != runs[i - 1].colour);
            covered += runs[i].length;
            for (qint64 k = 0; k < runs[i].length; ++k)
                got.append(runs[i].colour);
        }
        QCOMPARE(covered, qint64(end - boundary));
        // The next slice starts where this one ended, so the slices cover the text with no gap and
        // no overlap.
        boundary = end;
        ++slices;
    }
    QCOMPARE(got.size(), expected.size());
    // On a mismatch, reports the first differing position with both colours in hex.
    for (int i = 0; i < got.size(); ++i) {
        if (got[i] != expected[i])
            QFAIL(qPrintable(QStringLiteral("colour at %1 differs: %2, expected %3")
                                 .arg(i).arg(got[i], 0, 16).arg(expected[i], 0, 16)));
    }
    QVERIFY(slices >= 1);
}

void TstByteTagSlice::startInsideACharacterIsRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    // Position 3 is the LF that follows the CR.
    QTest::addRow("between CR and LF") << QStringLiteral("ab\r\ncd") << 3;
    // Position 2 is the low half of the surrogate pair for the emoji.
    QTest::addRow("inside a surrogate pair") << QStringLiteral("a\U0001F600b") << 2;
}

// A window starting at from must be invalid. One position later it must be valid, and its bytes
// must decode to the rest of the text with CR LF turned into LF. For example, "ab\r\ncd" from 4
// gives "cd", and "a\U0001F600b" from 3 gives "b".
void TstByteTagSlice::startInsideACharacterIsRefused()
{
    QFETCH(QString, text);
    QFETCH(int, from);
    TextEngineView view;
    view.setPlainText(text);
    Utf8Window window([&view](int offset, int minBytes, QByteArray &out) {
        return view.appendUtf8(offset, minBytes, out);
    }, from, view.length(), 16);
    QVERIFY(!window.valid());
    Utf8Window next([&view](int offset, int minBytes, QByteArray &out) {
        return view.appendUtf8(offset, minBytes, out);
    }, from + 1, view.length(), 16);
    QVERIFY(next.valid());
    // The replace turns the expected text's CR LF into LF, so the comparison treats a CR LF pair
    // in the window as one LF byte.
    QCOMPARE(QString::fromUtf8(next.data(), next.size()), text.mid(from + 1).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

QTEST_MAIN(TstByteTagSlice)
#include "tst_bytetagslice.moc"
