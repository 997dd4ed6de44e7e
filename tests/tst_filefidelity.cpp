// Randomized checks of file fidelity with a fixed seed: random files (random
// bytes, mixes of encodings, byte-order marks, line breaks, NULs and the
// characters the text widget takes for separators) go through the editing
// area's load and save byte for byte; and after random edits, the saved
// bytes read back as exactly the text the editing area shows.
#include <QApplication>
#include <QRandomGenerator>
#include <QTextDocument>
#include <QTemporaryDir>
#include <QtTest>

#include "FileBytes.h"
#include "engine/view/TextEngineView.h"
#include "engine/file/TextFileCodec.h"

namespace {

constexpr quint32 kSeed = 20261213;

// Pieces of text that make files interesting.
const char16_t kSpecials[] = {0x2029, 0xFDD0, 0xFDD1, 0xFDD2, 0xFDEF, 0xE000, 0x00E9,
                              0x20AC, 0x0000, 0x4E2D, 0xFEFF, 0x2028};

QString randomText(QRandomGenerator &rng, int maxPieces)
{
    QString text;
    const int pieces = int(rng.bounded(maxPieces + 1));
    for (int i = 0; i < pieces; ++i) {
        switch (rng.bounded(6)) {
        case 0:
            text += QStringLiteral("word");
            break;
        case 1:
            text += QLatin1Char(char('a' + rng.bounded(26)));
            break;
        case 2: {
            static const char *const breaks[] = {"\r\n", "\n", "\r"};
            text += QLatin1String(breaks[rng.bounded(3)]);
            break;
        }
        case 3:
            text += QChar(kSpecials[rng.bounded(int(sizeof kSpecials / sizeof kSpecials[0]))]);
            break;
        case 4:
            text += QChar(char16_t(0x20 + rng.bounded(0x5F)));
            break;
        default:
            text += QString::fromUtf8("\xF0\x9F\x98\x80");   // a pair of surrogates
            break;
        }
    }
    return text;
}

// A random file: raw random bytes, or random text in a random encoding.
QByteArray randomFile(QRandomGenerator &rng)
{
    const int kind = int(rng.bounded(6));
    if (kind == 0) {
        QByteArray bytes(int(rng.bounded(64)), Qt::Uninitialized);
        for (char &c : bytes) {
            // Mostly line-break bytes, NULs and high bytes.
            static const char pool[] = {'\r', '\n', '\0', 'a', char(0xE2), char(0x80), char(0xA9),
                                        char(0xEF), char(0xBB), char(0xBF), char(0xFF), char(0xFE)};
            c = rng.bounded(3) == 0 ? char(rng.bounded(256)) : pool[rng.bounded(int(sizeof pool))];
        }
        return bytes;
    }
    const QString text = randomText(rng, 40);
    switch (kind) {
    case 1:
        return text.toUtf8();
    case 2:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case 3: {
        QByteArray out("\xFF\xFE");
        for (QChar c : text)
            out.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        return out;
    }
    case 4: {
        QByteArray out("\xFE\xFF");
        for (QChar c : text)
            out.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
        return out;
    }
    default: {
        QByteArray out = text.toLatin1();   // Windows-1252-ish, invalid as UTF-8
        out.append(char(0x80));
        return out;
    }
    }
}

// What the file should hold for the text shown: the same characters with
// single '\n' breaks.
QString expectedText(const QString &shown)
{
    QString out = shown;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return out;
}

} // namespace

class tst_FileFidelity : public QObject {
    Q_OBJECT
private slots:
    void randomFilesRoundTrip();
    void randomEditsSaveWhatIsShown();
    void separatorsAreOrdinaryText();

private:
    QTemporaryDir m_dir;
};

void tst_FileFidelity::randomFilesRoundTrip()
{
    QRandomGenerator rng(kSeed);
    const QString in = m_dir.filePath("in.txt");
    const QString out = m_dir.filePath("out.txt");
    TextEngineView editor;
    for (int round = 0; round < 400; ++round) {
        const QByteArray bytes = randomFile(rng);
        writeBytes(in, bytes);
        const FileError read = editor.loadFile(in);
        QVERIFY2(read.ok(), qPrintable(read.description));
        const FileError written = editor.saveFile(out);
        QVERIFY2(written.ok(), qPrintable(written.description));
        QVERIFY2(readBytes(out) == bytes,
                 qPrintable(QStringLiteral("round %1: %2").arg(round).arg(QString::fromLatin1(bytes.toHex(' ')))));
    }
}

void tst_FileFidelity::randomEditsSaveWhatIsShown()
{
    QRandomGenerator rng(kSeed + 1);
    const QString path = m_dir.filePath("edited.txt");
    TextEngineView editor;
    for (int round = 0; round < 200; ++round) {
        const QByteArray bytes = randomFile(rng);
        writeBytes(path, bytes);
        QVERIFY(editor.loadFile(path).ok());

        const int edits = 1 + int(rng.bounded(8));
        for (int k = 0; k < edits; ++k) {
            const int length = editor.length();
            // Never inside a pair of surrogates or a CR LF: the caret does
            // not stop there.
            const auto boundary = [&editor](int at) {
                const QChar c = editor.charAt(at);
                return (c.isLowSurrogate() || c == QLatin1Char('\n')) && at > 0 ? at - 1 : at;
            };
            const int start = boundary(int(rng.bounded(length + 1)));
            editor.setSelStart(start);
            switch (rng.bounded(4)) {
            case 0: {
                // Replace a stretch with new text (breaks included).
                const int end = boundary(qMin(length, start + int(rng.bounded(6))));
                editor.setSelLength(qMax(0, end - start));
                editor.setSelText(randomText(rng, 5));
                break;
            }
            case 1:
                QTest::keyClick(&editor, Qt::Key_Delete);
                break;
            case 2:
                QTest::keyClick(&editor, Qt::Key_Backspace);
                break;
            default:
                QTest::keyClick(&editor, Qt::Key_Return);
                break;
            }
        }
        const QString shown = editor.text();
        FileError e = editor.saveFile(path);
        if (e.number == FileError::Unencodable || e.number == FileError::Misread) {
            editor.useUtf8ForSaving();
            e = editor.saveFile(path);
        }
        QVERIFY2(e.ok(), qPrintable(e.description));
        const QByteArray saved = readBytes(path);
        QCOMPARE(TextFileCodec::decode(saved).text, expectedText(shown));
    }
}

// Paragraph and frame separators, and every character another editing
// area might have used to stand in for them, are text like any other: shown
// as themselves on one line and saved back unchanged.
void tst_FileFidelity::separatorsAreOrdinaryText()
{
    QString text(QChar(0x2029));
    text += QChar(0xFDD0);
    text += QChar(0xFDD1);
    for (char16_t c = 0xFDD2; c <= 0xFDEF; ++c)
        text += QChar(c);
    for (char16_t c = 0xE000; c <= 0xF8FF; ++c)
        text += QChar(c);
    const QString path = m_dir.filePath("separators.txt");
    writeBytes(path, text.toUtf8());
    TextEngineView editor;
    const FileError e = editor.loadFile(path);
    QVERIFY2(e.ok(), qPrintable(e.description));
    QCOMPARE(editor.text(), text);
    QCOMPARE(editor.document()->lineCount(), 1);
    editor.setSelStart(1);
    editor.setSelText(QStringLiteral("\u2029x"));
    QVERIFY(editor.saveFile(path).ok());
    QCOMPARE(readBytes(path), (text.left(1) + QStringLiteral("\u2029x") + text.mid(1)).toUtf8());
}

QTEST_MAIN(tst_FileFidelity)
#include "tst_filefidelity.moc"
