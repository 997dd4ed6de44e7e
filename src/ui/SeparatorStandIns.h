#pragma once
#include <QString>
#include <QStringView>
#include <functional>

// The text widget turns three characters into line breaks: U+2029 and the
// frame markers U+FDD0 and U+FDD1. While a file holding them is open they
// are shown as stand-ins: three characters that the file does not hold,
// picked per document (noncharacters first, then private-use characters).
// The editing area marks each stand-in that replaced an original, so that
// only those are written back as the originals; a stand-in character typed
// by the user stays what it is.
class SeparatorStandIns {
public:
    static constexpr int Count = 3;
    static const char16_t Originals[Count];

    // Whether `c` is one of the three characters the widget breaks lines at.
    static bool isOriginal(char16_t c);
    // Index of `c` among the originals, or -1.
    static int originalIndex(char16_t c);

    // Picks stand-ins that `text` does not hold and replaces the originals
    // in place. False (text unchanged) when there were no originals, or when
    // the text holds every candidate character (then nothing can stand in).
    bool hide(QString &text);
    bool active() const { return m_active; }
    void clear() { m_active = false; }
    // Index of `c` among this document's stand-ins, or -1.
    int standInIndex(char16_t c) const;
    char16_t standIn(int index) const { return m_standIns[index]; }

    // The text with marked stand-ins turned back into the originals.
    // `originalAt(i)` says which original (0..2, or -1 for none) the
    // stand-in at index i of `text` replaced. `scratch` holds the copy when
    // one was needed.
    QStringView restore(QStringView text, QString &scratch,
                        const std::function<int(qsizetype)> &originalAt) const;

private:
    bool m_active = false;
    char16_t m_standIns[Count] = {0, 0, 0};
};
