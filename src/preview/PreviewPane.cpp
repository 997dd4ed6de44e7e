#include "PreviewPane.h"

#include <QAction>
#include <QEvent>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidget>

#include "webview/IPreviewBrowser.h"
#include "webview/IWebViewFactory.h"
#include "webview/WebViewPlugin.h"
#include "widgets/ToolBarExtension.h"

namespace {

struct Button { const char *key; const char *tip; QStyle::StandardPixmap icon; const char *theme; };
const Button buttons[] = {
    {"Back", "Back", QStyle::SP_ArrowBack, "go-previous"},
    {"Forward", "Forward", QStyle::SP_ArrowForward, "go-next"},
    {"Refresh", "Refresh Page", QStyle::SP_BrowserReload, "view-refresh"},
    {"Stop", "Stop Page", QStyle::SP_BrowserStop, "process-stop"},
    {nullptr, nullptr, QStyle::SP_CustomBase, nullptr},
    {"editmode", "Stop Preview (F5)", QStyle::SP_DialogCloseButton, "document-edit"},
};

} // namespace

PreviewPane::PreviewPane(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("PreWebFra"));
    setAccessibleName(tr("Preview"));
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("tbToolBar"));
    m_toolbar->setAccessibleName(tr("Preview toolbar"));
    ToolBarExtension::name(m_toolbar);
    for (const Button &b : buttons) {
        if (!b.key) {
            m_toolbar->addSeparator();
            continue;
        }
        // The pictures come when the pane is first shown (showEvent).
        QAction *a = m_toolbar->addAction(QString::fromLatin1(b.tip));
        a->setObjectName(QStringLiteral("tb_") + QLatin1String(b.key));
        a->setData(QString::fromLatin1(b.key));
        a->setToolTip(QString::fromLatin1(b.tip));
    }
    connect(m_toolbar, &QToolBar::actionTriggered, this, [this](QAction *a) {
        const QString key = a->data().toString();
        if (!key.isEmpty())
            emit buttonClicked(key);
    });
    column->addWidget(m_toolbar);
    hide();
    if (parent)
        parent->installEventFilter(this);
}

void PreviewPane::showEvent(QShowEvent *event)
{
    // The pictures are read and scaled only when the pane is first seen: a
    // run that previews nothing does without them.
    if (!m_iconsSet) {
        m_iconsSet = true;
        const QList<QAction *> actions = m_toolbar->actions();
        for (const Button &b : buttons) {
            if (!b.key)
                continue;
            for (QAction *a : actions) {
                if (a->data().toString() == QLatin1String(b.key))
                    a->setIcon(QIcon::fromTheme(QLatin1String(b.theme), style()->standardIcon(b.icon)));
            }
        }
    }
    QFrame::showEvent(event);
}

bool PreviewPane::eventFilter(QObject *watched, QEvent *event)
{
    // The working area changes size without the window doing so (the main
    // toolbar hidden or shown): the shown pane follows it at once.
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        setGeometry(parentWidget()->rect());
    return QFrame::eventFilter(watched, event);
}

IPreviewBrowser *PreviewPane::browser()
{
    if (m_browser)
        return m_browser;
    QString reason;
    if (m_factory) {
        m_browser = m_factory(this);
    } else if (IWebViewFactory *plugin = WebViewPlugin::factory(&reason)) {
        m_browser = plugin->createBrowser(this);
    }
    if (!m_browser) {
        // A test's factory that fails stands for an engine that cannot
        // start, which turns the pane off without a word.
        if (!m_factory)
            m_unavailable = reason.isEmpty() ? QStringLiteral("the web view could not be made.") : reason;
        return nullptr;
    }
    m_unavailable.clear();
    QWidget *view = m_browser->widget();
    view->setObjectName(QStringLiteral("PreViewWeb"));
    static_cast<QVBoxLayout *>(layout())->addWidget(view, 1);
    m_browser->setWindowClosingHandler([this] { emit windowClosing(); });
    m_browser->setPrompts(m_prompts);
    m_browser->Navigate(m_initialAddress);
    return m_browser;
}
