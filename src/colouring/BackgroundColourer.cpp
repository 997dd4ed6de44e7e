#include "BackgroundColourer.h"

#include <QElapsedTimer>

#include <limits>

#include "ColorScheme.h"
#include "LazyText.h"
#include "editor/IEditor.h"

namespace {

// The colour of a freshly loaded text, which ColorRange leaves wherever no
// span falls.
constexpr quint32 LoadedColour = 0;

bool allBlack(const ColorScheme &s)
{
    return ColorScheme::value(s.ColorNormal) == 0 && ColorScheme::value(s.ColorTag) == 0
        && ColorScheme::value(s.ColorAttrib) == 0 && ColorScheme::value(s.ColorComment) == 0
        && ColorScheme::value(s.ColorScript) == 0;
}

} // namespace

BackgroundColourer::BackgroundColourer(IEditor &editor, const ColorScheme &scheme,
                                       const QString &loadedFile, QObject *parent)
    : QObject(parent), m_editor(editor), m_scheme(scheme), m_loadedFile(loadedFile),
      m_scanner(scheme)
{
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &BackgroundColourer::onTimer);
}

BackgroundColourer::~BackgroundColourer() = default;

void BackgroundColourer::start()
{
    stop();
    if (allBlack(m_scheme))
        return;   // every span would be black: the loaded text already is
    // The passes ColorRange(1, -1, 0) runs for this file name.
    auto endsWith = [this](const char *extension) {
        return m_loadedFile.right(3) == QLatin1String(extension);
    };
    const bool unnamed = m_loadedFile.isEmpty();
    m_active = {true, endsWith("asp") || endsWith("asa") || unnamed, endsWith("cfm") || unnamed};
    m_state = State();
    m_boundary = 0;
    m_checkpoints.assign(1, m_state);
    m_running = true;
    colourScreen();
    if (m_running)
        m_timer.start();
}

void BackgroundColourer::stop()
{
    m_timer.stop();
    m_running = false;
    m_typed.clear();
    m_screenPending = false;
    m_checkpoints.clear();
    m_checkpoints.shrink_to_fit();
}

void BackgroundColourer::finish()
{
    stop();
    emit finished();
}

bool BackgroundColourer::schemeBlack() const
{
    return allBlack(m_scheme);
}

int BackgroundColourer::scanLength() const
{
    return m_editor.length() - m_typed.total();
}

QString BackgroundColourer::scanRange(int start, int count) const
{
    if (m_typed.isEmpty())
        return m_editor.textRange(start, count);
    QString out;
    out.reserve(count);
    m_typed.forEachPiece(start, start + count,
                         [this, &out](int from, int length) { out += m_editor.textRange(from, length); });
    return out;
}

void BackgroundColourer::paint(const QVector<ColourSpan> &spans)
{
    if (m_typed.isEmpty()) {
        m_editor.colourSpans(spans);
        return;
    }
    // Around the typed text, which keeps the live colours.
    QVector<ColourSpan> out;
    out.reserve(spans.size() + 8);
    for (const ColourSpan &sp : spans) {
        m_typed.forEachPiece(sp.start, sp.start + sp.length, [&out, &sp](int from, int length) {
            if (length > 0)
                out.append(ColourSpan{from, length, sp.colour});
        });
    }
    m_editor.colourSpans(out);
}

void BackgroundColourer::finishNow()
{
    colourUntil(std::numeric_limits<int>::max(), 0);
}

void BackgroundColourer::onTimer()
{
    if (!m_running) {
        m_timer.stop();
        return;
    }
    if (schemeBlack()) {
        // Nothing to colour with until an edit brings the colours back.
        m_timer.stop();
        return;
    }
    if (m_screenPending) {
        m_screenPending = false;
        colourScreen();
    }
    colourUntil(std::numeric_limits<int>::max(), SliceMilliseconds);
}

void BackgroundColourer::colourScreen()
{
    int first = 0;
    int end = FirstScreenUnits;
    if (visibleRange) {
        std::tie(first, end) = visibleRange();
        first = m_typed.toScan(first);
        end = m_typed.toScan(end);
    }
    if (first == 0)
        end = qMax(end, int(FirstScreenUnits));   // the top: a little more costs little
    if (end <= m_boundary)
        return;
    if (first <= m_boundary + ExactReach)
        colourUntil(end + ScreenMargin, 0);
    else
        provisional(first, end);
}

void BackgroundColourer::colourUntil(int offset, int budgetMs)
{
    if (schemeBlack())
        return;
    QElapsedTimer clock;
    clock.start();
    while (m_running) {
        const int length = scanLength();
        if (m_boundary >= length) {
            finish();
            return;
        }
        if (m_boundary >= offset || (budgetMs > 0 && clock.elapsed() >= budgetMs))
            return;
        // A fresh view of the text for each slice: the text may have changed
        // since the last one, and the view holds only what the slice reads.
        int from = m_boundary;
        for (int i = 0; i < MarkupScanner::PassCount; ++i) {
            const PassState &s = m_state.passes[size_t(i)];
            if (passActive(i) && !s.done)
                from = qMin(from, s.next - 1);
        }
        from = qMax(0, from);
        const int target = int(qMin<qint64>(qMin(offset, length), qint64(m_boundary) + SliceUnits));
        LazyText text(length, [this](int start, int count) { return scanRange(start, count); }, from,
                      target - from + 1024);
        colourSlice(text, target);
    }
}

void BackgroundColourer::colourSlice(LazyText &text, int minEnd)
{
    using Pass = MarkupScanner::Pass;
    using Step = MarkupScanner::Step;
    const int length = text.length();
    // 1-based: every unit starting before `end` is taken, and `end` moves
    // past any unit that reaches it, until no unit of any pass crosses it.
    int end = qMin(minEnd, length) + 1;
    std::array<QVector<ColourSpan>, MarkupScanner::PassCount> spans;
    bool grew = true;
    while (grew) {
        grew = false;
        for (int i = 0; i < MarkupScanner::PassCount; ++i) {
            if (!passActive(i))
                continue;
            PassState &s = m_state.passes[size_t(i)];
            while (!s.done) {
                MarkupScanner::Unit unit;
                const Step step = m_scanner.next(Pass(i), text, s.next, end, unit);
                if (step == Step::NoneBefore) {
                    s.next = qMax(s.next, end);
                    break;
                }
                if (step == Step::PassEnds) {
                    s.done = true;
                    s.next = unit.first > 0 ? unit.first : length + 1;
                    s.open = unit.first;
                    break;
                }
                m_scanner.spans(Pass(i), text, unit, spans[size_t(i)]);
                if (unit.last + 1 > end) {
                    end = unit.last + 1;
                    grew = true;
                }
                if (unit.endsPass) {
                    s.done = true;
                    s.origin = s.next = length + 1;
                    break;
                }
                s.origin = s.next = unit.next;
            }
        }
    }

    // The stretch back to the loaded colour, then the passes in order.
    const int sliceEnd = end - 1;
    QVector<ColourSpan> all;
    qsizetype count = 1;
    for (const auto &list : spans)
        count += list.size();
    all.reserve(count);
    if (sliceEnd > m_boundary)
        all.append(ColourSpan{m_boundary, sliceEnd - m_boundary, LoadedColour});
    for (const auto &list : spans)
        all += list;
    paint(all);

    m_boundary = sliceEnd;
    m_state.boundary = sliceEnd;
    if (m_boundary < length)
        m_checkpoints.push_back(m_state);
}

void BackgroundColourer::provisional(int first, int end)
{
    // The passes started at the top of the screen, as if nothing above it
    // were open; the slices put the exact colours in when they get here.
    LazyText text(scanLength(), [this](int start, int count) { return scanRange(start, count); }, first,
                  end - first + 1024);
    QVector<ColourSpan> all;
    all.append(ColourSpan{first, end - first, LoadedColour});
    for (int i = 0; i < MarkupScanner::PassCount; ++i) {
        if (!passActive(i))
            continue;
        QVector<ColourSpan> spans;
        MarkupScanner::Unit unit;
        int v = first + 1;
        while (m_scanner.next(MarkupScanner::Pass(i), text, v, end + 1, unit)
               == MarkupScanner::Step::Found) {
            m_scanner.spans(MarkupScanner::Pass(i), text, unit, spans);
            if (unit.endsPass)
                break;
            v = unit.next;
        }
        for (const ColourSpan &s : spans) {
            const int from = qMax(first, s.start);
            const int to = qMin(end, s.start + s.length);
            if (to > from)
                all.append(ColourSpan{from, to - from, s.colour});
        }
    }
    paint(all);
}

void BackgroundColourer::textEdited(int at, int removed, int added, bool typed)
{
    if (!m_running)
        return;
    if (removed < 0 || (at == 0 && removed > 0 && added == m_editor.length())) {
        // A new text altogether (a load, or all of it replaced): whoever
        // put it there colours it.
        stop();
        return;
    }
    // Typed text and typing over typed text leave the scanned text as it
    // was: the colouring goes on where it stood.
    const TypedStretches::ScanEdit scan = m_typed.edit(at, removed, added, typed);
    if (scan.removed > 0 || scan.added > 0)
        restartBefore(scan.at);
    if (!m_timer.isActive())
        m_timer.start();
}

void BackgroundColourer::restartBefore(int at)
{
    // Back to the last slice end before the edit. Colouring after a paste
    // may touch the character before the edit, so a slice end right at
    // the edit is not early enough. An opener left without its closer
    // may find one in the new text: back to before it too.
    int before = at;
    for (const PassState &s : m_state.passes) {
        if (s.open > 0)
            before = qMin(before, s.open - 1);
    }
    while (m_checkpoints.size() > 1 && m_checkpoints.back().boundary >= before)
        m_checkpoints.pop_back();
    State &point = m_checkpoints.back();
    for (PassState &s : point.passes) {
        // No opener started in [origin, next) before the edit; the text
        // before the edit is unchanged, but an opener may now end in it.
        s.done = false;
        s.open = 0;
        s.next = qMax(s.origin, qMin(s.next, before));
    }
    m_state = point;
    m_boundary = point.boundary;
}

void BackgroundColourer::viewMoved()
{
    if (!m_running)
        return;
    // Handled on the next turn of the event loop, never inside an edit.
    m_screenPending = true;
    if (!m_timer.isActive())
        m_timer.start();
}
