#pragma once
#include <QByteArray>
#include <QFont>
#include <QString>
#include <QTextOption>
#include <QVector>

#include <memory>

class QPainter;
class QRect;

// The top of a file whose load has not finished, as the editing area shows
// it while the rest is read on a worker: the lines of the file's first
// bytes, drawn exactly as the editing area draws them once the document is
// in (same font, tab stops, segments of long lines, left margin).
//
// Only a start of plain ASCII makes a page: it reads the same in every
// encoding the whole file may turn out to have (UTF-8, or Windows-1252
// when a byte further on is not UTF-8; UTF-16 needs a byte-order mark,
// which is not ASCII), so what is shown cannot change when the load ends.
// The page is only drawn: the document, its caret and its undo stay as
// they were until the load succeeds, and a failed load simply drops it.
class EarlyPage {
public:
    // Line length above which the editing area lays a line out in segments
    // of `segmentUnits` characters placed by the average advance.
    EarlyPage(int wholeLineUnits, int segmentUnits) : m_wholeLineUnits(wholeLineUnits), m_segmentUnits(segmentUnits) {}

    // The page of `maxLines` lines (fewer when the file ends sooner) that
    // `head`, a file's first bytes (`wholeFile`: all of them), settles;
    // null when a line of it is not settled yet or holds a byte beyond
    // ASCII.
    static std::unique_ptr<EarlyPage> fromHead(const QByteArray &head, bool wholeFile, int maxLines,
                                               int wholeLineUnits, int segmentUnits);

    int lineCount() const { return int(m_lines.size()); }
    // A line as far as it can be seen (a long one is cut).
    const QString &line(int index) const { return m_lines.at(index).text; }

    // How the page is drawn: as the editing area lays out its lines.
    struct Look {
        QFont font;
        QTextOption option;
        int lineHeight = 16;
        double advance = 8;   // the font's average advance, for segments
        int margin = 4;       // left edge of the text in the view
        int width = 0;        // of the view
    };
    // Draws the lines the `dirty` rectangle touches, a line every
    // `lineHeight` pixels from the top.
    void paint(QPainter &p, const QRect &dirty, const Look &look) const;

private:
    struct Line {
        QString text;
        bool segmented = false;   // laid out in segments (longer than a whole line's units)
    };
    int m_wholeLineUnits;
    int m_segmentUnits;
    QVector<Line> m_lines;
};
