/*
 * Tests TextSearch::find over a TextDocument buffer against QStringMatcher and QString::indexOf,
 * both with Qt::CaseInsensitive. Documents are built either as one loaded block or piece by piece,
 * and both fixed rows and seeded random rounds compare the positions found. Two checks scan the
 * whole code-point range for the case-folding facts the search relies on. Another compares
 * SliceSearch's slice-by-slice search, and the last drives FindCommands on a TextEngineView with
 * scripted prompt answers.
 */
#include <QRandomGenerator>
#include <QStringMatcher>
#include <QTest>

#include "editing/FindCommands.h"
#include "ScriptedPrompts.h"
#include "engine/text/SliceSearch.h"
#include "engine/text/TextDocument.h"
#include "engine/view/TextEngineView.h"
#include "engine/text/TextSearch.h"
#include "engine/text/Utf8Text.h"

// The text engine's case-blind search against QStringMatcher and
// QString::indexOf with Qt::CaseInsensitive over the same text with CR LF
// breaks, on documents whose pieces lie together or apart in memory.
namespace {

// Cut points that keep CR LF pairs and surrogate pairs whole.
bool cutAllowed(const QString &text, int at)
{
    // Both ends count as allowed, which also ends build's forward scan once it reaches the end of
    // the text.
    if (at <= 0 || at >= text.size())
        return true;
    // Cutting here would put the CR and the LF in separate pieces.
    if (text.at(at - 1) == QLatin1Char('\r') && text.at(at) == QLatin1Char('\n'))
        return false;
    return !(text.at(at - 1).isHighSurrogate() && text.at(at).isLowSurrogate());
}

// The text as one loaded block (chunk 0: its pieces lie together in
// memory) or inserted chunk by chunk, last chunk first, so that no piece
// lies next to the one after it in memory.
void build(TextDocument &doc, const QString &text, int chunk)
{
    // Chunk 0 loads the whole text in one call, as UTF-8 after Utf8Text::toSingleBreaks.
    if (chunk == 0) {
        QByteArray utf8;
        Utf8Text::append(utf8, Utf8Text::toSingleBreaks(text));
        doc.loadUtf8(utf8);
        return;
    }
    doc.loadUtf8(QByteArray());
    QList<int> cuts{0};
    // Cut points sit at multiples of chunk, each moved forward until it splits neither a CR LF nor
    // a surrogate pair; a cut moved to the end is dropped.
    for (int at = chunk; at < text.size(); at += chunk) {
        while (!cutAllowed(text, at))
            ++at;
        if (at < text.size())
            cuts << at;
    }
    cuts << int(text.size());
    // Inserts the last piece first, each at position 0, so every earlier piece goes in front:
    // "abcdef" with chunk 2 cuts at 0, 2, 4 and 6 and inserts "ef", "cd", "ab".
    for (int i = int(cuts.size()) - 2; i >= 0; --i) {
        doc.setSelStart(0);
        doc.replaceSelection(text.mid(cuts.at(i), cuts.at(i + 1) - cuts.at(i)));
    }
}

// Reference result: QStringMatcher's case-insensitive position at or after from, or -1.
qint64 matcherFind(const QString &text, const QString &needle, qint64 from)
{
    return QStringMatcher(needle, Qt::CaseInsensitive).indexIn(QStringView(text), from);
}

} // namespace

class tst_TextSearch : public QObject {
    Q_OBJECT
private slots:
    void onlyBmpCharactersFoldToAscii();
    void matchesIndexOf_data();
    void matchesIndexOf();
    void randomDocumentsAndNeedles();
    void noFoldingPastPlaneOne();
    void randomNonAsciiNeedles();
    void slicesAgreeWithWholeText();
    void findCommandsOnTheEngine();
};

void tst_TextSearch::onlyBmpCharactersFoldToAscii()
{
    // The byte search folds only ASCII and the BMP characters that fold to
    // it; no character above the BMP may fold to ASCII.
    for (char32_t c = 0x10000; c <= 0x10FFFF; ++c) {
        // Any supplementary code point whose folding lands below 0x80 fails at once, named in hex.
        if (QChar::toCaseFolded(c) < 0x80)
            QFAIL(qPrintable(QStringLiteral("U+%1 folds to ASCII").arg(uint(c), 0, 16)));
    }
    QList<char32_t> toAscii;
    // Collects every BMP character above ASCII that folds into ASCII.
    for (char32_t c = 0x80; c <= 0xFFFF; ++c) {
        const char32_t f = QChar::toCaseFolded(c);
        if (f < 0x80) {
            // Only letters: a break or a control character never matches one.
            QVERIFY(QChar(f).isLetter());
            toAscii << c;
        }
    }
    // The Kelvin sign and long s, which the rows below use, must be among them.
    QVERIFY(toAscii.contains(0x212A));
    QVERIFY(toAscii.contains(0x017F));
}

void tst_TextSearch::matchesIndexOf_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("expected");

    // Holds "Needle\r\n" at 9000 and "needle" at 9000 + 8 + 5000 = 14008.
    const QString longText = QString(9000, QLatin1Char('x')) + QStringLiteral("Needle\r\n")
        + QString(5000, QLatin1Char('y')) + QStringLiteral("needle");
    QTest::newRow("plain") << QStringLiteral("Hello World") << QStringLiteral("WORLD") << 0 << 6;
    QTest::newRow("from after a match") << QStringLiteral("abc ABC") << QStringLiteral("abc") << 1 << 4;
    QTest::newRow("from on the match") << QStringLiteral("abc ABC") << QStringLiteral("abc") << 4 << 4;
    QTest::newRow("not found") << QStringLiteral("abc ABC") << QStringLiteral("abd") << 0 << -1;
    // A from equal to the text length finds nothing, even for a one-unit needle.
    QTest::newRow("from past the end") << QStringLiteral("abc") << QStringLiteral("c") << 3 << -1;
    QTest::newRow("needle longer than text") << QStringLiteral("ab") << QStringLiteral("abc") << 0 << -1;
    QTest::newRow("single character") << QStringLiteral("xyzXYZ") << QStringLiteral("Z") << 3 << 5;
    QTest::newRow("kelvin sign in the text") << QStringLiteral("a \u212Aelvin") << QStringLiteral("KELVIN") << 0 << 2;
    QTest::newRow("kelvin sign in the needle") << QStringLiteral("a kelvin") << QStringLiteral("\u212Aelvin") << 0 << 2;
    QTest::newRow("kelvin sign after from") << QStringLiteral("k \u212A") << QStringLiteral("k") << 1 << 2;
    QTest::newRow("long s in the text") << QStringLiteral("a cla\u017F\u017F") << QStringLiteral("CLASS") << 0 << 2;
    QTest::newRow("long s in the needle") << QStringLiteral("mass") << QStringLiteral("MA\u017FS") << 0 << 0;
    QTest::newRow("several specials") << QStringLiteral("x\u212A\u017F\u212Ak") << QStringLiteral("ksk") << 0 << 1;
    QTest::newRow("non-ASCII needle") << QStringLiteral("Gr\u00fc\u00dfe aus K\u00f6ln") << QStringLiteral("K\u00d6LN") << 0 << 10;
    QTest::newRow("capital sharp s") << QStringLiteral("die stra\u00dfe") << QStringLiteral("STRA\u1E9EE") << 0 << 4;
    // Folding maps one character to one, so the sharp s never matches "ss".
    QTest::newRow("sharp s is not ss") << QStringLiteral("strasse") << QStringLiteral("stra\u00dfe") << 0 << -1;
    QTest::newRow("ASCII needle after accents") << QStringLiteral("\u00e9\u00e9t\u00e9 ETE") << QStringLiteral("ete") << 0 << 5;
    QTest::newRow("needle with a break") << QStringLiteral("one\r\ntwo") << QStringLiteral("E\r\nT") << 0 << 2;
    QTest::newRow("needle ends on the CR") << QStringLiteral("one\r\ntwo") << QStringLiteral("ONE\r") << 0 << 0;
    QTest::newRow("needle starts on the LF") << QStringLiteral("one\r\ntwo") << QStringLiteral("\nTWO") << 0 << 4;
    QTest::newRow("LF alone") << QStringLiteral("a\r\nb") << QStringLiteral("\n") << 0 << 2;
    QTest::newRow("CR alone") << QStringLiteral("a\r\nb") << QStringLiteral("\r") << 0 << 1;
    QTest::newRow("LF then CR") << QStringLiteral("a\r\n\r\nb") << QStringLiteral("\n\r") << 0 << 2;
    // CR and LF match only as the separate units they are, so a bare CR in the needle does not
    // match a CR LF pair.
    QTest::newRow("CR inside the needle") << QStringLiteral("a\r\nb") << QStringLiteral("a\rb") << 0 << -1;
    QTest::newRow("LF inside the needle") << QStringLiteral("a\r\nb") << QStringLiteral("a\nb") << 0 << -1;
    // from sits on the LF of the first break, so the CR LF at 1 starts too early and the match is
    // the one at 4.
    QTest::newRow("from on a break's LF") << QStringLiteral("a\r\nb\r\nc") << QStringLiteral("\r\n") << 2 << 4;
    QTest::newRow("LF needle from that LF") << QStringLiteral("a\r\nb\r\nc") << QStringLiteral("\nb") << 2 << 2;
    QTest::newRow("LF needle past that LF") << QStringLiteral("a\r\nb\r\nc") << QStringLiteral("\n") << 3 << 5;
    QTest::newRow("empty lines") << QStringLiteral("\r\n\r\n\r\nX") << QStringLiteral("\r\nx") << 0 << 4;
    QTest::newRow("surrogate pair folded") << QStringLiteral("x\U00010400y") << QStringLiteral("\U00010428Y") << 0 << 1;
    QTest::newRow("ASCII after a pair") << QStringLiteral("\U0001F600abc") << QStringLiteral("ABC") << 0 << 2;
    // from 1 lies on the low surrogate of the first emoji; the first "a" after it is at 2.
    QTest::newRow("from inside a pair") << QStringLiteral("\U0001F600a\U0001F600a") << QStringLiteral("A") << 1 << 2;
    // A lone low surrogate is passed over as an ordinary unit, and the K after it is found at 2.
    QTest::newRow("lone surrogate in the text") << (QStringLiteral("a") + QChar(0xDC00) + QStringLiteral("k")) << QStringLiteral("K") << 0 << 2;
    QTest::newRow("sharp s in the needle") << QStringLiteral("Die STRASSE, die Stra\u00dfe") << QStringLiteral("STRA\u00dfE") << 0 << 17;
    QTest::newRow("capital sharp s in the text") << QStringLiteral("GRO\u1E9EE und Gr\u00f6\u00dfe") << QStringLiteral("gro\u00dfe") << 0 << 0;
    QTest::newRow("capital sharp s, later") << QStringLiteral("gro\u00dfe und GR\u00d6\u1E9EE") << QStringLiteral("gr\u00f6\u00dfe") << 1 << 10;
    QTest::newRow("dotted capital I") << QStringLiteral("ISTANBUL istanbul \u0130stanbul") << QStringLiteral("\u0130STANBUL") << 0 << 18;
    QTest::newRow("dotted capital I in the text") << QStringLiteral("\u0130z iz") << QStringLiteral("IZ") << 0 << 3;
    // The dotless i matches only itself, so a needle with ASCII i first matches the capitals at 8.
    QTest::newRow("dotless i is not i") << QStringLiteral("k\u0131rm\u0131z\u0131 KIRMIZI") << QStringLiteral("kirmizi") << 0 << 8;
    QTest::newRow("Greek capital sigma") << QStringLiteral("\u039f\u0394\u039f\u03a3 \u03bf\u03b4\u03bf\u03c2") << QStringLiteral("\u03bf\u03b4\u03bf\u03c3") << 0 << 0;
    QTest::newRow("Greek final sigma in the needle") << QStringLiteral("\u03bb\u03cc\u03b3\u03bf\u03c3 \u039b\u038c\u0393\u039f\u03a3") << QStringLiteral("\u039b\u038c\u0393\u039f\u03c2") << 1 << 6;
    QTest::newRow("Greek final sigma in the text") << QStringLiteral("abc \u03c2") << QStringLiteral("\u03a3") << 0 << 4;
    QTest::newRow("Greek accents kept") << QStringLiteral("\u03bb\u03bf\u03b3\u03bf\u03c2 \u03bb\u03cc\u03b3\u03bf\u03c2") << QStringLiteral("\u039b\u038c\u0393\u039f\u03a3") << 0 << 6;
    QTest::newRow("Cyrillic") << QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442, \u041c\u0418\u0420! \u043c\u0438\u0440") << QStringLiteral("\u043c\u0418\u0440") << 9 << 13;
    QTest::newRow("Cyrillic yo") << QStringLiteral("\u0435\u0436 \u0401\u0416") << QStringLiteral("\u0451\u0436") << 0 << 3;
    QTest::newRow("Cyrillic among ASCII") << (QString(3000, QLatin1Char('a')) + QStringLiteral("<p>\u0420\u0443\u0441\u0441\u043a\u0438\u0439</p>")) << QStringLiteral("\u0440\u0423\u0421\u0441\u041a\u0418\u0419") << 0 << 3003;
    QTest::newRow("ohm sign in the text") << QStringLiteral("10 \u2126, 5 \u03a9") << QStringLiteral("\u03c9") << 0 << 3;
    QTest::newRow("angstrom sign in the needle") << QStringLiteral("\u00e5 \u00c5") << QStringLiteral("\u212b") << 1 << 2;
    QTest::newRow("capital longer than small") << QStringLiteral("x\u2c65y \u023ay") << QStringLiteral("\u023aY") << 2 << 4;
    QTest::newRow("ASCII with accents") << QStringLiteral("na\u00efve CAF\u00c9 caf\u00e9") << QStringLiteral("caf\u00e9") << 0 << 6;
    QTest::newRow("long text") << longText << QStringLiteral("NEEDLE") << 0 << 9000;
    // Starting at 9001, one past the first match, finds the second at 14008.
    QTest::newRow("long text, second") << longText << QStringLiteral("NEEDLE") << 9001 << 14008;
    QTest::newRow("long text, with the break") << longText << QStringLiteral("needle\r\nYY") << 0 << 9000;
    QTest::newRow("long text, missing") << longText << QStringLiteral("needles") << 0 << -1;
}

void tst_TextSearch::matchesIndexOf()
{
    QFETCH(QString, text);
    QFETCH(QString, needle);
    QFETCH(int, from);
    QFETCH(int, expected);
    // Checks both references first, so a wrong row fails there rather than in the engine
    // comparison.
    QCOMPARE(text.indexOf(needle, from, Qt::CaseInsensitive), expected);
    QCOMPARE(matcherFind(text, needle, from), expected);
    // Chunk 0 is one block; 1, 2, 3 and 7 scatter the text in tiny pieces; 4096 gives large ones.
    for (int chunk : {0, 1, 2, 3, 7, 4096}) {
        TextDocument doc;
        build(doc, text, chunk);
        // The built document must read back exactly, so a mismatch below lies in the search.
        QCOMPARE(doc.text(), text);
        QCOMPARE(TextSearch::find(doc.buffer(), needle, from), qint64(expected));
    }
}

void tst_TextSearch::randomDocumentsAndNeedles()
{
    // Texts mostly of letters that have case partners or fold to ASCII,
    // with breaks, accents and pairs among them; edits scatter the pieces.
    const QStringList alphabet = {
        QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("k"), QStringLiteral("K"),
        QStringLiteral("s"), QStringLiteral("S"), QStringLiteral("e"), QStringLiteral(" "),
        QStringLiteral("<"), QStringLiteral("\r\n"), QStringLiteral("\u212A"), QStringLiteral("\u017F"),
        QStringLiteral("\u00e9"), QStringLiteral("\u00c9"), QStringLiteral("\u00df"), QStringLiteral("\u1E9E"),
        QStringLiteral("\U00010400"), QStringLiteral("\U00010428"), QStringLiteral("\U0001F600")};
    // Fixed seed, so a failing round repeats.
    QRandomGenerator rng(20261213);
    auto randomText = [&](int units) {
        QString s;
        while (s.size() < units) {
            // ASCII most of the time, so that the vector scan runs long.
            const int pick = rng.bounded(10) < 7 ? rng.bounded(10) : rng.bounded(int(alphabet.size()));
            s += alphabet.at(pick);
        }
        return s;
    };
    // Flips the case of some characters, or swaps in another character of
    // the same folding.
    auto flip = [&](QString s) {
        for (qsizetype i = 0; i < s.size(); ++i) {
            const QChar c = s.at(i);
            switch (rng.bounded(6)) {
            case 0:
                s[i] = c.toUpper();
                break;
            case 1:
                s[i] = c.toLower();
                break;
            case 2:
                // Replaces a k with the Kelvin sign or an s with the long s, which fold alike.
                if (c.toLower() == QLatin1Char('k'))
                    s[i] = QChar(0x212A);
                else if (c.toLower() == QLatin1Char('s'))
                    s[i] = QChar(0x017F);
                break;
            default:
                break;
            }
        }
        return s;
    };
    for (int round = 0; round < 200; ++round) {
        TextDocument doc;
        QByteArray utf8;
        // One round in three uses 20000 units, the others 600.
        Utf8Text::append(utf8, Utf8Text::toSingleBreaks(randomText(rng.bounded(3) == 0 ? 20000 : 600)));
        doc.loadUtf8(utf8);
        const int edits = rng.bounded(40);
        for (int e = 0; e < edits; ++e) {
            // Up to 39 edits, each replacing up to 19 units at a random place or just inserting
            // there, with up to 29 units of new text.
            const int a = rng.bounded(doc.length() + 1);
            const int c = qMin(doc.length(), a + rng.bounded(20));
            doc.setSelection(a, rng.bounded(2) ? c : a);
            doc.replaceSelection(randomText(rng.bounded(30)));
        }
        const QString text = doc.text();
        for (int n = 0; n < 30; ++n) {
            QString needle;
            // Mostly a slice of the document itself with its case varied, so many needles match;
            // one in eight is random text.
            if (text.isEmpty() || rng.bounded(8) == 0) {
                needle = flip(randomText(1 + rng.bounded(4)));
            } else {
                const int at = rng.bounded(int(text.size()));
                needle = flip(text.mid(at, 1 + rng.bounded(12)));
            }
            // from ranges up to one past the text length.
            const int from = rng.bounded(int(text.size()) + 2);
            const qint64 expected = matcherFind(text, needle, from);
            const qint64 got = TextSearch::find(doc.buffer(), needle, from);
            // Logs the round, needle and from before failing, so the case can be found again.
            if (got != expected) {
                qWarning() << "round" << round << "needle" << needle << "from" << from << "text size" << text.size();
                QCOMPARE(got, expected);
            }
        }
    }
}

void tst_TextSearch::noFoldingPastPlaneOne()
{
    // The byte search lists the characters folding alike up to U+1FFFF.
    for (char32_t c = 0x20000; c <= 0x10FFFF; ++c) {
        // Any code point from U+20000 up that does not fold to itself fails, named in hex.
        if (QChar::toCaseFolded(c) != c)
            QFAIL(qPrintable(QStringLiteral("U+%1 folds").arg(uint(c), 0, 16)));
    }
}

void tst_TextSearch::randomNonAsciiNeedles()
{
    // Greek, Cyrillic, Turkish and German letters, with the forms that fold
    // alike in another UTF-8 length, against QString::indexOf.
    const QList<QStringList> alike = {
        {QStringLiteral("\u03c3"), QStringLiteral("\u03c2"), QStringLiteral("\u03a3")},
        {QStringLiteral("\u03c9"), QStringLiteral("\u03a9"), QStringLiteral("\u2126")},
        {QStringLiteral("\u03b9"), QStringLiteral("\u0399"), QStringLiteral("\u0345"), QStringLiteral("\u1fbe")},
        {QStringLiteral("\u00df"), QStringLiteral("\u1e9e")},
        {QStringLiteral("\u00e5"), QStringLiteral("\u00c5"), QStringLiteral("\u212b")},
        {QStringLiteral("\u2c65"), QStringLiteral("\u023a")},
        {QStringLiteral("k"), QStringLiteral("K"), QStringLiteral("\u212a")},
        {QStringLiteral("s"), QStringLiteral("S"), QStringLiteral("\u017f")},
        {QStringLiteral("i"), QStringLiteral("I")},
        {QStringLiteral("\u0130")},
        {QStringLiteral("\u0131")},
        {QStringLiteral("\u0436"), QStringLiteral("\u0416")},
        {QStringLiteral("\u0440"), QStringLiteral("\u0420")},
        {QStringLiteral("\u0451"), QStringLiteral("\u0401")},
        {QStringLiteral("\u03cc"), QStringLiteral("\u038c")},
        {QStringLiteral("\U00010428"), QStringLiteral("\U00010400")},
        {QStringLiteral("a")},
        {QStringLiteral(" ")},
        {QStringLiteral("\r\n")},
    };
    // Fixed seed; each text draws a random group and then a random form of it, so folding partners
    // of different UTF-8 lengths sit side by side.
    QRandomGenerator rng(1213);
    auto randomText = [&](int units) {
        QString s;
        while (s.size() < units) {
            const QStringList &forms = alike.at(rng.bounded(int(alike.size())));
            s += forms.at(rng.bounded(int(forms.size())));
        }
        return s;
    };
    // Swaps each character for another form of the same folding.
    auto swapForms = [&](const QString &s) {
        QString out;
        for (qsizetype i = 0; i < s.size(); ++i) {
            // A high surrogate with a unit after it is taken together with that unit as one
            // character; a high surrogate at the end stands alone.
            const qsizetype units = s.at(i).isHighSurrogate() && i + 1 < s.size() ? 2 : 1;
            const QString c = s.mid(i, units);
            i += units - 1;
            QString pick = c;
            // The character is replaced by a random form from the group holding it; groups of one,
            // such as the dotted and dotless i, leave it as it is.
            for (const QStringList &forms : alike) {
                if (forms.contains(c))
                    pick = forms.at(rng.bounded(int(forms.size())));
            }
            out += pick;
        }
        return out;
    };
    for (int round = 0; round < 150; ++round) {
        TextDocument doc;
        // Half the rounds load one block; the others insert pieces of 1 to 50 units.
        build(doc, randomText(rng.bounded(3) == 0 ? 20000 : 400), rng.bounded(2) ? 0 : 1 + rng.bounded(50));
        const QString text = doc.text();
        for (int n = 0; n < 30; ++n) {
            QString needle;
            if (text.isEmpty() || rng.bounded(8) == 0) {
                needle = swapForms(randomText(1 + rng.bounded(4)));
            } else {
                // The needle is moved off a low surrogate and loses a trailing high surrogate, so
                // it never splits a pair; a needle emptied by that is skipped.
                int at = rng.bounded(int(text.size()));
                if (text.at(at).isLowSurrogate())
                    --at;
                needle = text.mid(at, 1 + rng.bounded(10));
                if (needle.back().isHighSurrogate())
                    needle.chop(1);
                if (needle.isEmpty())
                    continue;
                needle = swapForms(needle);
            }
            const int from = rng.bounded(int(text.size()) + 2);
            // The reference here is QString::indexOf.
            const qint64 expected = text.indexOf(needle, from, Qt::CaseInsensitive);
            const qint64 got = TextSearch::find(doc.buffer(), needle, from);
            if (got != expected) {
                qWarning() << "round" << round << "needle" << needle << "from" << from << "text size" << text.size();
                QCOMPARE(got, expected);
            }
        }
    }
}

void tst_TextSearch::slicesAgreeWithWholeText()
{
    // The slice-by-slice search any editing area gets by default: tiny
    // slices put matches and surrogate pairs across slice edges.
    QRandomGenerator rng(7);
    const QStringList parts = {QStringLiteral("a"), QStringLiteral("K"), QStringLiteral("\u212A"),
                               QStringLiteral("\r\n"), QStringLiteral("\U00010400"), QStringLiteral("\U00010428"),
                               QStringLiteral("\u00df")};
    for (int round = 0; round < 300; ++round) {
        QString text;
        const int count = rng.bounded(40);
        for (int i = 0; i < count; ++i)
            text += parts.at(rng.bounded(int(parts.size())));
        const int at = text.isEmpty() ? 0 : rng.bounded(int(text.size()));
        // The needle is a piece of the text made upper case, so it usually matches; an empty text
        // searches for "a".
        const QString needle = text.isEmpty() ? QStringLiteral("a") : text.mid(at, 1 + rng.bounded(5)).toUpper();
        const int from = rng.bounded(int(text.size()) + 1);
        // Slices of 1 to 6 units; the callback returns the text for a given start and length.
        const qint64 slice = 1 + rng.bounded(6);
        const qint64 got = SliceSearch::find(
            text.size(), [&text](qint64 s, qint64 n) { return text.mid(s, n); }, needle, from, slice);
        QCOMPARE(got, matcherFind(text, needle, from));
    }
    // An empty needle finds nothing, whatever the callback returns.
    QCOMPARE(SliceSearch::find(
                 3, [](qint64, qint64) { return QStringLiteral("abc"); }, QString(), 0),
             qint64(-1));
}

void tst_TextSearch::findCommandsOnTheEngine()
{
    TextEngineView view;
    // The first key is written with the Kelvin sign at 5; the others start at 15 and at 26, after
    // the CR LF.
    view.setText(QStringLiteral("Find \u212Aey, then key,\r\nthen KEY."));
    ScriptedPrompts prompts;
    FindCommands finder(view, prompts);
    // The answer that Find's input prompt receives.
    prompts.answerInput(QStringLiteral("KEY"));
    finder.Find();
    // FindPos is one more than the match start: 6 here for 5, and 27 below for 26.
    QCOMPARE(finder.FindPos, 6);
    QCOMPARE(view.selStart(), 5);
    QCOMPARE(view.selLength(), 3);
    finder.FindNext();
    QCOMPARE(view.selStart(), 15);
    finder.FindNext();
    QCOMPARE(view.selStart(), 26);
    QCOMPARE(view.selText(), QStringLiteral("KEY"));
    // Queues the OK answer for the message box shown when no further match exists.
    prompts.answerMsgBox(IPrompts::OK);
    finder.FindNext();
    QCOMPARE(prompts.last(ScriptedPrompts::Kind::MsgBox).text, QStringLiteral("Not found."));
    // The failed search leaves the selection on the last match.
    QCOMPARE(view.selStart(), 26);
    QCOMPARE(finder.FindPos, 27);
    // Every prompt that was shown had a scripted answer.
    QCOMPARE(prompts.unexpected(), 0);
}

QTEST_MAIN(tst_TextSearch)
#include "tst_textsearch.moc"
