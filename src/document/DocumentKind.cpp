/*
 * Picks a document's kind from its opening text or its upper-case file name, falling back to
 * Plain.
 */
#include "DocumentKind.h"

DocumentKind DocumentKinds::ofText(const QString &start)
{
    // 14 is the length of "<!DOCTYPE HTML", the longest prefix tested; upper-casing lets any case
    // match.
    const QString u = start.left(14).toUpper();
    if (u.startsWith(QLatin1String("<HTML")) || u.startsWith(QLatin1String("<!DOCTYPE HTML")))
        return DocumentKind::Html;
    if (u.startsWith(QLatin1String("@ECHO OFF")))
        return DocumentKind::Batch;
    if (u.startsWith(QLatin1String("<?PHP")))
        return DocumentKind::Php;
    return DocumentKind::Plain;
}

DocumentKind DocumentKinds::ofName(const QString &upperName)
{
    if (upperName.endsWith(QLatin1String(".BAT")))
        return DocumentKind::Batch;
    // Both endings are tested, since ".HTML" does not end with ".HTM".
    if (upperName.endsWith(QLatin1String(".HTM")) || upperName.endsWith(QLatin1String(".HTML")))
        return DocumentKind::Html;
    if (upperName.endsWith(QLatin1String(".PHP")))
        return DocumentKind::Php;
    return DocumentKind::Plain;
}
