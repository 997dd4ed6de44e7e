#pragma once
#include <QString>

// One stretch of a Replace All, in editor offsets (line break = two
// characters): the `length` units at `start` become `text`.
struct TextReplacement {
    int start = 0;
    int length = 0;
    QString text;
};
