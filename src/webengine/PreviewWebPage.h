#pragma once
#include <QWebEnginePage>

// The page of a preview view. Its console messages hold the preview's
// secret addresses and the full paths of local files: they are kept out of
// the program's standard error unless VOROR_PREVIEW_CONSOLE=1 is set (for
// whoever debugs a page), and even then without the secrets.
class PreviewWebPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit PreviewWebPage(QObject *parent = nullptr);

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                  int lineNumber, const QString &sourceID) override;
};
