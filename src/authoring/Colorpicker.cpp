/*
 * Turns colour values into "#RRGGBB" text and wraps the prompt's colour dialog. Every overload
 * returns that text, a blank and the decimal value. The two shorter overloads pass down to the one
 * that takes a start colour.
 */
#include "Colorpicker.h"

#include "platform/IPrompts.h"

namespace Colorpicker {

QString colourText(quint32 value)
{
    // The low byte is red. For example, 33023 (0x0080FF) gives red FF, green 80 and blue 00, so
    // the text is "#FF8000".
    const quint32 red = value & 255;
    const quint32 green = (value / 256) & 255;
    const quint32 blue = (value / 65536) & 255;
    return QStringLiteral("#%1%2%3")
        .arg(red, 2, 16, QLatin1Char('0'))
        .arg(green, 2, 16, QLatin1Char('0'))
        .arg(blue, 2, 16, QLatin1Char('0'))
        .toUpper();
}

QString PickColor(IPrompts &prompts, quint32 start, bool &picked)
{
    start &= 0xFFFFFF;
    quint32 value = start;
    picked = prompts.chooseColour(value);
    if (!picked)
        value = start;
    value &= 0xFFFFFF;
    return colourText(value) + QLatin1Char(' ') + QString::number(value);
}

QString PickColor(IPrompts &prompts, bool &picked)
{
    return PickColor(prompts, kStartColour, picked);
}

QString PickColor(IPrompts &prompts)
{
    bool picked = false;
    return PickColor(prompts, picked);
}

} // namespace Colorpicker
