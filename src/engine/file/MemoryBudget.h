#pragma once
#include <QtGlobal>

// How much memory this process can still get from the system, and whether
// a file of a given size fits in it once opened in the editing area.
namespace MemoryBudget {

// Bytes the system can give now: the smaller of what the kernel reports
// as available (/proc/meminfo MemAvailable) and the room left under this
// process's address-space limit (ulimit -v) when one is set. -1 when
// neither is known.
qint64 available();

// Bytes the editing area takes for a file of `fileBytes` bytes of UTF-8
// text: the bytes themselves (kept as read) and the index of pieces and
// lines, with some room for the work of opening it.
qint64 neededForFile(qint64 fileBytes);

// Bytes a file of `fileBytes` bytes needs to be converted from another
// encoding: the bytes read and the UTF-8 text next to them.
qint64 neededForConversion(qint64 fileBytes, qint64 utf8Bytes);

// Whether `needed` bytes more can be had now.
bool allows(qint64 needed);

// The largest file the editing area can hold at all: its offsets count
// UTF-16 units (a line break two) in an int.
constexpr qint64 LargestFile = qint64(0x7FFFFFFF);

} // namespace MemoryBudget
