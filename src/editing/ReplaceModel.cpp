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
    if (!regularExpression)
        return replaceWith;
    QString out;
    const QString &r = replaceWith;
    for (qsizetype i = 0; i < r.size(); ++i) {
        const QChar c = r[i];
        if ((c == QLatin1Char('\\') || c == QLatin1Char('$')) && i + 1 < r.size() && r[i + 1].isDigit()) {
            int group = r[i + 1].digitValue();
            qsizetype used = 1;
            if (i + 2 < r.size() && r[i + 2].isDigit()
                && group * 10 + r[i + 2].digitValue() <= m.lastCapturedIndex()) {
                group = group * 10 + r[i + 2].digitValue();
                used = 2;
            }
            out += m.captured(group);
            i += used;
        } else if (c == QLatin1Char('\\') && i + 1 < r.size() && r[i + 1] == QLatin1Char('\\')) {
            out += QLatin1Char('\\');
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

ReplaceModel::Match ReplaceModel::findIn(QStringView text, qsizetype from) const
{
    Match found;
    const QRegularExpression re = pattern();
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

ReplaceModel::Outcome ReplaceModel::replaceAllIn(QStringView text, const std::function<void(int)> &progress) const
{
    Outcome out;
    const QRegularExpression re = pattern();
    if (!re.isValid())
        return out;
    constexpr qsizetype kReportEvery = 1 << 20;
    qsizetype nextReport = kReportEvery;
    qsizetype copied = 0;   // the text before this offset is in `replaced`
    QRegularExpressionMatchIterator it = re.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype start = m.capturedStart();
        const qsizetype end = m.capturedEnd();
        if (start == end)
            continue;   // an empty match replaces nothing
        if (out.count == 0) {
            out.firstStart = start;
            copied = start;
            out.replaced.reserve(text.size() - start);
        }
        out.replaced += text.mid(copied, start - copied);
        out.replaced += regularExpression ? expand(m) : replaceWith;
        copied = end;
        out.lastEnd = end;
        ++out.count;
        if (progress && end >= nextReport) {
            progress(int(end * 100 / text.size()));
            nextReport = end + kReportEvery;
        }
    }
    out.replaced.squeeze();
    if (progress)
        progress(100);
    return out;
}
