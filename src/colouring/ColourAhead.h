#pragma once
#include <QByteArray>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

#include "ByteSlice.h"
#include "engine/text/ColourRuns.h"

// Colours the far part of a freshly loaded text on a thread of its own
// while the background colouring works through the near part, so that a
// large page is coloured on two processors at once. The far part's passes
// start afresh where it begins, as if nothing before were open; that guess
// is checked where the two meet: the colouring takes the far part's runs
// from a slice end where it stands in the same state as the far part did
// (the same passes ended, with the same openers left open), and otherwise
// goes on by itself. The thread reads the loaded bytes, which no edit
// changes; any edit drops the work.
class IEditor;

class ColourAhead {
public:
    using State = ByteSlice::State;
    using States = ByteSlice::States;
    struct End {
        int offset = 0;
        States states;
    };

    ColourAhead() = default;
    ColourAhead(const ColourAhead &) = delete;
    ColourAhead &operator=(const ColourAhead &) = delete;
    ~ColourAhead();

    // Colours [from, length) of the text whose bytes from `fromByte` on
    // are `stored`, in slices of `sliceUnits`, with runs that use
    // `palette` (the editor's) for their colours.
    void start(const QByteArray &stored, qsizetype fromByte, int from, int length, const ByteSlice::Colours &colours,
               const std::array<bool, ByteSlice::PassCount> &active, const std::vector<quint32> &palette,
               int sliceUnits);
    // Starts on the editor's far half when the editor shares its stored
    // bytes (the text as loaded, `length` units, nothing typed) and that
    // half holds at least `minimum` units. False when it does not start.
    bool startOnFarHalf(IEditor &editor, int length, int minimum, const ByteSlice::Colours &colours,
                        const std::array<bool, ByteSlice::PassCount> &active, int sliceUnits);
    // Where the near part's colouring should end its next slice to meet
    // the far part (at least past `boundary`): `aim` when no meeting is
    // near.
    int aimFrom(int boundary, int aim, int reach) const;
    // At a slice end `boundary` of the near part, with its passes' states
    // there: takes the far part's runs into the editor when the far part
    // stood in the same state there. True when it did (the text is then
    // coloured to its end).
    bool meet(IEditor &editor, int boundary, const States &states, const std::array<bool, ByteSlice::PassCount> &active);
    // Drops the work; returns at once (the thread ends within a slice).
    void cancel();
    // Started, and neither dropped nor taken.
    bool active() const { return m_active; }
    // Every slice is done (then the results below may be read).
    bool ready() const { return m_active && m_ready.load(std::memory_order_acquire); }
    int from() const { return m_from; }

    // Once ready: the slice end at `offset`, or null.
    const End *endAt(int offset) const;
    // Once ready: the first slice end after `offset`, or -1.
    int endAfter(int offset) const;
    // Once ready: the runs from slice end `offset` to the text's end; the
    // work is done with.
    ColourRuns::Stretch take(int offset);

private:
    void run(QByteArray stored, qsizetype fromByte, ByteSlice::Colours colours,
             std::array<bool, ByteSlice::PassCount> active, int sliceUnits);
    void join();

    std::thread m_thread;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_ready{false};
    bool m_active = false;
    int m_from = 0;
    int m_length = 0;
    std::vector<End> m_ends;   // written by the thread until ready
    ColourRuns m_runs;         // [m_from, m_length), the same
};
