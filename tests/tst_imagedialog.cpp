/*
 * Tests the image dialog opened by the image command, together with the ImageModel that builds the
 * IMG tag. ImageFixture puts text into the editor, selects the five-character "[old]" placeholder
 * when there is one, and triggers the menu action. Tests write picture files into temporary
 * folders with the pictures helpers, point the folder list at them, and choose files through
 * File1_Click or the keys. Input-box and message-box answers are queued on the scripted prompts
 * before the action that asks them. Checks cover the tag text, the preview, the width and height
 * boxes, and the drive, folder and file lists.
 */
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>

#include "PictureFiles.h"
#include "FullColouring.h"
#include "TestSupport.h"
#include "authoring/AuthoringCommands.h"
#include "authoring/ImageModel.h"
#include "authoring/imagebox.h"
#include "document/DocumentState.h"
#include "lists/DriveList.h"
#include "lists/FileList.h"
#include "lists/FolderList.h"

using Kind = ScriptedPrompts::Kind;

namespace {
struct ImageFixture : MainFixture {
    // By default the placeholder sits at offset 8, just after "<HTML>\r\n", so insertion replaces
    // it.
    explicit ImageFixture(const QString &text = QStringLiteral("<HTML>\r\n[old]"))
    {
        form->show();
        editor().setText(text);
        // indexOf gives -1 when there is no '['; qMax then clamps the start to 0, and the length
        // below drops to 0, giving a bare insertion point at the top.
        const int start = int(text.indexOf(QLatin1Char('[')));
        editor().setSelStart(qMax(0, start));
        // 5 is the length of "[old]"; any other placeholder would be only partly selected.
        editor().setSelLength(start < 0 ? 0 : 5);
        ui().MM_InsHtml_Image->trigger();
    }
    // Null once the dialog has closed and settle has run; read it again after each opening.
    imagebox *dialog() { return form->authoring().imageForm(); }
    // Flushes deleteLater requests so that a closed dialog really is gone before the checks.
    void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};
} // namespace

// The image dialog, its model and the Add a image command.
class TestImageDialog : public QObject {
    Q_OBJECT
private slots:
    void tagShapes_data();
    void tagShapes();
    void joins_data();
    void joins();
    void insertThroughDialog_data();
    void insertThroughDialog();
    void newTagColoured();
    void hyperlinkAnswerStops_data();
    void hyperlinkAnswerStops();
    void emptyLocationDoesNothing();
    void urlBox_data();
    void urlBox();
    void pictureFromFileList();
    void modernPictureFormats();
    void fileThatIsNoPicture();
    void pictureSizeFilled_data();
    void pictureSizeFilled();
    void pictureSizeCleared();
    void opensInPageFolder_data();
    void opensInPageFolder();
    void folderShown();
    void driveNotReady();
    void cancelClosesWithoutQuestion();
    void layoutAndNames();
    void arrowKeysChooseFile();
};

void TestImageDialog::tagShapes_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("alt");
    QTest::addColumn<QString>("tag");
    QTest::newRow("link, size") << "L" << "W" << "H" << "A"
                                << "<A href=\"L\"><IMG SRC=\"S\" WIDTH=W HEIGHT=H ALT=\"A\"></IMG></A>";
    QTest::newRow("link, no size") << "L" << "" << "" << "A" << "<A href=\"L\"><IMG SRC=\"S\" ALT=\"A\"></IMG></A>";
    QTest::newRow("no link, size") << "" << "W" << "H" << "A" << "<IMG SRC=\"S\" WIDTH=W HEIGHT=H ALT=\"A\"></IMG>";
    QTest::newRow("no link, no size") << "" << "" << "" << "A" << "<IMG SRC=\"S\" ALT=\"A\"></IMG>";
    // WIDTH and HEIGHT appear only as a pair: either one alone drops both.
    QTest::newRow("only a width") << "" << "120" << "" << "A" << "<IMG SRC=\"S\" ALT=\"A\"></IMG>";
    QTest::newRow("only a height") << "" << "" << "80" << "A" << "<IMG SRC=\"S\" ALT=\"A\"></IMG>";
    // ALT is always written, even when it is empty.
    QTest::newRow("empty alternate text") << "" << "" << "" << "" << "<IMG SRC=\"S\" ALT=\"\"></IMG>";
    // The tag takes the sizes as they stand (OK refuses a bad one before
    // it is built); the alternate text is escaped for its quotes.
    QTest::newRow("taken as typed") << "" << "50%" << "x\"y" << "a \"b\" <c>"
                                    << "<IMG SRC=\"S\" WIDTH=50% HEIGHT=x\"y ALT=\"a &quot;b&quot; &lt;c>\"></IMG>";
}

void TestImageDialog::tagShapes()
{
    QFETCH(QString, link);
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QString, alt);
    QFETCH(QString, tag);
    // The model works without any dialog; an empty link gives a tag with no <A>.
    ImageModel m;
    m.setLocation(QStringLiteral("S"));
    m.width = width;
    m.height = height;
    m.setAlt(alt);
    QCOMPARE(m.tag(link), tag);
}

void TestImageDialog::joins_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("joined");
    QTest::addColumn<QString>("location");   // the address, percent-encoded
    // Joining onto the root adds no second separator: "/" and "pic.gif" give "/pic.gif".
    QTest::newRow("root") << "/" << "/pic.gif" << "File:///pic.gif";
    QTest::newRow("folder") << "/home/me" << "/home/me/pic.gif" << "File:///home/me/pic.gif";
#ifdef Q_OS_WIN
    // On Windows the backslash is a separator and becomes a forward slash in the File URL.
    QTest::newRow("drive root") << "C:\\" << "C:\\pic.gif" << "File:///C:/pic.gif";
#else
    // A backslash is no separator here: it is part of the name.
    QTest::newRow("drive root") << "C:\\" << "C:\\pic.gif" << "File:///C:%5Cpic.gif";
#endif
}

void TestImageDialog::joins()
{
    QFETCH(QString, folder);
    QFETCH(QString, joined);
    QCOMPARE(ImageModel::joinPath(folder, QStringLiteral("pic.gif")), joined);
    ImageModel m;
    QFETCH(QString, location);
    m.fileChosen(folder, QStringLiteral("pic.gif"));
    QCOMPARE(m.location(), location);
}

void TestImageDialog::insertThroughDialog_data()
{
    QTest::addColumn<bool>("link");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("tag");
    // The two paths pass different letter cases in the Update question's title, and each row
    // checks its own.
    QTest::newRow("plain") << false << "update"
                           << "<IMG SRC=\"http://example.com/p.gif\" WIDTH=10 HEIGHT=20 ALT=\"A cat\"></IMG>";
    QTest::newRow("hyperlink") << true << "Update"
                               << "<A href=\"http://example.com/\"><IMG SRC=\"http://example.com/p.gif\" WIDTH=10 HEIGHT=20 ALT=\"A cat\"></IMG></A>";
}

void TestImageDialog::insertThroughDialog()
{
    QFETCH(bool, link);
    QFETCH(QString, title);
    QFETCH(QString, tag);
    ImageFixture fx;
    imagebox *d = fx.dialog();
    QVERIFY(d);
    QVERIFY(!fx.form->isEnabled());
    QVERIFY(d->isEnabled());
    // The address of the picture on the web is answered before the Url button asks for it.
    fx.prompts.answerInput(QStringLiteral("http://example.com/p.gif"));
    d->imagonWEbCMD->click();
    QCOMPARE(d->ImageLoc->text(), QStringLiteral("http://example.com/p.gif"));
    QTest::keyClicks(d->WidthTxT, QStringLiteral("10"));
    QTest::keyClicks(d->HeightTxT, QStringLiteral("20"));
    QTest::keyClicks(d->ALTTXT, QStringLiteral("A cat"));
    if (link) {
        // With Makelink checked, OK asks for the link address before the Update question, so its
        // answer is queued first.
        d->Makelink->click();
        fx.prompts.answerInput(QStringLiteral("http://example.com/"));
    }
    // No first: nothing changes and the dialog stays; then Yes.
    fx.prompts.answerMsgBox(IPrompts::No);
    // With a link, this OK takes the queued link answer and then the No.
    d->OkCMD->click();
    QCOMPARE(fx.editor().text(), QStringLiteral("<HTML>\r\n[old]"));
    QVERIFY(d->isVisible());
    // Each OK asks for the link again, so a second answer is needed.
    if (link)
        fx.prompts.answerInput(QStringLiteral("http://example.com/"));
    fx.prompts.answerMsgBox(IPrompts::Yes);
    QTest::keyClick(d, Qt::Key_Return);   // OK is the default button
    const auto q = fx.prompts.last(Kind::MsgBox);
    QCOMPARE(q.text, QStringLiteral("Update Html?"));
    QCOMPARE(q.style, 292);
    QCOMPARE(q.title, title);
    if (link) {
        const auto in = fx.prompts.last(Kind::InputBox);
        QCOMPARE(in.title, QStringLiteral("Image Hyperlink"));
        QCOMPARE(in.proposed, QStringLiteral("http://"));
        QVERIFY(in.text.startsWith(QStringLiteral("Type your Hyperlink here:\r\n\r\nE.g ")));
        QVERIFY(in.text.endsWith(QStringLiteral("\r\n")));
    }
    // The tag replaces the selected "[old]".
    QCOMPARE(fx.editor().text(), QStringLiteral("<HTML>\r\n") + tag);
    QCOMPARE(fx.doc().docText(), fx.editor().text());
    fx.settle();
    QVERIFY(!fx.dialog());
    QVERIFY(fx.form->isEnabled());
}

// On a page coloured whole (as an opened one is), the image tag is
// coloured as the rest: the page then shows what colouring it whole would
// give.
void TestImageDialog::newTagColoured()
{
    // A page with a comment and nested elements, so the recolouring near the new tag has more than
    // plain text to match.
    ImageFixture fx(QStringLiteral("<HTML>\r\n<BODY>\r\n<P>a [old] b</P>\r\n<!-- c -->\r\n</BODY>\r\n</HTML>"));
    fx.form->rangeColourer().ColorRange(1, -1, 0);
    imagebox *d = fx.dialog();
    fx.prompts.answerInput(QStringLiteral("http://example.com/p.gif"));
    d->imagonWEbCMD->click();
    QTest::keyClicks(d->WidthTxT, QStringLiteral("10"));
    QTest::keyClicks(d->HeightTxT, QStringLiteral("20"));
    QTest::keyClicks(d->ALTTXT, QStringLiteral("A cat"));
    fx.prompts.answerMsgBox(IPrompts::Yes);
    d->OkCMD->click();
    const QString after = fx.editor().text();
    QVERIFY(after.contains(QStringLiteral("<IMG SRC=\"http://example.com/p.gif\" WIDTH=10 HEIGHT=20 ALT=\"A cat\">")));
    // Each character's colour must equal what a fresh colouring of the final text gives.
    QCOMPARE(colourLetters(fx.editor()), fullColouringLetters(after, fx.doc().LoadedFile));
}

void TestImageDialog::hyperlinkAnswerStops_data()
{
    QTest::addColumn<QString>("answer");   // "<none>" queues nothing
    QTest::newRow("left at http://") << "http://";
    QTest::newRow("empty") << "";
    QTest::newRow("cancelled") << "<none>";
}

void TestImageDialog::hyperlinkAnswerStops()
{
    QFETCH(QString, answer);
    ImageFixture fx;
    imagebox *d = fx.dialog();
    // Set directly so that a location is present and the link answer alone decides.
    d->model().setLocation(QStringLiteral("p.gif"));
    d->Makelink->click();
    if (answer != QLatin1String("<none>"))
        fx.prompts.answerInput(answer);
    d->OkCMD->click();
    QCOMPARE(fx.prompts.count(Kind::MsgBox), 0);
    QCOMPARE(fx.editor().text(), QStringLiteral("<HTML>\r\n[old]"));
    QVERIFY(d->isVisible());
}

void TestImageDialog::emptyLocationDoesNothing()
{
    ImageFixture fx;
    imagebox *d = fx.dialog();
    // With no location, OK asks nothing, not even for the link, and the dialog stays open.
    d->Makelink->click();
    d->OkCMD->click();
    QCOMPARE(fx.prompts.asked.size(), 0);
    QVERIFY(d->isVisible());
    QCOMPARE(fx.editor().text(), QStringLiteral("<HTML>\r\n[old]"));
}

void TestImageDialog::urlBox_data()
{
    QTest::addColumn<QString>("answer");   // "<none>" queues nothing
    QTest::addColumn<QString>("location");
    QTest::newRow("typed") << "www.example.com/a b.jpg" << "www.example.com/a b.jpg";
    QTest::newRow("cancelled") << "<none>" << "File:///before.gif";
    QTest::newRow("emptied") << "" << "File:///before.gif";
}

void TestImageDialog::urlBox()
{
    QFETCH(QString, answer);
    QFETCH(QString, location);
    ImageFixture fx;
    imagebox *d = fx.dialog();
    // The current location is offered in the input box as the text to start from.
    d->model().setLocation(QStringLiteral("File:///before.gif"));
    if (answer != QLatin1String("<none>"))
        fx.prompts.answerInput(answer);
    d->imagonWEbCMD->click();
    const auto q = fx.prompts.last(Kind::InputBox);
    QCOMPARE(q.title, QStringLiteral("Picture On the web"));
    QCOMPARE(q.proposed, QStringLiteral("File:///before.gif"));
    QVERIFY(q.text.startsWith(QStringLiteral("Please type the adrress of your picture\r\n\r\nE.g ")));
    QCOMPARE(d->model().location(), location);
    QCOMPARE(d->ImageLoc->text(), location);
    // An address on the web is not previewed.
    QVERIFY(d->PreviewPic->pixmap().isNull());
}

void TestImageDialog::pictureFromFileList()
{
    QTemporaryDir folder;
    QVERIFY(pictures::write(folder.filePath(QStringLiteral("cat.GIF")), pictures::gif()));
    // Not a picture name, so the file list leaves it out.
    QVERIFY(pictures::write(folder.filePath(QStringLiteral("notes.txt")), "text"));
    ImageFixture fx;
    imagebox *d = fx.dialog();
    // Moving the folder list also moves the file list to the same folder.
    QVERIFY(d->Dir1->setPath(folder.path()));
    QCOMPARE(d->File1->path(), QDir(folder.path()).absolutePath());
    // The extension matches in any letter case.
    QCOMPARE(d->File1->fileNames(), QStringList{QStringLiteral("cat.GIF")});
    d->File1_Click(QStringLiteral("cat.GIF"));
    QCOMPARE(d->ImageLoc->text(), QStringLiteral("File://") + d->File1->path() + QStringLiteral("/cat.GIF"));
    QVERIFY(!d->PreviewPic->pixmap().isNull());
    // The preview is scaled to fit its box.
    QVERIFY(d->PreviewPic->hasScaledContents());
}

void TestImageDialog::modernPictureFormats()
{
    QTemporaryDir folder;
    const QStringList pictureNames = {QStringLiteral("a.gif"), QStringLiteral("b.JPG"), QStringLiteral("c.jpeg"),
                                      QStringLiteral("d.png"), QStringLiteral("e.svg"), QStringLiteral("f.WebP")};
    // Contents do not matter for listing, only names; ".jif" is not among the patterns, so it is
    // left out along with the text file.
    for (const QString &name : pictureNames + QStringList{QStringLiteral("g.txt"), QStringLiteral("h.jif")})
        QVERIFY(pictures::write(folder.filePath(name), "x"));
    // A real PNG and SVG are previewed.
    QImage png(4, 4, QImage::Format_RGB32);
    png.fill(Qt::red);
    QVERIFY(png.save(folder.filePath(QStringLiteral("d.png"))));
    QVERIFY(pictures::write(folder.filePath(QStringLiteral("e.svg")),
                            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\">"
                            "<rect width=\"4\" height=\"4\" fill=\"blue\"/></svg>"));
    ImageFixture fx;
    imagebox *d = fx.dialog();
    QVERIFY(d->Dir1->setPath(folder.path()));
    QStringList shown = d->File1->fileNames();
    // Sorted so the comparison does not depend on the order the list shows the names in.
    shown.sort(Qt::CaseInsensitive);
    QCOMPARE(shown, pictureNames);
    // d.png now holds a real picture, so it is previewed and chosen.
    d->File1_Click(QStringLiteral("d.png"));
    QVERIFY(!d->PreviewPic->pixmap().isNull());
    QVERIFY(d->ImageLoc->text().endsWith(QStringLiteral("/d.png")));
}

void TestImageDialog::fileThatIsNoPicture()
{
    // Chosen behaviour: the preview is emptied, the location keeps what
    // it held, and nothing is asked.
    QTemporaryDir folder;
    // This GIF is one pixel each way, as the width and height checks below show.
    QVERIFY(pictures::write(folder.filePath(QStringLiteral("good.gif")), pictures::gif()));
    QVERIFY(pictures::write(folder.filePath(QStringLiteral("broken.jpg")), "not a picture"));
    ImageFixture fx;
    imagebox *d = fx.dialog();
    QVERIFY(d->Dir1->setPath(folder.path()));
    d->File1_Click(QStringLiteral("good.gif"));
    const QString before = d->ImageLoc->text();
    // A file that will not load as a picture leaves the earlier location and model untouched.
    d->File1_Click(QStringLiteral("broken.jpg"));
    QCOMPARE(d->ImageLoc->text(), before);
    QCOMPARE(d->model().location(), before);
    QVERIFY(d->PreviewPic->pixmap().isNull());
    QCOMPARE(fx.prompts.asked.size(), 0);
    // The size of the picture chosen before stays too.
    QCOMPARE(d->WidthTxT->text(), QStringLiteral("1"));
    QCOMPARE(d->HeightTxT->text(), QStringLiteral("1"));
}

void TestImageDialog::pictureSizeFilled_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");   // empty: a picture of the size, saved in the name's format
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    // An empty byte array marks rows whose picture the test draws and saves itself.
    const QByteArray made;
    auto svg = [](const char *rootAttributes) {
        return QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" ") + rootAttributes
            + "><rect x=\"0\" y=\"0\" width=\"4\" height=\"4\" fill=\"blue\"/></svg>";
    };
    QTest::newRow("GIF") << "p.gif" << pictures::gif(7, 5) << true << "7" << "5";
    QTest::newRow("JPEG") << "p.JPG" << made << true << "9" << "4";
    QTest::newRow("PNG") << "p.png" << made << true << "11" << "6";
    QTest::newRow("SVG in pixels") << "p.svg" << svg("width=\"120\" height=\"80px\"") << true << "120" << "80";
    // Inches and centimetres turn into pixels at 96 to the inch, so 1in and 2.54cm both give 96.
    QTest::newRow("SVG in inches and centimetres") << "p.svg" << svg("width=\"1in\" height=\"2.54cm\"") << true
                                                   << "96" << "96";
    // 72pt is one inch, so 96; 1pc is 12pt, so 16; spaces around the value are trimmed.
    QTest::newRow("SVG in points and picas") << "p.svg" << svg("width=\"72pt\" height=\" 1pc \"") << true
                                             << "96" << "16";
    // 25.4mm is one inch, so 96; 10mm is about 37.8 pixels, rounded to 38.
    QTest::newRow("SVG in millimetres") << "p.svg" << svg("width=\"25.4mm\" height=\"10mm\"") << true << "96"
                                        << "38";
    QTest::newRow("SVG with a viewBox only") << "p.svg" << svg("viewBox=\"0 0 300 150\"") << true << "300"
                                             << "150";
    // A width alone with a viewBox gives a height in proportion: 600 × 150 / 300 = 300.
    QTest::newRow("SVG width and viewBox") << "p.svg" << svg("width=\"600\" viewBox=\"0,0,300,150\"") << true
                                           << "600" << "300";
    // A height alone gives the width in proportion: 50 × 200 / 100 = 100.
    QTest::newRow("SVG height and viewBox") << "p.svg" << svg("height=\"50\" viewBox=\"10 10 200 100\"") << true
                                            << "100" << "50";
    QTest::newRow("SVG in percent, with a viewBox")
        << "p.svg" << svg("width=\"100%\" height=\"100%\" viewBox=\"0 0 64 48\"") << true << "64" << "48";
    QTest::newRow("SVG after a prolog")
        << "p.svg"
        << QByteArray("<?xml version=\"1.0\"?>\n<!-- drawn by hand -->\n<!DOCTYPE svg>\n") + svg("width=\"5\" height=\"6\"")
        << true << "5" << "6";
    // The WebP rows build only the file's header with the stated size, which is enough for the
    // size to be read.
    QTest::newRow("WebP, lossy") << "p.webp" << pictures::webpHead("VP8 ", 640, 480) << true << "640" << "480";
    QTest::newRow("WebP, lossless") << "p.webp" << pictures::webpHead("VP8L", 1, 16384) << true << "1" << "16384";
    QTest::newRow("WebP, extended") << "P.WEBP" << pictures::webpHead("VP8X", 4000, 3000) << true << "4000"
                                    << "3000";
    // No size stated: the boxes are emptied, the picture keeps its own.
    QTest::newRow("SVG without a size") << "p.svg" << svg("width=\"100%\"") << true << "" << "";
    // Not a picture: nothing is chosen, the boxes keep what they hold.
    QTest::newRow("WebP, damaged") << "p.webp" << QByteArray("RIFF\x20\0\0\0WEBPVP8 \x14\0\0\0\x50\x02\0\0\0\0", 28)
                                   << false << "12" << "34";
    // XML whose root is not svg counts as no picture.
    QTest::newRow("SVG that is other XML") << "p.svg" << QByteArray("<html><body/></html>") << false << "12" << "34";
}

// Choosing a picture fills width and height with its size in pixels; the
// tag then carries them.
void TestImageDialog::pictureSizeFilled()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, chosen);
    QFETCH(QString, width);
    QFETCH(QString, height);
    QTemporaryDir folder;
    const QString path = folder.filePath(name);
    if (bytes.isEmpty()) {
        // The sizes drawn here match the JPEG row (9 by 4) and the PNG row (11 by 6).
        const QSize size = name.endsWith(QLatin1String(".png")) ? QSize(11, 6) : QSize(9, 4);
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(path));
    } else {
        QVERIFY(pictures::write(path, bytes));
    }
    ImageFixture fx;
    imagebox *d = fx.dialog();
    QVERIFY(d->Dir1->setPath(folder.path()));
    QVERIFY(d->File1->fileNames().contains(name));
    // Typed before a picture is chosen.
    d->WidthTxT->setText(QStringLiteral("12"));
    d->HeightTxT->setText(QStringLiteral("34"));
    d->File1_Click(name);
    // The fixture starts with no location, so a file that is not chosen leaves it empty.
    QCOMPARE(d->ImageLoc->text().isEmpty(), !chosen);
    if (chosen)
        QCOMPARE(d->ImageLoc->text(), QStringLiteral("File://") + d->File1->path() + QLatin1Char('/') + name);
    QCOMPARE(d->WidthTxT->text(), width);
    QCOMPARE(d->HeightTxT->text(), height);
    QCOMPARE(d->model().width, width);
    QCOMPARE(d->model().height, height);
    if (!chosen)
        return;
    fx.prompts.answerMsgBox(IPrompts::Yes);
    d->OkCMD->click();
    // For example, the PNG row expects "/p.png\" WIDTH=11 HEIGHT=6 ALT=\"\"></IMG>"; with no size,
    // the name is followed directly by ALT.
    const QString size = width.isEmpty() ? QString() : QStringLiteral(" WIDTH=%1 HEIGHT=%2").arg(width, height);
    QVERIFY2(fx.editor().text().contains(QStringLiteral("/%1\"%2 ALT=\"\"></IMG>").arg(name, size)),
             qPrintable(fx.editor().text()));
}

// The filled size is the user's to change or clear: cleared, the tag has
// none, and choosing the same picture again fills it again.
void TestImageDialog::pictureSizeCleared()
{
    QTemporaryDir folder;
    QImage picture(11, 6, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(folder.filePath(QStringLiteral("p.png"))));
    ImageFixture fx;
    imagebox *d = fx.dialog();
    QVERIFY(d->Dir1->setPath(folder.path()));
    d->File1_Click(QStringLiteral("p.png"));
    QCOMPARE(d->WidthTxT->text(), QStringLiteral("11"));
    // The box is emptied once by keys and once by clear(); both must reach the model.
    d->WidthTxT->selectAll();
    QTest::keyClick(d->WidthTxT, Qt::Key_Delete);
    d->HeightTxT->clear();
    QCOMPARE(d->model().width, QString());
    QCOMPARE(d->model().height, QString());
    fx.prompts.answerMsgBox(IPrompts::Yes);
    d->OkCMD->click();
    QVERIFY2(fx.editor().text().endsWith(QStringLiteral("/p.png\" ALT=\"\"></IMG>")), qPrintable(fx.editor().text()));

    // A new dialog is opened after the insertion to check that the size gets filled again.
    fx.ui().MM_InsHtml_Image->trigger();
    d = fx.dialog();
    // The folder list has to be pointed at the temporary folder again for the new dialog.
    QVERIFY(d->Dir1->setPath(folder.path()));
    d->File1_Click(QStringLiteral("p.png"));
    // Typing "0" after the refilled "6" gives "60", which shows the box was filled again and the
    // typing went in after its text.
    QTest::keyClicks(d->HeightTxT, QStringLiteral("0"));
    QCOMPARE(d->model().width, QStringLiteral("11"));
    QCOMPARE(d->model().height, QStringLiteral("60"));
}

void TestImageDialog::opensInPageFolder_data()
{
    QTest::addColumn<bool>("saved");
    QTest::newRow("a saved page: its folder") << true;
    QTest::newRow("an untitled page: the current folder") << false;
}

// The lists start in the page's own folder, where its pictures usually
// are, not in the folder a Save As last left current; an untitled page
// starts in the current folder.
void TestImageDialog::opensInPageFolder()
{
    QFETCH(bool, saved);
    QTemporaryDir pageFolder;
    QTemporaryDir lastSaved;
    const QString page = pageFolder.filePath(QStringLiteral("index.html"));
    QVERIFY(pictures::write(page, "<HTML>\r\n"));
    QVERIFY(pictures::write(pageFolder.filePath(QStringLiteral("logo.gif")), pictures::gif()));
    const QString before = QDir::currentPath();
    // Another folder is made current, standing in for where a Save As left it; the guard puts the
    // old current folder back when the test ends.
    QVERIFY(QDir::setCurrent(lastSaved.path()));
    auto back = qScopeGuard([&] { QDir::setCurrent(before); });

    MainFixture fx;
    fx.form->show();
    fx.editor().setText(QStringLiteral("<HTML>\r\n"));
    if (saved)
        fx.doc().CurrentFile = page;
    fx.ui().MM_InsHtml_Image->trigger();
    imagebox *d = fx.form->authoring().imageForm();
    QVERIFY(d);
    // Canonical paths are compared, so that symbolic links in the temporary paths do not cause a
    // mismatch.
    const QString expected = QDir::cleanPath(QFileInfo(saved ? pageFolder.path() : lastSaved.path()).canonicalFilePath());
    QCOMPARE(QFileInfo(d->Dir1->path()).canonicalFilePath(), expected);
    QCOMPARE(QFileInfo(d->File1->path()).canonicalFilePath(), expected);
    // The drive box shows the drive that the folder list's path is on.
    QCOMPARE(d->Drive1->drive(), d->Drive1->shownDriveOf(d->Dir1->path()));
    QCOMPARE(d->FolderLAB->toolTip(), d->Dir1->path());
    // logo.gif is listed only when the lists start in the page's folder.
    QCOMPARE(d->File1->fileNames().contains(QStringLiteral("logo.gif")), saved);
}

// The folder the lists are in stands above the folder list, its end (the
// folder's own name) in sight when the path is long; it follows the list.
void TestImageDialog::folderShown()
{
    QTemporaryDir root;
    const QString deep = root.filePath(QStringLiteral("a folder with a rather long name/and another one/images"));
    QVERIFY(QDir().mkpath(deep));
    ImageFixture fx;
    imagebox *d = fx.dialog();
    QVERIFY(d->FolderLAB);
    QCOMPARE(d->FolderLAB->toolTip(), d->Dir1->path());
    QVERIFY(d->Dir1->setPath(deep));
    QCOMPARE(d->FolderLAB->toolTip(), QDir::cleanPath(deep));
    QCOMPARE(d->FolderLAB->accessibleDescription(), QDir::cleanPath(deep));
    const QString shown = d->FolderLAB->text();
    QVERIFY2(shown.endsWith(QLatin1String("/images")), qPrintable(shown));
    // A long path is shortened at its start, marked with an ellipsis character, so that its end
    // stays visible.
    QVERIFY2(shown.startsWith(QChar(0x2026)), qPrintable(shown));
    // The shortened text fits within the label's width.
    QVERIFY(d->FolderLAB->fontMetrics().horizontalAdvance(shown) <= d->FolderLAB->width());
    // Up by the list's "..": the label follows.
    d->Dir1->setCurrentRow(0);
    QCOMPARE(d->Dir1->currentItem()->text(), QStringLiteral(".."));
    emit d->Dir1->itemActivated(d->Dir1->currentItem());
    QCOMPARE(d->FolderLAB->toolTip(), QDir::cleanPath(root.filePath(QStringLiteral("a folder with a rather long name/and another one"))));
    // Between the drive box and the folder list, in their column.
    QCOMPARE(d->FolderLAB->x(), d->Dir1->x());
    QVERIFY(d->FolderLAB->y() > d->Drive1->geometry().bottom());
    QVERIFY(d->FolderLAB->geometry().bottom() < d->Dir1->y());
}

void TestImageDialog::driveNotReady()
{
    ImageFixture fx;
    imagebox *d = fx.dialog();
    // The first entry of the drive box is "/".
    QVERIFY(d->Drive1->count() > 0);
    QCOMPARE(d->Drive1->itemText(0), QStringLiteral("/"));
    // The handler is called directly with a drive that does not exist; it shows a message and sets
    // all three lists back to "/".
    d->Drive1_Change(QStringLiteral("/no/such/drive"));
    const auto q = fx.prompts.last(Kind::MsgBox);
    QCOMPARE(q.text, QStringLiteral("Unable To Load Form The Drive.   Make Sure The Disk Is In The Drive."));
    // Style and title are checked as the dialog passes them.
    QCOMPARE(q.style, 0);
    QCOMPARE(q.title, QStringLiteral("Voror"));
    QCOMPARE(d->Drive1->drive(), QStringLiteral("/"));
    QCOMPARE(d->Dir1->path(), QStringLiteral("/"));
    QCOMPARE(d->File1->path(), QStringLiteral("/"));
}

void TestImageDialog::cancelClosesWithoutQuestion()
{
    ImageFixture fx;
    // A width is typed so the test can show that a new dialog does not keep it.
    fx.dialog()->WidthTxT->setText(QStringLiteral("5"));
    fx.dialog()->CancelCMD->click();
    fx.settle();
    QVERIFY(!fx.dialog());
    QVERIFY(fx.form->isEnabled());
    QCOMPARE(fx.prompts.asked.size(), 0);
    // Each opening starts afresh.
    fx.ui().MM_InsHtml_Image->trigger();
    QCOMPARE(fx.dialog()->WidthTxT->text(), QString());
    QVERIFY(!fx.dialog()->Makelink->isChecked());
    // The model's hyperlink flag starts cleared, just as the Makelink box does.
    QVERIFY(!fx.dialog()->model().showhyerlink);
    // Escape also closes the dialog without asking anything.
    QTest::keyClick(fx.dialog(), Qt::Key_Escape);
    fx.settle();
    QVERIFY(!fx.dialog());
}

void TestImageDialog::layoutAndNames()
{
    ImageFixture fx;
    imagebox *d = fx.dialog();
    QCOMPARE(d->windowTitle(), QStringLiteral("Image"));
    QCOMPARE(d->parentWidget(), fx.form.get());
    // The file pattern lists every picture extension the dialog accepts, separated by semicolons.
    QCOMPARE(d->File1->pattern(), QStringLiteral("*.gif;*.jpg;*.jpeg;*.png;*.svg;*.webp"));
    // With an untitled page the lists start in the current folder.
    QCOMPARE(d->Dir1->path(), QDir::currentPath());
    QCOMPARE(d->LocationFrame->title(), QStringLiteral("Image Location"));
    QCOMPARE(d->SizeFrame->title(), QStringLiteral("Image Size"));
    QCOMPARE(d->Frame3->title(), QStringLiteral("&Alternate Image Description"));
    QCOMPARE(d->imagonWEbCMD->text(), QStringLiteral("&Url"));
    QCOMPARE(d->widthlab->text(), QStringLiteral("&Width:"));
    QCOMPARE(d->widthlab->buddy(), d->WidthTxT);
    QCOMPARE(d->HeightLab->text(), QStringLiteral("&Height:"));
    QCOMPARE(d->HeightLab->buddy(), d->HeightTxT);
    // Clicks on the labels and the frame put the focus into their boxes.
    const struct { QWidget *clicked; QWidget *focused; } clicks[] = {
        {d->widthlab, d->WidthTxT}, {d->HeightLab, d->HeightTxT}, {d->Frame3, d->ALTTXT}};
    for (const auto &c : clicks) {
        // The click lands just inside the top-left corner of each widget.
        QTest::mouseClick(c.clicked, Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(d->focusWidget(), c.focused);
    }
    QCOMPARE(d->Makelink->text(), QStringLiteral("Hyper&link Image "));
    QVERIFY(d->Makelink->toolTip().startsWith(QStringLiteral("This Option Makes Your Image a HyperLink e.g \"")));
    QCOMPARE(d->OkCMD->text(), QStringLiteral("&Ok"));
    QVERIFY(d->OkCMD->isDefault());
    QCOMPARE(d->CancelCMD->text(), QStringLiteral("&Cancel"));
    QVERIFY(d->ImageLoc->isReadOnly());
    QCOMPARE(d->ALTTXT->maxLength(), 60);
    // setAlt cuts the text to 60 characters, the same limit as the box's maxLength.
    d->model().setAlt(QString(70, QLatin1Char('x')));
    QCOMPARE(d->model().alt().size(), 60);
    // The preview and OK have fixed places, checked in pixels.
    QCOMPARE(d->PreviewPic->geometry(), QRect(128, 8, 313, 209));
    QCOMPARE(d->OkCMD->pos(), QPoint(448, 8));
    // Every named control of the dialog (Qt's own inner parts aside).
    for (QWidget *w : d->findChildren<QWidget *>()) {
        // Unnamed widgets and Qt's own qt_ parts are skipped; every other widget must have an
        // accessible name.
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
    }
}

// Moving through the file list with the arrow keys chooses each file as a
// click does: location and preview follow.
void TestImageDialog::arrowKeysChooseFile()
{
    QTemporaryDir folder;
    for (const char *name : {"a.gif", "b.gif", "c.gif"})
        QVERIFY(pictures::write(folder.filePath(QLatin1String(name)), pictures::gif()));
    ImageFixture fx;
    imagebox *d = fx.dialog();
    QVERIFY(d->Dir1->setPath(folder.path()));
    d->File1->setFocus();
    const QString base = QStringLiteral("File://") + d->File1->path() + QLatin1Char('/');
    // The first Down may land on any row, so the test reads the current item instead of assuming
    // which file it is.
    QTest::keyClick(d->File1, Qt::Key_Down);
    const QString first = d->File1->currentItem()->text();
    QCOMPARE(d->ImageLoc->text(), base + first);
    QVERIFY(!d->PreviewPic->pixmap().isNull());
    QTest::keyClick(d->File1, Qt::Key_Down);
    QVERIFY(d->File1->currentItem()->text() != first);
    QCOMPARE(d->ImageLoc->text(), base + d->File1->currentItem()->text());
    // End and Home move to the last and first files in the listing, c.gif and a.gif.
    QTest::keyClick(d->File1, Qt::Key_End);
    QCOMPARE(d->ImageLoc->text(), base + QStringLiteral("c.gif"));
    QTest::keyClick(d->File1, Qt::Key_Home);
    QCOMPARE(d->ImageLoc->text(), base + QStringLiteral("a.gif"));
    // Choosing by keys asks no question.
    QCOMPARE(fx.prompts.asked.size(), 0);
}

// QTEST_MAIN creates the application and runs the private slots; the .moc include is needed for
// the Q_OBJECT class declared in this file.
QTEST_MAIN(TestImageDialog)
#include "tst_imagedialog.moc"
