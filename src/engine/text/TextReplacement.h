#pragma once
#include <QString>

// One stretch of a Replace All, in editor offsets (line break = two
// characters): the `length` units at `start` become `text`.
struct TextReplacement {
    int start = 0;
    int length = 0;
    QString text;
};
// Moved as bytes when a list of them grows (Replace All makes hundreds of
// thousands).
Q_DECLARE_TYPEINFO(TextReplacement, Q_RELOCATABLE_TYPE);
