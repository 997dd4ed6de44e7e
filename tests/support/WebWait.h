#pragma once
#include <QTest>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "webview/IPreviewBrowser.h"

// The web engine view behind a widget of the web view plugin; null when
// there is none.
inline QWebEngineView *webViewOf(QWidget *widget)
{
    return qobject_cast<QWebEngineView *>(widget);
}
inline QWebEngineView *webViewOf(IPreviewBrowser *browser)
{
    return browser ? webViewOf(browser->widget()) : nullptr;
}

// Runs a script in the page and waits for its result (invalid on time-out).
inline QVariant evalJs(QWebEnginePage *page, const QString &script, int timeoutMs = 15000)
{
    QVariant result;
    bool done = false;
    page->runJavaScript(script, [&](const QVariant &v) {
        result = v;
        done = true;
    });
    // A script that never answers leaves the result invalid.
    (void)QTest::qWaitFor([&] { return done; }, timeoutMs);
    return result;
}

// Polls a script until it gives `expected` or the time runs out.
inline bool waitForJs(QWebEnginePage *page, const QString &script, const QVariant &expected,
                      int timeoutMs = 20000)
{
    return QTest::qWaitFor([&] { return evalJs(page, script, 2000) == expected; }, timeoutMs);
}
