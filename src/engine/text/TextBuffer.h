#pragma once
#include <QByteArray>
#include <QString>
#include <QStringView>

#include <functional>
#include <vector>

#include "engine/text/SumTree.h"

// The text of a document as a piece table over UTF-8 bytes: the file's own
// bytes (never copied per character) plus append-only blocks for inserted
// text. Pieces sit in a balanced tree that sums their bytes, UTF-16 units and
// line breaks, so that an editor offset (a break counting two, CR LF) or a
// line number finds its piece in O(log n). Pieces are kept short, so the scan
// inside a piece is bounded.
//
// Buffers are never changed once written, so a removed piece stays valid:
// undo keeps removed text as pieces, without copying it.
class TextBuffer {
public:
    static constexpr int MaxPiece = 4096;   // bytes

    struct Piece {
        quint32 buffer = 0;
        quint32 start = 0;
        quint32 bytes = 0;
        qint32 units = 0;    // UTF-16 units, a break counting one
        qint32 lines = 0;    // line breaks
        struct Sum {
            qint64 bytes = 0;
            qint64 units = 0;
            qint64 lines = 0;
            qint64 key() const { return units + lines; }
            Sum operator+(const Sum &o) const { return {bytes + o.bytes, units + o.units, lines + o.lines}; }
        };
        Sum sum() const { return {bytes, units, lines}; }
        qint64 key() const { return qint64(units) + lines; }
    };
    using Pieces = std::vector<Piece>;

    TextBuffer();

    // Replaces the whole text by UTF-8 bytes with '\n' breaks, from byte
    // `from` on. The bytes are kept as they are, not copied.
    void setUtf8(const QByteArray &bytes, qsizetype from = 0);
    void clear() { setUtf8(QByteArray()); }

    qint64 length() const { return m_tree.total().key(); }   // editor units
    qint64 byteCount() const { return m_tree.total().bytes; }
    // Every character is ASCII exactly when each takes one byte and one
    // UTF-16 unit.
    bool isAscii() const { return m_tree.total().bytes == m_tree.total().units; }
    int lineCount() const { return int(m_tree.total().lines) + 1; }

    // Text in editor units: breaks come out as CR LF. Equal to
    // whole().mid(from, count).
    QString text(qint64 from, qint64 count) const;
    QChar charAt(qint64 offset) const;   // QChar() outside the text

    // An offset that falls between CR and LF, or between the halves of a
    // surrogate pair, moved to a character boundary: past the break, and
    // back or forward (`forward`) across the pair.
    qint64 snap(qint64 offset, bool forward) const;

    // Inserts text (breaks in any style, stored as '\n'); returns the
    // pieces it became. `offset` must be a character boundary.
    Pieces insert(qint64 offset, QStringView text);
    // Inserts UTF-8 bytes with '\n' breaks; returns the pieces they became.
    Pieces insertUtf8(qint64 offset, const QByteArray &utf8);
    // Inserts pieces taken out before (undo and redo).
    void insertPieces(qint64 offset, const Pieces &pieces);
    // Removes [from, to) (character boundaries) and returns its pieces.
    Pieces remove(qint64 from, qint64 to);
    static qint64 keyOf(const Pieces &pieces);

    // Line of an offset (0-based), and the offsets where a line starts and
    // where its text ends (before its break).
    int lineOf(qint64 offset) const;
    qint64 lineStart(int line) const;
    qint64 lineEnd(int line) const;

    // Hands the UTF-8 bytes from the piece holding `offset` on, piece by
    // piece, with the offset of each piece's start, until `take` returns
    // false.
    void forEachPiece(qint64 offset,
                      const std::function<bool(const char *bytes, qsizetype size, qint64 at)> &take) const;

    // As forEachPiece, handing each piece with the sums of all text before
    // it (bytes, units, breaks).
    void forEachPieceWithSums(qint64 offset,
                              const std::function<bool(const Piece &piece, const Piece::Sum &before)> &take) const;
    // Editor offset of the character that starts at `byte` of the whole
    // text (counted over all pieces in order); O(log n) plus one piece.
    qint64 keyAtByte(qint64 byte) const;
    // Up to `max` bytes of the whole text from `byte` on.
    QByteArray bytesAt(qint64 byte, qsizetype max) const;
    // Appends the bytes of the text from editor offset `offset` on, whole
    // pieces, until at least `minBytes` are added or the text ends. Returns
    // the offset after the added bytes, or -1 when `offset` falls inside a
    // character (between CR and LF, inside a surrogate pair) or past the end.
    qint64 appendUtf8(qint64 offset, qsizetype minBytes, QByteArray &out) const;

    // The loaded bytes from editor offset `offset` on, without a copy, as
    // far as they run unbroken (as after a load) and at least `minBytes`
    // of them where they do: `byte` is where they start, `count` how many, `end` the offset
    // after them. Empty when the text at `offset` is not loaded bytes or
    // `offset` falls inside a character.
    QByteArray loadedRun(qint64 offset, qsizetype minBytes, qsizetype &byte, qsizetype &count, qint64 &end) const;

    const char *bytesOf(const Piece &p) const { return m_buffers[p.buffer].constData() + p.start; }

private:
    Piece makePiece(quint32 buffer, quint32 start, quint32 bytes) const;
    // The byte of piece `p` (starting at editor offset `pieceKey`) where
    // the character at `offset` starts; -1 when `offset` falls inside one.
    qsizetype byteInPiece(const Piece &p, qint64 pieceKey, qint64 offset) const;
    std::pair<Piece, Piece> cut(const Piece &p, qint64 key) const;
    Pieces appendText(const QByteArray &utf8);

    std::vector<QByteArray> m_buffers;   // 0: the loaded bytes; then added text
    SumTree<Piece, Piece::Sum> m_tree;
    quint32 m_addBuffer = 0;              // the block new text goes to (0: none yet)
};
