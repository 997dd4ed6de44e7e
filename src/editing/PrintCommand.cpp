#include "PrintCommand.h"

#include <new>

#include "document/DocumentState.h"
#include "engine/file/FileErrors.h"
#include "platform/IPrintSupport.h"
#include "platform/IPrompts.h"
#include "platform/PrintPlugin.h"

PrintCommand::PrintCommand(DocumentState &doc, IPrompts &prompts)
    : m_doc(doc), m_prompts(prompts)
{
}

void PrintCommand::MMPrint_Click()
{
    // The printer dialog and the printing come with the printing plugin,
    // loaded now if this is the run's first print. Without it the user is
    // told why, and nothing else happens.
    QString reason;
    IPrintSupport *const support = PrintPlugin::support(&reason);
    if (!support) {
        m_prompts.msgBox(PrintPlugin::unavailableMessage(reason), 48, QStringLiteral("Voror"));
        return;
    }
    PrinterDialogRequest request;
    request.noSelection = true;
    request.noPageRange = true;
    request.printToFileDisabled = true;
    request.printToFileHidden = true;
    const PrinterDialogResult chosen = m_prompts.choosePrinter(request);
    if (!chosen.accepted || !chosen.printer)
        return;
    Failure failure;
    try {
        // An empty line, then the text followed by a line end.
        const QString text = QStringLiteral("\r\n") + m_doc.docText() + QStringLiteral("\r\n");
        failure = m_print ? m_print(*chosen.printer, text) : support->printText(*chosen.printer, text);
    } catch (const std::bad_alloc &) {
        failure = {7, FileErrors::description(7)};
    }
    if (failure.number != 0)
        showFailure(failure);
}

void PrintCommand::showFailure(const Failure &failure)
{
    switch (failure.number) {
    case 482:
        m_prompts.msgBox(tr("Printer error"), 0, tr("ERROR"));
        break;
    case 483:
        m_prompts.msgBox(tr("Printer driver does not specified property"), 0,
                         tr("Printer Driver ERROR"));
        break;
    case 484:
        m_prompts.msgBox(tr("Problem getting printer infomation form the system. Make sure the "
                                        "Printer is setup correctly and is ON-LINE."),
                         0, QStringLiteral("Voror"));
        break;
    default:
        m_prompts.msgBox(tr("Error Code ") + FileErrors::quotedNumber(failure.number)
                             + failure.description,
                         1, tr("ERROR"));
        break;
    }
}
