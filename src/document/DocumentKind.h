#pragma once
#include <QString>

// What a document is taken for. The kind decides which menu items and
// toolbar buttons are offered (DocumentModes::applyKind) and is kept in the
// document's flags HtmlOn and PhpModeOn (DocumentState::setKind).
enum class DocumentKind { Plain, Html, Batch, Php };

// What decided the kind: the text's first characters (after every change
// of the text), a file's name as it is read, the command line's name at
// start-up, or the making of a new document.
enum class KindSource { Text, FileName, CommandLine, NewDocument };

namespace DocumentKinds {
// Kind of a document whose text begins with `start` (any case); only the
// first 14 characters count.
DocumentKind ofText(const QString &start);
// Kind of a file called `upperName` (upper case), by its ending.
DocumentKind ofName(const QString &upperName);
} // namespace DocumentKinds
