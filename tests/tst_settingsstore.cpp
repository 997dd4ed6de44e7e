/*
 * Tests QSettingsStore, which stores string values by application name, section and key in a
 * separate INI file for each application. initTestCase points both XDG_CONFIG_HOME and QSettings'
 * user-scope INI path at a temporary folder, so every store the tests create later reads and
 * writes there. init deletes the Voror folder before each test. The tests check that values
 * round-trip, that absent keys return the caller's default, that keys are case-sensitive, that
 * files are separate and persist, and that a named pipe in place of the file neither blocks nor
 * gets overwritten.
 */
#include "platform/QSettingsStore.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class TestSettingsStore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void roundTrip_data();
    void roundTrip();
    void absentKeyGivesDefault();
    void applicationsHaveSeparateFiles();
    void valuesReachDiskAndSurviveNewInstance();
    void pipeForAFileDoesNotBlock_data();
    void pipeForAFileDoesNotBlock();

private:
    QTemporaryDir m_config;
};

void TestSettingsStore::initTestCase()
{
    QVERIFY(m_config.isValid());
    // Both redirects must be in place before any QSettingsStore is built, or its files could land
    // in the real user configuration.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_config.path());
}

// Only the Voror folder is cleared, so files written under other application names stay for the
// rest of the run.
void TestSettingsStore::init()
{
    // Every test starts from an empty store.
    QDir(m_config.path() + QStringLiteral("/Voror")).removeRecursively();
}

void TestSettingsStore::roundTrip_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("truth") << "startup" << "SavSett" << "False";
    QTest::newRow("number") << "startup" << "Width" << "9480";
    QTest::newRow("lower-case key") << "startup" << "top" << "1020";
    // Checks that a path with blanks and commas comes back as one unchanged string rather than
    // being split or trimmed.
    QTest::newRow("folder with blanks and commas")
        << "Path" << "Voror" << "/home/a user/my, programs";
    QTest::newRow("empty value") << "startup" << "Left" << "";
    // A leading at sign, non-ASCII letters and the INI-meaningful characters =, ; and # must all
    // survive a write and read unchanged.
    QTest::newRow("non-ASCII and at sign") << "x" << "y" << QStringLiteral("@caf\u00e9 \u20ac=;#");
}

void TestSettingsStore::roundTrip()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QSettingsStore store;
    store.set(QStringLiteral("Voror"), section, key, value);
    // The default "default" differs from every stored value, including the empty one, so a lost
    // write cannot pass.
    QCOMPARE(store.get(QStringLiteral("Voror"), section, key, QStringLiteral("default")), value);
}

void TestSettingsStore::absentKeyGivesDefault()
{
    QSettingsStore store;
    QCOMPARE(store.get(QStringLiteral("Voror"), QStringLiteral("startup"),
                       QStringLiteral("SavSett"), QStringLiteral("True")),
             QStringLiteral("True"));
    store.set(QStringLiteral("Voror"), QStringLiteral("startup"), QStringLiteral("top"),
              QStringLiteral("5"));
    // Keys keep their case: "Top" is another key than "top".
    QCOMPARE(store.get(QStringLiteral("Voror"), QStringLiteral("startup"), QStringLiteral("Top"),
                       QStringLiteral("none")),
             QStringLiteral("none"));
    // The section is part of the lookup, so the same key in another section is still absent.
    QCOMPARE(store.get(QStringLiteral("Voror"), QStringLiteral("other"), QStringLiteral("top"),
                       QStringLiteral("none")),
             QStringLiteral("none"));
}

void TestSettingsStore::applicationsHaveSeparateFiles()
{
    QSettingsStore store;
    store.set(QStringLiteral("Voror"), QStringLiteral("Path"), QStringLiteral("Voror"),
              QStringLiteral("in Voror"));
    store.set(QStringLiteral("ZoduzUzazavod"), QStringLiteral("Path"), QStringLiteral("Voror"),
              QStringLiteral("/opt/voror"));

    // The empty default means a missing value fails the compare instead of matching by chance.
    QCOMPARE(store.get(QStringLiteral("Voror"), QStringLiteral("Path"), QStringLiteral("Voror"), {}),
             QStringLiteral("in Voror"));
    QCOMPARE(store.get(QStringLiteral("ZoduzUzazavod"), QStringLiteral("Path"),
                       QStringLiteral("Voror"), {}),
             QStringLiteral("/opt/voror"));

    const QString voror = store.fileName(QStringLiteral("Voror"));
    const QString other = store.fileName(QStringLiteral("ZoduzUzazavod"));
    QVERIFY(voror != other);
    // Both files lying under the temporary folder proves that the redirect from initTestCase is in
    // effect.
    QVERIFY(voror.startsWith(m_config.path()));
    QVERIFY(other.startsWith(m_config.path()));
    QVERIFY(QFile::exists(voror));
    QVERIFY(QFile::exists(other));
}

void TestSettingsStore::valuesReachDiskAndSurviveNewInstance()
{
    QString file;
    {
        // The inner scope destroys this store before the file is read, so the check below sees
        // what reached disk, not what is cached.
        QSettingsStore store;
        store.set(QStringLiteral("Voror"), QStringLiteral("startup"), QStringLiteral("FrmStat"),
                  QStringLiteral("0"));
        file = store.fileName(QStringLiteral("Voror"));
    }
    // The write is on disk already, in the INI file, under section/key.
    QFile ini(file);
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QByteArray bytes = ini.readAll();
    // On failure, QVERIFY2 prints the whole file so the actual INI layout can be seen.
    QVERIFY2(bytes.contains("[startup]"), bytes.constData());
    QVERIFY2(bytes.contains("FrmStat=0"), bytes.constData());

    // A fresh instance must read the value back from disk; the default "1" differs from the stored
    // "0".
    QSettingsStore again;
    QCOMPARE(again.get(QStringLiteral("Voror"), QStringLiteral("startup"),
                       QStringLiteral("FrmStat"), QStringLiteral("1")),
             QStringLiteral("0"));
}

void TestSettingsStore::pipeForAFileDoesNotBlock_data()
{
    QTest::addColumn<bool>("writerOpen");
    QTest::newRow("pipe with a live writer") << true;
    QTest::newRow("pipe without a writer") << false;
}

// A named pipe where the settings file should be: reading and writing
// settings neither wait on it nor write into it; the defaults serve.
void TestSettingsStore::pipeForAFileDoesNotBlock()
{
    QFETCH(bool, writerOpen);
    QSettingsStore store;
    const QString file = store.fileName(QStringLiteral("Voror"));
    // init removed the folder, so it must be recreated before a pipe can be made at the file's
    // path.
    QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
    const QByteArray native = QFile::encodeName(file);
    QCOMPARE(::mkfifo(native.constData(), 0600), 0);
    // Opening the FIFO read-write and non-blocking gives it a writer that never sends data, so a
    // blocking reader would hang on read instead of on open; the other row tests the pipe with no
    // writer at all.
    const int writer = writerOpen ? ::open(native.constData(), O_RDWR | O_NONBLOCK) : -1;
    QVERIFY(!writerOpen || writer >= 0);

    // get must return the caller's default instead of waiting on the pipe.
    QCOMPARE(store.get(QStringLiteral("Voror"), QStringLiteral("startup"), QStringLiteral("SavSett"),
                       QStringLiteral("default")),
             QStringLiteral("default"));
    store.set(QStringLiteral("Voror"), QStringLiteral("startup"), QStringLiteral("SavSett"),
              QStringLiteral("False"));
    struct stat st;
    QCOMPARE(::stat(native.constData(), &st), 0);
    // set must leave the FIFO in place rather than replace it with a regular file.
    QVERIFY(S_ISFIFO(st.st_mode));   // left as it was
    if (writer >= 0)
        ::close(writer);
    QVERIFY(QFile::remove(file));
}

QTEST_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
