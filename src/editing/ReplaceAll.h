#pragma once
#include <QString>

// Replaces every occurrence of Find in Expression by Replacement, left to
// right and case-sensitively. The search goes on behind each occurrence, so
// occurrences never overlap and text brought in by Replacement is never
// searched again. An empty Find leaves Expression unchanged.
QString ReplaceAll(QString Expression, const QString &Find, const QString &Replacement);
