#include "SeparatorStandIns.h"

#include <vector>

const char16_t SeparatorStandIns::Originals[Count] = {0x2029, 0xFDD0, 0xFDD1};

namespace {

// Candidates, in order of preference: the noncharacters U+FDD2..U+FDEF
// (never meant to appear in text), then the private-use area.
constexpr char16_t kNonCharFirst = 0xFDD2, kNonCharLast = 0xFDEF;
constexpr char16_t kPrivateFirst = 0xE000, kPrivateLast = 0xF8FF;

bool isCandidate(char16_t c)
{
    return (c >= kNonCharFirst && c <= kNonCharLast) || (c >= kPrivateFirst && c <= kPrivateLast);
}

} // namespace

bool SeparatorStandIns::isOriginal(char16_t c)
{
    return originalIndex(c) >= 0;
}

int SeparatorStandIns::originalIndex(char16_t c)
{
    if (c != 0x2029 && c != 0xFDD0 && c != 0xFDD1)
        return -1;
    return c == 0x2029 ? 0 : c == 0xFDD0 ? 1 : 2;
}

int SeparatorStandIns::standInIndex(char16_t c) const
{
    if (!m_active)
        return -1;
    for (int i = 0; i < Count; ++i) {
        if (m_inUse[i] && m_standIns[i] == c)
            return i;
    }
    return -1;
}

bool SeparatorStandIns::hide(QString &text)
{
    const auto *u = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype n = text.size();
    bool present[Count] = {false, false, false};
    // One flag per candidate: the 30 noncharacters first, then the 6400 private-use characters, so
    // slot order is preference order.
    std::vector<bool> used(size_t(kPrivateLast - kPrivateFirst + 1) + (kNonCharLast - kNonCharFirst + 1));
    // Maps a candidate to its flag, e.g. U+FDD2 to 0 and U+E000 to 30.
    auto slot = [](char16_t c) {
        return c >= kNonCharFirst && c <= kNonCharLast ? size_t(c - kNonCharFirst)
                                                       : size_t(kNonCharLast - kNonCharFirst + 1)
                + size_t(c - kPrivateFirst);
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = u[i];
        if (isCandidate(c)) {
            used[slot(c)] = true;
        } else {
            const int o = originalIndex(c);
            if (o >= 0)
                present[o] = true;
        }
    }
    if (!present[0] && !present[1] && !present[2])
        return false;
    // One stand-in for each original the text holds.
    size_t next = 0;   // the next slot to try: the noncharacters, then private use
    auto pick = [&]() -> char16_t {
        for (; next < used.size(); ++next) {
            if (!used[next]) {
                const size_t k = next++;
                const size_t nonChars = kNonCharLast - kNonCharFirst + 1;
                return k < nonChars ? char16_t(kNonCharFirst + k) : char16_t(kPrivateFirst + (k - nonChars));
            }
        }
        return 0;
    };
    for (int i = 0; i < Count; ++i) {
        m_inUse[i] = present[i];
        m_standIns[i] = present[i] ? pick() : 0;
        // This returns before any rewrite, so the text stays as it was.
        if (present[i] && m_standIns[i] == 0) {
            m_impossible = true;
            return false;
        }
    }
    m_active = true;
    auto *w = reinterpret_cast<char16_t *>(text.data());
    for (qsizetype i = 0; i < n; ++i) {
        const int o = originalIndex(w[i]);
        if (o >= 0)
            w[i] = m_standIns[o];
    }
    return true;
}

QStringView SeparatorStandIns::restore(QStringView text, QString &scratch,
                                       const std::function<int(qsizetype)> &originalAt) const
{
    if (!m_active)
        return text;
    bool copied = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (standInIndex(text[i].unicode()) < 0)
            continue;
        const int o = originalAt(i);
        if (o < 0 || o >= Count)
            continue;
        if (!copied) {
            scratch = text.toString();
            copied = true;
        }
        // scratch is a full copy of text, so index i lines up.
        scratch[i] = QChar(Originals[o]);
    }
    return copied ? QStringView(scratch) : text;
}
