#include "engine/view/EarlyPage.h"

#include <QPainter>
#include <QRect>
#include <QTextLayout>

namespace {

// Of a line longer than this only the start is kept: no screen is wide
// enough to show more of it at the top of a file.
constexpr int kMaxColumns = 16384;

} // namespace

std::unique_ptr<EarlyPage> EarlyPage::fromHead(const QByteArray &head, bool wholeFile, int maxLines,
                                               int wholeLineUnits, int segmentUnits)
{
    auto page = std::make_unique<EarlyPage>(wholeLineUnits, segmentUnits);
    const auto *p = reinterpret_cast<const uchar *>(head.constData());
    const qsizetype n = head.size();
    qsizetype at = 0;
    while (page->lineCount() < maxLines && at < n) {
        qsizetype end = at;
        while (end < n && p[end] != '\n' && p[end] != '\r')
            ++end;
        const bool broken = end < n;
        const qsizetype length = end - at;
        // A line without its break yet is settled only when the file ends
        // there, or when it is already long enough to be cut in segments
        // (then what of it shows cannot change).
        const bool segmented = length > wholeLineUnits;
        if (!broken && !wholeFile && !segmented)
            break;
        const qsizetype kept = qMin<qsizetype>(length, kMaxColumns);
        bool ascii = true;
        for (qsizetype i = at; i < at + kept && ascii; ++i)
            ascii = p[i] < 0x80;
        // A byte beyond ASCII: what it reads as is settled only by the
        // whole file.
        if (!ascii)
            break;
        page->m_lines.push_back(Line{QString::fromLatin1(head.constData() + at, kept), segmented});
        at = end + 1;
        if (!broken)
            break;
        // CR LF is one break (a CR ending what is read ends the page).
        if (p[end] == '\r' && at < n && p[at] == '\n')
            ++at;
    }
    // A whole page or none: a window that comes up with part of a page
    // and fills the rest later looks broken.
    const bool fileEnds = wholeFile && at >= n;
    if (page->lineCount() == 0 || (page->lineCount() < maxLines && !fileEnds))
        return nullptr;
    return page;
}

void EarlyPage::paint(QPainter &p, const QRect &dirty, const Look &look) const
{
    const int first = qMax(0, dirty.top()) / look.lineHeight;
    const int last = qMin(lineCount() - 1, dirty.bottom() / look.lineHeight);
    auto draw = [&](const QString &text, qreal x, int y) {
        QTextLayout layout(text, look.font);
        layout.setTextOption(look.option);
        layout.beginLayout();
        QTextLine tl = layout.createLine();
        if (tl.isValid())
            tl.setLineWidth(1e9);
        layout.endLayout();
        layout.draw(&p, QPointF(x, y));
    };
    for (int i = first; i <= last; ++i) {
        const Line &line = m_lines.at(i);
        const int y = i * look.lineHeight;
        if (!line.segmented) {
            draw(line.text, look.margin, y);
            continue;
        }
        // As the editing area places segments: each at its index times the
        // segment's units times the average advance.
        for (int k = 0; k * m_segmentUnits < line.text.size(); ++k) {
            const qint64 x = qRound64(double(k) * m_segmentUnits * look.advance);
            if (x > look.width)
                break;
            draw(line.text.mid(k * m_segmentUnits, m_segmentUnits), qreal(x + look.margin), y);
        }
    }
}
