#pragma once
#include <QString>
#include <QtPlugin>

#include "platform/IPrompts.h"

class QPrinter;
class QWidget;

// What the printing plugin (src/printing, loaded by PrintPlugin at the
// first print) does for the program. The program links no Qt Print
// Support: the printer dialog and the painting on a printer come through
// here.
class IPrintSupport {
public:
    // A failure of the printing step, by the program's error numbers
    // (482 printer error, 483 unsupported property, 484 printer information).
    struct Failure {
        int number = 0;
        QString description;
    };

    virtual ~IPrintSupport() = default;

    // Shows the printer dialog for `parent` with the choices `req` leaves
    // in. The printer is the plugin's, one kept for the whole run, so the
    // next dialog starts from the last choice.
    virtual PrinterDialogResult choosePrinter(const PrinterDialogRequest &req, QWidget *parent) = 0;
    // The printer chosen in the last accepted printer dialog; null before.
    virtual QPrinter *chosenPrinter() const = 0;
    // Prints `text` (CR LF line ends, every line ended by one) on `printer`
    // as one job in the printer's default font.
    virtual Failure printText(QPrinter &printer, const QString &text) = 0;
};

#define VOROR_PRINT_SUPPORT_IID "com.riredsoftware.voror.IPrintSupport/1"
Q_DECLARE_INTERFACE(IPrintSupport, VOROR_PRINT_SUPPORT_IID)
