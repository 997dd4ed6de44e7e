#pragma once
#include <QString>
#include <QStringView>

// The text widget turns three characters into line breaks: U+2029 and the
// frame markers U+FDD0 and U+FDD1. While a file holding them is open they
// are kept as stand-ins (the noncharacters U+FDEF, U+FDEE and U+FDED) and
// written back as they were, so such a file still saves byte for byte.
class SeparatorStandIns {
public:
    // Replaces the three characters in place; false when there were none,
    // or when the text already holds a stand-in and so cannot be mapped.
    static bool hide(QString &text);
    // The text with the original characters back; `scratch` holds the copy
    // when one was needed.
    static QStringView restore(QStringView text, QString &scratch);
};
