#include "printing/PrintSupportPlugin.h"

#include <QPrintDialog>
#include <QPrinter>

#include "printing/PlainTextPrinter.h"

PrintSupportPlugin::PrintSupportPlugin() = default;

PrintSupportPlugin::~PrintSupportPlugin() = default;

PrinterDialogResult PrintSupportPlugin::choosePrinter(const PrinterDialogRequest &req, QWidget *parent)
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(m_printer.get(), parent);
    // Like every question: a title and a close button, nothing to
    // minimise or maximise.
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // A question is always usable, even when its owner is disabled (a
    // window made for a disabled parent starts disabled).
    if (!dialog.isEnabled())
        dialog.setEnabled(true);
    // Qt's dialog has one switch for printing to a file: disabled or hidden
    // both leave it out.
    dialog.setOption(QAbstractPrintDialog::PrintToFile,
                     !(req.printToFileDisabled || req.printToFileHidden));
    dialog.setOption(QAbstractPrintDialog::PrintSelection, !req.noSelection);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, !req.noPageRange);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    PrinterDialogResult result;
    result.accepted = dialog.exec() == QDialog::Accepted;
    if (result.accepted) {
        m_printerChosen = true;
        result.printer = m_printer.get();
    }
    return result;
}

QPrinter *PrintSupportPlugin::chosenPrinter() const
{
    return m_printerChosen ? m_printer.get() : nullptr;
}

IPrintSupport::Failure PrintSupportPlugin::printText(QPrinter &printer, const QString &text)
{
    return PlainTextPrinter::print(printer, text);
}
