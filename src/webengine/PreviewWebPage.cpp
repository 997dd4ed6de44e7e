/*
 * Logs a preview page's JavaScript console messages only when VOROR_PREVIEW_CONSOLE is exactly
 * "1", as "js: source:line: level: message", with the handler's secrets taken out of both source
 * and message.
 */
#include "webengine/PreviewWebPage.h"

#include <QDebug>

#include "webengine/PreviewSchemeHandler.h"

PreviewWebPage::PreviewWebPage(QObject *parent) : QWebEnginePage(parent) {}

void PreviewWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level,
                                              const QString &message, int lineNumber,
                                              const QString &sourceID)
{
    if (qEnvironmentVariable("VOROR_PREVIEW_CONSOLE") != QLatin1String("1"))
        return;
    // qBound keeps the index inside the table's three entries for any level value.
    static const char *const Levels[] = {"info", "warning", "error"};
    const PreviewSchemeHandler &handler = PreviewSchemeHandler::instance();
    const QString text = handler.withoutSecrets(sourceID) + QLatin1Char(':') + QString::number(lineNumber)
                         + QStringLiteral(": ") + QLatin1String(Levels[qBound(0, int(level), 2)])
                         + QStringLiteral(": ") + handler.withoutSecrets(message);
    qInfo().noquote() << "js:" << text;
}
