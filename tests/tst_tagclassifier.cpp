// The tag classifier and the span rules, checked two ways: the spans one
// tag produces, and reference texts coloured in a real editing area and
// compared character by character with hand-written colour files.
#include <QDir>
#include <QFile>
#include <QTest>

#include "ColourLetters.h"
#include "colouring/ColorScheme.h"
#include "colouring/RangeColourer.h"
#include "colouring/TagClassifier.h"
#include "engine/view/TextEngineView.h"

namespace {

// Paints spans (later ones win) over `length` characters starting at
// offset `origin`, as letters.
QString paint(const QVector<ColourSpan> &spans, int origin, int length, const ColorScheme &scheme)
{
    // Every character starts as '-' so any the spans miss stays visible. Each span then overwrites
    // its letters in order, so later spans win where they overlap. Offsets outside [origin, origin
    // + length) are dropped: origin 100 with length 11 keeps only 100..110.
    QString letters(length, QLatin1Char('-'));
    for (const ColourSpan &s : spans) {
        for (int i = s.start; i < s.start + s.length; ++i) {
            if (i >= origin && i < origin + length)
                letters[i - origin] = letterFor(s.colour, scheme);
        }
    }
    return letters;
}

QString readAll(const QString &path)
{
    QFile f(path);
    // An unreadable file gives an empty string, which fixtureLines turns into a single empty line.
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// Lines of a fixture file, without the final line break.
QStringList fixtureLines(const QString &path)
{
    QString content = readAll(path);
    // Only one final line break is dropped, so a file ending in a break gains no empty last line;
    // a blank line before it stays.
    if (content.endsWith(QLatin1Char('\n')))
        content.chop(1);
    return content.split(QLatin1Char('\n'));
}

} // namespace

class TstTagClassifier : public QObject {
    Q_OBJECT
private slots:
    // -1 selects the coloured values checked in schemeValues; every test that uses m_html relies
    // on this running before it.
    void initTestCase() { m_html.SetColorScheme(-1); }

    void tagSpans_data();
    void tagSpans();
    void tagPlacedInsideText();
    void plainSchemeIsBlack();
    void candidates_data();
    void candidates();
    void schemeValues();
    void referenceTexts_data();
    void referenceTexts();

private:
    ColorScheme m_html;
};

void TstTagClassifier::tagSpans_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("letters");
    // '-' would mean a character the classifier left alone: every
    // character of a tag must be covered.
    QTest::newRow("no attribute") << "<b>" << "TTT";
    // Quoted values are coloured together with their quotes. The twelve characters of <font color=
    // are tag, the quoted red is five attribute letters, then " size=" is tag, 3 is attribute and
    // > is tag.
    QTest::newRow("quoted then unquoted") << R"(<font color="red" size=3>)"
                                          << "TTTTTTTTTTTTAAAAATTTTTTAT";
    // An unquoted value takes the blank after it: 50 and the following space are the three
    // attribute letters.
    QTest::newRow("unquoted with blank") << "<td width=50 align=center>"
                                         << "TTTTTTTTTTAAATTTTTTAAAAAAT";
    // A bare word after a value joins that value: "2 noshade", nine characters, is one attribute
    // stretch.
    QTest::newRow("bare last word") << "<hr size=2 noshade>" << "TTTTTTTTTAAAAAAAAAT";
    QTest::newRow("quoted with blank inside") << R"(<img alt="a b" src=x>)"
                                              << "TTTTTTTTTAAAAATTTTTAT";
    // Here the '=' inside the quotes starts the value, so the first 17 characters through that '='
    // are tag and only b and the closing quote are attribute.
    QTest::newRow("equals inside quotes separates") << R"(<a href="x.htm?a=b">)"
                                                    << "TTTTTTTTTTTTTTTTTAAT";
    // An '=' with nothing after it gives no attribute letters.
    QTest::newRow("empty value") << "<a b=>" << "TTTTTT";
    // A value that does not open with a quote runs on through its quotes and blanks. x"y z" c,
    // eight characters, is all attribute, up to the >.
    QTest::newRow("quote not first in value") << R"(<a b=x"y z" c>)" << "TTTTTAAAAAAAAT";
    // With no closing quote the value stops after the next blank: the quote, x and the blank are
    // attribute, y c= is tag, and d is attribute again.
    QTest::newRow("quoted value without closing quote") << R"(<a b="x y c=d>)"
                                                        << "TTTTTAAATTTTAT";
}

void TstTagClassifier::tagSpans()
{
    QFETCH(QString, tag);
    QFETCH(QString, letters);
    const TagClassifier classifier(m_html);
    // Start and end are one-based and inclusive, so a tag at offset 0 is passed as 1..size; the
    // spans come back in zero-based offsets and are painted from origin 0.
    const QVector<ColourSpan> spans = classifier.ColorTagText(tag, 1, int(tag.size()));
    QCOMPARE(paint(spans, 0, int(tag.size()), m_html), letters);
}

void TstTagClassifier::tagPlacedInsideText()
{
    // Spans are placed by TagStart/TagEnd, not by the tag's own indexes.
    const TagClassifier classifier(m_html);
    const QString tag = QStringLiteral("<a b=c d=e>");
    // A tag start of 101 with 11 characters gives an end of 111; the spans must lie in offsets
    // 100..110.
    const int tagStart = 101;
    const QVector<ColourSpan> spans =
        classifier.ColorTagText(tag, tagStart, tagStart + int(tag.size()) - 1);
    QCOMPARE(paint(spans, tagStart - 1, int(tag.size()), m_html), QStringLiteral("TTTTTAATTAT"));
    // This check is needed on top of the letters because paint clips anything outside the tag.
    for (const ColourSpan &s : spans)
        QVERIFY(s.start >= tagStart - 1 && s.start + s.length <= tagStart - 1 + tag.size());
}

void TstTagClassifier::plainSchemeIsBlack()
{
    ColorScheme plain;
    // Scheme 0 still yields spans, but every span must carry colour 0.
    plain.SetColorScheme(0);
    const TagClassifier classifier(plain);
    const QString tag = QStringLiteral(R"(<font color="red" size=3>)");
    const QVector<ColourSpan> spans = classifier.ColorTagText(tag, 1, int(tag.size()));
    // An empty list would pass the colour loop with nothing checked.
    QVERIFY(!spans.isEmpty());
    for (const ColourSpan &s : spans)
        QCOMPARE(s.colour, 0u);
}

void TstTagClassifier::candidates_data()
{
    QTest::addColumn<QString>("candidate");
    QTest::addColumn<bool>("comment");
    QTest::addColumn<bool>("script");
    QTest::newRow("comment") << "<!-- x -->" << true << false;
    // This four-character candidate counts as a comment while <!DOCTYPE does not, so an opening
    // "<!-" is all it takes.
    QTest::newRow("short comment") << "<!->" << true << false;
    QTest::newRow("declaration") << "<!DOCTYPE html>" << false << false;
    QTest::newRow("cf lower") << "<cfoutput>" << false << true;
    QTest::newRow("cf upper") << "<CFIF x>" << false << true;
    QTest::newRow("cf closing lower") << "</cfoutput>" << false << true;
    QTest::newRow("cf closing upper") << "</CF>" << false << true;
    // The cf prefix counts only in all lower or all upper case; mixed case is neither comment nor
    // script tag, with or without the slash.
    QTest::newRow("cf mixed case") << "<Cfoutput>" << false << false;
    QTest::newRow("cf closing mixed") << "</cF>" << false << false;
    QTest::newRow("ordinary") << "<center>" << false << false;
}

void TstTagClassifier::candidates()
{
    QFETCH(QString, candidate);
    QFETCH(bool, comment);
    QFETCH(bool, script);
    QCOMPARE(TagClassifier::isComment(candidate), comment);
    QCOMPARE(TagClassifier::isScriptTag(candidate), script);
}

void TstTagClassifier::schemeValues()
{
    ColorScheme scheme;
    // The program starts plain.
    for (const QString *c : {&scheme.ColorNormal, &scheme.ColorTag, &scheme.ColorAttrib,
                             &scheme.ColorComment, &scheme.ColorScript})
        QCOMPARE(*c, QStringLiteral("0"));
    // The scheme values are decimal strings, and -1 fills every value except ColorNormal, which
    // stays "0".
    scheme.SetColorScheme(-1);
    QCOMPARE(scheme.ColorNormal, QStringLiteral("0"));
    QCOMPARE(scheme.ColorTag, QStringLiteral("10485760"));
    QCOMPARE(scheme.ColorAttrib, QStringLiteral("8388736"));
    QCOMPARE(scheme.ColorComment, QStringLiteral("8421440"));
    QCOMPARE(scheme.ColorScript, QStringLiteral("128"));
    // Any flag other than -1 means plain.
    scheme.SetColorScheme(1);
    // Moving away from -1 resets the values to "0" rather than keeping the coloured ones.
    QCOMPARE(scheme.ColorTag, QStringLiteral("0"));
    QCOMPARE(scheme.ColorScript, QStringLiteral("0"));
}

void TstTagClassifier::referenceTexts_data()
{
    QTest::addColumn<QString>("base");
    // VOROR_FIXTURES must be a string literal defined at build time; it is joined to "/colouring"
    // by literal concatenation.
    const QDir dir(QStringLiteral(VOROR_FIXTURES "/colouring"));
    // Sorted by name so the rows keep a fixed order; each X.txt becomes a row named X and is
    // paired with X.colours.
    const QStringList inputs = dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    // Without this, an empty or misplaced directory would give no rows and pass silently.
    QVERIFY2(!inputs.isEmpty(), "no colouring fixtures found");
    for (const QString &input : inputs) {
        const QString base = dir.filePath(input.chopped(4));
        QTest::newRow(qPrintable(input.chopped(4))) << base;
    }
}

void TstTagClassifier::referenceTexts()
{
    QFETCH(QString, base);
    const QStringList lines = fixtureLines(base + QStringLiteral(".txt"));

    TextEngineView editor;
    const QString loadedFile;   // no file loaded yet: both script passes run
    RangeColourer colourer(editor, m_html, loadedFile);
    // Lines are joined with CR LF, so each break takes two offsets in the editor, which the +2
    // below accounts for.
    editor.setText(lines.join(QStringLiteral("\r\n")));
    colourer.ColorRange(1, -1, 0);

    // Offsets count each line break as two characters.
    QStringList actual;
    int offset = 0;
    for (const QString &line : lines) {
        QString letters;
        for (int i = 0; i < line.size(); ++i)
            letters += letterFor(editor.colourAt(offset + i), m_html);
        actual << letters;
        // +2 skips the CR LF: lines "ab" and "c" start at offsets 0 and 4.
        offset += int(line.size()) + 2;
    }

    const QString expectedPath = base + QStringLiteral(".colours");
    // With VOROR_REGENERATE_FIXTURES=1 the actual letters overwrite the .colours file and the row
    // returns without comparing. The file gets a final line break, which fixtureLines drops again.
    if (qEnvironmentVariable("VOROR_REGENERATE_FIXTURES") == QLatin1String("1")) {
        QFile out(expectedPath);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(actual.join(QLatin1Char('\n')).toUtf8() + '\n');
        return;
    }

    const QStringList expected = fixtureLines(expectedPath);
    // The sizes are compared first, so the loop below cannot index past the expected list.
    QCOMPARE(expected.size(), lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        if (actual.at(i) != expected.at(i)) {
            // Before QCOMPARE stops at the first differing line, the warning prints the source
            // line with both letter rows.
            qWarning("line %d\n  text     %s\n  expected %s\n  actual   %s", i + 1,
                     qPrintable(lines.at(i)), qPrintable(expected.at(i)), qPrintable(actual.at(i)));
        }
        QCOMPARE(actual.at(i), expected.at(i));
    }
}

QTEST_MAIN(TstTagClassifier)
#include "tst_tagclassifier.moc"
