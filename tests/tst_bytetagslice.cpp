// The tag pass read straight from UTF-8 bytes, one slice at a time: its
// colours equal the range colouring of the whole text, wherever the slices
// end (inside a tag, between CR and LF, inside a character of several
// bytes or a surrogate pair), and it keeps the pass's state between slices
// as the background colouring does.
#include <QTest>

#include "colouring/ByteTagSlice.h"
#include "colouring/ColorScheme.h"
#include "colouring/RangeColourer.h"
#include "colouring/Utf8Window.h"
#include "engine/view/TextEngineView.h"

namespace {

QVector<quint32> rangeColours(const QString &text)
{
    TextEngineView view;
    view.setPlainText(text);
    ColorScheme scheme;
    scheme.SetColorScheme(-1);
    RangeColourer(view, scheme, QStringLiteral("page.html")).ColorRange(1, -1, 0);
    QVector<quint32> out(view.length());
    for (int i = 0; i < view.length(); ++i)
        out[i] = view.colourAt(i);
    return out;
}

ByteTagSlice::Colours schemeColours()
{
    ColorScheme scheme;
    scheme.SetColorScheme(-1);
    ByteTagSlice::Colours c;
    c.tag = ColorScheme::value(scheme.ColorTag);
    c.attrib = ColorScheme::value(scheme.ColorAttrib);
    c.comment = ColorScheme::value(scheme.ColorComment);
    return c;
}

} // namespace

class TstByteTagSlice : public QObject {
    Q_OBJECT
private slots:
    void equalsRangeColouring_data();
    void equalsRangeColouring();
    void startInsideACharacterIsRefused_data();
    void startInsideACharacterIsRefused();
};

void TstByteTagSlice::equalsRangeColouring_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("step");

    const QString page = QStringLiteral(
        "<HTML>\r\n<head><title>Caf\u00e9 \u4e2d\u6587 \U0001F600</title></head>\r\n"
        "<body bgcolor=\"#FFFFFF\" text=black>\r\n"
        "<p class=\"\u00e9l\u00e8ve\" id=x>\U0001F600 text</p>\r\n"
        "<a href=\"a b\" title=\"x\" target=_top>link</a>\r\n"
        "<!-- a comment with <b>markup</b> -->after\r\n"
        "<img src=x.png alt=\"\u4e2d\r\n\u6587\" width=10>\r\n"
        "</body></HTML>\r\n");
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
    };
    for (const auto &t : texts) {
        for (int step : {1, 2, 3, 7, 64, 100000})
            QTest::addRow("%s, slices of %d", t.name, step) << t.text << step;
    }
}

void TstByteTagSlice::equalsRangeColouring()
{
    QFETCH(QString, text);
    QFETCH(int, step);
    const QVector<quint32> expected = rangeColours(text);

    TextEngineView view;
    view.setPlainText(text);
    const int length = view.length();
    QCOMPARE(length, expected.size());
    const ByteTagSlice::Colours colours = schemeColours();
    ByteTagSlice::State state;
    QVector<quint32> got;
    int boundary = 0;
    int slices = 0;
    while (boundary < length) {
        const int from = state.done ? boundary : qMin(boundary, state.next - 1);
        Utf8Window window([&view](int offset, int minBytes, QByteArray &out) {
            return view.appendUtf8(offset, minBytes, out);
        }, from, length, 16);
        ColourRuns::Runs runs;
        const int end = ByteTagSlice(window, colours).run(boundary, boundary + step, state, runs);
        if (!window.valid()) {
            // Only a slice start inside a character is refused; the passes
            // never leave one there.
            QFAIL(qPrintable(QStringLiteral("slice start %1 refused").arg(from)));
        }
        QVERIFY2(end > boundary, qPrintable(QStringLiteral("no progress at %1").arg(boundary)));
        QVERIFY(end >= qMin(boundary + step, length));
        qint64 covered = 0;
        for (size_t i = 0; i < runs.size(); ++i) {
            QVERIFY(runs[i].length > 0);
            if (i > 0)
                QVERIFY(runs[i].colour != runs[i - 1].colour);
            covered += runs[i].length;
            for (qint64 k = 0; k < runs[i].length; ++k)
                got.append(runs[i].colour);
        }
        QCOMPARE(covered, qint64(end - boundary));
        boundary = end;
        ++slices;
    }
    QCOMPARE(got.size(), expected.size());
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
    QTest::addRow("between CR and LF") << QStringLiteral("ab\r\ncd") << 3;
    QTest::addRow("inside a surrogate pair") << QStringLiteral("a\U0001F600b") << 2;
}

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
    QCOMPARE(QString::fromUtf8(next.data(), next.size()), text.mid(from + 1).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

QTEST_MAIN(TstByteTagSlice)
#include "tst_bytetagslice.moc"
