/*
 * Tests the print command end to end. A fixture points a high-resolution QPrinter at a PDF in a
 * temporary directory, queues an accepting answer for the scripted printer dialog and triggers the
 * menu action. The PDF is then read back with the external pdftotext tool, either as plain text or
 * as words with their tops. Other cases cancel the dialog, or swap in a printer function that
 * returns a failure, and then check the message box that follows.
 */
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include "TestSupport.h"
#include "editing/PrintCommand.h"
#include "document/DocumentState.h"

// File > Print: the printer dialog's options, the printed text read back
// from a PDF, and the failure messages.
class TestPrinting : public QObject {
    Q_OBJECT
private slots:
    void printsTextAsPlainText_data();
    void printsTextAsPlainText();
    void firstLineIsEmpty();
    void emptyDocumentPrintsOneBlankJob();
    void cancelledDialogPrintsNothing();
    void toolbarButtonPrints();
    void failureMessages_data();
    void failureMessages();
    void unwritableOutputIsPrinterError();
};

namespace {

// One word from pdftotext's bounding-box output; yMin is its top in the same points as the page
// layout, growing down the page.
struct Word {
    QString text;
    double yMin = 0;
};

// The printer handed to the scripted dialog is this fixture's own, so the command prints into the
// object the test configured.
struct PrintFixture : MainFixture {
    PrintFixture()
    {
        // PDF output makes the printed result readable afterwards, and the file lives inside the
        // temporary directory.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfPath());
    }
    QString pdfPath() const { return out.path() + QStringLiteral("/out.pdf"); }
    // The dialog answer must be queued before the action fires, because the dialog is asked for
    // during the trigger.
    void print(const QString &text)
    {
        editor().setText(text);
        prompts.answerPrinter(true, &printer);
        ui().MMPrint->trigger();
    }
    QTemporaryDir out;
    QPrinter printer{QPrinter::HighResolution};
};

// Writes the text to standard output ("-") and waits up to 30 seconds; if the tool is missing or
// slow, whatever was read, possibly nothing, is returned.
QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The words of the PDF with their tops, in reading order.
QList<Word> pdfWords(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // Captures yMin and the word's text, relying on xMin coming before yMin in each word tag;
    // entities in the text are not decoded. Static, so it is compiled once.
    static const QRegularExpression re(QStringLiteral("<word xMin=\"[^\"]*\" yMin=\"([^\"]*)\"[^>]*>([^<]*)</word>"));
    QList<Word> words;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        words << Word{m.captured(2), m.captured(1).toDouble()};
    }
    return words;
}

} // namespace

void TestPrinting::printsTextAsPlainText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("printed");
    // The editor's CR LF pairs come back as single line breaks from pdftotext.
    QTest::newRow("two lines") << QStringLiteral("Hello\r\nWorld") << QStringLiteral("Hello\nWorld");
    QTest::newRow("markup is not rendered") << QStringLiteral("<HTML><B>bold</B></HTML>")
                                           << QStringLiteral("<HTML><B>bold</B></HTML>");
    QTest::newRow("CR LF pairs end lines") << QStringLiteral("one\r\ntwo\r\nthree") << QStringLiteral("one\ntwo\nthree");
}

void TestPrinting::printsTextAsPlainText()
{
    QFETCH(QString, text);
    QFETCH(QString, printed);
    PrintFixture f;
    f.print(text);
    QVERIFY(QFileInfo(f.pdfPath()).size() > 0);
    QCOMPARE(pdfText(f.pdfPath()).trimmed(), printed);
    QCOMPARE(f.prompts.count(ScriptedPrompts::Kind::MsgBox), 0);
    // The dialog offers no selection, no page range and no printing to a file.
    const PrinterDialogRequest req = f.prompts.last(ScriptedPrompts::Kind::Printer).printerRequest;
    QVERIFY(req.noSelection);
    QVERIFY(req.noPageRange);
    QVERIFY(req.printToFileDisabled);
    QVERIFY(req.printToFileHidden);
}

void TestPrinting::firstLineIsEmpty()
{
    PrintFixture f;
    f.print(QStringLiteral("alpha\r\nbravo\r\n\r\ndelta"));
    const QList<Word> words = pdfWords(f.pdfPath());
    QCOMPARE(words.size(), 3);
    QCOMPARE(words.at(0).text, QStringLiteral("alpha"));
    QCOMPARE(words.at(2).text, QStringLiteral("delta"));
    // Line pitch taken from two adjacent lines. With a 12 pt pitch, the checks below need the
    // first word between 10.8 and 25.2 points below the printable top, that is, one blank line
    // before it.
    const double line = words.at(1).yMin - words.at(0).yMin;
    QVERIFY(line > 0);
    // The text starts on the second line of the page...
    const double top = f.printer.pageLayout().paintRectPoints().top();
    QVERIFY2(words.at(0).yMin - top > 0.9 * line,
             qPrintable(QStringLiteral("first word at %1, top %2, line %3").arg(words.at(0).yMin).arg(top).arg(line)));
    QVERIFY(words.at(0).yMin - top < 2.1 * line);
    // ...and an empty line keeps its place.
    QVERIFY(qAbs((words.at(2).yMin - words.at(1).yMin) - 2 * line) < 0.1 * line);
}

void TestPrinting::emptyDocumentPrintsOneBlankJob()
{
    PrintFixture f;
    f.print(QString());
    // Even empty text yields a non-empty PDF and no message box.
    QVERIFY(QFileInfo(f.pdfPath()).size() > 0);
    QCOMPARE(pdfText(f.pdfPath()).trimmed(), QString());
    QCOMPARE(f.prompts.count(ScriptedPrompts::Kind::MsgBox), 0);
}

void TestPrinting::cancelledDialogPrintsNothing()
{
    PrintFixture f;
    f.editor().setText(QStringLiteral("not printed"));
    // Refusing the dialog must leave no file, and the dialog must be the only prompt asked.
    f.prompts.answerPrinter(false, &f.printer);
    f.ui().MMPrint->trigger();
    QCOMPARE(f.prompts.count(ScriptedPrompts::Kind::Printer), 1);
    QVERIFY(!QFileInfo::exists(f.pdfPath()));
    QCOMPARE(f.prompts.asked.size(), 1);
}

void TestPrinting::toolbarButtonPrints()
{
    PrintFixture f;
    f.editor().setText(QStringLiteral("from the toolbar"));
    f.prompts.answerPrinter(true, &f.printer);
    // The toolbar key "print" reaches the same command as the menu item.
    f.form->Toolbar_ButtonClick(QStringLiteral("print"));
    QCOMPARE(pdfText(f.pdfPath()).trimmed(), QStringLiteral("from the toolbar"));
}

void TestPrinting::failureMessages_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("title");
    // Numbers 482 to 484 have fixed texts with style 0; any other number gives "Error Code " plus
    // the number and the description with style 1. The rows show 5 printed with an extra space
    // where -3 has its minus sign.
    QTest::newRow("482") << 482 << "x" << "Printer error" << 0 << "ERROR";
    QTest::newRow("483") << 483 << "x" << "Printer driver does not specified property" << 0 << "Printer Driver ERROR";
    QTest::newRow("484") << 484 << "x"
                         << "Problem getting printer infomation form the system. Make sure the Printer is setup "
                            "correctly and is ON-LINE."
                         << 0 << "Voror";
    QTest::newRow("other") << 5 << "D" << "Error Code  5D" << 1 << "ERROR";
    QTest::newRow("negative") << -3 << "Odd" << "Error Code -3Odd" << 1 << "ERROR";
}

void TestPrinting::failureMessages()
{
    QFETCH(int, number);
    QFETCH(QString, description);
    QFETCH(QString, text);
    QFETCH(int, style);
    QFETCH(QString, title);
    PrintFixture f;
    QString printedText;
    // Replaces real printing with a function that records the text it gets and reports a failure,
    // which the command turns into a message box.
    f.form->printCommand().setPrinter([&](QPrinter &, const QString &t) {
        printedText = t;
        return PrintCommand::Failure{number, description};
    });
    f.prompts.answerMsgBox(IPrompts::OK);
    f.print(QStringLiteral("abc\r\ndef"));
    // The printer gets the editor text wrapped in a leading and a trailing CR LF; the leading one
    // is the blank first line that firstLineIsEmpty measures.
    QCOMPARE(printedText, QStringLiteral("\r\nabc\r\ndef\r\n"));
    QCOMPARE(f.prompts.count(ScriptedPrompts::Kind::MsgBox), 1);
    const auto box = f.prompts.last(ScriptedPrompts::Kind::MsgBox);
    QCOMPARE(box.text, text);
    QCOMPARE(box.style, style);
    QCOMPARE(box.title, title);
}

void TestPrinting::unwritableOutputIsPrinterError()
{
    PrintFixture f;
    // The folder does not exist, so the PDF cannot be written, and this is expected to show the
    // same text and title as failure 482.
    f.printer.setOutputFileName(f.out.path() + QStringLiteral("/missing/folder/out.pdf"));
    f.prompts.answerMsgBox(IPrompts::OK);
    f.print(QStringLiteral("text"));
    QCOMPARE(f.prompts.last(ScriptedPrompts::Kind::MsgBox).text, QStringLiteral("Printer error"));
    QCOMPARE(f.prompts.last(ScriptedPrompts::Kind::MsgBox).title, QStringLiteral("ERROR"));
}

QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
