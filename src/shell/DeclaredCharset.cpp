/*
 * Finds the charset label in the first META declaration of a page's start and maps it to one of
 * two encodings. find cuts the text to ScanLength characters and then at "</head", and matches one
 * pattern for a parsed label and one for any mention of a charset. label and of build on find, and
 * encodingFor compares a trimmed, lower-cased label against two fixed lists.
 */
#include "DeclaredCharset.h"

#include <QRegularExpression>

#include "editor/IEditor.h"

DeclaredCharset::Declaration DeclaredCharset::find(const QString &text)
{
    // For example, a 10000-character text is cut to its first 4096 characters; if "</head" stands
    // at 300, only the first 300 remain.
    QStringView head = QStringView(text).left(ScanLength);
    const qsizetype end = head.indexOf(QLatin1String("</head"), 0, Qt::CaseInsensitive);
    if (end >= 0)
        head = head.left(end);
    const QString scanned = head.toString();
    // Both patterns are static, so they are compiled once. Group 1 stops at a quote, a blank, ';',
    // '>' or '/'. For example, content="text/html; charset=UTF-8" yields "UTF-8".
    static const QRegularExpression meta(
        QStringLiteral("<meta\\b[^>]*?charset\\s*=\\s*[\"']?\\s*([^\"'\\s;>/]+)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression mention(QStringLiteral("<meta\\b[^>]*?charset"),
                                            QRegularExpression::CaseInsensitiveOption);
    Declaration d;
    const QRegularExpressionMatch m = meta.match(scanned);
    const QRegularExpressionMatch any = mention.match(scanned);
    // A META tag before the first parsed one that names a charset without a
    // label ("charset=" and nothing) is the one a browser would meet first.
    if (any.hasMatch() && (!m.hasMatch() || any.capturedStart() < m.capturedStart())) {
        d.state = Declaration::State::Unparseable;
        return d;
    }
    if (!m.hasMatch())
        return d;
    d.state = Declaration::State::Parsed;
    // `scanned` is a prefix of `text`, so these offsets index `text` itself.
    d.start = int(m.capturedStart(1));
    d.length = int(m.capturedLength(1));
    d.label = m.captured(1);
    return d;
}

QString DeclaredCharset::label(const QString &text)
{
    return find(text).label;
}

std::optional<TextFileFormat::Encoding> DeclaredCharset::encodingFor(const QString &label)
{
    // For example, " UTF-8 " becomes "utf-8" and gives Utf8.
    const QString l = label.trimmed().toLower();
    if (l.isEmpty())
        return std::nullopt;
    // Labels that browsers read as Windows-1252.
    static const char *const latin[] = {
        "ansi_x3.4-1968", "ascii", "cp1252", "cp819", "csisolatin1", "ibm819", "iso-8859-1",
        "iso-ir-100", "iso8859-1", "iso88591", "iso_8859-1", "iso_8859-1:1987", "l1", "latin1",
        "latin-1", "us-ascii", "windows-1252", "x-cp1252",
    };
    static const char *const utf8[] = {
        "unicode-1-1-utf-8", "unicode11utf8", "unicode20utf8", "utf-8", "utf8", "x-unicode20utf8",
    };
    for (const char *name : latin) {
        if (l == QLatin1String(name))
            return TextFileFormat::Encoding::Windows1252;
    }
    for (const char *name : utf8) {
        if (l == QLatin1String(name))
            return TextFileFormat::Encoding::Utf8;
    }
    // Any other label, such as "shift_jis", gives nothing.
    return std::nullopt;
}

std::optional<TextFileFormat::Encoding> DeclaredCharset::of(const IEditor &editor)
{
    // Only the first ScanLength characters are read from the editor.
    return encodingFor(label(editor.textRange(0, ScanLength)));
}
