/*
 * Checks the text file codec and its file layer against exact bytes. Decoding must report the
 * encoding, the main break style and the per-break styles. Encoding the decoded text must give the
 * original bytes back, both in memory and through writeFileAtomic and readFile. Error tests map
 * errno values and failed reads or saves to a number and a description, and require a failed save
 * to leave the old file and no stray entries. System-level cases (immutable flag, tiny tmpfs,
 * extended attributes, another owner) skip when the tool, permission or file system is missing,
 * and a Cleanup guard undoes their change even when a check fails.
 */
#include "engine/file/FileErrors.h"
#include "engine/file/TextFileCodec.h"
#include "engine/file/TextFileIo.h"
#include "TooLarge.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <functional>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using Encoding = TextFileFormat::Encoding;
using Break = TextFileFormat::Break;
// Registers both enums with the meta-type system so they can serve as QTest data columns and be
// read back with QFETCH.
Q_DECLARE_METATYPE(TextFileFormat::Encoding)
Q_DECLARE_METATYPE(TextFileFormat::Break)

namespace {

// Returns the whole file, or a marker text when it cannot be opened, so a missing file never
// compares equal to an expected empty byte array such as the empty-file row.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// True only when the file opened, every byte was written and the flush succeeded; WriteOnly
// truncates first, so shorter contents fully replace longer ones.
bool writeRaw(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

// Builds a per-break style string in the form format.breaks is compared against: one char per
// break holding the Break value, in file order.
QByteArray styles(std::initializer_list<Break> list)
{
    QByteArray out;
    for (Break b : list)
        out.append(char(b));
    return out;
}

// Permission and special bits (mask 07777) of the file, following links, or 0 when stat fails, so
// modes compare without the file-type bits.
mode_t modeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Returns the program's exit code, or -1 when it does not start, runs past 30 seconds or crashes;
// callers treat any nonzero result as a reason to skip.
int runTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
        return -1;
    return p.exitCode();
}

// Undoes a system-level change (immutable flag, mount) even when a check fails.
struct Cleanup {
    // Left empty unless a test sets it; the destructor calls it once, so a guard must be declared
    // after whatever its undo step still needs.
    std::function<void()> undo;
    ~Cleanup()
    {
        if (undo)
            undo();
    }
};

} // namespace

// One QtTest slot per check; each *_data slot fills the rows that its same-named test slot reads
// with QFETCH.
class TestTextFileCodec : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void arbitraryBytesRoundTrip_data();
    void arbitraryBytesRoundTrip();
    void encodeEditedText_data();
    void encodeEditedText();
    void encodeReportsUnencodable_data();
    void encodeReportsUnencodable();
    void errnoMapping_data();
    void errnoMapping();
    void readErrors_data();
    void readErrors();
    void saveErrorsKeepOldFile_data();
    void saveErrorsKeepOldFile();
    void saveToImmutableFileKeepsOldBytes();
    void saveToFullDiskKeepsOldBytes();
    void saveKeepsPermissions_data();
    void saveKeepsPermissions();
    void saveWritesThroughSymlink();
    void newFileFollowsUmask();
    void breaksReadBackAsWritten_data();
    void breaksReadBackAsWritten();
    void specialFilesAreRefused_data();
    void specialFilesAreRefused();
    void saveKeepsLinksOwnerAndAttributes_data();
    void saveKeepsLinksOwnerAndAttributes();
};

void TestTextFileCodec::roundTrip_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<QString>("text");   // null: not checked
    QTest::addColumn<Break>("lineBreak");
    QTest::addColumn<QByteArray>("breaks");

    // An empty style string: only the rows that mix break kinds expect per-break styles.
    const QByteArray none;
    // Starts a named row with its bytes; the caller streams the remaining columns in column order.
    auto row = [](const char *name, const QByteArray &b) -> QTestData & {
        return QTest::newRow(name) << b;
    };

    // With no break at all, as here and in the single-line rows, the expected main style is CRLF.
    row("empty file", "") << Encoding::Utf8 << QString("") << Break::CRLF << none;
    row("utf-8 crlf", "hello\r\nworld\r\n")
        << Encoding::Utf8 << QString("hello\nworld\n") << Break::CRLF << none;
    row("utf-8 multibyte", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80")
        << Encoding::Utf8 << QString::fromUtf16(u"caf\u00E9 \u20AC \U0001F600") << Break::CRLF
        << none;
    row("utf-8 bom", "\xEF\xBB\xBF" "abc\r\n")
        << Encoding::Utf8Bom << QString("abc\n") << Break::CRLF << none;
    row("utf-8 bom only", "\xEF\xBB\xBF") << Encoding::Utf8Bom << QString("") << Break::CRLF
                                         << none;
    // The explicit length 12 keeps the embedded NUL bytes, where the const char* constructor would
    // stop; the non-BMP character is stored as a surrogate pair.
    row("utf-16 le with non-bmp", QByteArray("\xFF\xFE" "a\0\r\0\n\0\x3D\xD8\x00\xDE", 12))
        << Encoding::Utf16LE << QString::fromUtf16(u"a\n\U0001F600") << Break::CRLF << none;
    row("utf-16 be with non-bmp", QByteArray("\xFE\xFF\0a\0\n\xD8\x3D\xDE\x00\0b", 12))
        << Encoding::Utf16BE << QString::fromUtf16(u"a\n\U0001F600b") << Break::LF << none;
    // One CRLF and one CR tie, and the tie again gives CRLF as the main style.
    row("utf-16 le mixed breaks", QByteArray("\xFF\xFE" "a\0\r\0\n\0b\0\r\0", 12))
        << Encoding::Utf16LE << QString("a\nb\n") << Break::CRLF
        << styles({Break::CRLF, Break::CR});
    row("utf-16 bom only", "\xFF\xFE") << Encoding::Utf16LE << QString("") << Break::CRLF << none;
    // Bytes 0x81 and 0x9D must come back as U+0081 and U+009D, so every byte from 0x80 to 0xFF can
    // round-trip.
    row("windows-1252 tricky bytes", "\x80\x81\x9D\xA0\xFF")
        << Encoding::Windows1252 << QString::fromUtf16(u"\u20AC\u0081\u009D\u00A0\u00FF")
        << Break::CRLF << none;
    QByteArray allHigh;
    for (int b = 0x80; b <= 0xFF; ++b)
        allHigh.append(char(b));
    // Null text column: for these 128 bytes only the encoding, the breaks and the byte round trip
    // are checked.
    row("windows-1252 every high byte", allHigh)
        << Encoding::Windows1252 << QString() << Break::CRLF << none;
    row("lf", "a\nb\n") << Encoding::Utf8 << QString("a\nb\n") << Break::LF << none;
    row("cr", "a\rb\r") << Encoding::Utf8 << QString("a\nb\n") << Break::CR << none;
    // One CRLF, one LF and one CR tie at one each; the tie gives CRLF, and the per-break list
    // records each break's own style.
    row("mixed, tie", "a\r\nb\nc\rd") << Encoding::Utf8 << QString("a\nb\nc\nd") << Break::CRLF
                                      << styles({Break::CRLF, Break::LF, Break::CR});
    // Two LF against one CRLF: the majority style LF becomes the main style.
    row("mixed, mostly lf", "a\nb\nc\r\n")
        << Encoding::Utf8 << QString("a\nb\nc\n") << Break::LF
        << styles({Break::LF, Break::LF, Break::CRLF});
    // The lone CR before the CR LF is a break of its own, giving an empty line rather than one
    // three-byte break.
    row("cr then crlf", "a\r\r\nb") << Encoding::Utf8 << QString("a\n\nb") << Break::CRLF
                                     << styles({Break::CR, Break::CRLF});
    row("nul bytes", QByteArray("a\0b\r\n\0", 6))
        << Encoding::Utf8 << QString::fromUtf16(u"a\0b\n\0", 5) << Break::CRLF << none;
    row("no final break", "one\r\ntwo") << Encoding::Utf8 << QString("one\ntwo") << Break::CRLF
                                        << none;
    // Bytes that are not valid UTF-8 fall back to Windows-1252, one character per byte, so the
    // same bytes can still be written back.
    row("invalid utf-8", "ab\xC3(") << Encoding::Windows1252
                                    << QString::fromUtf16(u"ab\u00C3(") << Break::CRLF << none;
    row("overlong utf-8", "\xC0\xAF") << Encoding::Windows1252
                                      << QString::fromUtf16(u"\u00C0\u00AF") << Break::CRLF
                                      << none;
    row("utf-8 encoded surrogate", "\xED\xA0\x80")
        << Encoding::Windows1252 << QString::fromUtf16(u"\u00ED\u00A0\u20AC") << Break::CRLF
        << none;
    row("utf-8 cut off at end", "abc\n\xE2\x82")
        << Encoding::Windows1252 << QString::fromUtf16(u"abc\n\u00E2\u201A") << Break::LF << none;
    // A UTF-8 mark followed by invalid bytes also falls back, and the mark's three bytes become
    // three ordinary characters.
    row("utf-8 bom then invalid", "\xEF\xBB\xBF\xFF")
        << Encoding::Windows1252 << QString::fromUtf16(u"\u00EF\u00BB\u00BF\u00FF")
        << Break::CRLF << none;
    // Ill-formed UTF-16 falls back as well, and its mark decodes as the characters U+00FF and
    // U+00FE.
    row("utf-16 le unpaired high surrogate", QByteArray("\xFF\xFE\x3D\xD8\x41\x00", 6))
        << Encoding::Windows1252 << QString::fromUtf16(u"\u00FF\u00FE=\u00D8A\0", 6)
        << Break::CRLF << none;
    row("utf-16 be lone low surrogate", QByteArray("\xFE\xFF\xDC\x00", 4))
        << Encoding::Windows1252 << QString::fromUtf16(u"\u00FE\u00FF\u00DC\0", 4)
        << Break::CRLF << none;
    // An odd byte count is not taken as UTF-16, even with a mark.
    row("utf-16 odd length", QByteArray("\xFF\xFE" "a\0b", 5))
        << Encoding::Windows1252 << QString::fromUtf16(u"\u00FF\u00FEa\0b", 5) << Break::CRLF
        << none;
}

void TestTextFileCodec::roundTrip()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Encoding, encoding);
    QFETCH(QString, text);
    QFETCH(Break, lineBreak);
    QFETCH(QByteArray, breaks);

    const DecodedText decoded = TextFileCodec::decode(bytes);
    QCOMPARE(decoded.format.encoding, encoding);
    if (!text.isNull())
        QCOMPARE(decoded.text, text);
    QCOMPARE(decoded.format.lineBreak, lineBreak);
    QCOMPARE(decoded.format.breaks, breaks);

    // Starts true, so the check below proves that encode clears the flag rather than merely
    // leaving it alone.
    bool unencodable = true;
    QCOMPARE(TextFileCodec::encode(decoded.text, decoded.format, &unencodable), bytes);
    QVERIFY(!unencodable);

    // Through the disk: save, compare the raw bytes, read back.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("file.txt");
    // The old contents are longer than most rows, so a save that neither truncated nor replaced
    // the file would leave their tail behind.
    QVERIFY(writeRaw(path, "previous contents that are longer than most rows"));
    const FileError saved =
        TextFileCodec::writeFileAtomic(path, TextFileCodec::encode(decoded.text, decoded.format));
    QVERIFY2(saved.ok(), qPrintable(saved.description));
    QCOMPARE(bytesOf(path), bytes);

    DecodedText reread;
    const FileError read = TextFileCodec::readFile(path, reread);
    QVERIFY2(read.ok(), qPrintable(read.description));
    // The reread must agree with the in-memory decode on text, encoding and per-break styles.
    QCOMPARE(reread.text, decoded.text);
    QCOMPARE(reread.format.encoding, decoded.format.encoding);
    QCOMPARE(reread.format.breaks, decoded.format.breaks);
}

void TestTextFileCodec::arbitraryBytesRoundTrip_data()
{
    QTest::addColumn<QByteArray>("prefix");
    QTest::newRow("no mark") << QByteArray();
    QTest::newRow("utf-8 mark") << QByteArray("\xEF\xBB\xBF");
    QTest::newRow("utf-16 le mark") << QByteArray("\xFF\xFE");
    QTest::newRow("utf-16 be mark") << QByteArray("\xFE\xFF");
}

void TestTextFileCodec::arbitraryBytesRoundTrip()
{
    QFETCH(QByteArray, prefix);

    // Pieces that stress the decoders: breaks, NUL, UTF-8 sequences whole and
    // cut, surrogate halves in either byte order, and stray high bytes.
    const QList<QByteArray> pieces = {
        "a", "\r", "\n", "\r\n", QByteArray(1, '\0'), "\xC3\xA9", "\xE2\x82\xAC",
        "\xF0\x9F\x98\x80", "\xF0\x9F", "\xED\xA0\x80", "\x3D\xD8", "\x00\xDE", "\xD8\x3D",
        "\xDE\x00", "\x80", "\x9D", "\xFF", "\xC0\xAF", "\r\0", "\n\0", "\0\r", "\0\n"};
    // The seed depends on the mark length, so each row draws its own fixed and repeatable sequence
    // of inputs.
    QRandomGenerator random(20240611u + uint(prefix.size()));
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes = prefix;
        // Between 0 and 11 random pieces follow the mark, so empty and mark-only inputs occur too.
        const int count = random.bounded(12);
        for (int k = 0; k < count; ++k)
            bytes += pieces.at(random.bounded(int(pieces.size())));
        const DecodedText decoded = TextFileCodec::decode(bytes);
        bool unencodable = true;
        QCOMPARE(TextFileCodec::encode(decoded.text, decoded.format, &unencodable), bytes);
        QVERIFY(!unencodable);
        // Every CR, alone or in CR LF, must become a line feed in the decoded text; the break's
        // byte form is kept only in the format.
        QVERIFY(!decoded.text.contains(QLatin1Char('\r')));
    }
}

void TestTextFileCodec::encodeEditedText_data()
{
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<QString>("edited");
    QTest::addColumn<QByteArray>("expected");

    // Three breaks (two CRLF, one LF) edited into four: the per-break list no longer fits, so
    // every break takes the main style CRLF.
    QTest::newRow("mixed, line added: all use the common style")
        << QByteArray("a\r\nb\nc\r\nd") << QString("a\nb\nnew\nc\nd")
        << QByteArray("a\r\nb\r\nnew\r\nc\r\nd");
    QTest::newRow("mixed mostly lf, line added")
        << QByteArray("a\nb\nc\r\nd") << QString("a\nb\nc\nd\ne") << QByteArray("a\nb\nc\nd\ne");
    // The edited text keeps the same three breaks, so they keep the CRLF, LF, CR order of the
    // original.
    QTest::newRow("mixed, same break count: each keeps its style")
        << QByteArray("a\r\nb\nc\rd") << QString("A1\nB2\nC3\nD4")
        << QByteArray("A1\r\nB2\nC3\rD4");
    // One CR break in and one break out: the break stays CR, and the added text is encoded
    // big-endian after the mark.
    QTest::newRow("utf-16 be, line added")
        << QByteArray("\xFE\xFF\0a\0\r", 6) << QString("a\nb")
        << QByteArray("\xFE\xFF\0a\0\r\0b", 8);
    // One LF break edited into two: both become LF, and the added e with acute accent is written
    // as the single byte 0xE9.
    QTest::newRow("windows-1252 keeps its encoding")
        << QByteArray("\x80\n") << QString::fromUtf16(u"\u20AC\n\u00E9\n")
        << QByteArray("\x80\n\xE9\n");
}

void TestTextFileCodec::encodeEditedText()
{
    QFETCH(QByteArray, original);
    QFETCH(QString, edited);
    QFETCH(QByteArray, expected);

    // Decodes the original only for its format, then encodes the edited text with that format.
    const DecodedText decoded = TextFileCodec::decode(original);
    QCOMPARE(TextFileCodec::encode(edited, decoded.format), expected);
}

void TestTextFileCodec::encodeReportsUnencodable_data()
{
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("unencodable");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("cp1252 euro and accents")
        << Encoding::Windows1252 << QString::fromUtf16(u"\u20AC \u00E9\u0178") << false
        << QByteArray("\x80 \xE9\x9F");
    QTest::newRow("cp1252 cjk")
        << Encoding::Windows1252 << QString::fromUtf16(u"a\u4E2Db") << true << QByteArray("a?b");
    // The surrogate pair is one character and is replaced by a single question mark, not two.
    QTest::newRow("cp1252 non-bmp is one character")
        << Encoding::Windows1252 << QString::fromUtf16(u"x\U0001F600y") << true
        << QByteArray("x?y");
    // U+0080 has no Windows-1252 byte, although bytes 0x81 and 0x9D decode to U+0081 and U+009D.
    QTest::newRow("cp1252 U+0080 has no byte")
        << Encoding::Windows1252 << QString::fromUtf16(u"\u0080") << true << QByteArray("?");
    QTest::newRow("utf-8 holds everything")
        << Encoding::Utf8 << QString::fromUtf16(u"\u4E2D\U0001F600") << false
        << QByteArray("\xE4\xB8\xAD\xF0\x9F\x98\x80");
}

void TestTextFileCodec::encodeReportsUnencodable()
{
    QFETCH(Encoding, encoding);
    QFETCH(QString, text);
    QFETCH(bool, unencodable);
    QFETCH(QByteArray, expected);

    // A default format apart from the encoding; none of these rows contain a break.
    TextFileFormat format;
    format.encoding = encoding;
    // Starts the flag opposite to the expected value, so each row proves encode sets it in either
    // direction.
    bool lost = !unencodable;
    QCOMPARE(TextFileCodec::encode(text, format, &lost), expected);
    QCOMPARE(lost, unencodable);
}

void TestTextFileCodec::errnoMapping_data()
{
    QTest::addColumn<int>("err");
    QTest::addColumn<bool>("folderExists");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("description");

    // ENOENT gives two answers depending on whether the file's folder exists, which is why each
    // row says whether the folder is there.
    QTest::newRow("ENOENT, folder exists") << ENOENT << true << 53 << "File not found";
    QTest::newRow("ENOENT, folder missing") << ENOENT << false << 76 << "Path not found";
    QTest::newRow("ENOTDIR") << ENOTDIR << false << 76 << "Path not found";
    QTest::newRow("ENAMETOOLONG") << ENAMETOOLONG << true << 52 << "Bad file name or number";
    QTest::newRow("EIO") << EIO << true << 57 << "Device I/O error";
    QTest::newRow("EEXIST") << EEXIST << true << 58 << "File already exists";
    QTest::newRow("ENOSPC") << ENOSPC << true << 61 << "Disk full";
    QTest::newRow("EDQUOT") << EDQUOT << true << 61 << "Disk full";
    QTest::newRow("ENXIO") << ENXIO << true << 68 << "Device unavailable";
    QTest::newRow("EROFS") << EROFS << true << 70 << "Permission denied";
    QTest::newRow("ETXTBSY") << ETXTBSY << true << 70 << "Permission denied";
    QTest::newRow("EISDIR") << EISDIR << true << 75 << "Path/File access error";
    // ELOOP stands in for any errno without its own entry and gets the general access error.
    QTest::newRow("unknown") << ELOOP << true << 75 << "Path/File access error";
}

void TestTextFileCodec::errnoMapping()
{
    QFETCH(int, err);
    QFETCH(bool, folderExists);
    QFETCH(int, number);
    QFETCH(QString, description);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The missing-folder path points one level into a folder that is never created.
    const QString path = folderExists ? dir.filePath("x.txt") : dir.filePath("gone/x.txt");
    const FileError e = FileErrors::fromErrno(err, path);
    QCOMPARE(e.number, number);
    QCOMPARE(e.description, description);
    // The number alone must yield the same description text.
    QCOMPARE(FileErrors::description(number), description);
}

void TestTextFileCodec::readErrors_data()
{
    QTest::addColumn<QString>("relativePath");   // inside a folder holding "sub/", "huge.txt"
    QTest::addColumn<int>("number");

    QTest::newRow("missing file") << "missing.txt" << 53;
    QTest::newRow("missing folder") << "nowhere/missing.txt" << 76;
    QTest::newRow("a folder") << "sub" << 75;
    // A sparse file of tooLargeFileSize() bytes must fail with number 7.
    QTest::newRow("larger than the memory at hand") << "huge.txt" << 7;
    // An empty relative path is passed as a null QString and counts as a bad file name.
    QTest::newRow("empty path") << "" << 52;
}

void TestTextFileCodec::readErrors()
{
    QFETCH(QString, relativePath);
    QFETCH(int, number);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir("sub"));
    QFile huge(dir.filePath("huge.txt"));   // sparse: takes no real space
    QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(tooLargeFileSize()));
    huge.close();
    const QString path = relativePath.isEmpty() ? QString() : dir.filePath(relativePath);

    DecodedText out;
    // A sentinel text that a failed read must leave as it was.
    out.text = "untouched";
    const FileError e = TextFileCodec::readFile(path, out);
    QCOMPARE(e.number, number);
    QCOMPARE(e.description, FileErrors::description(number));
    QCOMPARE(out.text, QString("untouched"));
}

void TestTextFileCodec::saveErrorsKeepOldFile_data()
{
    QTest::addColumn<QString>("relativePath");   // inside a folder holding "sub/old.txt"
    QTest::addColumn<int>("number");

    QTest::newRow("missing folder") << "nowhere/new.txt" << 76;
    QTest::newRow("path is a folder") << "sub" << 75;
    // A path that runs through the regular file old.txt reports a missing path, like a missing
    // folder.
    QTest::newRow("below a file") << "sub/old.txt/new.txt" << 76;
    QTest::newRow("empty path") << "" << 52;
}

void TestTextFileCodec::saveErrorsKeepOldFile()
{
    QFETCH(QString, relativePath);
    QFETCH(int, number);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir("sub"));
    const QString old = dir.filePath("sub/old.txt");
    QVERIFY(writeRaw(old, "old bytes\r\n"));
    const QString path = relativePath.isEmpty() ? QString() : dir.filePath(relativePath);

    const FileError e = TextFileCodec::writeFileAtomic(path, "new text");
    QCOMPARE(e.number, number);
    QCOMPARE(e.description, FileErrors::description(number));
    // Beyond the error, the old file must keep its bytes, and neither folder may hold a leftover
    // entry.
    QCOMPARE(bytesOf(old), QByteArray("old bytes\r\n"));
    QCOMPARE(QDir(dir.filePath("sub")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{"old.txt"});
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{"sub"});
}

void TestTextFileCodec::saveToImmutableFileKeepsOldBytes()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("locked.txt");
    QVERIFY(writeRaw(path, "locked bytes"));
    // Setting the immutable flag can fail without root or on file systems that lack it; the test
    // then skips.
    if (runTool("chattr", {"+i", path}) != 0)
        QSKIP("chattr +i is not available here");
    // Clears the flag when the test ends, so the temporary folder can be removed.
    Cleanup unlock{[path] { runTool("chattr", {"-i", path}); }};

    const FileError e = TextFileCodec::writeFileAtomic(path, "replacement");
    QCOMPARE(e.number, 70);
    QCOMPARE(e.description, QString("Permission denied"));
    QCOMPARE(bytesOf(path), QByteArray("locked bytes"));
    // QDir::Hidden also lists dot-named files, so a leftover temporary file of any name would show
    // up.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"locked.txt"});
}

void TestTextFileCodec::saveToFullDiskKeepsOldBytes()
{
    if (::geteuid() != 0)
        QSKIP("mounting a small file system needs root");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString mountPoint = dir.filePath("small");
    QVERIFY(QDir(dir.path()).mkdir("small"));
    if (runTool("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", mountPoint}) != 0)
        QSKIP("cannot mount a tmpfs here");
    // Declared after dir, so this guard runs first and unmounts before the temporary folder is
    // removed.
    Cleanup unmount{[mountPoint] { runTool("umount", {mountPoint}); }};

    const QString path = mountPoint + "/doc.txt";
    const QByteArray oldBytes("old text\r\nstays\r\n");
    QVERIFY(writeRaw(path, oldBytes));

    // Fill every remaining block.
    const int fd = ::open(QFile::encodeName(mountPoint + "/filler").constData(),
                          O_WRONLY | O_CREAT, 0644);
    QVERIFY(fd >= 0);
    const QByteArray block(4096, 'x');
    // Writes 4096-byte blocks until a write fails or writes nothing; errno is read straight after,
    // before close can change it.
    while (::write(fd, block.constData(), size_t(block.size())) > 0) {
    }
    const int fillErr = errno;
    ::close(fd);
    // The fill must end on a full disk and not on another error, or the save below would test
    // something else.
    QCOMPARE(fillErr, ENOSPC);

    // A 32 KiB save cannot fit on the full 64 KiB file system; it must report 61 without touching
    // doc.txt or leaving a third file.
    const FileError e = TextFileCodec::writeFileAtomic(path, QByteArray(32 * 1024, 'n'));
    QCOMPARE(e.number, 61);
    QCOMPARE(e.description, QString("Disk full"));
    QCOMPARE(bytesOf(path), oldBytes);
    QCOMPARE(QDir(mountPoint).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"doc.txt", "filler"}));
}

void TestTextFileCodec::saveKeepsPermissions_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("0640") << 0640;
    QTest::newRow("0600") << 0600;
    QTest::newRow("0755") << 0755;
    QTest::newRow("0666") << 0666;
}

void TestTextFileCodec::saveKeepsPermissions()
{
    QFETCH(int, mode);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("script.txt");
    QVERIFY(writeRaw(path, "before"));
    // Sets the mode explicitly, so the result does not depend on the process umask.
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);

    const FileError e = TextFileCodec::writeFileAtomic(path, "after, and longer");
    QVERIFY2(e.ok(), qPrintable(e.description));
    QCOMPARE(bytesOf(path), QByteArray("after, and longer"));
    QCOMPARE(int(modeOf(path)), mode);
}

void TestTextFileCodec::saveWritesThroughSymlink()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir("real"));
    const QString target = dir.filePath("real/target.txt");
    const QString link = dir.filePath("link.txt");
    QVERIFY(writeRaw(target, "target before"));
    // The link holds a relative target, resolved from link.txt's folder.
    QVERIFY(QFile::link("real/target.txt", link));

    const FileError e = TextFileCodec::writeFileAtomic(link, "through the link");
    QVERIFY2(e.ok(), qPrintable(e.description));
    // After the save the link must still be a link to the same target; only the target's bytes
    // change.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QFileInfo(link).symLinkTarget(), QFileInfo(target).absoluteFilePath());
    QCOMPARE(bytesOf(target), QByteArray("through the link"));
}

void TestTextFileCodec::newFileFollowsUmask()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // With umask 027 the expected 0640 equals 0666 & ~027, so the new file must get 0666 less the
    // mask.
    const mode_t mask = ::umask(027);
    const QString path = dir.filePath("new.txt");
    const FileError e = TextFileCodec::writeFileAtomic(path, "fresh");
    ::umask(mask);
    QVERIFY2(e.ok(), qPrintable(e.description));
    QCOMPARE(bytesOf(path), QByteArray("fresh"));
    QCOMPARE(int(modeOf(path)), 0640);
}

void TestTextFileCodec::breaksReadBackAsWritten_data()
{
    using B = TextFileFormat::Break;
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("styles");
    QTest::addColumn<int>("splitAt");   // encoded in two pieces there (-1: one piece)
    QTest::addColumn<QByteArray>("expected");
    const auto st = [](std::initializer_list<B> l) {
        QByteArray a;
        for (B b : l)
            a.append(char(b));
        return a;
    };
    // A line emptied between a CR break and an LF break.
    QTest::newRow("CR then LF") << "a\n\nc" << st({B::CR, B::LF}) << -1 << QByteArray("a\r\r\nc");
    // The second break follows a CR, so it is written as CR LF; the third does not, so it stays a
    // bare LF.
    QTest::newRow("CR, LF, LF") << "\n\n\n" << st({B::CR, B::LF, B::LF}) << -1
                                << QByteArray("\r\r\n\n");
    // An LF followed by a CR cannot merge into one break, so both keep their single bytes.
    QTest::newRow("LF then CR") << "a\n\nc" << st({B::LF, B::CR}) << -1 << QByteArray("a\n\rc");
    QTest::newRow("CR, text, LF") << "a\nb\nc" << st({B::CR, B::LF}) << -1 << QByteArray("a\rb\nc");
    // Splits the text after "a\n": the CR ending the first piece must still turn the next piece's
    // leading LF into CR LF.
    QTest::newRow("across pieces") << "a\n\nc" << st({B::CR, B::LF}) << 2 << QByteArray("a\r\r\nc");
}

void TestTextFileCodec::breaksReadBackAsWritten()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, styles);
    QFETCH(int, splitAt);
    QFETCH(QByteArray, expected);
    TextFileFormat format;
    format.lineBreak = TextFileFormat::Break::LF;
    QByteArray bytes;
    if (splitAt < 0) {
        format.breaks = styles;
        bytes = TextFileCodec::encode(text, format);
    } else {
        // Counts the breaks in the first piece, so the style list is split at the same break; for
        // splitAt 2 in "a\n\nc" that is 1, giving {CR} and then {LF}.
        const int first = int(text.left(splitAt).count('\n'));
        bool crBefore = false;
        format.breaks = styles.left(first);
        // Both calls share one crBefore flag, so the second call can see that the first ended in a
        // CR: "a\r" and "\r\nc" join to the expected bytes.
        bytes = TextFileCodec::encode(QStringView(text).left(splitAt), format, nullptr, &crBefore);
        format.breaks = styles.mid(first);
        bytes += TextFileCodec::encode(QStringView(text).mid(splitAt), format, nullptr, &crBefore);
    }
    QCOMPARE(bytes, expected);
    // The bytes read back as the same lines.
    QCOMPARE(TextFileCodec::decode(bytes).text, text);
}

void TestTextFileCodec::specialFilesAreRefused_data()
{
    QTest::addColumn<bool>("writerOpen");
    QTest::newRow("pipe with a writer") << true;
    QTest::newRow("pipe without a writer") << false;
}

void TestTextFileCodec::specialFilesAreRefused()
{
    QFETCH(bool, writerOpen);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString fifo = dir.filePath("pipe.txt");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    int writer = -1;
    if (writerOpen) {
        // A live writer that never writes nor closes: a blocking read would
        // wait for ever.
        writer = ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_NONBLOCK);
        QVERIFY(writer >= 0);
        // Three bytes wait in the pipe, so a reader gets data and then blocks for more.
        QCOMPARE(::write(writer, "abc", 3), ssize_t(3));
    }
    // Closes the writer end even when a check fails; -1 means no writer was opened.
    Cleanup closeWriter{[writer] {
        if (writer >= 0)
            ::close(writer);
    }};

    DecodedText out;
    out.text = "untouched";
    // The FIFO must be refused with number 75 and "pipe" in the description, and the output must
    // stay unchanged.
    const FileError e = TextFileCodec::readFile(fifo, out);
    QCOMPARE(e.number, 75);
    QVERIFY(e.description.contains("pipe"));
    QCOMPARE(out.text, QString("untouched"));

    // Saving to it is refused too, rather than waiting for a reader.
    const FileError w = TextFileCodec::writeFileAtomic(fifo, "text");
    QCOMPARE(w.number, 75);
    // The FIFO must still be there as a non-regular file, so the save neither wrote into it nor
    // replaced it.
    QVERIFY(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());

    // A character device that never ends.
    const FileError z = TextFileCodec::readFile("/dev/zero", out);
    QCOMPARE(z.number, 75);
}

void TestTextFileCodec::saveKeepsLinksOwnerAndAttributes_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("second hard link") << "link";
    QTest::newRow("user attribute") << "xattr";
    QTest::newRow("access control list") << "acl";
    QTest::newRow("another user's file in a shared folder") << "owner";
}

void TestTextFileCodec::saveKeepsLinksOwnerAndAttributes()
{
    QFETCH(QString, what);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("doc.txt");
    const QByteArray native = QFile::encodeName(path);
    QVERIFY(writeRaw(path, "before"));
    QCOMPARE(::chmod(native.constData(), 0640), 0);
    const QString other = dir.filePath("other-name.txt");
    // Raw value for the access ACL attribute, each field appended in host byte order; it must read
    // back byte for byte after the save.
    const QByteArray acl = [] {
        // Version 2: owner rw, user 65534 r, group r, mask r, others none.
        QByteArray a;
        auto put32 = [&a](quint32 v) { a.append(reinterpret_cast<const char *>(&v), 4); };
        auto entry = [&](quint16 tag, quint16 perm, quint32 id) {
            a.append(reinterpret_cast<const char *>(&tag), 2);
            a.append(reinterpret_cast<const char *>(&perm), 2);
            put32(id);
        };
        put32(2);
        entry(0x01, 6, quint32(-1));
        entry(0x02, 4, 65534);
        entry(0x04, 4, quint32(-1));
        entry(0x10, 4, quint32(-1));
        entry(0x20, 0, quint32(-1));
        return a;
    }();

    // Each row adds one thing a save could lose: a second name, a user attribute, an access
    // control list, or another owner.
    if (what == "link") {
        QCOMPARE(::link(native.constData(), QFile::encodeName(other).constData()), 0);
    } else if (what == "xattr") {
        // Some file systems reject user attributes; the row skips then.
        if (::setxattr(native.constData(), "user.voror.test", "kept", 4, 0) != 0)
            QSKIP("user attributes are not supported here");
    } else if (what == "acl") {
        if (::setxattr(native.constData(), "system.posix_acl_access", acl.constData(),
                       size_t(acl.size()), 0) != 0)
            QSKIP("access control lists are not supported here");
    } else {
        if (::geteuid() != 0)
            QSKIP("giving a file to another user needs root");
        // The folder becomes world-writable with the sticky bit, and the file is made 0666 and
        // given to uid and gid 65534: another user's file in a shared folder.
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 01777), 0);
        QCOMPARE(::chmod(native.constData(), 0666), 0);
        QCOMPARE(::chown(native.constData(), 65534, 65534), 0);
    }
    struct stat before;
    QCOMPARE(::stat(native.constData(), &before), 0);

    const FileError e = TextFileCodec::writeFileAtomic(path, "after, and longer");
    QVERIFY2(e.ok(), qPrintable(e.description));
    QCOMPARE(bytesOf(path), QByteArray("after, and longer"));
    struct stat after;
    QCOMPARE(::stat(native.constData(), &after), 0);
    // Mode, owner and group must match the stat taken before the save.
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
    if (what == "link") {
        QCOMPARE(bytesOf(other), QByteArray("after, and longer"));
        // The same inode with two links shows the file was written in place, which is why the
        // other name sees the new bytes.
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(int(after.st_nlink), 2);
    } else if (what == "xattr") {
        char value[16] = {};
        QCOMPARE(::getxattr(native.constData(), "user.voror.test", value, sizeof value), ssize_t(4));
        QCOMPARE(QByteArray(value), QByteArray("kept"));
    } else if (what == "acl") {
        QByteArray value(256, '\0');
        const ssize_t n = ::getxattr(native.constData(), "system.posix_acl_access", value.data(),
                                     size_t(value.size()));
        QVERIFY(n > 0);
        QCOMPARE(value.left(n), acl);
    } else {
        QCOMPARE(int(after.st_uid), 65534);
        QCOMPARE(after.st_ino, before.st_ino);   // written in place
    }
    // Nothing left behind in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), what == "link" ? 2 : 1);
}

QTEST_MAIN(TestTextFileCodec)
#include "tst_textfilecodec.moc"
