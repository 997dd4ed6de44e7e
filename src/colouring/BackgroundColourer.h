#pragma once
#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "ByteSlice.h"
#include "ColourAhead.h"
#include "MarkupScanner.h"
#include "SliceEnds.h"
#include "SliceRuns.h"
#include "TypedStretches.h"

class ColorScheme;
class IEditor;
class LazyText;

// Colours a whole document as RangeColourer::ColorRange(1, -1, 0) does on a
// fresh load, without making the user wait for it. start() colours the
// text on screen (and a little past it) at once, from the start of the text
// so that the colours are exact; the rest is coloured in slices of a few
// milliseconds on later turns of the event loop.
//
// The passes are resumed between slices: each pass keeps only the
// position it searches on from. A slice ends where no unit of any pass
// (tag, comment, script block) crosses its end, so everything before the
// slice's end has its final colour; the slice first puts the stretch back to
// black (the colour of a loaded text) and then applies the passes' spans in
// pass order, as ColorRange does. Every slice end is kept (SliceEnds).
//
// Typed text is the live colourer's: the passes read the text with what
// was typed since start() left out (TypedStretches) and never paint it, so
// typing during the colouring ends in the colours the same keys give after
// it. Any other edit while the colouring runs (a paste, inserted markup, a
// deletion, undo) sends it back to the last slice end before the edit
// (positions there are untouched by it), and the stretch the edit touched
// is coloured again by the range passes. An edit costs what it changes:
// the passes at a slice end resume from that end alone, so once a slice
// over the changed text ends where a slice of the earlier run ended (moved
// by the edit's length), past the edit and in the same state (the same
// passes ended for want of a closer), the colours the earlier run left
// after it are the ones the passes would give again. The colouring then
// jumps back to where it stood before the edit ("reconciling" until then).
// Colours painted by others (the range colourer after a paste, the live
// colourer completing an opener) are not the passes' own: the jump waits
// until the slices have painted over every such stretch after the slice
// end it went back to. When the colouring finishes every character that
// was not typed has the colour ColorRange(1, -1, 0) gives on the text
// without the typed characters. Text shown far ahead of the coloured part
// gets a provisional colouring, from the passes started at the top of the
// screen, until the slices reach it.
//
// While the scheme is all black (the text stopped being HTML) the colouring
// waits: a scheme change colours nothing, the colours already painted stay,
// and the colouring goes on when an edit brings the HTML scheme back.
//
// Colours are applied with IEditor::colourSpans: never an undo step, and
// no change event.
class BackgroundColourer : public QObject {
    Q_OBJECT
public:
    // loadedFile is the document's LoadedFile variable, read at start() to
    // choose the passes as ColorRange does.
    BackgroundColourer(IEditor &editor, const ColorScheme &scheme, const QString &loadedFile,
                       QObject *parent = nullptr);
    ~BackgroundColourer() override;

    // The stretch [first, end) of offsets on screen. The top of the text is
    // coloured to at least FirstScreenUnits (also when this is unset).
    std::function<std::pair<int, int>()> visibleRange;

    static constexpr int FirstScreenUnits = 8 * 1024;
    // Colouring done at once past the end of the screen.
    static constexpr int ScreenMargin = 4 * 1024;
    // Work per turn of the event loop.
    static constexpr int SliceMilliseconds = 4;
    // Units a slice aims at before it looks at the clock.
    static constexpr int SliceUnits = 16 * 1024;
    // How far past the coloured part the screen may be and still be
    // coloured exactly at once rather than provisionally.
    static constexpr int ExactReach = 256 * 1024;
    // A text whose far half holds at least this many units has that half
    // coloured on a thread of its own (ColourAhead) at the same time.
    int farHalfMinimum = 4 * 1024 * 1024;

    // Starts colouring the editor's whole text, dropping any colouring in
    // progress. Does nothing (but stop) when the scheme is all black.
    void start();
    void stop();
    bool running() const { return m_running; }
    // Offsets before this have their final colours while running.
    int colouredUpTo() const { return m_typed.toEditor(m_boundary); }
    // Running, but waiting for a scheme with colours.
    bool waiting() const { return m_running && schemeBlack(); }
    // Runs every remaining slice now (for tests and benchmarks).
    void finishNow();
    // Units the slices have coloured since start(), counting a stretch
    // coloured again each time (for tests and benchmarks).
    qint64 unitsColoured() const { return m_unitsColoured; }
    // The far half's thread is still colouring (see ColourAhead).
    bool farHalfPending() const { return m_ahead.active() && !m_ahead.ready(); }
    // How often the far half's runs were taken where the two parts met
    // since start() (for tests and benchmarks).
    int farHalvesTaken() const { return m_farHalvesTaken; }

    // The editor's text changed at `at`: `removed` units out, `added` in
    // (removed < 0: the whole text was replaced by a load); `typed` when the
    // added text was typed. Replacing the whole text ends the colouring.
    void textEdited(int at, int removed, int added, bool typed = false);
    // The screen shows another stretch of the text.
    void viewMoved();
    // Colours in [from, to) (editor offsets) changed, not by this colourer.
    void coloursChanged(int from, int to);

signals:
    void finished();

private:
    struct PassState {
        int next = 1;       // where the pass searches on (1-based)
        bool done = false;  // no unit at all from next on
        int open = 0;       // an opener whose closer the text lacks (its
                            // colour depends on all the text after it)
        int doneAt = 0;     // the slice end where the pass ended
    };
    using Passes = std::array<PassState, MarkupScanner::PassCount>;
    // A stretch of scan offsets [from, to); empty when from >= to.
    struct Stretch {
        int from = 0;
        int to = 0;
        bool isEmpty() const { return from >= to; }
    };

    // Positions and offsets below are scan offsets (see TypedStretches).
    // Colours one slice from the boundary to at least offset `minEnd`.
    void colourSlice(LazyText &text, int minEnd);
    // The far half's colours taken at the boundary when they fit there.
    bool meetAhead(int length);
    ByteSlice::Colours byteColours() const;
    // The passes' states as the byte slices keep them.
    ByteSlice::States byteStates() const;
    // Colours one slice straight from the text's bytes when no typed text
    // lies ahead; false when it cannot (then the slice reads UTF-16).
    bool colourBytes(int from, int minEnd, int length);
    // Slices until the boundary reaches `offset` or the time budget (ms,
    // 0: none) is used up.
    void colourUntil(int offset, int budgetMs);
    // Where the next slice aims, at least past the boundary.
    int sliceTarget(int offset, int length) const;
    // Bookkeeping after a slice [from, end).
    void sliceDone(int from, int end, int length);
    void colourScreen();
    void provisional(int first, int end);
    void onTimer();
    void finish();
    // The scanned text changed: back to a slice end before it when the
    // change reaches what is coloured.
    void scanEdited(const TypedStretches::ScanEdit &edit);
    // The passes all starting afresh at slice end `end`.
    Passes passesAt(int end) const;
    // The state before the edit equals the one reached at slice end `end`.
    bool sameState(int end) const;
    bool schemeBlack() const;
    // The text the passes read (scan offsets) and where their colours go.
    int scanLength() const;
    QString scanRange(int start, int count) const;
    void paint(const QVector<ColourSpan> &spans);
    bool passActive(int pass) const { return m_active[size_t(pass)]; }

    IEditor &m_editor;
    const ColorScheme &m_scheme;
    const QString &m_loadedFile;
    MarkupScanner m_scanner;
    QTimer m_timer;
    bool m_running = false;
    bool m_screenPending = false;
    bool m_painting = false;
    std::array<bool, MarkupScanner::PassCount> m_active{};
    int m_boundary = 0;
    qint64 m_unitsColoured = 0;
    int m_farHalvesTaken = 0;
    Passes m_passes;
    SliceRuns m_sliceRuns;
    ByteSlice m_byteSlice;
    ColourAhead m_ahead;
    SliceEnds m_ends;
    TypedStretches m_typed;
    // Reconciling: where the colouring stood before the edit and its
    // passes, the first slice end not yet met again, and how far the
    // slices must get before they may jump there.
    bool m_reconciling = false;
    int m_frontier = 0;
    Passes m_frontierPasses;
    int m_cursor = 0;
    int m_mustReach = 0;
    // Where colours were painted by others before the frontier.
    Stretch m_foreign;
};
