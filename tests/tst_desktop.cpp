// The program as the desktop sees it: its desktop entry, AppStream
// metainfo and icons, all under one application id.
#ifdef VOROR_UPDATE_CHECK
#include "update/UpdateDataFile.h"
#endif
#include "shell/StartUp.h"
#include "platform/VersionInfo.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// VOROR_SOURCE_DIR and VOROR_BUILD_DIR come from the build as string literals. Tracked files such
// as the desktop entry are read from the sources. Generated ones, such as the metainfo and the
// rendered icons, are read from the build tree.
const QString SourceDir = QStringLiteral(VOROR_SOURCE_DIR);
const QString BuildDir = QStringLiteral(VOROR_BUILD_DIR);
// The shared-mime-info package file: every type it declares is taken by mimeTypesKnown as a type
// the desktop knows.
const QString MimeDatabase = QStringLiteral("/usr/share/mime/packages/freedesktop.org.xml");
// Every place that applicationId checks must carry exactly this id, and so must the icon file
// names built from it below.
const QString AppId = QStringLiteral("com.riredsoftware.voror");
const QString DesktopFile = SourceDir + QStringLiteral("/data/com.riredsoftware.voror.desktop");
// The metainfo as installed: the tracked file configured with the
// project's version.
const QString MetainfoFile = BuildDir + QStringLiteral("/generated/com.riredsoftware.voror.metainfo.xml");

// The text of every element at `path` (tag names joined by '/', from the
// root) in the metainfo, and its attributes.
struct MetainfoElement {
    QString text;
    // Kept whole so a test can read any attribute, such as an image's width and height or a
    // release's version.
    QXmlStreamAttributes attributes;
};
// Walks the file once, keeping the stack of open tag names in `at`. When the joined stack equals
// `path`, the element's attributes are taken and readElementText consumes it with all its
// children. So nothing below a match is ever compared, and a path nested under another match
// cannot be found in the same call. For "component/id" the stack reads component, then
// component/id, and the id's text is collected. An unreadable file gives an empty list.
QList<MetainfoElement> metainfo(const QString &path)
{
    QList<MetainfoElement> found;
    QFile file(MetainfoFile);
    if (!file.open(QIODevice::ReadOnly))
        return found;
    QXmlStreamReader xml(&file);
    QStringList at;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            at << xml.name().toString();
            if (at.join(QLatin1Char('/')) == path) {
                MetainfoElement e;
                e.attributes = xml.attributes();
                // simplified() folds whitespace runs, including the line breaks of indented XML,
                // into single spaces and trims the ends, so the text compares as one line.
                e.text = xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
                found << e;
                // readElementText has already read the matching end tag, so the EndElement branch
                // never sees it; the name is popped here instead.
                at.removeLast();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            at.removeLast();
        }
    }
    return found;
}

// The desktop entry's keys of its [Desktop Entry] group.
QMap<QString, QString> desktopEntry()
{
    // Keys are kept only while the last group header seen was [Desktop Entry]. Each line is split
    // at its first '=', so Exec=a=b gives key Exec and value a=b. Localised keys such as Name[de]
    // stay separate keys, and a repeated key keeps its last value. A missing file gives an empty
    // map, whose lookups return empty strings.
    QMap<QString, QString> keys;
    QFile file(DesktopFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    bool inGroup = false;
    while (!file.atEnd()) {
        // trimmed() drops the line's newline and surrounding spaces, so a stored value never ends
        // in whitespace.
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inGroup = line == QLatin1String("[Desktop Entry]");
        else if (inGroup && line.contains(QLatin1Char('=')))
            keys.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    }
    return keys;
}

} // namespace

// Each slot checks one promise the installed files make to the desktop. QtTest runs the slots in
// declaration order, and each _data slot feeds rows to the slot of the same name.
class TestDesktop : public QObject {
    Q_OBJECT
private slots:
    void metainfoValidates();
    void desktopEntryValidates();
    void desktopEntry_data();
    void desktopEntry();
    void mimeTypesKnown();
    void mimeTypesCoverOpenFilter_data();
    void mimeTypesCoverOpenFilter();
    void applicationId_data();
    void applicationId();
    void metainfoScreenshot();
    void metainfoRelease();
    void renderedIcons_data();
    void renderedIcons();
#ifdef VOROR_UPDATE_CHECK
    void updateDataHoldsHttpsAddresses();
#endif
};

void TestDesktop::metainfoValidates()
{
    // The validator is looked up on PATH; when it is absent the test fails rather than being
    // skipped.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("appstreamcli"));
    QVERIFY2(!tool.isEmpty(), "appstreamcli is missing: run scripts/deps.sh");
    QProcess validate;
    // --no-net keeps validation offline, and --pedantic asks for the smallest remarks, which the
    // check below then refuses.
    validate.start(tool, {QStringLiteral("validate"), QStringLiteral("--no-net"), QStringLiteral("--pedantic"),
                          MetainfoFile});
    // waitForFinished gives up after 60 seconds and returns false then, and also when the program
    // never started.
    QVERIFY(validate.waitForFinished(60000));
    // Both streams are joined so that every remark lands in the failure message, whichever stream
    // it came on.
    const QString output = QString::fromUtf8(validate.readAllStandardOutput() + validate.readAllStandardError());
    QVERIFY2(validate.exitCode() == 0, qPrintable(output));
    // Not even a pedantic remark.
    QVERIFY2(!output.contains(QRegularExpression(QStringLiteral("^[EWIP]: "), QRegularExpression::MultilineOption)),
             qPrintable(output));
}

void TestDesktop::desktopEntryValidates()
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    QVERIFY2(!tool.isEmpty(), "desktop-file-validate is missing: run scripts/deps.sh");
    QProcess validate;
    validate.start(tool, {DesktopFile});
    QVERIFY(validate.waitForFinished(60000));
    const QByteArray output = validate.readAllStandardOutput() + validate.readAllStandardError();
    QVERIFY2(validate.exitCode() == 0, output.constData());
    // A zero exit is not taken as enough: any output mentioning an error or a warning fails the
    // test too.
    QVERIFY2(!output.contains("error:") && !output.contains("warning:"), output.constData());
}

void TestDesktop::desktopEntry_data()
{
    // Each row names a key of the [Desktop Entry] group and the exact text expected after its '='.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("type") << "Type" << "Application";
    QTest::newRow("name") << "Name" << "Voror";
    // %U lets the desktop pass any number of URLs to one start of the program.
    QTest::newRow("exec") << "Exec" << "voror %U";
    QTest::newRow("icon") << "Icon" << "com.riredsoftware.voror";
    // One main category.
    QTest::newRow("categories") << "Categories" << "Development;TextEditor;WebDevelopment;";
    QTest::newRow("startup notify") << "StartupNotify" << "true";
    // On X11 the window's class names the program (its instance is "voror"):
    // a shell ties the window to this entry through it.
    QTest::newRow("window class") << "StartupWMClass" << "voror";
}

void TestDesktop::desktopEntry()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    // The leading :: selects the file's helper function, not this slot of the same name. A missing
    // key reads as an empty string and so fails the comparison.
    QCOMPARE(::desktopEntry().value(key), value);
}

void TestDesktop::mimeTypesKnown()
{
    QFile file(MimeDatabase);
    QVERIFY2(file.open(QIODevice::ReadOnly), "shared-mime-info is missing: run scripts/deps.sh");
    QSet<QString> known;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("mime-type"))
            known.insert(xml.attributes().value(QLatin1String("type")).toString());
    }
    QVERIFY(!xml.hasError());
    // The floor makes a nearly empty database fail here, before the listed types are checked
    // against it.
    QVERIFY(known.size() > 500);

    // MimeType is a ';'-separated list with a trailing ';'. SkipEmptyParts drops the empty piece
    // after it, so "text/plain;text/html;" gives two types.
    const QStringList listed = ::desktopEntry().value(QStringLiteral("MimeType"))
                                   .split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QVERIFY(!listed.isEmpty());
    for (const QString &type : listed)
        QVERIFY2(known.contains(type), qPrintable(type));
}

void TestDesktop::mimeTypesCoverOpenFilter_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("type");
    // Each row name lists file patterns of the Open dialog's filter. The row's type must appear in
    // MimeType so that the desktop offers the program for those files.
    QTest::newRow("*.txt, *.bat, *.job, *.ini, config.sys") << "text" << "text/plain";
    QTest::newRow("*.htm, *.html") << "html" << "text/html";
    QTest::newRow("*.php") << "php" << "application/x-php";
    QTest::newRow("*.css") << "css" << "text/css";
    QTest::newRow("*.js") << "js" << "application/javascript";
    QTest::newRow("*.java") << "java" << "text/x-java";
    QTest::newRow("*.log") << "log" << "text/x-log";
    QTest::newRow("*.asp") << "asp" << "application/x-asp";
}

void TestDesktop::mimeTypesCoverOpenFilter()
{
    QFETCH(QString, type);
    const QStringList listed = ::desktopEntry().value(QStringLiteral("MimeType"))
                                   .split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QVERIFY2(listed.contains(type), qPrintable(type));
}

void TestDesktop::applicationId_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("value");
    // Each row carries the id as found in one place. A missing file yields "(missing)", so the
    // failing row shows which place is wrong.
    QTest::newRow("desktop entry's file name")
        << "desktop file" << (QFile::exists(DesktopFile) ? AppId : QStringLiteral("(missing)"));
    QTest::newRow("desktop entry's icon") << "icon" << ::desktopEntry().value(QStringLiteral("Icon"));
    QTest::newRow("scalable icon's file name")
        << "svg" << (QFile::exists(SourceDir + QStringLiteral("/data/") + AppId + QStringLiteral(".svg"))
                         ? AppId : QStringLiteral("(missing)"));
    QTest::newRow("metainfo id") << "id" << metainfo(QStringLiteral("component/id")).value(0).text;
    QTest::newRow("metainfo launchable")
        << "launchable" << metainfo(QStringLiteral("component/launchable")).value(0).text.chopped(8);
    // nameApplication is called before desktopFileName is read, so this row holds whatever the
    // program's own start-up naming leaves in QGuiApplication.
    StartUp::nameApplication();
    QTest::newRow("window's desktop file name") << "Qt" << QGuiApplication::desktopFileName();
}

void TestDesktop::applicationId()
{
    QFETCH(QString, value);
    QCOMPARE(value, AppId);
}

void TestDesktop::metainfoScreenshot()
{
    const QList<MetainfoElement> images = metainfo(QStringLiteral("component/screenshots/screenshot/image"));
    // Exactly one screenshot image is expected.
    QCOMPARE(images.size(), 1);
    const MetainfoElement &image = images.first();
    QVERIFY(image.text.startsWith(QStringLiteral("https://")));
    // The picture the address serves travels with the sources, at the size
    // the metainfo gives.
    const QString name = image.text.section(QLatin1Char('/'), -1);
    // The file name is the address's last '/' section, so an address ending in /a/shot.png gives
    // shot.png, which is looked for in data/.
    const QImage shot(SourceDir + QStringLiteral("/data/") + name);
    QVERIFY2(!shot.isNull(), qPrintable(name));
    // A missing width or height attribute converts to 0 and so fails against the picture's real
    // size.
    QCOMPARE(shot.width(), image.attributes.value(QStringLiteral("width")).toInt());
    QCOMPARE(shot.height(), image.attributes.value(QStringLiteral("height")).toInt());
    // One caption must go with the one image.
    QCOMPARE(metainfo(QStringLiteral("component/screenshots/screenshot/caption")).size(), 1);
}

void TestDesktop::metainfoRelease()
{
    // The newest release is this version, with notes.
    const QList<MetainfoElement> releases = metainfo(QStringLiteral("component/releases/release"));
    QVERIFY(!releases.isEmpty());
    // Document order decides which release is checked: only the first is compared with
    // VersionInfo::versionNumber().
    QCOMPARE(releases.first().attributes.value(QStringLiteral("version")).toString(), VersionInfo::versionNumber());
    QVERIFY(!releases.first().attributes.value(QStringLiteral("date")).isEmpty());
    // The text includes child elements and has its whitespace folded, so the release needs over 40
    // characters of note text.
    QVERIFY(releases.first().text.size() > 40);
    // Suitable for everyone: OARS 1.1 with no content attribute.
    const QList<MetainfoElement> rating = metainfo(QStringLiteral("component/content_rating"));
    QCOMPARE(rating.size(), 1);
    QCOMPARE(rating.first().attributes.value(QStringLiteral("type")).toString(), QStringLiteral("oars-1.1"));
    // Text here includes any child element's text, so this fails if any child carries text.
    QVERIFY(rating.first().text.isEmpty());
}

void TestDesktop::renderedIcons_data()
{
    QTest::addColumn<int>("size");
    // One row per rendered size, named like "48x48".
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        QTest::newRow(qPrintable(QStringLiteral("%1x%1").arg(size))) << size;
}

void TestDesktop::renderedIcons()
{
    QFETCH(int, size);
    // With size 48 the path is <build>/icons/48x48/<id>.png; %2 appears twice and both places take
    // the size.
    const QString path = QStringLiteral("%1/icons/%2x%2/%3.png").arg(BuildDir).arg(size).arg(AppId);
    const QImage icon(path);
    QVERIFY2(!icon.isNull(), qPrintable(path));
    QCOMPARE(icon.size(), QSize(size, size));
    QVERIFY(icon.hasAlphaChannel());
    QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);   // a transparent margin
    // Distinct fully opaque colours are gathered in `colours`. Pixels that are neither opaque nor
    // clear are counted as blurred.
    QSet<QRgb> colours;
    int blurred = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const QRgb p = icon.pixel(x, y);
            if (qAlpha(p) == 255)
                colours.insert(p);
            else if (qAlpha(p) != 0)
                ++blurred;
        }
    }
    // The page, its border, the red mark and the two coloured lines.
    QVERIFY2(colours.size() >= 4, qPrintable(QString::number(colours.size())));
    // At 16 pixels every pixel is solid or clear: drawn on the pixel grid,
    // nothing is smeared over two pixels.
    if (size == 16)
        QCOMPARE(blurred, 0);
}

#ifdef VOROR_UPDATE_CHECK
void TestDesktop::updateDataHoldsHttpsAddresses()
{
    QFile file(SourceDir + QStringLiteral("/data/share/update.dat"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // readItems is asked for 2 items from the whole file, and exactly two must come back.
    const QStringList items = UpdateDataFile::readItems(file.readAll(), 2);
    QCOMPARE(items.size(), 2);
    for (const QString &item : items) {
        // Each item must parse as a URL with the https scheme and a non-empty host; a bare path or
        // another scheme fails.
        const QUrl url(item);
        QVERIFY2(url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty(),
                 qPrintable(item));
    }
}

#endif

// QTEST_MAIN creates the application object the slots rely on, for example for
// QGuiApplication::desktopFileName, and runs every slot.
QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
