#include "Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "platform/DataFiles.h"

namespace {

// What the last install() put on the application, removed by the next one.
QList<QTranslator *> &installed()
{
    static QList<QTranslator *> translators;
    return translators;
}

} // namespace

QStringList Translations::folders(const QString &programFolder)
{
    QStringList result{programFolder};
    for (const QString &data : DataFiles::installedFolders(programFolder))
        result << QDir(data).filePath(QStringLiteral("translations"));
    return result;
}

QStringList Translations::install(QCoreApplication &app, const QLocale &locale)
{
    return install(app, locale, folders(QCoreApplication::applicationDirPath()));
}

QStringList Translations::install(QCoreApplication &app, const QLocale &locale, const QStringList &searched)
{
    for (QTranslator *t : installed()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
    installed().clear();

    QStringList loaded;
    // QTranslator::load(locale, ...) walks the locale's preferred languages
    // (uiLanguages()) and takes the first that has a catalogue. English is
    // the language of the code: asking for it loads nothing.
    for (const QString &folder : searched) {
        auto *own = new QTranslator(&app);
        if (own->load(locale, QStringLiteral("voror"), QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(own);
            installed() << own;
            loaded << QFileInfo(own->filePath()).completeBaseName();
            // The toolkit's texts in the same language, when its catalogue is there.
            auto *toolkit = new QTranslator(&app);
            QString language = own->language();
            if (language.isEmpty())
                language = loaded.last().mid(int(qstrlen("voror_")));
            if (toolkit->load(QLocale(language), QStringLiteral("qtbase"), QStringLiteral("_"),
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
                QCoreApplication::installTranslator(toolkit);
                installed() << toolkit;
                loaded << QFileInfo(toolkit->filePath()).completeBaseName();
            } else {
                delete toolkit;
            }
            break;
        }
        delete own;
    }
    return loaded;
}
