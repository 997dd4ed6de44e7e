#pragma once
#include <QString>
#include <QStringView>

#include <functional>

class IEditor;

// Read-only view of the editing area's text that fetches only what is
// asked for. It starts at a given offset and reads forward in growing chunks
// (64 KiB, then doubling), so a search that runs "to the end of the text"
// reads only as far as its match. The editor's text must not change while a
// LazyText is in use. Offsets are 0-based editor offsets.
class LazyText {
public:
    LazyText(const IEditor &editor, int from, int firstChunk = 64 * 1024);
    // Any text of `length` units that `read(start, count)` gives out.
    using Reader = std::function<QString(int start, int count)>;
    LazyText(int length, Reader read, int from, int firstChunk = 64 * 1024);

    int length() const { return m_length; }
    // Offset of the first unit c at or after from, or -1.
    int indexOf(char16_t c, int from)
    {
        if (from >= m_base && from < bufferEnd()) {
            const qsizetype at = findUnit(data(), from - m_base, m_buf.size(), c);
            if (at >= 0)
                return m_base + int(at);
        }
        return indexOf(QStringView(&c, 1), from);
    }
    // The same for a unit starting before `before`.
    int indexOf(char16_t c, int from, int before)
    {
        if (from >= m_base && before <= bufferEnd()) {
            if (from >= before)
                return -1;
            const qsizetype at = findUnit(data(), from - m_base, before - m_base, c);
            return at >= 0 ? m_base + int(at) : -1;
        }
        return indexOf(QStringView(&c, 1), from, before);
    }
    // Offset of the first c in p[from, to), or -1; several units at a time.
    static qsizetype findUnit(const char16_t *p, qsizetype from, qsizetype to, char16_t c);
    // Offset of the first needle at or after from, or -1.
    int indexOf(QStringView needle, int from);
    int indexOf(QChar needle, int from);
    // Offset of the first needle at or after from that starts before
    // `before`, or -1; reads no further than such a match could reach.
    int indexOf(QStringView needle, int from, int before);
    QString mid(int pos, int len);
    // Like mid without a copy; valid until the next call on this object.
    QStringView view(int pos, int len)
    {
        // Most views fall inside what has been read.
        if (pos >= m_base && len >= 0 && qint64(pos) + len <= bufferEnd())
            return QStringView(m_buf.constData() + (pos - m_base), len);
        return viewSlow(pos, len);
    }
    // The unit at `pos`, QChar() outside the text.
    QChar at(int pos)
    {
        if (pos >= m_base && pos < bufferEnd())
            return m_buf.at(pos - m_base);
        const QStringView v = viewSlow(pos, 1);
        return v.isEmpty() ? QChar() : v.front();
    }

private:
    QStringView viewSlow(int pos, int len);
    // Makes the buffer cover [from, to) as far as the text reaches.
    void cover(int from, int to);
    // Reads the next chunk after the buffer; false at the end of the text.
    bool grow();
    int bufferEnd() const { return m_base + int(m_buf.size()); }
    const char16_t *data() const { return reinterpret_cast<const char16_t *>(m_buf.constData()); }

    Reader m_read;
    int m_length;
    int m_base;
    int m_chunk;
    QString m_buf;
};
