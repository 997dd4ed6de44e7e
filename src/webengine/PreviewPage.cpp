#include "webengine/PreviewPage.h"

#include <QWebEngineView>

PreviewPage::PreviewPage(QObject *parent) : PreviewWebPage(parent)
{
    m_clock.start();
}

bool PreviewPage::inLoop()
{
    const qint64 now = m_clock.elapsed();
    m_questionTimes.append(now);
    while (now - m_questionTimes.constFirst() > LoopMs)
        m_questionTimes.removeFirst();
    return m_questionTimes.size() > MaxQuestions;
}

void PreviewPage::stopFromQuestion()
{
    if (m_stopped)
        return;
    m_stopped = true;
    emit stopRequested();
}

namespace {

// Counts the engine's call into the page; a page retired meanwhile goes
// once the call has returned to the event loop it came from.
class EngineCall {
public:
    EngineCall(int &depth, const bool &retired, QObject &page) : m_depth(depth), m_retired(retired), m_page(page)
    {
        ++m_depth;
    }
    ~EngineCall()
    {
        if (--m_depth == 0 && m_retired)
            m_page.deleteLater();
    }
    EngineCall(const EngineCall &) = delete;
    EngineCall &operator=(const EngineCall &) = delete;

private:
    int &m_depth;
    const bool &m_retired;
    QObject &m_page;
};

} // namespace

PageDialogResult PreviewPage::ask(PageDialogRequest::Kind kind, const QUrl &origin,
                                  const QString &text, const QString &proposed)
{
    const EngineCall call(m_inCall, m_retired, *this);
    PageDialogResult result;
    if (m_stopped || m_leaving || !m_prompts)
        return result;
    if (inLoop()) {
        stopFromQuestion();
        return result;
    }
    PageDialogRequest request;
    request.kind = kind;
    request.origin = origin.toDisplayString();
    request.text = text;
    request.proposed = proposed;
    request.view = QWebEngineView::forPage(this);
    ++m_asking;
    result = m_prompts->pageDialog(request);
    --m_asking;
    if (result.choice == PageDialogResult::Choice::Stop)
        stopFromQuestion();
    return result;
}

void PreviewPage::javaScriptAlert(const QUrl &securityOrigin, const QString &msg)
{
    if (!m_prompts && !m_leaving) {
        QWebEnginePage::javaScriptAlert(securityOrigin, msg);
        return;
    }
    ask(PageDialogRequest::Kind::Alert, securityOrigin, msg);
}

bool PreviewPage::javaScriptConfirm(const QUrl &securityOrigin, const QString &msg)
{
    // The engine asks "leave this page?" through here too.
    if (m_leaving)
        return true;
    if (!m_prompts)
        return QWebEnginePage::javaScriptConfirm(securityOrigin, msg);
    return ask(PageDialogRequest::Kind::Confirm, securityOrigin, msg).choice
        == PageDialogResult::Choice::Accepted;
}

bool PreviewPage::javaScriptPrompt(const QUrl &securityOrigin, const QString &msg,
                                   const QString &defaultValue, QString *result)
{
    if (!m_prompts && !m_leaving)
        return QWebEnginePage::javaScriptPrompt(securityOrigin, msg, defaultValue, result);
    const PageDialogResult answer = ask(PageDialogRequest::Kind::Prompt, securityOrigin, msg, defaultValue);
    if (answer.choice != PageDialogResult::Choice::Accepted)
        return false;
    if (result)
        *result = answer.text;
    return true;
}

bool PreviewPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (isMainFrame)
        m_ownNavigation = type == NavigationTypeTyped ? QUrl() : url;
    // A page the program loads next (the live pane loads into the same
    // view) may ask again.
    if (isMainFrame && type == NavigationTypeTyped && url != QUrl(QStringLiteral("about:blank")))
        m_leaving = false;
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

void PreviewPage::retire(bool endScripts)
{
    m_stopped = true;
    if (m_retired)
        return;
    m_retired = true;
    // The engine's own way to end a page's renderer at once, whatever its
    // script is doing (as its "kill page" does for a page that hangs).
    if (endScripts)
        setUrl(QUrl(QStringLiteral("chrome://kill")));
}
