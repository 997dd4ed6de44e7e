#pragma once
#include <QCoreApplication>
#include <QString>
#include <functional>

#include "platform/IPrintSupport.h"

class DocumentState;
class IPrompts;
class QPrinter;

// File > Print: asks for a printer and prints the document's text as plain
// text, after one empty line, as one job in the printer's default font.
// Both steps are the printing plugin's (PrintPlugin), loaded at the first
// print.
class PrintCommand {
    Q_DECLARE_TR_FUNCTIONS(PrintCommand)

public:
    // A failure of the printing step, by the program's error numbers
    // (482 printer error, 483 unsupported property, 484 printer information).
    using Failure = IPrintSupport::Failure;
    // Prints `text` (CR LF line ends) on `printer` as one job.
    using Printer = std::function<Failure(QPrinter &printer, const QString &text)>;

    PrintCommand(DocumentState &doc, IPrompts &prompts);

    void MMPrint_Click();

    // The printing step; tests put failures in its place. Unset, the
    // printing plugin prints.
    void setPrinter(Printer printer) { m_print = std::move(printer); }
    // Shows the message box of a failure.
    void showFailure(const Failure &failure);

private:
    DocumentState &m_doc;
    IPrompts &m_prompts;
    Printer m_print;
};
