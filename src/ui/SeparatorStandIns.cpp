#include "SeparatorStandIns.h"

namespace {

constexpr char16_t kOriginals[3] = {0x2029, 0xFDD0, 0xFDD1};
constexpr char16_t kStandIns[3] = {0xFDEF, 0xFDEE, 0xFDED};

int indexIn(const char16_t (&set)[3], char16_t c)
{
    for (int i = 0; i < 3; ++i) {
        if (set[i] == c)
            return i;
    }
    return -1;
}

// Both sets lie at U+2029 or in U+FDD0..U+FDEF: one compare skips the rest.
bool maybeSpecial(char16_t c)
{
    return c == 0x2029 || (c >= 0xFDD0 && c <= 0xFDEF);
}

} // namespace

bool SeparatorStandIns::hide(QString &text)
{
    const auto *u = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype n = text.size();
    bool found = false;
    for (qsizetype i = 0; i < n; ++i) {
        if (!maybeSpecial(u[i]))
            continue;
        if (indexIn(kStandIns, u[i]) >= 0)
            return false;
        found = found || indexIn(kOriginals, u[i]) >= 0;
    }
    if (!found)
        return false;
    auto *w = reinterpret_cast<char16_t *>(text.data());
    for (qsizetype i = 0; i < n; ++i) {
        if (maybeSpecial(w[i])) {
            const int k = indexIn(kOriginals, w[i]);
            if (k >= 0)
                w[i] = kStandIns[k];
        }
    }
    return true;
}

QStringView SeparatorStandIns::restore(QStringView text, QString &scratch)
{
    qsizetype first = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (maybeSpecial(text[i].unicode()) && indexIn(kStandIns, text[i].unicode()) >= 0) {
            first = i;
            break;
        }
    }
    if (first < 0)
        return text;
    scratch = text.toString();
    auto *w = reinterpret_cast<char16_t *>(scratch.data());
    for (qsizetype i = first; i < scratch.size(); ++i) {
        const int k = indexIn(kStandIns, w[i]);
        if (k >= 0)
            w[i] = kOriginals[k];
    }
    return scratch;
}
