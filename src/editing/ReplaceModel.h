#pragma once
#include <QCoreApplication>
#include <QRegularExpression>
#include <QString>
#include <functional>

#include "editor/IEditor.h"

// What the Replace dialog searches for and how, without its widgets. Every
// search goes through one compiled QRegularExpression: a plain text is
// escaped into one, "Whole word" adds word-boundary look-arounds, and
// "Match case" decides the case option. A plain replacement is inserted as
// typed; with "Regular expression", \1 or $1 (up to 99) stand for a group,
// \0 or $0 for the whole match, and \\ for one backslash.
class ReplaceModel {
    Q_DECLARE_TR_FUNCTIONS(ReplaceModel)

public:
    QString findWhat;
    QString replaceWith;
    bool matchCase = false;
    bool wholeWord = false;
    bool regularExpression = false;

    struct Match {
        qsizetype start = -1;
        qsizetype length = 0;
        QString replacement;   // the replacement text for this match
        bool found() const { return start >= 0; }
    };

    // The compiled pattern for the current options; invalid (with its error)
    // when the regular expression is malformed or the text is empty.
    QRegularExpression pattern() const;
    // An error to show before searching, or empty when the options can search.
    QString problem() const;

    // The first match in `text` at or after `from`.
    Match findIn(QStringView text, qsizetype from) const;
    struct Outcome {
        qsizetype count = 0;                 // matches replaced
        QVector<TextReplacement> stretches;  // what changes, in order
    };
    // Finds every match in `text` left to right, matches never overlapping
    // and never searched again, and says what replaces each. Matches that
    // touch (or that part a line break's CR from its LF) are joined into
    // one stretch, so each stretch starts and ends on a character boundary
    // and replacing the stretches one by one gives what replacing in the
    // text as a whole would. `progress` (may be empty) hears the share of
    // the text done, 0 to 100, now and then.
    Outcome replaceAllIn(QStringView text, const std::function<void(int)> &progress = {}) const;

private:
    QString expand(const QRegularExpressionMatch &m) const;
};
