#pragma once
#include <QString>

// The text without the blanks (spaces only, not tabs or line breaks) at its
// two ends.
QString TrimSpaces(const QString &text);
