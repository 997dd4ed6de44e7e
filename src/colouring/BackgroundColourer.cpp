#include "BackgroundColourer.h"

#include <QElapsedTimer>
#include <QScopedValueRollback>

#include <algorithm>
#include <limits>

#include "ColorScheme.h"
#include "LazyText.h"
#include "Utf8Window.h"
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
    m_boundary = 0;
    m_unitsColoured = 0;
    m_farHalvesTaken = 0;
    m_passes = passesAt(0);
    m_ends.clear();
    m_reconciling = false;
    m_foreign = Stretch();
    m_running = true;
    m_ahead.startOnFarHalf(m_editor, scanLength(), farHalfMinimum, byteColours(), m_active, SliceUnits);
    colourScreen();
    if (m_running)
        m_timer.start();
}

void BackgroundColourer::stop()
{
    m_ahead.cancel();
    m_timer.stop();
    m_running = false;
    m_typed.clear();
    m_screenPending = false;
    m_reconciling = false;
    m_foreign = Stretch();
    m_ends.clear();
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
    const QScopedValueRollback<bool> own(m_painting, true);
    m_typed.paint(m_editor, spans);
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
    else if (!m_reconciling || first >= m_frontier)
        provisional(first, end);
    // Otherwise the screen keeps the colours of the run before the edit,
    // which the slices keep unless they find them changed.
}

void BackgroundColourer::colourUntil(int offset, int budgetMs)
{
    if (schemeBlack())
        return;
    m_scanner.readColours();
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
        if (meetAhead(length))
            continue;
        // A fresh view of the text for each slice: the text may have changed
        // since the last one, and the view holds only what the slice reads.
        int from = m_boundary;
        for (int i = 0; i < MarkupScanner::PassCount; ++i) {
            const PassState &s = m_passes[size_t(i)];
            if (passActive(i) && !s.done)
                from = qMin(from, s.next - 1);
        }
        from = qMax(0, from);
        const int target = sliceTarget(offset, length);
        const int start = m_boundary;
        if (!colourBytes(from, target, length)) {
            LazyText text(length, [this](int start, int count) { return scanRange(start, count); }, from,
                          target - from + 1024);
            colourSlice(text, target);
        }
        sliceDone(start, m_boundary, length);
    }
}

ByteSlice::Colours BackgroundColourer::byteColours() const
{
    ByteSlice::Colours colours;
    colours.tags.tag = ColorScheme::value(m_scheme.ColorTag);
    colours.tags.attrib = ColorScheme::value(m_scheme.ColorAttrib);
    colours.tags.comment = ColorScheme::value(m_scheme.ColorComment);
    colours.tags.background = LoadedColour;
    colours.script = ColorScheme::value(m_scheme.ColorScript);
    return colours;
}

ByteSlice::States BackgroundColourer::byteStates() const
{
    ByteSlice::States states;
    for (int i = 0; i < ByteSlice::PassCount; ++i) {
        const PassState &s = m_passes[size_t(i)];
        states[size_t(i)] = ByteSlice::State{s.next, s.done, s.open};
    }
    return states;
}

bool BackgroundColourer::meetAhead(int length)
{
    if (!m_ahead.active() || m_reconciling || !m_typed.isEmpty() || !m_ahead.ready())
        return false;
    {
        const QScopedValueRollback<bool> own(m_painting, true);
        if (!m_ahead.meet(m_editor, m_boundary, byteStates(), m_active))
            return false;
    }
    m_boundary = length;
    ++m_farHalvesTaken;
    return true;
}

bool BackgroundColourer::colourBytes(int from, int minEnd, int length)
{
    if (!passActive(0) || !m_typed.noneAfter(from))
        return false;
    const int shift = m_typed.total();
    Utf8Window window(
        [this, shift](int offset, int minBytes, QByteArray &out) {
            const int end = m_editor.appendUtf8(offset + shift, minBytes, out);
            return end < 0 ? -1 : end - shift;
        },
        [this, shift](int offset, int minBytes, qsizetype &byte, qsizetype &count, int &end) {
            const QByteArray stored = m_editor.storedRun(offset + shift, minBytes, byte, count, end);
            end -= shift;
            return stored;
        },
        from, length, minEnd - from + 1024);
    if (!window.valid())
        return false;
    const ByteSlice::Colours colours = byteColours();
    ByteSlice::States states = byteStates();
    const int end = m_byteSlice.colour(window, colours, m_active, states, m_boundary, minEnd);
    {
        const QScopedValueRollback<bool> own(m_painting, true);
        m_editor.colourRuns(m_boundary + shift, m_byteSlice.runs());
    }
    for (int i = 0; i < ByteSlice::PassCount; ++i) {
        if (!passActive(i))
            continue;
        PassState &pass = m_passes[size_t(i)];
        const ByteSlice::State &state = states[size_t(i)];
        if (state.done && !pass.done)
            pass.doneAt = end;
        pass.next = state.next;
        pass.done = state.done;
        pass.open = state.open;
    }
    m_boundary = end;
    return true;
}

int BackgroundColourer::sliceTarget(int offset, int length) const
{
    const int full = int(qMin<qint64>(length, qint64(m_boundary) + SliceUnits));
    if (!m_reconciling)
        return qMin(offset, m_ahead.aimFrom(m_boundary, full, 2 * SliceUnits));
    // Aimed at the next slice end of the run before the edit, so that the
    // two runs can meet there; the screen's offset does not shorten it.
    if (m_cursor < m_ends.size()) {
        const qint64 end = m_ends.at(m_cursor);
        if (end > m_boundary && end - m_boundary <= 2 * qint64(SliceUnits))
            return int(qMin<qint64>(end, length));
    }
    return full;
}

void BackgroundColourer::sliceDone(int from, int end, int length)
{
    m_unitsColoured += end - from;
    // The slice painted [from, end) over whatever others had put there.
    Stretch &f = m_foreign;
    if (!f.isEmpty() && from < f.to && end > f.from) {
        if (from <= f.from && end >= f.to)
            f = Stretch();
        else if (from <= f.from)
            f.from = end;
        else if (end >= f.to)
            f.to = from;
    }
    if (!m_reconciling) {
        if (end < length)
            m_ends.append(end);
        return;
    }
    // Slice ends of the earlier run that this slice passed over no longer
    // stand: units of the changed text cross them.
    const int c = m_cursor;
    int j = c;
    while (j < m_ends.size() && m_ends.at(j) < end)
        ++j;
    const bool metHere = j < m_ends.size() && m_ends.at(j) == end;
    const bool met = metHere && !m_ends.stale(j);
    if (metHere) {
        m_ends.confirm(j, end);
        m_ends.erase(c, j);
    } else if (j > c) {
        m_ends.confirm(c, end);
        m_ends.erase(c + 1, j);
    } else if (end < length) {
        m_ends.insert(c, end);
    }
    m_cursor = c + 1;
    if (met && end >= m_mustReach && end <= m_frontier && (f.isEmpty() || f.to <= end) && sameState(end)) {
        // The earlier run's colours from here on are the passes' own: go on
        // where it stood.
        m_boundary = m_frontier;
        m_passes = m_frontierPasses;
        for (PassState &s : m_passes) {
            if (!s.done)
                s.next = m_frontier + 1;
        }
        m_reconciling = false;
        return;
    }
    if (end >= m_frontier)
        m_reconciling = false;
}

BackgroundColourer::Passes BackgroundColourer::passesAt(int end) const
{
    Passes out;
    for (PassState &s : out)
        s.next = end + 1;
    return out;
}

bool BackgroundColourer::sameState(int end) const
{
    for (int i = 0; i < MarkupScanner::PassCount; ++i) {
        if (!passActive(i))
            continue;
        const PassState &now = m_passes[size_t(i)];
        const PassState &before = m_frontierPasses[size_t(i)];
        const bool doneThen = before.done && before.doneAt <= end;
        if (now.done != doneThen || (doneThen && now.open != before.open))
            return false;
    }
    return true;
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
    std::array<bool, MarkupScanner::PassCount> doneBefore{};
    for (int i = 0; i < MarkupScanner::PassCount; ++i)
        doneBefore[size_t(i)] = m_passes[size_t(i)].done;
    bool grew = true;
    while (grew) {
        grew = false;
        for (int i = 0; i < MarkupScanner::PassCount; ++i) {
            if (!passActive(i))
                continue;
            PassState &s = m_passes[size_t(i)];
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
                    s.next = length + 1;
                    break;
                }
                s.next = unit.next;
            }
        }
    }

    // The stretch back to the loaded colour, then the passes in order,
    // handed over as the runs they make.
    const int sliceEnd = end - 1;
    const QVector<ColourSpan> *lists[MarkupScanner::PassCount];
    for (int i = 0; i < MarkupScanner::PassCount; ++i)
        lists[i] = &spans[size_t(i)];
    QVector<ColourSpan> all;
    m_sliceRuns.build(m_boundary, sliceEnd, LoadedColour, lists, MarkupScanner::PassCount, all);
    paint(all);

    m_boundary = sliceEnd;
    for (int i = 0; i < MarkupScanner::PassCount; ++i) {
        if (m_passes[size_t(i)].done && !doneBefore[size_t(i)])
            m_passes[size_t(i)].doneAt = sliceEnd;
    }
}

void BackgroundColourer::provisional(int first, int end)
{
    // The passes started at the top of the screen, as if nothing above it
    // were open; the slices put the exact colours in when they get here.
    m_scanner.readColours();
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
    // The far half was coloured from the text as loaded.
    m_ahead.cancel();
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
        scanEdited(scan);
    if (!m_timer.isActive())
        m_timer.start();
}

namespace {

// Where scan offset x of the text before an edit sits after it; one
// inside the removed text goes to the edit's start, or with `pastEdit` to
// its end.
int moved(int x, const TypedStretches::ScanEdit &e, bool pastEdit = false)
{
    if (x < e.at)
        return x;
    if (x >= e.at + e.removed)
        return x + e.added - e.removed;
    return pastEdit ? e.at + e.added : e.at;
}

} // namespace

void BackgroundColourer::scanEdited(const TypedStretches::ScanEdit &e)
{
    // Colouring after a paste may touch the character before the edit, so
    // a slice end right at the edit is not early enough. An opener left
    // without its closer may find one in the new text: back to before it
    // too.
    int before = e.at;
    auto openers = [this, &before](const Passes &passes) {
        for (int i = 0; i < MarkupScanner::PassCount; ++i) {
            const PassState &s = passes[size_t(i)];
            if (passActive(i) && s.done && s.open > 0)
                before = qMin(before, s.open - 1);
        }
    };
    openers(m_passes);
    if (m_reconciling)
        openers(m_frontierPasses);
    const int frontier = m_reconciling ? m_frontier : m_boundary;
    if (!m_foreign.isEmpty())
        m_foreign = Stretch{moved(m_foreign.from, e), moved(m_foreign.to, e, true)};
    // A pass that found no opener at all may find one in new text.
    auto searchAgain = [this](Passes &passes, int end) {
        for (PassState &s : passes) {
            if (s.done && s.open == 0) {
                s.done = false;
                s.next = end + 1;
            }
        }
    };
    if (before > frontier) {
        // Wholly past the coloured text: the slices get to it.
        searchAgain(m_passes, m_boundary);
        if (m_reconciling)
            searchAgain(m_frontierPasses, m_frontier);
        return;
    }

    // Where the colouring stood, moved with the text after the edit.
    const bool keepFrontier = e.at + e.removed <= frontier;
    Passes frontierPasses = m_reconciling ? m_frontierPasses : m_passes;
    for (PassState &s : frontierPasses) {
        if (s.done) {
            if (s.open > 0)
                s.open = moved(s.open - 1, e) + 1;
            s.doneAt = moved(s.doneAt, e, true);
        }
    }
    const int reach = e.at + e.added;
    const int mustReach = m_reconciling ? qMax(moved(m_mustReach, e, true), reach) : reach;
    m_ends.edit(e.at, e.removed, e.added);

    if (m_reconciling && before > m_boundary) {
        // Between the boundary and where the colouring stood: the slices
        // that are on their way get to it.
        searchAgain(m_passes, m_boundary);
        if (keepFrontier) {
            m_frontier = moved(m_frontier, e);
            m_frontierPasses = frontierPasses;
            m_mustReach = mustReach;
        } else {
            m_reconciling = false;
            m_ends.truncate(m_ends.firstFrom(qint64(m_boundary) + 1));
        }
        return;
    }

    // Back to the last slice end before the edit.
    const int r = m_ends.lastBefore(before);
    const int restart = r < 0 ? 0 : int(m_ends.at(r));
    if (keepFrontier) {
        m_reconciling = true;
        m_frontier = moved(frontier, e);
        m_frontierPasses = frontierPasses;
        m_mustReach = mustReach;
        m_cursor = r + 1;
    } else {
        m_reconciling = false;
        m_ends.truncate(r + 1);
    }
    m_boundary = restart;
    m_passes = passesAt(restart);
}

void BackgroundColourer::coloursChanged(int from, int to)
{
    if (!m_running || m_painting)
        return;
    const int first = m_typed.toScan(from);
    const int end = m_typed.toScan(to);
    const int frontier = m_reconciling ? m_frontier : m_boundary;
    if (end <= first || first >= frontier)
        return;
    if (m_foreign.isEmpty())
        m_foreign = Stretch{first, end};
    else
        m_foreign = Stretch{qMin(m_foreign.from, first), qMax(m_foreign.to, end)};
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
