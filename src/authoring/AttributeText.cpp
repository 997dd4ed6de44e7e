/*
 * Converts text to and from the escaped form used in markup, and checks width and height values.
 * entityLength is the shared scanner. escape reaches it through startsEntity, so that an '&' that
 * already opens an entity is kept. unescape uses it to find each entity's extent before decoding
 * its numeric or named body. escapeText escapes every '&' without scanning.
 */
#include "AttributeText.h"

namespace {
bool isAsciiLetter(QChar c) { return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')); }
bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool isHexDigit(QChar c)
{
    return isAsciiDigit(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// Length of the entity starting at `at` ('&' through ';'), or 0.
qsizetype entityLength(QStringView text, qsizetype at)
{
    if (at >= text.size() || text[at] != QLatin1Char('&'))
        return 0;
    qsizetype i = at + 1;
    // Numeric branch: '#', then an optional 'x' or 'X', then at least one digit of that base. For
    // example "&#x7B;" at 0 stops with i = 5 on ';' and returns 6.
    if (i < text.size() && text[i] == QLatin1Char('#')) {
        ++i;
        const bool hex = i < text.size() && (text[i] == QLatin1Char('x') || text[i] == QLatin1Char('X'));
        if (hex)
            ++i;
        const qsizetype digits = i;
        while (i < text.size() && (hex ? isHexDigit(text[i]) : isAsciiDigit(text[i])))
            ++i;
        // No digits after '#' or '#x' means no entity, so "&#;" and "&#x;" give 0.
        if (i == digits)
            return 0;
    } else {
        // Named branch: a letter first, then letters or digits. "&1a;" is rejected, while
        // "&eacute;" measures 8.
        if (i >= text.size() || !isAsciiLetter(text[i]))
            return 0;
        while (i < text.size() && (isAsciiLetter(text[i]) || isAsciiDigit(text[i])))
            ++i;
    }
    // Only a closing ';' makes it an entity; the length counts from '&' through ';'.
    return i < text.size() && text[i] == QLatin1Char(';') ? i + 1 - at : 0;
}

// A named entity and the single UTF-16 unit it decodes to. The table below lists the only names
// unescape decodes; any other well-formed name is copied through as written.
struct Named {
    const char *name;
    char16_t value;
};
// The entities a tag written by hand or by this program commonly holds.
const Named kNamed[] = {{"amp", u'&'}, {"quot", u'"'}, {"lt", u'<'}, {"gt", u'>'},
                        {"apos", u'\''}, {"nbsp", u'\u00A0'}};
} // namespace

bool AttributeText::startsEntity(const QString &text, qsizetype at)
{
    return entityLength(text, at) > 0;
}

QString AttributeText::escape(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // An '&' that already starts an entity passes through, so "&amp;" stays as it is rather
        // than becoming "&amp;amp;", while a lone "& " becomes "&amp; ". '>' and single quotes are
        // left as they are.
        if (c == QLatin1Char('"'))
            out += QLatin1String("&quot;");
        else if (c == QLatin1Char('<'))
            out += QLatin1String("&lt;");
        else if (c == QLatin1Char('&') && !startsEntity(value, i))
            out += QLatin1String("&amp;");
        else
            out += c;
    }
    return out;
}

QString AttributeText::escapeText(const QString &text)
{
    QString out;
    // Reserves one sixteenth extra for the longer entities; the string still grows past that if
    // needed.
    out.reserve(text.size() + text.size() / 16);
    for (const QChar c : text) {
        // Unlike escape, every '&' is replaced, so text that already holds "&amp;" becomes
        // "&amp;amp;".
        if (c == QLatin1Char('&'))
            out += QLatin1String("&amp;");
        else if (c == QLatin1Char('<'))
            out += QLatin1String("&lt;");
        else if (c == QLatin1Char('>'))
            out += QLatin1String("&gt;");
        else
            out += c;
    }
    return out;
}

QString AttributeText::unescape(const QString &value)
{
    // With no '&' there is nothing to decode, so the input comes back as is.
    if (!value.contains(QLatin1Char('&')))
        return value;
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        // n is the entity's full length from '&' through ';', or 0 when none starts here.
        const qsizetype n = value[i] == QLatin1Char('&') ? entityLength(value, i) : 0;
        if (n == 0) {
            out += value[i];
            continue;
        }
        // The part between '&' and ';': for "&#38;" (n = 5) it is "#38".
        const QStringView body = QStringView(value).mid(i + 1, n - 2);
        bool decoded = false;
        if (body.startsWith(QLatin1Char('#'))) {
            const bool hex = body.size() > 1 && (body[1] == QLatin1Char('x') || body[1] == QLatin1Char('X'));
            bool ok = false;
            // Reads the digits after '#' or '#x' in base 10 or 16, so "#x7B" reads 0x7B.
            const uint code = body.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
            // Zero, values above 0x10FFFF and the surrogate range D800 to DFFF are not decoded, so
            // such a reference stays as written.
            if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
                out += QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
                decoded = true;
            }
        } else {
            for (const Named &e : kNamed) {
                if (body == QLatin1String(e.name)) {
                    out += QChar(e.value);
                    decoded = true;
                    break;
                }
            }
        }
        // A decoded entity skips its other n - 1 characters, and the loop's increment passes the
        // last. An undecoded one copies only its '&' here; the rest is copied on later passes.
        if (decoded)
            i += n - 1;
        else
            out += value[i];
    }
    return out;
}

bool AttributeText::isSize(const QString &text)
{
    // Counts the characters before an optional trailing '%'. "50%" leaves 2 digits to check, while
    // "%" and "" leave 0 and fail. Signs, spaces or decimal points fail the digit loop.
    qsizetype digits = text.size();
    if (text.endsWith(QLatin1Char('%')))
        --digits;
    if (digits <= 0)
        return false;
    for (qsizetype i = 0; i < digits; ++i) {
        if (!isAsciiDigit(text[i]))
            return false;
    }
    return true;
}
