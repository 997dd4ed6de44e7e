#pragma once
#include <QByteArray>
#include <QString>

#include "engine/file/TextFileCodec.h"
#include "engine/text/TextFileFormat.h"
#include "engine/file/TextFileIo.h"

class LineBreakStyles;
class TextBuffer;
class TextDocument;

// A document's text encoded a slice at a time as saving writes it,
// optionally followed by added lines: one source for saving and for the
// copies with lines added (preview page, batch wrapper), so that both write
// the same bytes. UTF-8 goes out as it is stored; other encodings through
// the codec.
class EngineSavePieces {
public:
    // `trailer` uses '\n' breaks; its breaks take the format's usual style.
    EngineSavePieces(const TextDocument &doc, const TextFileFormat &format, const QString &trailer = {});
    // The same over a text and its break styles held apart from their
    // document (a copy that another thread writes out).
    EngineSavePieces(const TextBuffer &buffer, const LineBreakStyles &breaks, const TextFileFormat &format,
                     const QString &trailer = {});
    TextFileIo::Piece operator()(QByteArray &piece);
    // Editor units of the text handed out so far.
    qint64 position() const { return m_next; }

    bool unencodable = false;   // a character the encoding cannot hold
    bool misread = false;       // the bytes would read back as another text

private:
    void nextSlice();
    void utf8Out(QByteArray &piece);
    bool throughCodec(QStringView text, const QByteArray &styles, QByteArray &piece);
    TextFileFormat::Break styleOf(qint64 breakIndex) const;

    const TextBuffer &m_buffer;
    const LineBreakStyles &m_breaks;
    TextFileFormat m_format;
    QString m_trailer;
    bool m_perBreak = false;       // each break in its own remembered style
    qsizetype m_bom = 0;
    bool m_utf8 = false;
    bool m_windows1252 = false;
    TextFileCodec::Windows1252ReadBack m_readBack;
    qint64 m_next = 0;             // editor offset of the next slice
    qint64 m_breakIndex = 0;       // breaks written so far
    bool m_first = true;
    bool m_textDone = false;
    bool m_crBreakBefore = false;  // the bytes so far end with a CR break
    QString m_carry;               // a high surrogate held for the next slice
    QByteArray m_slice;
    QByteArray m_out;              // kept from piece to piece
};
