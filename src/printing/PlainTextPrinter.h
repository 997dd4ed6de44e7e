#pragma once
#include <QCoreApplication>
#include <QString>

#include "platform/IPrintSupport.h"

class QPrinter;

// Prints a document's text as plain text: one job in the printer's default
// font, lines wrapped at the page's width, a new page when one is full.
class PlainTextPrinter {
    Q_DECLARE_TR_FUNCTIONS(PlainTextPrinter)

public:
    // Prints `text` (CR LF line ends, every line ended by one) on `printer`.
    static IPrintSupport::Failure print(QPrinter &printer, const QString &text);
};
