/*
 * Builds the result in one pass, copying the text before each match and then Replacement, and
 * resumes the search at the match's end; for example "aaa" with Find "aa" and Replacement "b"
 * gives "ba".
 */
#include "ReplaceAll.h"

QString ReplaceAll(QString Expression, const QString &Find, const QString &Replacement)
{
    if (Find.isEmpty())
        return Expression;
    qsizetype found = Expression.indexOf(Find, 0, Qt::CaseSensitive);
    if (found < 0)
        return Expression;

    QString result;
    result.reserve(Expression.size());
    qsizetype from = 0;
    while (found >= 0) {
        result.append(QStringView(Expression).mid(from, found - from));
        result.append(Replacement);
        from = found + Find.size();
        found = Expression.indexOf(Find, from, Qt::CaseSensitive);
    }
    result.append(QStringView(Expression).mid(from));
    return result;
}
