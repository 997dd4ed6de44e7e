#pragma once
#include <QByteArray>

#include <functional>

// The UTF-8 bytes of a text from one offset on, read forward in growing
// chunks as a scanner asks for them, so that a search "to the end of the
// text" reads only as far as its match. Offsets are the text's units (a
// line break counting two, as '\n' holds it); the bytes hold '\n' breaks.
class Utf8Window {
public:
    // Appends the bytes from `offset` on, at least `minBytes` of them
    // unless the text ends first; returns the offset after them, or -1
    // when no bytes can be had from there.
    using Reader = std::function<int(int offset, int minBytes, QByteArray &out)>;

    Utf8Window(Reader read, int from, int length, int firstBytes);
    // Shares stored bytes instead of copying them where it can: gives the
    // stored block holding the text from `offset` on, as far as it runs
    // unbroken (at least `minBytes` where it does): `count` bytes from
    // `byte`, `end` the offset after them; empty when it cannot. Growing
    // past them copies what is held and goes on with `read`.
    using SharedReader =
        std::function<QByteArray(int offset, int minBytes, qsizetype &byte, qsizetype &count, int &end)>;
    Utf8Window(Reader read, const SharedReader &shared, int from, int length, int firstBytes);
    // All of the text from `from` on at once: `stored` from byte
    // `fromByte` to its end, shared rather than copied.
    Utf8Window(const QByteArray &stored, qsizetype fromByte, int from, int length);

    // The reader handed out bytes from `from` (a character boundary).
    bool valid() const { return m_end >= 0; }
    int from() const { return m_from; }
    int length() const { return m_length; }
    const char *data() const { return m_bytes.constData(); }
    qsizetype size() const { return m_bytes.size(); }
    // The offset after the bytes held.
    int end() const { return m_end; }
    bool atTextEnd() const { return m_end >= m_length; }
    // Reads the next chunk (twice the last); false at the end of the text.
    // data() may move.
    bool grow();

private:
    Reader m_read;
    QByteArray m_stored;   // keeps shared bytes alive
    QByteArray m_bytes;
    int m_from;
    int m_length;
    int m_end;
    int m_chunk;
};
