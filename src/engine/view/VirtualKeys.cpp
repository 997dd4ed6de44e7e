/*
 * Turns a Qt key event into the classic virtual-key number. Letters and digits pass through
 * unchanged, since Qt's codes for them are already 65–90 and 48–57. Function keys are shifted to
 * start at 112. A few other keys are looked up in a table, and every other key gives 0.
 */
#include "engine/view/VirtualKeys.h"

#include <QKeyEvent>

namespace {

// Keys outside the letter, digit and function-key ranges, with their
// classic numbers.
struct KeyNumber {
    int key;
    int number;
};
constexpr KeyNumber kKeyNumbers[] = {
    {Qt::Key_Return, 13},   {Qt::Key_Enter, 13},    {Qt::Key_Space, 32},  {Qt::Key_Backspace, 8},
    {Qt::Key_Tab, 9},       {Qt::Key_Escape, 27},   {Qt::Key_PageUp, 33}, {Qt::Key_PageDown, 34},
    {Qt::Key_End, 35},      {Qt::Key_Home, 36},     {Qt::Key_Left, 37},   {Qt::Key_Up, 38},
    {Qt::Key_Right, 39},    {Qt::Key_Down, 40},     {Qt::Key_Insert, 45}, {Qt::Key_Delete, 46},
    {Qt::Key_Shift, 16},    {Qt::Key_Control, 17},  {Qt::Key_Alt, 18},
};

} // namespace

int VirtualKeys::of(const QKeyEvent *e)
{
    const int k = e->key();
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return k;
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return k;
    // F1 maps to 112, so F6, five past F1, maps to 117.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return 112 + (k - Qt::Key_F1);
    // Linear search. Return and Enter both map to 13.
    for (const KeyNumber &n : kKeyNumbers) {
        if (n.key == k)
            return n.number;
    }
    return 0;
}
