/*
 * Checks the German translation of what the user sees. installFor loads catalogues for a locale
 * from the build folder through Translations::install, and cleanup puts back the C locale after
 * each test. shownTexts installs a locale, builds a fresh fixture and reads a menu title, an
 * action's text, a label, or a message that a command shows. Other tests cover the toolkit's own
 * catalogue, clashing key letters in German menus, and the completeness of the German catalogue's
 * source file.
 */
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include "TestSupport.h"
#include "editing/FindCommands.h"
#include "shell/Translations.h"

// The texts the user sees in German under a German locale, with the
// catalogue found as the program finds it, and the English texts unchanged
// under the C locale.
class TestTranslations : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void shownTexts_data();
    void shownTexts();
    void toolkitTexts();
    void mnemonicsUniqueInEachMenu();
    void catalogueComplete();
};

namespace {

// Returns the names of the catalogues loaded; for the C locale it is empty.
QStringList installFor(const char *locale)
{
    // The build copies the compiled catalogue next to the program.
    return Translations::install(*qApp, QLocale(QLatin1String(locale)),
                                 {QStringLiteral(VOROR_BUILD_DIR)});
}

} // namespace

void TestTranslations::cleanup()
{
    // QtTest runs this after every test function, so each one starts in English.
    installFor("C");
}

void TestTranslations::shownTexts_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    // Each row yields two data rows, C expecting the English text and de_DE the German; the texts
    // are UTF-8, hence fromUtf8.
    const struct { const char *kind; const char *name; const char *english; const char *german; } rows[] = {
        {"menu", "FileMenu1", "&File", "&Datei"},
        {"menu", "MMEdit", "&Edit", "&Bearbeiten"},
        {"menu", "MMView", "&View", "&Ansicht"},
        {"menu", "MMAbout", "He&lp", "&Hilfe"},
        {"menu", "MM_InsHtml_head", "&Headings", "&Überschriften"},
        {"action", "MMSave", "S&ave As", "Speichern &unter…"},
        {"action", "EditPaste", "&Past", "E&infügen"},
        {"action", "MM_InsHtml_head_H6", "Heading Szie &6", "Überschrift Größe &6"},
        {"action", "MMAXMIN_TXTEDITOR", "&Hide File Browser", "Dateibrowser &ausblenden"},
        {"action", "EDitClip2", "&Past", "E&infügen"},
        {"action", "button_saveas", "Save As", "Speichern unter"},
        {"panel", "panel1", "File: < Untitled >", "Datei: < Unbenannt >"},
        {"message", "Not found.", "Not found.", "Nicht gefunden."},
        {"print", "no printing plugin", "Printing is not available: ", "Drucken ist nicht verfügbar: "},
    };
    for (const auto &r : rows) {
        QTest::addRow("C %s", r.name) << "C" << r.kind << r.name << QString::fromUtf8(r.english);
        QTest::addRow("de %s", r.name) << "de_DE" << r.kind << r.name << QString::fromUtf8(r.german);
    }
}

void TestTranslations::shownTexts()
{
    QFETCH(QString, locale);
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QString, expected);

    const QStringList loaded = installFor(locale.toLatin1().constData());
    if (locale == QLatin1String("C"))
        QVERIFY(loaded.isEmpty());
    else
        QCOMPARE(loaded.value(0), QStringLiteral("voror_de"));

    // Built after installing so the widgets take their texts from the new catalogue.
    MainFixture f;
    if (kind == QLatin1String("menu")) {
        auto *menu = f.form->findChild<QMenu *>(name);
        QVERIFY(menu);
        QCOMPARE(menu->title(), expected);
    } else if (kind == QLatin1String("action")) {
        auto *action = f.form->findChild<QAction *>(name);
        QVERIFY(action);
        QCOMPARE(action->text(), expected);
    } else if (kind == QLatin1String("panel")) {
        auto *panel = f.form->findChild<QLabel *>(name);
        QVERIFY(panel);
        QCOMPARE(panel->text(), expected);
    } else if (kind == QLatin1String("print")) {
        // Without the printing plugin File > Print says why; the reason
        // that follows names the plugin's file and folder.
        QTemporaryDir empty;
        // An empty folder as plugin folder makes the printing plugin missing; it is unset right
        // after so later rows print normally.
        qputenv("VOROR_PRINT_PLUGIN_DIR", QFile::encodeName(empty.path()));
        f.prompts.answerMsgBox(IPrompts::OK);
        f.ui().MMPrint->trigger();
        qunsetenv("VOROR_PRINT_PLUGIN_DIR");
        const QString text = f.prompts.last(ScriptedPrompts::Kind::MsgBox).text;
        QVERIFY2(text.startsWith(expected), qPrintable(text));
    } else {
        // Any other kind is a message: a search for absent text ends in the "Not found." box.
        f.prompts.answerInput(QStringLiteral("no such text"));
        f.form->findCommands().Find();
        QCOMPARE(f.prompts.last(ScriptedPrompts::Kind::MsgBox).text, expected);
    }
}

// The toolkit's own dialogs speak the user's language too.
void TestTranslations::toolkitTexts()
{
    const QString qtbase = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_de.qm");
    if (!QFile::exists(qtbase))
        QSKIP("the toolkit's German catalogue is not installed (Debian: qt6-translations-l10n)");
    QVERIFY(installFor("de_DE").contains(QStringLiteral("qtbase_de")));
    // The toolkit's context resolves only if its German catalogue was installed alongside the
    // program's.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
    installFor("C");
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

// Within each German menu, every item's key letter leads to one item only.
void TestTranslations::mnemonicsUniqueInEachMenu()
{
    installFor("de_DE");
    MainFixture f;
    QList<QMenu *> menus = f.form->findChildren<QMenu *>();
    QVERIFY(menus.size() > 8);
    // Captures the character after an ampersand, the item's key letter.
    static const QRegularExpression mnemonic(QStringLiteral("&([^&])"));
    // The menu bar holds two File menus, one of them hidden at any time;
    // within a menu, hidden items count too (they are shown by turns).
    auto check = [](const QString &where, const QList<QAction *> &actions, bool shownOnly) {
        QSet<QChar> seen;
        for (QAction *a : actions) {
            if (shownOnly && !a->isVisible())
                continue;
            const QRegularExpressionMatch m = mnemonic.match(a->text());
            if (!m.hasMatch())
                continue;
            // Lowercased, so "&D" and "&d" count as the same key.
            const QChar key = m.captured(1).at(0).toLower();
            QVERIFY2(!seen.contains(key), qPrintable(where + QStringLiteral(": ") + a->text()));
            seen.insert(key);
        }
    };
    check(QStringLiteral("menu bar"), f.form->menuBar()->actions(), true);
    for (QMenu *menu : menus)
        check(menu->objectName(), menu->actions(), false);
}

// Every message of the German catalogue is translated, keeps the English
// text's placeholders and, where the English has a key letter, has one.
void TestTranslations::catalogueComplete()
{
    // Reads the editable XML source of the catalogue rather than the compiled one.
    QFile file(QStringLiteral(VOROR_SOURCE_DIR "/translations/voror_de.ts"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    static const QRegularExpression placeholder(QStringLiteral("%\\d"));
    int messages = 0;
    QString source;
    // Relies on each message's source element coming before its translation, so source holds the
    // matching English text.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (xml.name() == QLatin1String("translation")) {
            // A type attribute such as unfinished or obsolete marks a message as not done and
            // fails the check.
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            ++messages;
            QVERIFY2(type.isEmpty(), qPrintable(type + QStringLiteral(": ") + source));
            QVERIFY2(!text.isEmpty(), qPrintable(source));
            QStringList want, have;
            for (const auto &m : placeholder.globalMatch(source)) want << m.captured();
            for (const auto &m : placeholder.globalMatch(text)) have << m.captured();
            // Sorted, so a translation may reorder %1, %2 and so on, but each must occur as often
            // as in the English.
            want.sort();
            have.sort();
            QCOMPARE(have, want);
            // An ampersand must be present in both texts or in neither.
            QVERIFY2(text.contains(QLatin1Char('&')) == source.contains(QLatin1Char('&')), qPrintable(source));
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    // More than 100 messages guards against a file read as nearly empty.
    QVERIFY(messages > 100);
}

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
