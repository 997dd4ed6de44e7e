#pragma once
#include <QElapsedTimer>
#include <QList>
#include <QUrl>
#include <QWebEnginePage>

#include "webengine/PreviewWebPage.h"

#include "platform/IPrompts.h"

// A previewed page (its console kept out of standard error, as
// PreviewWebPage says). Its scripts' dialogs (alert, confirm, prompt) are asked
// through the program's prompts, which hold only the page and offer to stop
// it. A page that asks more than MaxQuestions times within LoopMs is taken
// to ask in a loop and is stopped without asking again. A stopped page asks
// nothing more; PreviewWebView then puts a fresh page in its place and ends
// this one (retire()).
class PreviewPage : public PreviewWebPage {
    Q_OBJECT
public:
    static constexpr int MaxQuestions = 3;
    static constexpr int LoopMs = 2000;

    explicit PreviewPage(QObject *parent = nullptr);

    void setPrompts(IPrompts *prompts) { m_prompts = prompts; }
    // While leaving, the page asks the user nothing: the engine's "leave
    // this page?" (beforeunload) is answered yes, and its script's own
    // questions go unanswered.
    void setLeaving(bool leaving) { m_leaving = leaving; }
    // True while one of the page's questions is open: its script is halted
    // in the middle.
    bool asking() const { return m_asking > 0; }
    // True while the engine is in a call into the page (a question of its
    // script): the page must not be deleted until it returns.
    bool inEngineCall() const { return m_inCall > 0; }
    // Ends the page: it asks nothing more, and with `endScripts` the
    // process that runs its scripts is ended at once (a script halted in a
    // question, or one that asks in a loop, would otherwise run on). A
    // page retired during a call of the engine deletes itself (later) when
    // the call returns; otherwise its owner deletes it.
    void retire(bool endScripts);
    // True when the page's last failed load is a navigation the page made
    // itself (a link, a script, back and forward) to `url`, not one the
    // program asked for.
    bool navigatedItselfTo(const QUrl &url) const { return !m_ownNavigation.isEmpty() && m_ownNavigation == url; }

signals:
    // The user chose to stop the page in one of its questions, or it asked
    // in a loop.
    void stopRequested();

protected:
    void javaScriptAlert(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &msg, const QString &defaultValue,
                          QString *result) override;
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;

private:
    PageDialogResult ask(PageDialogRequest::Kind kind, const QUrl &origin, const QString &text,
                         const QString &proposed = QString());
    // Whether this question comes in a loop: more than MaxQuestions within
    // LoopMs.
    bool inLoop();
    void stopFromQuestion();

    IPrompts *m_prompts = nullptr;
    int m_asking = 0;
    int m_inCall = 0;
    bool m_stopped = false;
    bool m_leaving = false;
    bool m_retired = false;
    QElapsedTimer m_clock;
    QList<qint64> m_questionTimes;   // when the latest questions came
    QUrl m_ownNavigation;
};
