/*
 * Checks that saving an HTML page rewrites its META charset declaration to match the encoding the
 * save uses. A page is either made new from a template or opened from bytes written to a temporary
 * folder, and then text is typed. The scripted prompts answer the UTF-8 offer and the "File Saved"
 * box. The test compares the saved bytes, the editor's text, the caret and a single undo step. A
 * second table calls DeclaredCharset::find directly on head fragments and checks the state, label
 * and label position it reports.
 */
#include <QAction>
#include <QFile>
#include <QtTest>

#include "TestSupport.h"
#include "shell/DeclaredCharset.h"
#include "document/DocumentState.h"
#include "shell/FileSaver.h"

using Kind = ScriptedPrompts::Kind;

// A page's declared charset follows the encoding it is saved in.
class TestSaveCharset : public QObject {
    Q_OBJECT
private slots:
    void declarationFollowsEncoding_data();
    void declarationFollowsEncoding();
    void declarationsFound_data();
    void declarationsFound();
};

namespace {
// Returns an empty array when the file cannot be opened.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QString kIsoMeta = QStringLiteral("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=ISO-8859-1\">");
const QString kUtf8Meta = QStringLiteral("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">");
// Its charset value is empty, which find reports as Unparseable.
const QString kBrokenMeta = QStringLiteral("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=\">");
} // namespace

void TestSaveCharset::declarationFollowsEncoding_data()
{
    QTest::addColumn<QByteArray>("fileBytes");   // the page opened; empty: a new page from the template
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("answer");             // to the UTF-8 offer; 0 when none is expected
    QTest::addColumn<QString>("offerSays");
    QTest::addColumn<QString>("metaAfter");      // the declaration in the saved text
    QTest::addColumn<bool>("utf8");              // the bytes are UTF-8 (else Windows-1252)
    // Text that fits Windows-1252 brings no offer, and the declaration stays ISO-8859-1.
    QTest::newRow("new page, Latin-1 text") << QByteArray() << "Gr\u00fc\u00df" << 0 << "" << kIsoMeta << false;
    QTest::newRow("new page, Japanese, accepted") << QByteArray() << "\u65e5\u672c" << int(IPrompts::Yes)
                                                 << "its META charset declaration will say UTF-8" << kUtf8Meta
                                                 << true;
    // Declining cancels the save: nothing is written and the text stays as it was.
    QTest::newRow("new page, Japanese, declined") << QByteArray() << "\u65e5\u672c" << int(IPrompts::No)
                                                 << "its META charset declaration will say UTF-8" << kIsoMeta
                                                 << false;
    QTest::newRow("opened Windows-1252 page, accepted")
        << (QStringLiteral("<HTML><HEAD>") + kIsoMeta + QStringLiteral("</HEAD><BODY>caf")).toLatin1() + "\xe9"
        << "\u65e5\u672c" << int(IPrompts::Yes) << "its META charset declaration will say UTF-8" << kUtf8Meta << true;
    // The save still goes as UTF-8, but a declaration that cannot be read is left as it is.
    QTest::newRow("unparseable declaration")
        << (QStringLiteral("<HTML><HEAD>") + kBrokenMeta + QStringLiteral("</HEAD><BODY>caf")).toLatin1() + "\xe9"
        << "\u65e5\u672c" << int(IPrompts::Yes) << "declaration cannot be read, so it will be left as it is"
        << kBrokenMeta << true;
    // With no declaration nothing is rewritten; the empty metaAfter skips the declaration check.
    QTest::newRow("no declaration") << QByteArray("<HTML><HEAD></HEAD><BODY>caf\xe9") << "\u65e5\u672c"
                                    << int(IPrompts::Yes) << "save it as UTF-8?" << "" << true;
}

void TestSaveCharset::declarationFollowsEncoding()
{
    QFETCH(QByteArray, fileBytes);
    QFETCH(QString, typed);
    QFETCH(int, answer);
    QFETCH(QString, offerSays);
    QFETCH(QString, metaAfter);
    QFETCH(bool, utf8);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.htm"));
    MainFixture fx;
    if (fileBytes.isEmpty()) {
        fx.prompts.answerInput(QStringLiteral("Page"));
        fx.ui().CreateNew[2]->trigger();
        // Typing over the selected placeholder puts the text into the new page.
        fx.editor().setSelText(typed);   // the placeholder is selected
        fx.prompts.answerSaveFile({true, path, 2});
    } else {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(fileBytes) == fileBytes.size());
        f.close();
        fx.prompts.answerOpenFile({true, path, 0});
        fx.ui().MMOpen->trigger();
        // For an opened page the text is typed at the end.
        fx.editor().setSelStart(fx.editor().length());
        fx.editor().setSelText(typed);
    }
    const QString before = fx.editor().text();
    const int caret = fx.editor().selStart();
    // Cleared so that indexes into asked count only the prompts of the save.
    fx.prompts.asked.clear();
    if (answer != 0)
        fx.prompts.answerMsgBox(answer);
    // Order matters: the offer's answer is queued first, then the "File Saved" OK, which never
    // comes when the offer is declined.
    if (answer != IPrompts::No)
        fx.prompts.answerMsgBox(IPrompts::OK);   // "File Saved"
    // A new page has no path yet, so it goes through SaveAs; an opened page uses Save.
    const bool saved = fileBytes.isEmpty() ? fx.form->fileSaver().SaveAs() : fx.form->fileSaver().Save();
    QCOMPARE(fx.prompts.unexpected(), 0);
    QCOMPARE(saved, answer != IPrompts::No);
    if (answer != 0) {
        // For a new page the save-file dialog is asked first, so the offer is at index 1.
        const auto offer = fx.prompts.asked.at(fileBytes.isEmpty() ? 1 : 0);
        QVERIFY2(offer.text.contains(offerSays), qPrintable(offer.text));
        QCOMPARE(offer.style, 36);
    }

    const QString text = fx.editor().text();
    if (!metaAfter.isEmpty())
        QVERIFY2(text.contains(metaAfter), qPrintable(text.left(400)));
    QVERIFY(text.contains(typed));
    if (!saved) {
        QCOMPARE(text, before);
        return;
    }
    const QByteArray bytes = readBytes(path);
    if (utf8) {
        QCOMPARE(bytes, text.toUtf8());
    } else {
        QCOMPARE(bytes, text.toLatin1());
        QVERIFY(bytes.contains("Gr\xfc\xdf"));
    }
    // The caret stays on the same character.
    QCOMPARE(fx.editor().selStart(), caret + int(text.size() - before.size()));
    if (text != before) {
        // One undo step gives back the declaration as it was, and only that.
        QCOMPARE(DeclaredCharset::label(text), QStringLiteral("UTF-8"));
        // The rewrite is one undo step of its own: a single undo restores the text from before the
        // save.
        fx.editor().undo();
        QCOMPARE(fx.editor().text(), before);
    }
}

void TestSaveCharset::declarationsFound_data()
{
    QTest::addColumn<QString>("head");
    QTest::addColumn<int>("state");   // DeclaredCharset::Declaration::State
    QTest::addColumn<QString>("label");
    using State = DeclaredCharset::Declaration::State;
    QTest::newRow("http-equiv") << kIsoMeta << int(State::Parsed) << "ISO-8859-1";
    QTest::newRow("meta charset") << "<meta charset='windows-1252'>" << int(State::Parsed) << "windows-1252";
    QTest::newRow("empty label") << kBrokenMeta << int(State::Unparseable) << "";
    QTest::newRow("empty quotes") << "<meta charset=\"\">" << int(State::Unparseable) << "";
    // The first declaration decides; the good one after it is not used.
    QTest::newRow("broken before a good one") << "<meta charset=\"\"><meta charset=\"utf-8\">"
                                              << int(State::Unparseable) << "";
    QTest::newRow("none") << "<meta name=\"keywords\" content=\"x\">" << int(State::None) << "";
    // A declaration after the end of the head is not found.
    QTest::newRow("after the head") << "</head><meta charset=\"utf-8\">" << int(State::None) << "";
}

void TestSaveCharset::declarationsFound()
{
    QFETCH(QString, head);
    QFETCH(int, state);
    QFETCH(QString, label);
    const QString page = QStringLiteral("<html><head>") + head;
    const DeclaredCharset::Declaration d = DeclaredCharset::find(page);
    QCOMPARE(int(d.state), state);
    QCOMPARE(d.label, label);
    if (!label.isEmpty())
        QCOMPARE(page.mid(d.start, d.length), label);
}

QTEST_MAIN(TestSaveCharset)
#include "tst_savecharset.moc"
