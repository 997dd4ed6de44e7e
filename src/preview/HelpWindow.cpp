#include "HelpWindow.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "platform/IPlatform.h"

HelpWindow::HelpWindow(IPlatform &platform, QWidget *parent)
    : QWidget(parent, Qt::Window), m_platform(platform)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(tr("Voror Help"));
    setAccessibleName(tr("Voror Help"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    m_browser->setAccessibleName(tr("Help text"));
    m_browser->setOpenLinks(false);
    layout->addWidget(m_browser);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &HelpWindow::followLink);
    resize(m_platform.twipsToPixelsX(9000), m_platform.twipsToPixelsY(8400));
}

void HelpWindow::showTopic(const QString &file, int topic)
{
    const QFileInfo info(file);
    QFile probe(file);
    if (!info.isFile() || !probe.open(QIODevice::ReadOnly)) {
        m_error = true;
        m_browser->clearHistory();
        m_browser->setHtml(tr("<h2>Help is not available</h2><p>The help file <b>%1</b> "
                                          "could not be opened. Reinstalling Voror puts it back.</p>")
                               .arg(file.toHtmlEscaped()));
    } else {
        m_error = false;
        QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
        url.setFragment(QString::number(topic));
        m_browser->setSource(url, QTextDocument::HtmlResource);
    }
    show();
    raise();
    activateWindow();
}

void HelpWindow::followLink(const QUrl &url)
{
    if (url.isRelative() || url.scheme() == QLatin1String("file")) {
        // A topic of the same file (or a page beside it).
        m_browser->setSource(m_browser->source().resolved(url), QTextDocument::HtmlResource);
        return;
    }
    m_platform.openWithDefault(url.toString());
}
