/*
 * Exercises the page-style dialog opened by the Body command. It covers Colorpicker::PickColor's
 * text result, the search for the body tag and its replacement, the five colour slots, the
 * background-image field and its web prompt, the sliding preview panel, and the dialog's lifetime.
 * BodyFixture shows a main window, loads text with undo cleared, places the caret and triggers the
 * Body action; dialog() then fetches the form the authoring part keeps. Answers for message,
 * colour, input and open-file prompts are queued on ScriptedPrompts before the click that asks,
 * and each test reads back the recorded question and the editor text. One test uses the real
 * QColorDialog instead of scripted answers.
 */
#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "FullColouring.h"
#include "PictureFiles.h"
#include "TestSupport.h"
#include "authoring/AuthoringCommands.h"
#include "authoring/BodyFrm_.h"
#include "authoring/BodyStyle.h"
#include "authoring/ColourSwatch.h"
#include "authoring/Colorpicker.h"
#include "authoring/LocalAddress.h"
#include "document/DocumentState.h"
#include "platform/QtPrompts.h"

using Kind = ScriptedPrompts::Kind;

namespace {
// The tag written when every slot holds its default and no image is set. It is 86 characters long,
// which caretKeepsItsPlace relies on.
const QString kDefaultTag = QStringLiteral(
    "<BODY BGCOLOR=\"#FFFFFF\" TEXT=\"#000000\" LINK=\"#0000FF\" VLINK=\"#8C008C\" ALINK=\"#FF9100\">");

// A main window holding `text` with the caret at `caret`, on which the
// Body command has been run.
struct BodyFixture : MainFixture {
    // Undo is cleared after setText, so the single undo in bodyCommand must return exactly to the
    // loaded text.
    BodyFixture(const QString &text, int caret)
    {
        form->show();
        editor().setText(text);
        editor().document()->clearUndo();
        editor().setSelStart(caret);
        ui().MM_InsHtml_body->trigger();
    }
    // Null when the Body command opened no dialog, as in noBodyTag.
    BodyFrm_ *dialog() { return form->authoring().bodyForm(); }
    // Triggers the action again, either to show the same hidden dialog or to build a new one after
    // the old one was destroyed.
    void reopen() { ui().MM_InsHtml_body->trigger(); }
};

// Colour held by one slot's swatch, slots 0 to 4 being background, text, link, visited and active,
// as the labels and tooltips below order them.
QColor boxColour(BodyFrm_ *d, int slot)
{
    return d->ColorBox[size_t(slot)]->colour();
}
} // namespace

// The colour chooser, the Body command and the page style dialog.
class TestBodyDialog : public QObject {
    Q_OBJECT
private slots:
    void pickColor_data();
    void pickColor();
    void bodyCommand_data();
    void bodyCommand();
    void noBodyTag();
    void noClosingBracket();
    void okAnsweredNo();
    void newTagColoured();
    void caretKeepsItsPlace_data();
    void caretKeepsItsPlace();
    void defaultTag();
    void imageText_data();
    void imageText();
    void webImage_data();
    void webImage();
    void slotsAndColours();
    void cancelledColourKeepsSlot();
    void colourDialogOpensAtSlot_data();
    void colourDialogOpensAtSlot();
    void realColourDialogOpensAtSlot();
    void colourBoxPixels_data();
    void colourBoxPixels();
    void lifecycle();
    void panelSlidesOutAndBack();
    void panelTimerRunsOnItsOwn();
    void clearingImageTextWhileWide();
    void browseOfNoPicture();
    void layoutAndNames();
};

void TestBodyDialog::pickColor_data()
{
    QTest::addColumn<quint32>("colour");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("result");
    // PickColor returns #RRGGBB, a space and the decimal value. The quint32 is laid out
    // 0x00BBGGRR, so 10 + 5*256 + 15*65536 = 984330 gives #0A050F.
    QTest::newRow("black") << 0u << true << "#000000 0";
    QTest::newRow("white") << 16777215u << true << "#FFFFFF 16777215";
    QTest::newRow("10, 5, 15") << quint32(10 + 5 * 256 + 15 * 65536) << true << "#0A050F 984330";
    QTest::newRow("orange") << quint32(255 + 128 * 256) << true << "#FF8000 33023";
    // On cancel the result is silver, #C0C0C0 12632256, whatever colour the prompt carried.
    QTest::newRow("cancel") << 0u << false << "#C0C0C0 12632256";
}

void TestBodyDialog::pickColor()
{
    QFETCH(quint32, colour);
    QFETCH(bool, accepted);
    QFETCH(QString, result);
    ScriptedPrompts prompts;
    prompts.answerColour(colour, accepted);
    // picked starts opposite to the expected value, so the check proves PickColor writes it.
    bool picked = !accepted;
    QCOMPARE(Colorpicker::PickColor(prompts, picked), result);
    QCOMPARE(picked, accepted);
    // The dialog always opens at silver.
    QCOMPARE(prompts.last(Kind::Colour).colour, Colorpicker::kStartColour);
    // A second answer is queued for the overload without the flag, which must give the same text.
    prompts.answerColour(colour, accepted);
    QCOMPARE(Colorpicker::PickColor(prompts), result);
}

void TestBodyDialog::bodyCommand_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("oldTag");
    // oldTag is exactly the text expected to be selected. Case is ignored, attributes may span
    // lines, and the first <BODY in the text is taken even inside a comment.
    QTest::newRow("lower case") << "<HTML>\r\n<body>\r\nHi\r\n</HTML>" << "<body>";
    QTest::newRow("several lines") << "<HTML>\r\n<Body bgcolor=red\r\n  text=blue>\r\nHi</HTML>"
                                   << "<Body bgcolor=red\r\n  text=blue>";
    QTest::newRow("first of two") << "<HTML><!-- <BODY x> -->\r\n<BODY>Hi</HTML>" << "<BODY x>";
    // The text is searched a piece at a time: a tag across a piece's edge,
    // and one whose ">" stands pieces later.
    const QString pad(65536 - 8 - 2, QLatin1Char('x'));
    QTest::newRow("across a piece edge") << "<HTML>\r\n" + pad + "<body>Hi" << "<body>";
    // The 140000-character attribute puts the tag's > in the fourth 65536-character piece, while
    // its start lies in the first.
    const QString longTag = "<BODY STYLE=\"" + QString(140000, QLatin1Char('a')) + "\">";
    QTest::newRow("long tag") << "<HTML>\r\n" + pad + longTag + "Hi" << longTag;
}

void TestBodyDialog::bodyCommand()
{
    QFETCH(QString, text);
    QFETCH(QString, oldTag);
    BodyFixture fx(text, 0);
    // The old tag is selected whole; the dialog is up and the main window
    // disabled behind it.
    QCOMPARE(fx.editor().selText(), oldTag);
    QVERIFY(fx.dialog());
    QVERIFY(fx.dialog()->isVisible());
    QVERIFY(fx.dialog()->isEnabled());
    QCOMPARE(fx.dialog()->windowTitle(), QStringLiteral("Page Style (body)"));
    QCOMPARE(fx.dialog()->parentWidget(), fx.form.get());
    // The main window stays disabled while the dialog is up, and is enabled again once OK
    // finishes.
    QVERIFY(!fx.form->isEnabled());

    fx.prompts.answerMsgBox(IPrompts::Yes);
    fx.dialog()->OkCMD->click();

    const auto q = fx.prompts.last(Kind::MsgBox);
    QCOMPARE(q.text, QStringLiteral("Are You Sure to update the body Tag"));
    QCOMPARE(q.style, 36);
    QCOMPARE(q.title, QStringLiteral("Update?"));
    QString expected = text;
    // Every row expects the first occurrence of the old tag to become kDefaultTag, including the
    // row whose tag names red and blue.
    expected.replace(text.indexOf(oldTag), oldTag.size(), kDefaultTag);
    QCOMPARE(fx.editor().text(), expected);
    QCOMPARE(fx.doc().docText(), expected);
    // The caret goes back to 0, where it was before the command selected the tag.
    QCOMPARE(fx.editor().selStart(), 0);
    QVERIFY(fx.form->isEnabled());
    QVERIFY(fx.dialog());
    QVERIFY(!fx.dialog()->isVisible());
    // One undo restores the original text, so the replacement is a single edit.
    fx.editor().undo();
    QCOMPARE(fx.editor().text(), text);
}

// On a page coloured whole (as an opened one is), the new tag is coloured
// as the rest: the page then shows what colouring it whole would give.
void TestBodyDialog::newTagColoured()
{
    const QString text = QStringLiteral("<HTML>\r\n<HEAD><TITLE>t</TITLE></HEAD>\r\n<body bgcolor=red>\r\n"
                                        "<P CLASS=\"x y\">Hi</P>\r\n</body>\r\n</HTML>");
    BodyFixture fx(text, 3);
    fx.form->rangeColourer().ColorRange(1, -1, 0);
    QCOMPARE(fx.editor().selText(), QStringLiteral("<body bgcolor=red>"));
    fx.prompts.answerMsgBox(IPrompts::Yes);
    fx.dialog()->OkCMD->click();
    const QString after = fx.editor().text();
    QVERIFY(after.contains(kDefaultTag));
    // The editor's colouring must equal fullColouringLetters of the new text, so any stale colour
    // left around the replaced tag fails the test.
    QCOMPARE(colourLetters(fx.editor()), fullColouringLetters(after, fx.doc().LoadedFile));
    // A caret at 3 lies before the tag, so it keeps its position and the selection is cleared.
    QCOMPARE(fx.editor().selStart(), 3);
    QCOMPARE(fx.editor().selLength(), 0);
}

void TestBodyDialog::noBodyTag()
{
    BodyFixture fx(QStringLiteral("<HTML>\r\n<HEAD></HEAD>\r\nno tag here</HTML>"), 10);
    // With no body tag, no dialog opens, one error box is shown, and the caret and selection stay
    // as they were.
    QVERIFY(!fx.dialog());
    QVERIFY(fx.form->isEnabled());
    QCOMPARE(fx.prompts.count(Kind::MsgBox), 1);
    const auto q = fx.prompts.last(Kind::MsgBox);
    QCOMPARE(q.text, QStringLiteral(
        "ERROR: Can't Find The Body Tag in You HTML.\r\n\r\n"
        "Please Make Sure Somewhere Near To The Top\r\n"
        "Of Your Html Documnet You Have <BODY> Or If\r\n"
        "You Would Like Just Start A New HTML Document.\r\n\r\n"
        "Please See Help For a Example For HTML."));
    QCOMPARE(q.style, 48);
    QCOMPARE(q.title, QStringLiteral("ERROR!"));
    QCOMPARE(fx.editor().selStart(), 10);
    QCOMPARE(fx.editor().selLength(), 0);
}

void TestBodyDialog::noClosingBracket()
{
    // An opening <BODY with no closing > is handled differently from a missing tag: a beep and an
    // empty box titled Voror, rather than the error text.
    BodyFixture fx(QStringLiteral("<HTML>\r\n<BODY BGCOLOR=red"), 3);
    QVERIFY(!fx.dialog());
    QCOMPARE(fx.platform.beeps, 1);
    const auto q = fx.prompts.last(Kind::MsgBox);
    QCOMPARE(q.text, QString());
    QCOMPARE(q.style, 0);
    QCOMPARE(q.title, QStringLiteral("Voror"));
    QCOMPARE(fx.editor().selStart(), 3);
    QVERIFY(fx.form->isEnabled());
}

void TestBodyDialog::okAnsweredNo()
{
    const QString text = QStringLiteral("<HTML>\r\n<BODY>x</HTML>");
    BodyFixture fx(text, 0);
    fx.prompts.answerMsgBox(IPrompts::No);
    // Answering No keeps the text and leaves the old tag selected, yet the dialog still hides and
    // the window is enabled again.
    QTest::keyClick(fx.dialog(), Qt::Key_Return);   // OK is the default button
    QCOMPARE(fx.prompts.last(Kind::MsgBox).title, QStringLiteral("Update?"));
    QCOMPARE(fx.editor().text(), text);
    QCOMPARE(fx.editor().selText(), QStringLiteral("<BODY>"));
    QVERIFY(!fx.dialog()->isVisible());
    QVERIFY(fx.form->isEnabled());
}

void TestBodyDialog::caretKeepsItsPlace_data()
{
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("expected");
    // "<HTML>\r\n" is 8 characters, "<body>" the next 6; the new tag is 86.
    QTest::newRow("before the tag") << 3 << 3;
    QTest::newRow("at the tag") << 8 << 8;
    QTest::newRow("inside the tag") << 11 << 11;
    // A caret at or after the old tag's end moves by 86 - 6 = 80, the growth of the tag. A caret
    // inside the old tag, at 11, stays at 11.
    QTest::newRow("just after the tag") << 14 << 14 + 80;
    QTest::newRow("at the end") << 20 << 20 + 80;
}

void TestBodyDialog::caretKeepsItsPlace()
{
    QFETCH(int, caret);
    QFETCH(int, expected);
    const QString text = QStringLiteral("<HTML>\r\n<body>Hello!");
    BodyFixture fx(text, caret);
    // LastCursor holds the caret as it was before the command selected the tag.
    QCOMPARE(fx.doc().LastCursor, caret);
    fx.prompts.answerMsgBox(IPrompts::Yes);
    fx.dialog()->OkCMD->click();
    QCOMPARE(fx.editor().selStart(), expected);
    QCOMPARE(fx.editor().selLength(), 0);
}

void TestBodyDialog::defaultTag()
{
    BodyStyle style;
    QCOMPARE(style.composeTag(), kDefaultTag);
    QCOMPARE(style.composeTag().size(), 86);
}

void TestBodyDialog::imageText_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<bool>("previewButton");
    QTest::addColumn<QString>("background");
    QTest::newRow("empty") << "" << false << "";
    QTest::newRow("Http:// only") << "Http://" << false << " BACKGROUND=\"Http://\"";
    QTest::newRow("ends in HTTP://") << "see HTTP://" << false << " BACKGROUND=\"see HTTP://\"";
    QTest::newRow("blank in path") << "/home/me/my picture.gif" << true
                                   << " BACKGROUND=\"/home/me/my picture.gif\"";
    QTest::newRow("web address") << "http://example.com/bg.jpg" << true
                                 << " BACKGROUND=\"http://example.com/bg.jpg\"";
}

void TestBodyDialog::imageText()
{
    QFETCH(QString, image);
    QFETCH(bool, previewButton);
    QFETCH(QString, background);
    BodyFixture fx(QStringLiteral("<HTML><BODY>"), 0);
    // The text is first set to x.gif, so setting the row's value is a real change, including for
    // the empty row.
    fx.dialog()->BackgoundImgTXT->setText(QStringLiteral("x.gif"));
    fx.dialog()->BackgoundImgTXT->setText(image);
    QCOMPARE(fx.dialog()->Command2->isEnabled(), previewButton);
    fx.prompts.answerMsgBox(IPrompts::Yes);
    fx.dialog()->OkCMD->click();
    // Expected result: kDefaultTag without its >, then the BACKGROUND part, then >.
    QCOMPARE(fx.editor().text(), QStringLiteral("<HTML>") + kDefaultTag.chopped(1) + background + QLatin1Char('>'));
}

void TestBodyDialog::webImage_data()
{
    QTest::addColumn<QStringList>("answers");   // "<none>" queues nothing
    QTest::addColumn<QString>("image");
    QTest::newRow("typed") << QStringList{"http://example.com/a.jpg"} << "http://example.com/a.jpg";
    QTest::newRow("default accepted") << QStringList{"Http://"} << "Http://";
    QTest::newRow("cancelled") << QStringList{"<none>"} << "kept.gif";
    QTest::newRow("emptied") << QStringList{""} << "kept.gif";
}

void TestBodyDialog::webImage()
{
    QFETCH(QStringList, answers);
    QFETCH(QString, image);
    BodyFixture fx(QStringLiteral("<HTML><BODY>"), 0);
    fx.dialog()->BackgoundImgTXT->setText(QStringLiteral("kept.gif"));
    if (answers.first() != QLatin1String("<none>"))
        fx.prompts.answerInput(answers.first());
    fx.dialog()->ONTHEWEB->click();
    const auto q = fx.prompts.last(Kind::InputBox);
    QVERIFY(q.text.startsWith(QStringLiteral("Type the address of the Image on the Web\r\n\r\nE.g ")));
    QCOMPARE(q.title, QStringLiteral("A Image On The Web"));
    QCOMPARE(q.proposed, QStringLiteral("Http://"));
    QCOMPARE(fx.dialog()->BackgoundImgTXT->text(), image);
    // After the prompt, the field and BodyStyle's imageText must stay equal.
    QCOMPARE(fx.dialog()->bodyStyle().imageText(), image);
}

void TestBodyDialog::slotsAndColours()
{
    BodyFixture fx(QStringLiteral("<HTML><BODY>"), 0);
    BodyFrm_ *d = fx.dialog();
    const char *texts[] = {"#FFFFFF", "#000000", "#0000FF", "#8C008C", "#FF9100"};
    const QColor boxes[] = {QColor(255, 255, 255), QColor(0, 0, 0), QColor(0, 0, 255),
                            QColor(140, 0, 140), QColor(255, 145, 0)};
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(d->ColorSelED[size_t(i)]->text(), QString::fromLatin1(texts[i]));
        QVERIFY(d->ColorSelED[size_t(i)]->isReadOnly());
        // Every box shows its text's colour, slot 4 included.
        QCOMPARE(boxColour(d, i), boxes[i]);
    }
    fx.prompts.answerColour(10 + 5 * 256 + 15 * 65536);
    // The pick through slot 3's box must show up in its read-only text, in its swatch, and in the
    // VLINK attribute that OK writes.
    d->ColorBox[3]->click();
    QCOMPARE(d->ColorSelED[3]->text(), QStringLiteral("#0A050F"));
    QCOMPARE(boxColour(d, 3), QColor(10, 5, 15));
    fx.prompts.answerMsgBox(IPrompts::Yes);
    d->OkCMD->click();
    QVERIFY(fx.editor().text().contains(QStringLiteral(" VLINK=\"#0A050F\" ")));
}

void TestBodyDialog::cancelledColourKeepsSlot()
{
    BodyFixture fx(QStringLiteral("<HTML><BODY>"), 0);
    BodyFrm_ *d = fx.dialog();
    fx.prompts.answerColour(0, false);
    d->ColorBox[2]->click();
    // The prompt is still asked exactly once, and the blue default survives the cancel.
    QCOMPARE(fx.prompts.count(Kind::Colour), 1);
    QCOMPARE(d->ColorSelED[2]->text(), QStringLiteral("#0000FF"));
    QCOMPARE(boxColour(d, 2), QColor(0, 0, 255));
}

void TestBodyDialog::colourDialogOpensAtSlot_data()
{
    QTest::addColumn<QString>("tag");       // the page's body tag
    QTest::addColumn<int>("slot");
    QTest::addColumn<quint32>("before");    // a colour picked for the slot first (0xFFFFFFFF: none)
    QTest::addColumn<quint32>("opensAt");   // 0x00BBGGRR
    const quint32 none = 0xFFFFFFFF;
    // The design's defaults, one row per slot.
    QTest::newRow("background, default white") << "<BODY>" << 0 << none << quint32(0xFFFFFF);
    QTest::newRow("text, default black") << "<BODY>" << 1 << none << quint32(0x000000);
    QTest::newRow("link, default blue") << "<BODY>" << 2 << none << quint32(0xFF0000);
    QTest::newRow("visited, default purple") << "<BODY>" << 3 << none << quint32(0x8C008C);
    QTest::newRow("active, default orange") << "<BODY>" << 4 << none << quint32(0x0091FF);
    // The colour the page's tag names.
    QTest::newRow("from the tag") << "<BODY BGCOLOR=\"#123456\" LINK=\"#0a0B0c\">" << 2 << none
                                  << quint32(0x0C0B0A);
    // The colour picked last time.
    QTest::newRow("after a pick") << "<BODY>" << 1 << quint32(0x10A07F) << quint32(0x10A07F);
}

// The colour dialog opens at the colour of the box clicked, so that the
// user changes that colour rather than starting from silver.
void TestBodyDialog::colourDialogOpensAtSlot()
{
    QFETCH(QString, tag);
    QFETCH(int, slot);
    QFETCH(quint32, before);
    QFETCH(quint32, opensAt);
    BodyFixture fx(QStringLiteral("<HTML>") + tag, 0);
    BodyFrm_ *d = fx.dialog();
    // A first pick, when the row has one, sets the slot's colour before the cancelled second click
    // whose starting colour is recorded.
    if (before != 0xFFFFFFFF) {
        fx.prompts.answerColour(before);
        d->ColorBox[size_t(slot)]->click();
    }
    fx.prompts.answerColour(0, false);
    d->ColorBox[size_t(slot)]->click();
    QCOMPARE(fx.prompts.last(Kind::Colour).colour, opensAt);
    // Cancelled: the slot keeps its colour.
    const QColor shown(int(opensAt & 255), int((opensAt >> 8) & 255), int((opensAt >> 16) & 255));
    QCOMPARE(boxColour(d, slot), shown);
    QCOMPARE(d->ColorSelED[size_t(slot)]->text(), shown.name().toUpper());
}

// The same with the real colour dialog: it shows the slot's colour when it
// opens.
void TestBodyDialog::realColourDialogOpensAtSlot()
{
    QWidget owner;
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    QtPrompts prompts(&owner);
    ScriptedPlatform platform;
    // The dialog is built directly with real QtPrompts, loaded with one VLINK attribute and shown,
    // without any main window.
    BodyFrm_ d(prompts, platform, &owner);
    // The dialog lives on the stack here, so closing it must not delete it.
    d.setAttribute(Qt::WA_DeleteOnClose, false);
    QMap<QString, QString> attributes;
    attributes.insert(QStringLiteral("VLINK"), QStringLiteral("#2A7F3C"));
    d.loadTag(attributes);
    d.show();
    QColor opened;
    bool asked = false;
    // The colour dialog runs modally inside click(). A 10 ms timer therefore polls for the active
    // modal QColorDialog, records its current colour and rejects it, which lets click() return.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        auto *dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll.stop();
        asked = true;
        opened = dialog->currentColor();
        dialog->reject();
    });
    poll.start();
    d.ColorBox[3]->click();
    // asked proves the poll found the dialog; the rejection leaves slot 3's text unchanged.
    QVERIFY(asked);
    QCOMPARE(opened, QColor(0x2A, 0x7F, 0x3C));
    QCOMPARE(d.ColorSelED[3]->text(), QStringLiteral("#2A7F3C"));
}

void TestBodyDialog::colourBoxPixels_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<quint32>("picked");   // 0x00BBGGRR, as the colour dialog answers
    QTest::newRow("background, saturated blue") << 0 << quint32(0xFF0000);
    QTest::newRow("text, orange") << 1 << quint32(0x0091FF);
    QTest::newRow("link, black") << 2 << quint32(0x000000);
    QTest::newRow("visited, white") << 3 << quint32(0xFFFFFF);
    QTest::newRow("active, odd grey-green") << 4 << quint32(0x10A07F);
}

// The box is painted with exactly the slot's colour, whatever the style
// does to buttons: every pixel inside the frame, focused or not.
void TestBodyDialog::colourBoxPixels()
{
    QFETCH(int, slot);
    QFETCH(quint32, picked);
    BodyFixture fx(QStringLiteral("<HTML><BODY>"), 0);
    BodyFrm_ *d = fx.dialog();
    fx.prompts.answerColour(picked);
    d->ColorBox[size_t(slot)]->click();
    const QColor expected(int(picked & 255), int((picked >> 8) & 255), int((picked >> 16) & 255));
    // Checked once without focus and once with focus on the box.
    for (bool focused : {false, true}) {
        if (focused)
            d->ColorBox[size_t(slot)]->setFocus();
        const QImage shot = d->ColorBox[size_t(slot)]->grab().toImage();
        const qreal ratio = shot.devicePixelRatio();
        // The grab may have a device pixel ratio above 1, so kFrame is scaled and rounded up
        // before the frame is skipped. Every pixel inside it must equal the picked colour exactly.
        const int frame = int(std::ceil(ColourSwatch::kFrame * ratio));
        QVERIFY(shot.width() > 2 * frame && shot.height() > 2 * frame);
        for (int y = frame; y < shot.height() - frame; ++y) {
            for (int x = frame; x < shot.width() - frame; ++x) {
                if (QColor(shot.pixel(x, y)) != expected)
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is %3, not %4").arg(x).arg(y)
                                         .arg(QColor(shot.pixel(x, y)).name(), expected.name())));
            }
        }
    }
}

void TestBodyDialog::lifecycle()
{
    BodyFixture fx(QStringLiteral("<HTML><BODY>"), 0);
    // A QPointer becomes null when the dialog is deleted, which is how the test sees the close box
    // destroy it.
    QPointer<BodyFrm_> first = fx.dialog();
    // Answer 0 picks black for slot 0, so the kept state can be told from the white default.
    fx.prompts.answerColour(0);
    first->ColorBox[0]->click();
    first->BackgoundImgTXT->setText(QStringLiteral("back.gif"));

    // Cancel (and Esc) hide it; the next Body command shows it as it was.
    first->CancelCMD->click();
    QVERIFY(!first->isVisible());
    QVERIFY(fx.form->isEnabled());
    fx.reopen();
    // Reopening returns the same object with the black background pick kept.
    QCOMPARE(fx.dialog(), first.data());
    QVERIFY(first->isVisible());
    QCOMPARE(first->ColorSelED[0]->text(), QStringLiteral("#000000"));
    QTest::keyClick(first, Qt::Key_Escape);
    QVERIFY(!first->isVisible());
    QVERIFY(fx.form->isEnabled());

    // OK hides it too.
    fx.reopen();
    fx.prompts.answerMsgBox(IPrompts::Yes);
    first->OkCMD->click();
    fx.reopen();
    QCOMPARE(fx.dialog(), first.data());
    QCOMPARE(first->BackgoundImgTXT->text(), QStringLiteral("back.gif"));

    // The close box destroys it; the next one starts from the body tag it
    // edits (here the one OK wrote), and from the defaults for what the
    // tag does not name.
    const QString written = fx.dialog()->bodyStyle().composeTag();
    first->close();
    QVERIFY(fx.form->isEnabled());
    // close() on this dialog only schedules its deletion; delivering the DeferredDelete events
    // performs it now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first.isNull());
    fx.reopen();
    QVERIFY(fx.dialog());
    // The new dialog selects the tag OK wrote and reads slot 0 and the image back from its
    // attributes.
    QCOMPARE(fx.editor().selText(), written);
    QCOMPARE(fx.dialog()->ColorSelED[0]->text(), QStringLiteral("#000000"));
    QCOMPARE(fx.dialog()->BackgoundImgTXT->text(), QStringLiteral("back.gif"));
    QCOMPARE(fx.dialog()->bodyStyle().composeTag(), written);
    // A tag without attributes gives the defaults.
    fx.dialog()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A bare <BODY> gives the next dialog all defaults and no image.
    fx.editor().setText(QStringLiteral("<HTML><BODY>"));
    fx.reopen();
    QCOMPARE(fx.dialog()->ColorSelED[0]->text(), QStringLiteral("#FFFFFF"));
    QCOMPARE(fx.dialog()->BackgoundImgTXT->text(), QString());
    QCOMPARE(fx.dialog()->bodyStyle().composeTag(), kDefaultTag);
}

void TestBodyDialog::panelSlidesOutAndBack()
{
    QTemporaryDir folder;
    const QString gif = folder.filePath(QStringLiteral("back.gif"));
    QVERIFY(pictures::write(gif, pictures::gif()));
    // The working folder is saved to check that browsing for a file leaves it unchanged.
    const QString cwd = QDir::currentPath();
    BodyFixture fx(QStringLiteral("<HTML><BODY>"), 0);
    BodyFrm_ *d = fx.dialog();
    // In twips as designed, plus the room the captions took in this font.
    const auto widthOf = [&](int twips) {
        // Converts a design width in twips to pixels after taking off 90 twips, then adds the
        // extra room the captions need in the current font.
        return fx.platform.twipsToPixelsX(twips - 90) + d->captionRoom().width();
    };
    QCOMPARE(d->width(), widthOf(5250));
    QCOMPARE(d->Command2->text(), QStringLiteral("Preview Background >>"));
    QVERIFY(!d->Command2->isEnabled());

    fx.prompts.answerOpenFile({true, gif, 0});
    d->url->click();
    const auto q = fx.prompts.last(Kind::OpenFile);
    QCOMPARE(q.request.title, QStringLiteral("Open Image File"));
    QCOMPARE(q.request.filter, QStringLiteral("Graphics Interchange Format (.gif)|*.gif|"
                                              "Joint Photographic Experts Group (*.jpg;*.jpeg)|*.JPG;*.JPEG;*.jif|"
                                              "Pictures (*.gif;*.jpg;*.jpeg;*.png;*.svg;*.webp)|"
                                              "*.gif;*.jpg;*.jpeg;*.png;*.svg;*.webp"));
    // An untitled page: the absolute address.
    QCOMPARE(d->BackgoundImgTXT->text(), LocalAddress::absolute(gif));
    QVERIFY(d->Command2->isEnabled());
    // Loading a real picture shows it scaled in the preview and starts Timer1 at 20 ms to slide
    // the panel out.
    QVERIFY(!d->Imageprewview->pixmap().isNull());
    QVERIFY(d->Imageprewview->hasScaledContents());
    QCOMPARE(QDir::currentPath(), cwd);
    QVERIFY(d->Timer1->isActive());
    QCOMPARE(d->Timer1->interval(), 20);

    // Out: 30 steps of 150 twips, then the tick that stops the timer.
    int steps = 0;
    // Ticks are driven by hand. Each tick that changes the width must add exactly 150 twips, and a
    // final unchanged tick stops the timer: 5250 + 30 * 150 = 9750.
    while (d->bodyStyle().timerRunning()) {
        const int before = d->bodyStyle().widthTwips();
        d->Timer1_Timer();
        if (d->bodyStyle().widthTwips() != before) {
            QCOMPARE(d->bodyStyle().widthTwips() - before, 150);
            QCOMPARE(d->Command2->text(), QStringLiteral("Preview Background >>"));
            ++steps;
        }
        QVERIFY(steps <= 30);
    }
    QCOMPARE(steps, 30);
    QCOMPARE(d->bodyStyle().widthTwips(), 9750);
    QCOMPARE(d->width(), widthOf(9750));
    QVERIFY(!d->Timer1->isActive());
    QCOMPARE(d->Command2->text(), QStringLiteral("Preview Background <<"));

    // Back: 23 steps of 200 twips.
    d->Command2->click();
    QVERIFY(d->Timer1->isActive());
    steps = 0;
    while (d->bodyStyle().timerRunning()) {
        const int before = d->bodyStyle().widthTwips();
        d->Timer1_Timer();
        if (d->bodyStyle().widthTwips() != before) {
            QCOMPARE(before - d->bodyStyle().widthTwips(), 200);
            ++steps;
        }
        QVERIFY(steps <= 23);
    }
    QCOMPARE(steps, 23);
    QCOMPARE(d->bodyStyle().widthTwips(), 5150);
    QCOMPARE(d->width(), widthOf(5150));
    QCOMPARE(d->Command2->text(), QStringLiteral("Preview Background >>"));
}

void TestBodyDialog::panelTimerRunsOnItsOwn()
{
    BodyFixture fx(QStringLiteral("<HTML><BODY>"), 0);
    BodyFrm_ *d = fx.dialog();
    d->BackgoundImgTXT->setText(QStringLiteral("x.gif"));
    d->Command2->click();
    // The real 20 ms timer carries the panel out on its own.
    QTRY_COMPARE_WITH_TIMEOUT(d->Command2->text(), QStringLiteral("Preview Background <<"), 5000);
    QCOMPARE(d->bodyStyle().widthTwips(), 9750);
    QVERIFY(!d->Timer1->isActive());
}

void TestBodyDialog::clearingImageTextWhileWide()
{
    QTemporaryDir folder;
    const QString gif = folder.filePath(QStringLiteral("back.gif"));
    QVERIFY(pictures::write(gif, pictures::gif()));
    BodyFixture fx(QStringLiteral("<HTML><BODY>"), 0);
    BodyFrm_ *d = fx.dialog();
    fx.prompts.answerOpenFile({true, gif, 0});
    d->url->click();
    while (d->bodyStyle().timerRunning())
        d->Timer1_Timer();
    QVERIFY(d->bodyStyle().panelWide());

    // Clearing the field while the panel is wide drops the preview, disables Command2 and starts
    // the slide back to 5150.
    d->BackgoundImgTXT->clear();
    QVERIFY(d->Imageprewview->pixmap().isNull());
    QVERIFY(!d->Command2->isEnabled());
    QVERIFY(d->Timer1->isActive());
    while (d->bodyStyle().timerRunning())
        d->Timer1_Timer();
    QCOMPARE(d->bodyStyle().widthTwips(), 5150);
    QCOMPARE(d->Command2->text(), QStringLiteral("Preview Background >>"));
}

void TestBodyDialog::browseOfNoPicture()
{
    QTemporaryDir folder;
    const QString notPicture = folder.filePath(QStringLiteral("notes.gif"));
    QVERIFY(pictures::write(notPicture, "just text"));
    BodyFixture fx(QStringLiteral("<HTML><BODY>"), 0);
    BodyFrm_ *d = fx.dialog();
    // A cancelled dialog changes nothing.
    fx.prompts.answerOpenFile({false, QString(), 0});
    d->url->click();
    QCOMPARE(d->BackgoundImgTXT->text(), QString());
    // A file that is no picture: its path stays, no preview, no sliding.
    fx.prompts.answerOpenFile({true, notPicture, 0});
    d->url->click();
    QCOMPARE(d->BackgoundImgTXT->text(), LocalAddress::absolute(notPicture));
    QVERIFY(d->Imageprewview->pixmap().isNull());
    QVERIFY(!d->Timer1->isActive());
    QCOMPARE(fx.prompts.count(Kind::MsgBox), 0);
}

void TestBodyDialog::layoutAndNames()
{
    BodyFixture fx(QStringLiteral("<HTML><BODY>"), 0);
    BodyFrm_ *d = fx.dialog();
    const struct { const char *name; const char *text; } labels[] = {
        {"BGColorLAB", "Background Color"}, {"TextColorLAB", "Text Color"},
        {"LinkcolorLAB", "Link Color"}, {"VlinkcolourLAb", "Visited Link Color"},
        {"Label1", "Active link color"},
    };
    for (const auto &l : labels) {
        // Labels are looked up by object name, so a renamed label fails here with its name in the
        // message.
        auto *label = d->findChild<QLabel *>(QString::fromLatin1(l.name));
        QVERIFY2(label, l.name);
        QCOMPARE(label->text(), QString::fromLatin1(l.text));
    }
    // Tooltips of the five boxes in slot order; slots 2 to 4 share one text.
    const char *tips[] = {"Click Me to Change Backgound Color", "Click Me to Change Text Color",
                          "Click Me to Change Link Color", "Click Me to Change Link Color",
                          "Click Me to Change Link Color"};
    for (int i = 0; i < 5; ++i)
        QCOMPARE(d->ColorBox[size_t(i)]->toolTip(), QString::fromLatin1(tips[i]));
    QCOMPARE(d->ONTHEWEB->toolTip(), QStringLiteral("On the Web"));
    QCOMPARE(d->url->toolTip(), QStringLiteral("Browse Local Drives"));
    QCOMPARE(d->HtmlColorFRA->title(), QStringLiteral("Color Selection"));
    QCOMPARE(d->Frame1->title(), QStringLiteral("Background Image"));
    QCOMPARE(d->OkCMD->text(), QStringLiteral("&Ok"));
    QVERIFY(d->OkCMD->isDefault());
    QCOMPARE(d->CancelCMD->text(), QStringLiteral("&Cancel"));
    // Twips through the platform: 15 to a pixel here.
    // The buttons' column moves right by what the colour frame grew to hold
    // its captions in this font; the preview waits beyond the grown edge.
    const int columnShift = d->HtmlColorFRA->width() - 233;
    QCOMPARE(d->OkCMD->geometry(), QRect(248 + columnShift, 144, 89, 25));
    QCOMPARE(d->Imageprewview->geometry(), QRect(344 + d->captionRoom().width(), 8, 289, 273));
    QCOMPARE(d->height(), 288 + d->captionRoom().height());
    // Every named control of the dialog (Qt's own inner parts aside).
    for (QWidget *w : d->findChildren<QWidget *>()) {
        // Every named widget, apart from Qt's qt_ internals, must carry an accessible name.
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
    }
}

QTEST_MAIN(TestBodyDialog)
#include "tst_bodydialog.moc"
