#pragma once
#include <QString>
#include <QStringView>
#include <functional>
#include <vector>

// A copy of the editing area's text (line breaks as '\n') kept in chunks,
// so that reading the whole text does not have to walk the widget's piece
// table, and a small edit only touches one chunk. Either valid and equal to
// the widget's text, or invalid until it is filled again.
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
    QString mid(int pos, int len) const;
    // Hands the text from pos on to `take`, piece by piece, until it
    // returns false or the text ends.
    void visit(int pos, const std::function<bool(QStringView)> &take) const;
    QString all() const { return mid(0, m_length); }

private:
    int chunkAt(int pos) const;   // chunk holding pos (pos == length: the last one)
    void renumber(size_t from);

    std::vector<QString> m_chunks;
    std::vector<int> m_starts;    // offset of each chunk's first character
    int m_length = 0;
    bool m_valid = false;
};
