/*
 * Builds the search pattern from the dialog's options and uses it to check those options, to find
 * one match, and to collect every replacement as stretches that do not overlap. pattern() is
 * rebuilt on each call of problem, findIn and replaceAllIn, so a change of the options takes
 * effect on the next call. Group references are filled in by expand only when the regular
 * expression option is on; otherwise the replacement is the typed text. replaceAllIn joins matches
 * that touch and widens stretches so that none starts or ends between CR and LF or inside a
 * surrogate pair.
 */
#include "ReplaceModel.h"

QRegularExpression ReplaceModel::pattern() const
{
    if (findWhat.isEmpty())
        return QRegularExpression(QStringLiteral("("));   // invalid on purpose
    QString p = regularExpression ? findWhat : QRegularExpression::escape(findWhat);
    if (wholeWord)
        p = QStringLiteral("(?<![\\w])(?:") + p + QStringLiteral(")(?![\\w])");
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (!matchCase)
        options |= QRegularExpression::CaseInsensitiveOption;
    if (!regularExpression)
        options |= QRegularExpression::DontCaptureOption;
    QRegularExpression re(p, options);
    re.optimize();
    return re;
}

QString ReplaceModel::problem() const
{
    if (findWhat.isEmpty())
        return tr("Type the text to find.");
    const QRegularExpression re = pattern();
    if (!re.isValid()) {
        return tr("The regular expression is not valid: ") + re.errorString()
            + tr(" (at character %1).").arg(re.patternErrorOffset() + 1);
    }
    return QString();
}

QString ReplaceModel::expand(const QRegularExpressionMatch &m) const
{
    const QString &r = replaceWith;
    // Without a backslash or a dollar sign there is nothing to substitute, so the stored string is
    // returned as it is.
    if (!regularExpression || (!r.contains(QLatin1Char('\\')) && !r.contains(QLatin1Char('$'))))
        return replaceWith;
    QString out;
    out.reserve(r.size() + m.capturedLength(0));
    qsizetype literal = 0;   // where the run of plain characters not yet copied starts
    for (qsizetype i = 0; i < r.size(); ++i) {
        const QChar c = r[i];
        // A second digit is taken only when that two-digit group exists. With 3 groups, $12 is
        // group 1 followed by a literal 2; with 12 groups it is group 12.
        if ((c == QLatin1Char('\\') || c == QLatin1Char('$')) && i + 1 < r.size() && r[i + 1].isDigit()) {
            int group = r[i + 1].digitValue();
            qsizetype used = 1;
            if (i + 2 < r.size() && r[i + 2].isDigit()
                && group * 10 + r[i + 2].digitValue() <= m.lastCapturedIndex()) {
                group = group * 10 + r[i + 2].digitValue();
                used = 2;
            }
            // The plain run before the reference is flushed first, then the group's captured text
            // is appended.
            out += QStringView(r).mid(literal, i - literal);
            out += m.capturedView(group);
            // This moves i onto the last digit, so the loop's ++i and the new literal both land
            // just after the reference.
            i += used;
            literal = i + 1;
        } else if (c == QLatin1Char('\\') && i + 1 < r.size() && r[i + 1] == QLatin1Char('\\')) {
            out += QStringView(r).mid(literal, i - literal);
            out += QLatin1Char('\\');
            ++i;
            literal = i + 1;
        }
    }
    out += QStringView(r).mid(literal);
    return out;
}

ReplaceModel::Match ReplaceModel::findIn(QStringView text, qsizetype from) const
{
    Match found;
    const QRegularExpression re = pattern();
    // A start past the end of the text returns the default Match, whose start of -1 makes found()
    // false.
    if (!re.isValid() || from > text.size())
        return found;
    const QRegularExpressionMatch m = re.match(text, from);
    if (!m.hasMatch())
        return found;
    found.start = m.capturedStart();
    found.length = m.capturedLength();
    found.replacement = expand(m);
    return found;
}

namespace {

// Whether `at` falls inside a character of `text`: between the CR and the
// LF of a break, or between the halves of a surrogate pair.
bool insideCharacter(QStringView text, qsizetype at)
{
    if (at <= 0 || at >= text.size())
        return false;
    const QChar before = text[at - 1], after = text[at];
    return (before == QLatin1Char('\r') && after == QLatin1Char('\n'))
        || (before.isHighSurrogate() && after.isLowSurrogate());
}

} // namespace

ReplaceModel::Outcome ReplaceModel::replaceAllIn(QStringView text, const std::function<void(int)> &progress) const
{
    Outcome out;
    const QRegularExpression re = pattern();
    if (!re.isValid())
        return out;
    constexpr qsizetype kReportEvery = 1 << 20;
    qsizetype nextReport = kReportEvery;
    // The stretch being built: [open.start, openEnd) of the text becomes
    // open.text; openEnd is the end of its last match.
    TextReplacement open;
    qsizetype openEnd = -1;
    auto close = [&] {
        if (openEnd < 0)
            return;
        // The stretch is extended over the second half of a split character, and that half is
        // copied into the new text so that the text after the stretch starts on a boundary.
        if (insideCharacter(text, openEnd)) {
            open.text += text[openEnd];
            ++openEnd;
        }
        open.length = int(openEnd - open.start);
        out.stretches.append(std::move(open));
        open = TextReplacement();
        openEnd = -1;
    };
    QRegularExpressionMatchIterator it = re.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype start = m.capturedStart();
        const qsizetype end = m.capturedEnd();
        if (start == end)
            continue;   // an empty match replaces nothing
        // A match that starts between CR and LF, or between the halves of a surrogate pair, is
        // widened one character to the left; that character is copied into the stretch's text
        // below, so it is kept.
        const qsizetype from = insideCharacter(text, start) ? start - 1 : start;
        // An open stretch that ends inside a character will be extended by one in close(), so a
        // match starting there must join it rather than open an overlapping stretch.
        const qsizetype reach = openEnd + (insideCharacter(text, openEnd) ? 1 : 0);
        // For example, matches [3,5) and [5,7) give from 5 <= reach 5, so the text between them
        // (empty here) and the second replacement are added to the same stretch.
        if (openEnd >= 0 && from <= reach) {
            open.text += text.mid(openEnd, start - openEnd);
            open.text += regularExpression ? expand(m) : replaceWith;
        } else {
            close();
            open.start = int(from);
            if (from == start) {
                // The usual stretch, one match and nothing else: a plain
                // replacement is shared, not copied.
                open.text = regularExpression ? expand(m) : replaceWith;
            } else {
                open.text = text.mid(from, start - from).toString();
                open.text += regularExpression ? expand(m) : replaceWith;
            }
        }
        openEnd = end;
        ++out.count;
        // Progress is reported at most once per 2^20 characters. In a text of 4,194,304
        // characters, a match ending at 1,048,576 reports 25.
        if (progress && end >= nextReport) {
            progress(int(end * 100 / text.size()));
            nextReport = end + kReportEvery;
        }
    }
    close();
    if (progress)
        progress(100);
    return out;
}
