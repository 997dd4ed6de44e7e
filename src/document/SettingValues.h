#pragma once
#include <QString>
#include <optional>

// Where the view options live in the settings store, and how their text
// reads: shared by the start-up's view settings and the subsystems that
// keep an option of their own in the same section (the live preview).
class SettingValues {
public:
    static const QString App;       // "Voror"
    static const QString Section;   // "startup"

    // "True"/"False" (any case) as -1/0, a number as 0 or -1; nothing for
    // other text.
    static std::optional<qint16> toFlag(const QString &text);
    static std::optional<qint16> toInt16(const QString &text);
    static std::optional<double> toSingle(const QString &text);
};
