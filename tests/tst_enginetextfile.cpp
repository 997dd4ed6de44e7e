/*
 * Checks that TextFileDecoder and EngineTextFile reach the same encoding and line-break decisions
 * as TextFileCodec, and that loading and then saving an unedited file gives back its exact bytes.
 * The helpers build the inputs: withCrLf turns the codec's '\n' text into the CR LF form that
 * TextDocument::text() returns, bigMixed builds a multi-megabyte UTF-8 file whose break style
 * rotates line by line, and utf16 writes a UTF-16 file that starts with a byte-order mark. Further
 * cases cover saving after edits, a save that cannot encode its text, lone surrogates, failed
 * loads, and loading UTF-8 into the document without a copy.
 */
#include <QTemporaryDir>
#include <QTest>

#include "FileBytes.h"
#include "engine/file/TextFileCodec.h"
#include "engine/file/EngineTextFile.h"
#include "engine/file/TextFileDecoder.h"
#include "engine/text/TextDocument.h"

// Loading and saving through the text engine: the same reading decisions as
// the codec, and an unchanged file written back byte for byte.
class TestEngineTextFile : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void editedSaveMatchesCodec_data();
    void editedSaveMatchesCodec();
    void unencodableLeavesFile();
    void loneSurrogateSavedAsCodecDoes();
    void failedLoadLeavesDocument();
    void utf8FileIsNotCopied();
};

namespace {

// The codec's decoded text has single '\n' breaks, while the document reports every break as CR
// LF; this turns the first form into the second so the two can be compared. A "\r\n" already in
// the input would become "\r\r\n".
QString withCrLf(const QString &s)
{
    QString out = s;
    out.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return out;
}

// About 3 MB of lines with break styles changing line by line, and a
// four-byte character now and then: several save slices.
QByteArray bigMixed()
{
    QByteArray out;
    const char *styles[] = {"\r\n", "\n", "\r"};
    for (int i = 0; out.size() < 3 * 1024 * 1024; ++i) {
        out += "<p>line " + QByteArray::number(i) + " caf\xC3\xA9";
        if (i % 97 == 0)
            out += "\xF0\x9F\x98\x80";
        out += "</p>";
        out += styles[i % 3];
    }
    return out;
}

QByteArray utf16(const QString &s, bool bigEndian)
{
    // The byte-order mark comes first: FE FF for big-endian, FF FE for little-endian. Each QChar
    // is one UTF-16 code unit, so a character outside the basic plane is already stored as its two
    // surrogates and is written as four bytes.
    QByteArray out = bigEndian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
    for (const QChar c : s) {
        const ushort u = c.unicode();
        // For the code unit 0x0068, little-endian writes 68 00 and big-endian writes 00 68.
        out += char(bigEndian ? u >> 8 : u & 0xFF);
        out += char(bigEndian ? u & 0xFF : u >> 8);
    }
    return out;
}

} // namespace

// Each row pairs the file bytes with the encoding that both decoders must choose. Rows that fail
// strict UTF-8 or UTF-16 checks (odd length, unpaired surrogate, overlong or cut-off sequence, a
// BOM followed by an invalid byte) expect Windows-1252.
void TestEngineTextFile::roundTrip_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("encoding");
    QTest::newRow("empty") << QByteArray() << int(TextFileFormat::Encoding::Utf8);
    QTest::newRow("CRLF") << QByteArray("a\r\nb\r\n") << int(TextFileFormat::Encoding::Utf8);
    QTest::newRow("LF, no final break") << QByteArray("a\nb") << int(TextFileFormat::Encoding::Utf8);
    QTest::newRow("CR") << QByteArray("a\rb\r") << int(TextFileFormat::Encoding::Utf8);
    QTest::newRow("mixed") << QByteArray("a\r\nb\nc\rd\r\r\n\n") << int(TextFileFormat::Encoding::Utf8);
    // The explicit length 4 keeps the embedded NULs; a plain const char* constructor would stop at
    // the first NUL.
    QTest::newRow("NUL") << QByteArray("a\0b\0", 4) << int(TextFileFormat::Encoding::Utf8);
    QTest::newRow("utf8 astral") << QByteArray("x\xF0\x9F\x98\x80y\xE2\x82\xAC") << int(TextFileFormat::Encoding::Utf8);
    QTest::newRow("utf8 bom") << QByteArray("\xEF\xBB\xBF<html>\r\n") << int(TextFileFormat::Encoding::Utf8Bom);
    QTest::newRow("bom only") << QByteArray("\xEF\xBB\xBF") << int(TextFileFormat::Encoding::Utf8Bom);
    QTest::newRow("invalid utf8 is 1252") << QByteArray("a\xA0z\x80\r\n\x81\x8D\x8F\x90\x9D")
                                          << int(TextFileFormat::Encoding::Windows1252);
    QTest::newRow("bom then invalid") << QByteArray("\xEF\xBB\xBF\xFF") << int(TextFileFormat::Encoding::Windows1252);
    QTest::newRow("overlong is 1252") << QByteArray("\xC0\xAF") << int(TextFileFormat::Encoding::Windows1252);
    QTest::newRow("encoded surrogate is 1252") << QByteArray("\xED\xA0\x80") << int(TextFileFormat::Encoding::Windows1252);
    QTest::newRow("cut-off sequence is 1252") << QByteArray("ab\xE2\x82") << int(TextFileFormat::Encoding::Windows1252);
    QTest::newRow("utf16le") << utf16(QStringLiteral("hi\r\nthere\n") + QString::fromUtf8("\xF0\x9F\x98\x80"), false)
                             << int(TextFileFormat::Encoding::Utf16LE);
    QTest::newRow("utf16be") << utf16(QStringLiteral("hi\rthere\r\n\u00e9"), true) << int(TextFileFormat::Encoding::Utf16BE);
    // Five bytes are a two-byte BOM plus an odd payload, so they cannot be whole UTF-16 code
    // units.
    QTest::newRow("utf16 odd size is 1252") << QByteArray("\xFF\xFEh\0i", 5) << int(TextFileFormat::Encoding::Windows1252);
    QTest::newRow("utf16 unpaired surrogate is 1252") << QByteArray("\xFF\xFE\x00\xD8h\0", 6)
                                                     << int(TextFileFormat::Encoding::Windows1252);
    QTest::newRow("paragraph separator") << QByteArray("a\xE2\x80\xA9" "b\r\nc") << int(TextFileFormat::Encoding::Utf8);
    QTest::newRow("big mixed") << bigMixed() << int(TextFileFormat::Encoding::Utf8);
    QTest::newRow("big utf16") << utf16(QString::fromUtf8(bigMixed().left(1500000)), false)
                               << int(TextFileFormat::Encoding::Utf16LE);
    // Replacing each multi-byte sequence with a single high byte leaves the bytes invalid as
    // UTF-8, so they must be read as Windows-1252.
    QByteArray latin = bigMixed().left(1200000);
    latin.replace("\xC3\xA9", "\xE9");
    latin.replace("\xF0\x9F\x98\x80", "\x80");
    QTest::newRow("big 1252") << latin << int(TextFileFormat::Encoding::Windows1252);
}

// The test makes two checks. First, the engine decoder and the codec must agree on the encoding,
// the usual break and the style of every break. Second, a load and save through real files must
// reproduce the input exactly.
void TestEngineTextFile::roundTrip()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, encoding);
    // The same reading as the codec's.
    const DecodedText codec = TextFileCodec::decode(bytes);
    const TextFileDecoder::Decoded engine = TextFileDecoder::decode(bytes);
    QCOMPARE(int(engine.format.encoding), encoding);
    QCOMPARE(int(codec.format.encoding), encoding);
    QCOMPARE(int(engine.format.lineBreak), int(codec.format.lineBreak));
    // breaks holds one style per break in file order, so equality means every break was classified
    // the same way.
    QVERIFY(engine.format.breaks == codec.format.breaks);

    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.txt"));
    const QString out = dir.filePath(QStringLiteral("out.txt"));
    writeBytes(in, bytes);
    TextDocument doc;
    TextFileFormat format;
    QVERIFY(EngineTextFile::load(in, doc, format).ok());
    // The document stores every break as CR LF, so it is compared with the codec's text after
    // withCrLf.
    QVERIFY(doc.text() == withCrLf(codec.text));
    QVERIFY(EngineTextFile::save(out, doc, format).ok());
    // Byte equality shows that the BOM, the encoding and each original break style all came
    // through.
    QVERIFY(readBytes(out) == bytes);
}

void TestEngineTextFile::editedSaveMatchesCodec_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("insert");
    QTest::newRow("same number of lines") << bigMixed() << QStringLiteral("edited");
    QTest::newRow("one line more") << bigMixed() << QStringLiteral("a\r\nb");
    QTest::newRow("utf16") << utf16(QString::fromUtf8(bigMixed().left(300000)), true) << QStringLiteral("x\r\n");
}

// After edits the file is what the codec makes of the whole text, each
// break in its style.
void TestEngineTextFile::editedSaveMatchesCodec()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, insert);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.txt"));
    writeBytes(path, bytes);
    TextDocument doc;
    TextFileFormat format;
    QVERIFY(EngineTextFile::load(path, doc, format).ok());
    // The model: the text with CR LF breaks and the style of each break;
    // breaks an edit makes take the file's usual style, the others keep
    // theirs wherever their lines move.
    QString model = doc.text();
    // styles is kept in step with the edits below: one entry per break, in file order.
    QByteArray styles = format.breaks;
    // For "a\r\nb" added is 1, and for "edited" it is 0, so the style list grows only when the
    // inserted text holds breaks.
    const int added = int(insert.count(QStringLiteral("\r\n")));
    // The positions are applied in the order 70000, 1500000, 5, and each is clamped to the current
    // length. The shorter utf16 row therefore inserts at its end for the larger positions. Each
    // later insert lands in text already shifted by the earlier ones, and the model goes through
    // the same steps.
    for (int at : {70000, 1500000, 5}) {
        doc.setSelStart(qMin(at, doc.length()));
        at = doc.selStart();   // never inside a break
        if (!styles.isEmpty())
            styles.insert(model.left(at).count(QStringLiteral("\r\n")), added, char(format.lineBreak));
        model.insert(at, insert);
        doc.replaceSelection(insert);
    }
    QVERIFY(doc.text() == model);
    QVERIFY(EngineTextFile::save(path, doc, format).ok());
    // TextFileCodec::encode takes '\n'-only text plus the style list, so the model is folded back
    // to '\n' before the expected bytes are built.
    model.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    TextFileFormat expected = format;
    expected.breaks = styles;
    QVERIFY(readBytes(path) == TextFileCodec::encode(model, expected));
}

void TestEngineTextFile::unencodableLeavesFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.txt"));
    // The lone 0x80 byte makes the file invalid UTF-8, so it loads as Windows-1252.
    QByteArray bytes(1500000, 'a');
    bytes += "\x80 end";
    writeBytes(path, bytes);
    TextDocument doc;
    TextFileFormat format;
    QVERIFY(EngineTextFile::load(path, doc, format).ok());
    QVERIFY(format.encoding == TextFileFormat::Encoding::Windows1252);
    doc.setSelStart(doc.length());
    doc.replaceSelection(QString::fromUtf8("\u0416"));   // not in Windows-1252
    // The failed save must report Unencodable and leave the file's earlier bytes untouched.
    QCOMPARE(EngineTextFile::save(path, doc, format).number, FileError::Unencodable);
    QVERIFY(readBytes(path) == bytes);
    format.encoding = TextFileFormat::Encoding::Utf8;
    QVERIFY(EngineTextFile::save(path, doc, format).ok());
    // After the switch to UTF-8 the save succeeds: the character that the 0x80 byte was read as is
    // written in its UTF-8 form, followed by the appended character.
    QVERIFY(readBytes(path) == QByteArray(1500000, 'a') + QString::fromUtf8("\u20ac end\u0416").toUtf8());
}

void TestEngineTextFile::loneSurrogateSavedAsCodecDoes()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.txt"));
    TextDocument doc;
    // A pair typed as two halves is one character; a lone half has no
    // UTF-8 form.
    doc.replaceSelection(QString(QChar(0xD83D)));
    // The first unit of this insert completes the pair begun by the call before it. The final low
    // surrogate follows 'x', so it has no high half.
    doc.replaceSelection(QString(QChar(0xDE00)) + QStringLiteral("x") + QChar(0xDC00));
    TextFileFormat format;
    QVERIFY(EngineTextFile::save(path, doc, format).ok());
    QVERIFY(readBytes(path) == TextFileCodec::encode(doc.text(), format));
    // The pair becomes one four-byte sequence and the lone half becomes the three-byte replacement
    // character, which matches what TextFileCodec::encode produces.
    QVERIFY(readBytes(path) == QByteArray("\xF0\x9F\x98\x80x\xEF\xBF\xBD"));
}

void TestEngineTextFile::failedLoadLeavesDocument()
{
    QTemporaryDir dir;
    TextDocument doc;
    doc.setText(QStringLiteral("keep me"));
    TextFileFormat format;
    format.encoding = TextFileFormat::Encoding::Utf16BE;
    // A path that does not exist gives number 53 plus a description, and neither the document nor
    // the format passed in is changed.
    const FileError err = EngineTextFile::load(dir.filePath(QStringLiteral("missing.txt")), doc, format);
    QCOMPARE(err.number, 53);
    QVERIFY(!err.description.isEmpty());
    QCOMPARE(doc.text(), QStringLiteral("keep me"));
    QVERIFY(format.encoding == TextFileFormat::Encoding::Utf16BE);
    // Loading a folder path also fails and leaves the document as it was.
    QCOMPARE(EngineTextFile::load(dir.path(), doc, format).ok(), false);
    QCOMPARE(doc.text(), QStringLiteral("keep me"));
}

// The document's storage is the file's own bytes: a UTF-8 file with LF
// breaks takes no more than its size.
void TestEngineTextFile::utf8FileIsNotCopied()
{
    QByteArray bytes;
    // About 2 MB of ASCII lines with LF breaks only, which is the case the decoder can keep in
    // place.
    while (bytes.size() < 2000000)
        bytes += "<p>plain line</p>\n";
    QByteArray read = bytes;
    read.detach();   // as read from the file: held by nobody else
    const char *storage = read.constData();
    // Moving in the only reference lets the decoder reuse the buffer; the pointer comparison that
    // follows proves it did.
    const TextFileDecoder::Decoded d = TextFileDecoder::decode(std::move(read));
    QVERIFY(d.utf8.constData() == storage);   // folded in place, not copied
    TextDocument doc;
    doc.loadUtf8(d.utf8, d.from);
    // A byte count equal to the file size shows that the document added no storage beyond the
    // file's own bytes.
    QCOMPARE(doc.buffer().byteCount(), qint64(bytes.size()));
}

QTEST_MAIN(TestEngineTextFile)
#include "tst_enginetextfile.moc"
