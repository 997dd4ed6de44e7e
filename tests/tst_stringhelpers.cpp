/*
 * Checks the string helpers with data-driven Qt Test cases: ReplaceAll always, and when
 * VOROR_UPDATE_CHECK is defined also StripText, UpdateDataFile::readItems and
 * VersionText::isNewer, which belong to the update check. Each _data slot supplies rows of input
 * and expected output, and its partner slot calls the helper once per row and compares.
 */
#include "editing/ReplaceAll.h"
#ifdef VOROR_UPDATE_CHECK
#include "update/StripTrim.h"
#include "update/UpdateDataFile.h"
#include "update/VersionText.h"
#endif

#include <QtTest>

class TestStringHelpers : public QObject {
    Q_OBJECT
private slots:
    void replaceAll_data();
    void replaceAll();
#ifdef VOROR_UPDATE_CHECK
    // The update check's helpers.
    void stripText_data();
    void stripText();
    void dataFileItems_data();
    void dataFileItems();
    void versionComparison_data();
    void versionComparison();
#endif
};

void TestStringHelpers::replaceAll_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("expected");
    QTest::newRow("every occurrence") << "xxABxxABxx" << "AB" << "-" << "xx-xx-xx";
    // Replacement runs left to right and never rescans inserted text: "aaaa" with "aa" to "a"
    // gives "aa", and "aa" with "a" to "aa" gives "aaaa" instead of growing without end.
    QTest::newRow("no rescan of the result") << "aaaa" << "aa" << "a" << "aa";
    QTest::newRow("occurrence at the end") << "ab," << "," << ";" << "ab;";
    QTest::newRow("no endless growth") << "aa" << "a" << "aa" << "aaaa";
    QTest::newRow("not found") << "abc" << "X" << "-" << "abc";
    // An empty find string leaves the text unchanged.
    QTest::newRow("empty find") << "abc" << "" << "-" << "abc";
    // Matching is case-sensitive.
    QTest::newRow("case respected") << "abc" << "A" << "-" << "abc";
    QTest::newRow("occurrence at the start") << "ABx" << "AB" << "" << "x";
    QTest::newRow("whole text") << "AB" << "AB" << "cd" << "cd";
    QTest::newRow("empty expression") << "" << "a" << "b" << "";
}

void TestStringHelpers::replaceAll()
{
    QFETCH(QString, expression);
    QFETCH(QString, find);
    QFETCH(QString, replacement);
    QFETCH(QString, expected);
    QCOMPARE(ReplaceAll(expression, find, replacement), expected);
}

#ifdef VOROR_UPDATE_CHECK
void TestStringHelpers::stripText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("strip");
    QTest::addColumn<bool>("keepLines");
    QTest::addColumn<QString>("expected");
    // With strip on, outer spaces are trimmed before line breaks and tabs turn into spaces, so
    // "1.3.18\r\n" ends in one space and "\t1.3.19" keeps one in front.
    QTest::newRow("outer spaces") << "  1.3.18  " << true << false << "1.3.18";
    QTest::newRow("line break becomes a trailing space") << "1.3.18\r\n" << true << false << "1.3.18 ";
    QTest::newRow("lone line feed") << "1.3.18\n" << true << false << "1.3.18 ";
    QTest::newRow("quote to apostrophe") << "say \"hi\"" << true << false << "say 'hi'";
    QTest::newRow("tab to space") << "1.3\t19" << true << false << "1.3 19";
    // Codes 0 to 31 and 127 to 255 become spaces and runs of spaces shrink to one, so "a", 0, 7,
    // "b" gives "a b"; code 256 stays.
    QTest::newRow("control characters") << QString("a") + QChar(0) + QChar(7) + "b" << true << false << "a b";
    QTest::newRow("codes 127 to 255") << QString("a") + QChar(127) + QChar(0xE9) + QChar(255) + "b"
                                      << true << false << "a b";
    QTest::newRow("code 256 stays") << QString("a") + QChar(0x100) << true << false
                                    << QString("a") + QChar(0x100);
    // keepLines keeps CR LF while the tab still becomes a space.
    QTest::newRow("keep lines") << "a\r\nb\tc" << true << true << "a\r\nb c";
    // Without strip only runs of spaces shrink; tabs and quotes stay.
    QTest::newRow("no strip: only spaces shrink") << "a   b\t\"c\"" << false << false << "a b\t\"c\"";
    QTest::newRow("space runs from stripping") << "a\t\t\tb" << true << false << "a b";
    // A buffer of blanks alone becomes empty.
    QTest::newRow("blank buffer") << QString(1000, ' ') << true << false << "";
    QTest::newRow("reply in blank buffer") << QString("1.3.19\r\n") + QString(992, ' ') << true << false
                                           << "1.3.19 ";
    QTest::newRow("leading tab stays as a space") << "\t1.3.19" << true << false << " 1.3.19";
}

void TestStringHelpers::stripText()
{
    QFETCH(QString, text);
    QFETCH(bool, strip);
    QFETCH(bool, keepLines);
    QFETCH(QString, expected);
    QCOMPARE(StripText(text, strip, keepLines), expected);
}

// Rows check reading at most two items: commas and CR, LF or CR LF separate them, quotes are
// removed and protect commas inside, and blanks around an item are dropped.
void TestStringHelpers::dataFileItems_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("two quoted items") << QByteArray("\"http://a/v.txt\",\"http://a/d.html\"\r\n")
                                      << QStringList{"http://a/v.txt", "http://a/d.html"};
    QTest::newRow("one a line") << QByteArray("http://a/v.txt\nhttp://a/d.html\n")
                                << QStringList{"http://a/v.txt", "http://a/d.html"};
    QTest::newRow("leading spaces") << QByteArray("   http://a ,  http://b")
                                    << QStringList{"http://a", "http://b"};
    QTest::newRow("comma inside quotes") << QByteArray("\"a,b\",c") << QStringList{"a,b", "c"};
    // Items past the requested count are not returned.
    QTest::newRow("only two read") << QByteArray("a,b,c") << QStringList{"a", "b"};
    QTest::newRow("one item") << QByteArray("http://a/v.txt\r\n") << QStringList{"http://a/v.txt"};
    QTest::newRow("empty second item") << QByteArray("a,\r\n") << QStringList{"a", ""};
    QTest::newRow("empty file") << QByteArray() << QStringList();
    QTest::newRow("CR line ends") << QByteArray("a\rb\r") << QStringList{"a", "b"};
}

void TestStringHelpers::dataFileItems()
{
    QFETCH(QByteArray, data);
    QFETCH(QStringList, expected);
    QCOMPARE(UpdateDataFile::readItems(data, 2), expected);
}

void TestStringHelpers::versionComparison_data()
{
    QTest::addColumn<QString>("published");
    QTest::addColumn<bool>("newer");
    QTest::newRow("same") << "1.3.18" << false;
    QTest::newRow("next revision") << "1.3.19" << true;
    QTest::newRow("1.3.2 is older") << "1.3.2" << false;
    QTest::newRow("1.10.0 is newer") << "1.10.0" << true;
    QTest::newRow("older minor") << "1.2.99" << false;
    QTest::newRow("newer major") << "2" << true;
    QTest::newRow("extra zero") << "1.3.18.0" << false;
    QTest::newRow("extra component") << "1.3.18.1" << true;
    QTest::newRow("leading zeros") << "01.03.018" << false;
    QTest::newRow("huge number") << "1.3.123456789012345678901234567890" << true;
    // A trailing blank is accepted, but quotes, letters, HTML, empty text and dots alone never
    // count as newer.
    QTest::newRow("trailing space") << "1.3.19 " << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("error page") << "<html>404 Not Found</html>" << false;
    QTest::newRow("quoted") << "'1.3.19'" << false;
    QTest::newRow("letters") << "1.3.19b" << false;
    QTest::newRow("dots only") << "..." << false;
}

void TestStringHelpers::versionComparison()
{
    QFETCH(QString, published);
    QFETCH(bool, newer);
    QCOMPARE(VersionText::isNewer(published, QStringLiteral("1.3.18")), newer);
}

#endif

QTEST_MAIN(TestStringHelpers)
#include "tst_stringhelpers.moc"
