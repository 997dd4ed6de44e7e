#pragma once
#include <QByteArray>

#include "engine/text/TextFileFormat.h"

// The style of each line break of a document read from a file that mixed
// them (CR LF, LF, CR), so that saving writes every break as it was read.
// Break i ends line i. A break made by an edit takes the file's most common
// style; a break taken out by an edit takes its style with it, and undo
// puts it back. For a file with one style throughout nothing is kept.
class LineBreakStyles {
public:
    // Starts keeping `styles` (one TextFileFormat::Break value a break);
    // empty styles keep nothing.
    void reset(const QByteArray &styles, TextFileFormat::Break common);
    void clear() { reset(QByteArray(), TextFileFormat::Break::CRLF); }
    bool tracked() const { return m_tracked; }
    const QByteArray &styles() const { return m_styles; }
    TextFileFormat::Break common() const { return m_common; }

    // Breaks [first, first + count) taken out; returns their styles.
    QByteArray remove(qint64 first, qint64 count);
    // Breaks put back at index `first` with the styles they had.
    void insert(qint64 first, const QByteArray &styles);
    // `count` breaks made by an edit at index `first`.
    void insertNew(qint64 first, qint64 count);

private:
    QByteArray m_styles;
    TextFileFormat::Break m_common = TextFileFormat::Break::CRLF;
    bool m_tracked = false;
};
