#pragma once
#include <QObject>

#include <memory>

#include "platform/IPrintSupport.h"

// The plugin's entry: the printer dialog and printing for the program
// (IPrintSupport). Loaded by PrintPlugin at the first print. It keeps one
// printer for the run, made at the first dialog.
class PrintSupportPlugin : public QObject, public IPrintSupport {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VOROR_PRINT_SUPPORT_IID)
    Q_INTERFACES(IPrintSupport)
public:
    PrintSupportPlugin();
    ~PrintSupportPlugin() override;

    PrinterDialogResult choosePrinter(const PrinterDialogRequest &req, QWidget *parent) override;
    QPrinter *chosenPrinter() const override;
    Failure printText(QPrinter &printer, const QString &text) override;

private:
    std::unique_ptr<QPrinter> m_printer;
    bool m_printerChosen = false;
};
