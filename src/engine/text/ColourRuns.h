#pragma once
#include <QHash>
#include <QtGlobal>

#include <functional>
#include <utility>
#include <vector>

#include "engine/text/SumTree.h"

// The colours of a document's characters as runs beside the text: one run
// per stretch of equal colour (no two neighbours share a colour), in editor
// units (a line break counting two). The runs are packed up to a couple of
// hundred to a block, each as an index into the colours in use and a
// length, most in one byte; the blocks sit in a balanced tree, so that
// edits and look-ups take O(log n) plus a walk through one block.
class ColourRuns {
public:
    struct Run {
        qint64 length = 0;
        quint32 colour = 0;   // 0x00BBGGRR
    };
    using Runs = std::vector<Run>;

    // Appends `length` units of `colour` to `out` (nothing when `length` is
    // not positive), growing the last run when it has the same colour, so
    // that neighbours of one colour stay one run.
    static void appendJoined(Runs &out, qint64 length, quint32 colour);

    // Everything in one colour.
    void reset(qint64 length, quint32 colour = 0);
    qint64 length() const { return m_tree.total().units; }
    int runCount() const { return int(m_tree.total().runs); }

    quint32 at(qint64 offset) const;   // 0 outside
    // New text of `length` units at `offset`, all in `colour`.
    void insert(qint64 offset, qint64 length, quint32 colour);
    // Text put back with the colours it had, all runs in one insertion.
    void insertRuns(qint64 offset, const Runs &runs);
    Runs remove(qint64 from, qint64 to);

private:
    struct Block {
        qint64 length = 0;
        qint64 runs = 0;
        std::vector<quint8> code;
        struct Sum {
            qint64 units = 0;
            qint64 runs = 0;
            qint64 key() const { return units; }
            Sum operator+(const Sum &o) const { return {units + o.units, runs + o.runs}; }
        };
        Sum sum() const { return {length, runs}; }
    };

public:
    // Runs taken out as they were kept (packed blocks, with the colours
    // their indices stand for), for text that undo and redo take out and
    // put back: neither way decodes or re-encodes a run, so a change of the
    // whole text costs what its blocks cost to move.
    class Stretch {
    public:
        qint64 length() const { return m_units; }
        bool isEmpty() const { return m_units == 0; }

    private:
        friend class ColourRuns;
        std::vector<Block> m_blocks;
        std::vector<quint32> m_palette;   // index -> colour when taken
        qint64 m_units = 0;
    };
    Stretch removeStretch(qint64 from, qint64 to);
    void insertStretch(qint64 offset, const Stretch &stretch);
    void set(qint64 from, qint64 to, quint32 colour);

    // Many stretches of a text replaced at once (Replace All): `old` holds
    // the runs taken out of [at, at + old.length()); each edit's [from, to)
    // (counted from `at`, in order, not overlapping, not empty) becomes
    // `added` units in the colour of its last character, and the text
    // between the edits keeps its colours. The new runs go in at `at` in
    // one insertion, so the cost follows the runs, not the edits.
    struct StretchEdit {
        qint64 from = 0;
        qint64 to = 0;
        qint64 added = 0;
    };
    void insertEdited(qint64 at, const Stretch &old, const std::vector<StretchEdit> &edits);

    struct Span {
        qint64 from = 0;
        qint64 to = 0;
        quint32 colour = 0;
    };
    // Colours many stretches at once, a later span winning where they
    // overlap: the runs of the whole stretch are taken out once, painted in
    // one sweep and put back, so thousands of spans cost O(n log n).
    void paint(const std::vector<Span> &spans);
    // The colours of a stretch from `from` on replaced by runs that cover
    // it in order (neighbours of different colours), as a colourer hands
    // over the final colours of a stretch: stored as they come. Returns
    // the stretch whose colours changed (empty when none did).
    std::pair<qint64, qint64> replace(qint64 from, const Runs &runs);

    // Calls `take(start, length, colour)` for each run from the one holding
    // `offset` on, until it returns false.
    void forEachFrom(qint64 offset, const std::function<bool(qint64, qint64, quint32)> &take) const;

    // Gives these colours places in the palette (in this order, those not
    // yet there) and returns the whole palette. Runs coloured elsewhere
    // with the same palette are put in by their blocks, without decoding.
    std::vector<quint32> reserveColours(const std::vector<quint32> &colours);

    // Bytes held by the runs (blocks and tree), for measurements.
    qint64 bytesUsed() const;

private:
    // A run with where it starts.
    struct Placed {
        qint64 start = 0;
        qint64 length = 0;
        quint32 colour = 0;
    };
    static constexpr int RunsPerBlock = 192;

    static Run getRun(const quint8 *&p, const std::vector<quint32> &palette);
    Runs decode(const Block &b) const;
    Block encode(const Run *runs, size_t count);
    std::vector<Block> encodeAll(const Runs &runs);
    quint32 indexOf(quint32 colour);
    std::pair<Block, Block> cut(const Block &b, qint64 key);
    // The run holding `offset` (which must lie inside the text).
    Placed runAt(qint64 offset) const;
    Runs take(qint64 from, qint64 to);
    void put(qint64 at, const Runs &runs);
    // Puts runs or blocks in at `at` and joins them with their neighbours.
    void putJoined(qint64 at, const std::vector<Block> &blocks);
    // Joins the run ending at `at` with the one starting there when they
    // have the same colour.
    void joinAt(qint64 at);

    SumTree<Block, Block::Sum> m_tree;
    std::vector<quint32> m_palette;        // index -> colour
    QHash<quint32, quint32> m_paletteIndex; // colour -> index
};
