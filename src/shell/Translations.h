#pragma once
#include <QStringList>

class QCoreApplication;
class QLocale;

// The program's catalogues of translated texts ("voror_<language>.qm") and
// the toolkit's own ("qtbase_<language>.qm", for the texts of its dialogs).
// The program's are looked for in the program folder first (the build tree
// copies them there), then in <data folder>/translations.
class Translations {
public:
    // Installs on `app` the catalogues for the first language of `locale`'s
    // preferred ones that the program has; English (the texts in the code)
    // when there is none. Returns the languages loaded, e.g. "voror_de",
    // "qtbase_de"; loading again first removes what an earlier call installed.
    static QStringList install(QCoreApplication &app, const QLocale &locale);
    // The same, looking for the program's catalogues in `searched` only.
    static QStringList install(QCoreApplication &app, const QLocale &locale, const QStringList &searched);
    // The folders searched for the program's catalogues, best first.
    static QStringList folders(const QString &programFolder);
};
