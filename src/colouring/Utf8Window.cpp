/*
 * Builds a forward window over a text's UTF-8 bytes in one of three ways: reading a first chunk
 * through the Reader, sharing a stored block that a SharedReader offers, or sharing a whole stored
 * array. grow() then appends doubled chunks through the Reader, and m_end tracks the text offset
 * after the bytes held.
 */
#include "Utf8Window.h"

#include <QtGlobal>

Utf8Window::Utf8Window(Reader read, int from, int length, int firstBytes)
    : m_read(std::move(read)), m_from(from), m_length(length), m_chunk(qMax(firstBytes, 4096))
{
    m_bytes.reserve(m_chunk + 4096);
    // A start at or past the length holds no bytes and is already at the end; a Reader result of
    // -1 leaves the window invalid.
    m_end = from >= length ? length : m_read(from, m_chunk, m_bytes);
}

Utf8Window::Utf8Window(Reader read, const SharedReader &shared, int from, int length, int firstBytes)
    : m_read(std::move(read)), m_from(from), m_length(length), m_end(-1), m_chunk(qMax(firstBytes, 4096))
{
    if (from >= length) {
        m_end = length;
        return;
    }
    qsizetype byte = -1;
    qsizetype count = 0;
    int end = -1;
    const QByteArray stored = shared ? shared(from, m_chunk, byte, count, end) : QByteArray();
    // The shared block is used only when it is non-empty, its byte range lies inside it and it
    // reaches past from; otherwise a chunk is read.
    if (!stored.isEmpty() && byte >= 0 && count > 0 && byte + count <= stored.size() && end > from) {
        // Appending to these bytes (grow()) copies them first.
        m_stored = stored;
        m_bytes = QByteArray::fromRawData(stored.constData() + byte, count);
        m_end = end;
        return;
    }
    m_bytes.reserve(m_chunk + 4096);
    m_end = m_read(from, m_chunk, m_bytes);
}

Utf8Window::Utf8Window(const QByteArray &stored, qsizetype fromByte, int from, int length)
    : m_stored(stored),
      m_bytes(QByteArray::fromRawData(stored.constData() + fromByte, stored.size() - fromByte)),
      m_from(from), m_length(length), m_end(length), m_chunk(0)
{
}

bool Utf8Window::grow()
{
    if (!valid() || atTextEnd() || !m_read)
        return false;
    // Computed in 64 bits and capped at 64 MiB, so doubling never overflows int: 4096 becomes
    // 8192, then 16384.
    m_chunk = int(qMin<qint64>(qint64(m_chunk) * 2, 64 << 20));
    const int end = m_read(m_end, m_chunk, m_bytes);
    if (end <= m_end)
        return false;
    m_end = end;
    return true;
}
