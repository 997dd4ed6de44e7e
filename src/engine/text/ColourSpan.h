#pragma once
#include <QtGlobal>

// One coloured stretch in editor offsets (line break = two characters).
struct ColourSpan {
    int start = 0;
    int length = 0;
    quint32 colour = 0;   // 0x00BBGGRR
};
