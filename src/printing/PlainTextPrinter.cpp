#include "printing/PlainTextPrinter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>

IPrintSupport::Failure PlainTextPrinter::print(QPrinter &printer, const QString &text)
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
