#include "update/UpdateDataFile.h"

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

const QString SourceDir = QStringLiteral(VOROR_SOURCE_DIR);
const QString MimeDatabase = QStringLiteral("/usr/share/mime/packages/freedesktop.org.xml");

// The desktop entry's keys of its [Desktop Entry] group.
QMap<QString, QString> desktopEntry()
{
    QMap<QString, QString> keys;
    QFile file(SourceDir + QStringLiteral("/data/voror.desktop"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    bool inGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inGroup = line == QLatin1String("[Desktop Entry]");
        else if (inGroup && line.contains(QLatin1Char('=')))
            keys.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    }
    return keys;
}

} // namespace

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
    void updateDataHoldsHttpsAddresses();
};

void TestDesktop::metainfoValidates()
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("appstreamcli"));
    QVERIFY2(!tool.isEmpty(), "appstreamcli is missing: run scripts/deps.sh");
    QProcess validate;
    validate.start(tool, {QStringLiteral("validate"), QStringLiteral("--no-net"),
                          SourceDir + QStringLiteral("/data/com.riredsoftware.voror.metainfo.xml")});
    QVERIFY(validate.waitForFinished(60000));
    QVERIFY2(validate.exitCode() == 0, validate.readAll().constData());
}

void TestDesktop::desktopEntryValidates()
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    QVERIFY2(!tool.isEmpty(), "desktop-file-validate is missing: run scripts/deps.sh");
    QProcess validate;
    validate.start(tool, {SourceDir + QStringLiteral("/data/voror.desktop")});
    QVERIFY(validate.waitForFinished(60000));
    const QByteArray output = validate.readAllStandardOutput() + validate.readAllStandardError();
    QVERIFY2(validate.exitCode() == 0, output.constData());
    QVERIFY2(!output.contains("error:") && !output.contains("warning:"), output.constData());
}

void TestDesktop::desktopEntry_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("type") << "Type" << "Application";
    QTest::newRow("name") << "Name" << "Voror";
    QTest::newRow("exec") << "Exec" << "voror %U";
    QTest::newRow("icon") << "Icon" << "voror";
    QTest::newRow("startup notify") << "StartupNotify" << "true";
}

void TestDesktop::desktopEntry()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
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
    QVERIFY(known.size() > 500);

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

void TestDesktop::updateDataHoldsHttpsAddresses()
{
    QFile file(SourceDir + QStringLiteral("/data/share/update.dat"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList items = UpdateDataFile::readItems(file.readAll(), 2);
    QCOMPARE(items.size(), 2);
    for (const QString &item : items) {
        const QUrl url(item);
        QVERIFY2(url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty(),
                 qPrintable(item));
    }
}

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
