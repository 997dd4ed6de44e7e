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

    // Picks a stand-in that `text` does not hold for each original it holds
    // and replaces the originals in place. False (text unchanged) when there
    // were no originals, or when the text holds every candidate character
    // (then nothing can stand in; see impossible()).
    bool hide(QString &text);
    bool active() const { return m_active; }
    // After hide(): the text held originals but every candidate too.
    bool impossible() const { return m_impossible; }
    void clear() { m_active = false; }
    // Index of `c` among this document's stand-ins, or -1.
    int standInIndex(char16_t c) const;
    // The stand-in of original `index` (0 when the text held none).
    char16_t standIn(int index) const { return m_inUse[index] ? m_standIns[index] : 0; }

    // The text with marked stand-ins turned back into the originals.
    // `originalAt(i)` says which original (0..2, or -1 for none) the
    // stand-in at index i of `text` replaced. `scratch` holds the copy when
    // one was needed.
    QStringView restore(QStringView text, QString &scratch,
                        const std::function<int(qsizetype)> &originalAt) const;

private:
    bool m_active = false;
    bool m_impossible = false;
    bool m_inUse[Count] = {false, false, false};   // the text held this original
    char16_t m_standIns[Count] = {0, 0, 0};
};
