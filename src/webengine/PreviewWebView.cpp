#include "webengine/PreviewWebView.h"

#include <QFileInfo>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineSettings>

#include "webengine/PreviewPage.h"
#include "webengine/PreviewSchemeHandler.h"

PreviewWebView::PreviewWebView(QWidget *parent) : QWebEngineView(parent)
{
    setObjectName(QStringLiteral("PreViewWeb"));
    setAccessibleName(QStringLiteral("Preview"));
    PreviewSchemeHandler::instance();
    replacePage();
    // The first page of a preview is the oldest entry of its history.
    connect(this, &QWebEngineView::loadFinished, this, [this](bool) {
        if (!m_freshHistory)
            return;
        m_freshHistory = false;
        history()->clear();
    });
}

PreviewWebView::~PreviewWebView()
{
    forgetPage();
    // A page still on its way out goes with the view whose widgets it uses.
    for (const QPointer<PreviewPage> &page : std::as_const(m_retired))
        delete page.data();
}

void PreviewWebView::replacePage()
{
    auto *page = new PreviewPage(this);
    page->setPrompts(m_prompts);
    // A page from disk reads no local file and no other origin's data.
    QWebEngineSettings *s = page->settings();
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    connect(page, &QWebEnginePage::windowCloseRequested, this, &PreviewWebView::WindowClosing);
    connect(page, &QWebEnginePage::loadingChanged, this, &PreviewWebView::onLoadingChanged);
    connect(page, &PreviewPage::stopRequested, this, [this, page] {
        if (page != m_page)
            return;
        replacePage();
        setUrl(QUrl(QStringLiteral("about:blank")));
        // Told after the engine's call into the old page has returned.
        QMetaObject::invokeMethod(this, &PreviewWebView::PageStopped, Qt::QueuedConnection);
    });
    PreviewPage *old = m_page;
    m_page = page;
    setPage(page);
    if (!old)
        return;
    old->disconnect(this);
    old->retire(old->inEngineCall());
    // Not deleted here: this may run inside a call of the old page or of
    // its widget (a key it was given, a signal it sent). It goes from the
    // event loop, or with the view if that goes first.
    m_retired.removeAll(nullptr);
    m_retired.append(old);
    if (!old->inEngineCall())
        old->deleteLater();
}

void PreviewWebView::forgetPage()
{
    if (!m_pageUrl.isEmpty())
        PreviewSchemeHandler::instance().removePage(m_pageUrl);
    m_pageUrl.clear();
}

void PreviewWebView::Navigate(const QString &address)
{
    m_page->setLeaving(false);
    forgetPage();
    const QUrl url(address);
    if (address.startsWith(QLatin1Char('/')) || url.scheme().size() <= 1)
        setUrl(QUrl::fromLocalFile(QFileInfo(address).absoluteFilePath()));
    else
        setUrl(url);
}

void PreviewWebView::NavigatePage(const QString &pageFile, const QString &folder,
                                  const QString &name, const QByteArray &charset)
{
    m_page->setLeaving(false);
    forgetPage();
    m_pageUrl = PreviewSchemeHandler::instance().addPage(pageFile, folder, name, charset);
    history()->clear();
    m_freshHistory = true;
    setUrl(m_pageUrl);
}

void PreviewWebView::GoBack() { back(); }
void PreviewWebView::GoForward() { forward(); }
void PreviewWebView::Refresh() { reload(); }

void PreviewWebView::Stop()
{
    // A page halted in one of its questions is stopped as a whole: only
    // ending its loading would leave it asking.
    if (m_page->inEngineCall()) {
        replacePage();
        setUrl(QUrl(QStringLiteral("about:blank")));
        return;
    }
    stop();
}

void PreviewWebView::Unload()
{
    // The page is not asked whether it may go (beforeunload): the engine's
    // question is answered "leave" without the user. A page halted in one
    // of its own questions is taken out whole.
    if (m_page->inEngineCall())
        replacePage();
    else
        m_page->setLeaving(true);
    stop();
    forgetPage();
    m_freshHistory = true;
    setUrl(QUrl(QStringLiteral("about:blank")));
    history()->clear();
}

void PreviewWebView::setWindowClosingHandler(std::function<void()> handler)
{
    disconnect(this, &PreviewWebView::WindowClosing, this, nullptr);
    if (handler)
        connect(this, &PreviewWebView::WindowClosing, this, std::move(handler));
}

void PreviewWebView::setPrompts(IPrompts *prompts)
{
    m_prompts = prompts;
    m_page->setPrompts(prompts);
}

void PreviewWebView::setPageStoppedHandler(std::function<void()> handler)
{
    disconnect(this, &PreviewWebView::PageStopped, this, nullptr);
    if (handler)
        connect(this, &PreviewWebView::PageStopped, this, std::move(handler));
}

QString PreviewWebView::notFoundPage(const QString &path)
{
    const QString title = tr("Not found").toHtmlEscaped();
    const QString text = tr("The file %1 does not exist.").toHtmlEscaped().arg(
        QStringLiteral("<code>") + path.toHtmlEscaped() + QStringLiteral("</code>"));
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                          "<body><h1>%1</h1><p>%2</p></body></html>")
        .arg(title, text);
}

void PreviewWebView::onLoadingChanged(const QWebEngineLoadingInfo &info)
{
    // A link of a previewed page to a file that is not there (yet) gets a
    // page that says so; the scheme refuses a file it may not serve and a
    // file that does not exist alike.
    if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus
        || info.url().scheme() != QLatin1String(PreviewSchemeHandler::Scheme)
        || !m_page->navigatedItselfTo(info.url()))
        return;
    const QString path = info.url().path(QUrl::FullyDecoded);
    if (QFileInfo::exists(path))
        return;
    m_page->setHtml(notFoundPage(path), info.url());
}
