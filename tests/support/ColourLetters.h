#pragma once
#include <QChar>
#include <utility>

#include "colouring/ColorScheme.h"

// One letter per colour role: N black, T tag, A attribute, C comment,
// S script, ? anything else.
inline QChar letterFor(quint32 colour, const ColorScheme &scheme)
{
    if (colour == 0)
        return QLatin1Char('N');
    const std::pair<const QString *, char> roles[] = {{&scheme.ColorTag, 'T'},
                                                      {&scheme.ColorAttrib, 'A'},
                                                      {&scheme.ColorComment, 'C'},
                                                      {&scheme.ColorScript, 'S'}};
    for (const auto &role : roles) {
        if (ColorScheme::value(*role.first) == colour)
            return QLatin1Char(role.second);
    }
    return QLatin1Char('?');
}
