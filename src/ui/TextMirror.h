#pragma once
#include <QString>
#include <QStringView>
#include <functional>
#include <vector>

// A copy of the editing area's text (line breaks as '\n') kept in chunks,
// so that reading the whole text does not have to walk the widget's piece
// table, and a small edit only touches one chunk. Either valid and equal to
// the widget's text, or invalid until it is filled again.
//
// Filling it from a loaded file costs no copy: the chunks start as
// stretches of that text, and a chunk gets its own copy when it is edited.
class TextMirror {
public:
    static constexpr int ChunkSize = 64 * 1024;

    bool valid() const { return m_valid; }
    void invalidate();
    void reset(const QString &text);
    int length() const { return m_length; }

    // Replaces `removed` characters at `pos` by `added`; false (and the
    // mirror invalid) when the edit does not fit the text.
    bool replace(int pos, int removed, const QString &added);
    // Hands the text from pos on to `take`, piece by piece, until it
    // returns false or the text ends.
    void visit(int pos, const std::function<bool(QStringView)> &take) const;
    int chunkCount() const { return int(m_chunks.size()); }
    QStringView chunk(int i) const { return view(m_chunks[size_t(i)]); }

private:
    struct Chunk {
        QString own;            // the chunk's text once it was edited
        qsizetype base = -1;    // otherwise where it stands in m_base
        int size = 0;
    };
    QStringView view(const Chunk &c) const;
    QString &own(Chunk &c);
    int chunkAt(int pos) const;   // chunk holding pos (pos == length: the last one)
    void renumber(size_t from);

    QString m_base;
    std::vector<Chunk> m_chunks;
    std::vector<int> m_starts;    // offset of each chunk's first character
    int m_length = 0;
    bool m_valid = false;
};
