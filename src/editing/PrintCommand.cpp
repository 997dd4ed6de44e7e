#include "PrintCommand.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>

#include <new>

#include "document/DocumentState.h"
#include "engine/file/FileErrors.h"
#include "platform/IPrompts.h"

PrintCommand::PrintCommand(DocumentState &doc, IPrompts &prompts)
    : m_doc(doc), m_prompts(prompts), m_print(&PrintCommand::printText)
{
}

void PrintCommand::MMPrint_Click()
{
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
        failure = m_print(*chosen.printer, QStringLiteral("\r\n") + m_doc.docText() + QStringLiteral("\r\n"));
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

PrintCommand::Failure PrintCommand::printText(QPrinter &printer, const QString &text)
{
    if (!printer.isValid())
        return {484, tr("Printer information unavailable")};
    QPainter painter;
    if (!painter.begin(&printer))
        return {482, tr("Printer error")};
    // The painter's font on a printer is the printer's default font.
    const QFont font = painter.font();
    const QFontMetricsF metrics(font, &printer);
    const qreal lineHeight = metrics.lineSpacing();
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    const qreal width = page.width();
    const qreal bottom = page.height();
    qreal y = 0;

    qsizetype start = 0;
    // The text ends with CR LF: every line, the last one too, is ended by one.
    while (start < text.size()) {
        qsizetype end = text.indexOf(QLatin1String("\r\n"), start);
        if (end < 0)
            end = text.size();
        const QString line = text.mid(start, end - start);
        start = end + 2;

        // Lines longer than the page wrap onto the next printed lines.
        QTextLayout layout(line, font, &printer);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        QList<QTextLine> lines;
        for (;;) {
            QTextLine l = layout.createLine();
            if (!l.isValid())
                break;
            l.setLineWidth(width);
            lines << l;
        }
        layout.endLayout();
        if (lines.isEmpty()) {
            y += lineHeight;
        }
        for (QTextLine &l : lines) {
            if (y + lineHeight > bottom && y > 0) {
                if (!printer.newPage()) {
                    painter.end();
                    return {482, tr("Printer error")};
                }
                y = 0;
            }
            l.setPosition(QPointF(0, 0));
            l.draw(&painter, QPointF(0, y));
            y += lineHeight;
        }
        if (y > bottom) {
            // An empty line past the foot of the page starts the next one.
            if (!printer.newPage()) {
                painter.end();
                return {482, tr("Printer error")};
            }
            y = 0;
        }
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        return {482, tr("Printer error")};
    return {};
}
