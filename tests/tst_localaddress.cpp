/*
 * Tests LocalAddress::of, which turns a local file path into the address written into markup, and
 * the authoring dialogs that rely on it. The addresses case feeds a page folder, a file, the
 * relative switch and a stubbed root lookup, then checks the address and resolves it back to the
 * same file. dialogsAddressChosenFiles builds a real tree in a temporary folder and sets the
 * document's CurrentFile to a page there. It then picks one picture through the hyperlink, image
 * and page style dialogs and checks each field and the inserted markup. choiceIsRemembered checks
 * that unticking the relative box is written to settings as "0" and is the starting state of the
 * next dialog opened.
 */
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

#include "PictureFiles.h"
#include "TestSupport.h"
#include "authoring/AuthoringCommands.h"
#include "authoring/BodyFrm_.h"
#include "authoring/HrefFrm.h"
#include "authoring/LocalAddress.h"
#include "authoring/imagebox.h"
#include "document/DocumentState.h"
#include "lists/FileList.h"
#include "lists/FolderList.h"

using Kind = ScriptedPrompts::Kind;

// Local files in the dialogs' markup: percent-encoded, relative to the
// saved page's folder when wanted, absolute for an untitled page.
class TestLocalAddress : public QObject {
    Q_OBJECT
private slots:
    void addresses_data();
    void addresses();
    void dialogsAddressChosenFiles_data();
    void dialogsAddressChosenFiles();
    void choiceIsRemembered();
};

void TestLocalAddress::addresses_data()
{
    QTest::addColumn<QString>("page");       // the page's folder; empty when untitled
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("relative");
    QTest::addColumn<QString>("address");
    // A file below the page's folder gets a path relative to that folder, with the space written
    // as %20.
    QTest::newRow("beside the page's pictures") << "/w/a/b" << "/w/a/b/pics/a b.gif" << true << "pics/a%20b.gif";
    // Same root but outside the page's folder, so the address climbs one level: /w/a/b to /w/a/img
    // gives "../img/x.png".
    QTest::newRow("a sibling folder") << "/w/a/b" << "/w/a/img/x.png" << true << "../img/x.png";
    // The ampersand, the space and the hash sign each become their %XX form, like any other
    // character outside the plain set.
    QTest::newRow("the page's own folder") << "/w/a/b" << "/w/a/b/R&D #1.svg" << true << "R%26D%20%231.svg";
    // Non-ASCII characters are encoded as their UTF-8 bytes: two %XX groups for the first
    // character and three for the second.
    QTest::newRow("non-ASCII") << "/w/a/b" << "/w/a/b/\u00fc\u65e5.webp" << true << "%C3%BC%E6%97%A5.webp";
    // rootOf answers "/mnt/usb" for the file but "/" for the page, so no relative path can join
    // them and the absolute form is used even though relative is true.
    QTest::newRow("another root") << "/w/a/b" << "/mnt/usb/p.jpg" << true << "File:///mnt/usb/p.jpg";
    // With relative false the absolute form is used even for a file beside the page.
    QTest::newRow("relative switched off") << "/w/a/b" << "/w/a/b/pics/a b.gif" << false
                                           << "File:///w/a/b/pics/a%20b.gif";
    // An empty page folder always gives the absolute form, whatever the relative flag says.
    QTest::newRow("untitled") << "" << "/w/a/b/pics/a b.gif" << true << "File:///w/a/b/pics/a%20b.gif";
    // The double quote and the percent sign are encoded too, so a literal % in a name comes out as
    // %25 and is not read as an escape.
    QTest::newRow("quote and percent") << "" << "/w/\"50%\".gif" << true << "File:///w/%2250%25%22.gif";
}

void TestLocalAddress::addresses()
{
    QFETCH(QString, page);
    QFETCH(QString, file);
    QFETCH(bool, relative);
    QFETCH(QString, address);
    // Two file systems: the one mounted at /mnt/usb and the rest.
    const LocalAddress::RootOf rootOf = [](const QString &path) {
        return path.startsWith(QLatin1String("/mnt/usb")) ? QStringLiteral("/mnt/usb") : QStringLiteral("/");
    };
    QCOMPARE(LocalAddress::of(file, page, relative, rootOf), address);
    // The address leads back to the file.
    const QUrl base = QUrl::fromLocalFile(page.isEmpty() ? QStringLiteral("/") : page + QStringLiteral("/page.htm"));
    const QString target = address.startsWith(QLatin1String("File://"))
        ? QUrl(address.mid(7).prepend(QStringLiteral("file://"))).toLocalFile()
        : base.resolved(QUrl(address)).toLocalFile();
    QCOMPARE(target, file);
}

void TestLocalAddress::dialogsAddressChosenFiles_data()
{
    QTest::addColumn<QString>("pageAt");      // relative to the temporary root; empty when untitled
    QTest::addColumn<QString>("pictureAt");
    QTest::addColumn<QString>("expected");    // "{root}" stands for the root's URL path
    QTest::newRow("pics below") << "a/b/page.htm" << "a/b/pics/my pic.gif" << "pics/my%20pic.gif";
    QTest::newRow("img beside") << "a/b/page.htm" << "a/img/x.gif" << "../img/x.gif";
    QTest::newRow("untitled") << "" << "a/b/pics/my pic.gif" << "File://{root}/a/b/pics/my%20pic.gif";
}

void TestLocalAddress::dialogsAddressChosenFiles()
{
    QFETCH(QString, pageAt);
    QFETCH(QString, pictureAt);
    QFETCH(QString, expected);
    QTemporaryDir root;
    // The picture's folders must exist before the picture can be written into them.
    QVERIFY(QDir(root.path()).mkpath(QFileInfo(pictureAt).path()));
    const QString picture = root.filePath(pictureAt);
    QVERIFY(pictures::write(picture, pictures::gif()));
    // The temporary root's path differs on every run, so the expected absolute address is
    // completed here with its encoded form.
    expected.replace(QStringLiteral("{root}"), LocalAddress::encodePath(QDir(root.path()).absolutePath()));

    MainFixture fx;
    fx.form->show();
    fx.editor().setText(QStringLiteral("<HTML><BODY>\r\n"));
    // For an untitled row CurrentFile is left unset, so the dialogs see a page without a folder.
    if (!pageAt.isEmpty()) {
        QVERIFY(QDir(root.path()).mkpath(QFileInfo(pageAt).path()));
        fx.doc().CurrentFile = root.filePath(pageAt);
    }
    // The caret goes to the end so the inserted tags land after the body line.
    fx.editor().setSelStart(fx.editor().length());

    // Hyperlink: File, browse.
    fx.ui().MM_InsHtml_hyplink->trigger();
    HrefFrm *href = fx.form->authoring().hrefForm();
    // The relative box is enabled and ticked only when the page has a file.
    QCOMPARE(href->RelativeCHK->isEnabled(), !pageAt.isEmpty());
    QCOMPARE(href->RelativeCHK->isChecked(), !pageAt.isEmpty());
    href->Linktype_Opt[5]->click();
    // The browse button's file prompt is answered ahead of time with the picture.
    fx.prompts.answerOpenFile({true, picture, 0});
    href->BrowsCMD->click();
    QCOMPARE(href->UrlTXT->text(), expected);
    // OK raises one message box, answered Yes ahead of time; a box with no scripted answer would
    // show up in unexpected() at the end.
    fx.prompts.answerMsgBox(IPrompts::Yes);
    href->OkCMD->click();
    QVERIFY(fx.editor().text().contains(QStringLiteral("<A href=\"") + expected + QStringLiteral("\"> </A>")));

    // Image: the file list.
    fx.ui().MM_InsHtml_Image->trigger();
    imagebox *image = fx.form->authoring().imageForm();
    // The image dialog's folder list is pointed at the picture's folder, and the file list must
    // then show the picture.
    QVERIFY(image->Dir1->setPath(QFileInfo(picture).path()));
    QVERIFY(image->File1->fileNames().contains(QFileInfo(picture).fileName()));
    image->File1_Click(QFileInfo(picture).fileName());
    QCOMPARE(image->ImageLoc->text(), expected);
    if (!pageAt.isEmpty()) {
        // Switched off, the same picture gets the absolute form.
        image->RelativeCHK->click();
        QVERIFY(image->ImageLoc->text().startsWith(QStringLiteral("File://")));
        image->RelativeCHK->click();
        QCOMPARE(image->ImageLoc->text(), expected);
    }
    fx.prompts.answerMsgBox(IPrompts::Yes);
    image->OkCMD->click();
    QVERIFY(fx.editor().text().contains(QStringLiteral("<IMG SRC=\"") + expected + QStringLiteral("\"")));

    // Page style: browsing for the background.
    fx.ui().MM_InsHtml_body->trigger();
    BodyFrm_ *body = fx.form->authoring().bodyForm();
    fx.prompts.answerOpenFile({true, picture, 0});
    // The page style dialog's browse button also asks for a file, answered with the same picture.
    body->url->click();
    QCOMPARE(body->BackgoundImgTXT->text(), expected);
    const auto q = fx.prompts.last(Kind::OpenFile);
    // The open prompt's filter must offer every picture type the dialogs accept.
    QVERIFY(q.request.filter.contains(QStringLiteral("*.gif;*.jpg;*.jpeg;*.png;*.svg;*.webp")));
    // None of the three dialogs raised a prompt that had no scripted answer.
    QCOMPARE(fx.prompts.unexpected(), 0);
}

void TestLocalAddress::choiceIsRemembered()
{
    QTemporaryDir root;
    MainFixture fx;
    fx.form->show();
    fx.editor().setText(QStringLiteral("<HTML>\r\n"));
    // The page file is never created; a path in CurrentFile is enough for the dialogs to offer
    // relative addresses.
    fx.doc().CurrentFile = root.filePath(QStringLiteral("page.htm"));
    fx.ui().MM_InsHtml_Image->trigger();
    imagebox *image = fx.form->authoring().imageForm();
    // With a saved page the box starts ticked when nothing has been stored yet.
    QVERIFY(image->RelativeCHK->isChecked());
    image->RelativeCHK->click();
    // Closing the dialog is what stores the choice, checked in settings as "0".
    image->close();
    QCOMPARE(fx.settings->get(QStringLiteral("Voror"), AuthoringCommands::SettingsSection,
                              AuthoringCommands::RelativeKey, QString()),
             QStringLiteral("0"));
    // Every dialog opens with the remembered choice.
    fx.ui().MM_InsHtml_hyplink->trigger();
    // The hyperlink dialog opens with the choice stored by the image dialog.
    QVERIFY(!fx.form->authoring().hrefForm()->RelativeCHK->isChecked());
    // Ticking it again here and closing must carry back to the image dialog, so the stored choice
    // is shared both ways.
    fx.form->authoring().hrefForm()->RelativeCHK->click();
    fx.form->authoring().hrefForm()->close();
    fx.ui().MM_InsHtml_Image->trigger();
    QVERIFY(fx.form->authoring().imageForm()->RelativeCHK->isChecked());
}

QTEST_MAIN(TestLocalAddress)
#include "tst_localaddress.moc"
