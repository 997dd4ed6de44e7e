/*
 * Shows the help HTML file in a QTextBrowser that opens no links itself: followLink keeps relative
 * and file links in the browser and hands others to the platform. showTopic loads the file at its
 * topic anchor or writes an error page, sizes and places the window through fitToScreen only while
 * it is hidden, then brings it to the front. m_placed records that fitToScreen has placed the
 * window once.
 */
#include "HelpWindow.h"

#include <QFileInfo>
#include <QScreen>
#include <QStyle>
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
    // With link opening off, every click reaches followLink through anchorClicked.
    m_browser->setOpenLinks(false);
    layout->addWidget(m_browser);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &HelpWindow::followLink);
    resize(m_platform.twipsToPixelsX(9000), m_platform.twipsToPixelsY(8400));
}

void HelpWindow::showTopic(const QString &file, int topic)
{
    const QFileInfo info(file);
    QFile probe(file);
    // Opening the file as a probe means a file that exists but cannot be read gets the error page
    // too.
    if (!info.isFile() || !probe.open(QIODevice::ReadOnly)) {
        m_error = true;
        m_browser->clearHistory();
        m_browser->setHtml(tr("<h2>Help is not available</h2><p>The help file <b>%1</b> "
                                          "could not be opened. Reinstalling Voror puts it back.</p>")
                               .arg(file.toHtmlEscaped()));
    } else {
        m_error = false;
        QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
        // Topic 1 becomes the fragment "1", the anchor the browser scrolls to.
        url.setFragment(QString::number(topic));
        m_browser->setSource(url, QTextDocument::HtmlResource);
    }
    // A window already shown keeps the size and place the user gave it.
    if (!isVisible())
        fitToScreen();
    show();
    raise();
    activateWindow();
}

void HelpWindow::fitToScreen()
{
    const QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QScreen *screen = owner && owner->isVisible() ? owner->screen() : this->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The window manager's frame once the window has been shown; before
    // that, a title bar above and a border around stand for it.
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                   outer.bottom() - inner.bottom());
    // A null margin means there is no frame yet; it is estimated as a 6 px border and a title bar
    // at least a text line plus 8 px high.
    if (frame.isNull()) {
        const int border = 6;
        const int bar = qMax(style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this),
                             fontMetrics().height() + 8);
        frame = QMargins(border, bar + border, border, border);
    }
    // The designed size, as far as the screen holds it.
    const QSize size = QSize(m_platform.twipsToPixelsX(9000), m_platform.twipsToPixelsY(8400))
                           .boundedTo(area.size().shrunkBy(frame));
    // Example: an 800x600 area with a 6,30,6,6 frame bounds the client size to 788x564, and
    // growing it by the frame gives 800x600, filling the area.
    QRect placed(QPoint(), size.grownBy(frame));
    // The first time in the middle of the program's window; later where the
    // user left it. Wholly on the screen either way.
    if (m_placed)
        placed.moveTopLeft(outer.topLeft());
    else
        placed.moveCenter(owner && owner->isVisible() ? owner->frameGeometry().center() : area.center());
    // Keeps the right edge inside the area and, since the size is bounded by the area, the left
    // edge too; the same holds for top and bottom.
    placed.moveLeft(qMax(area.left(), qMin(placed.left(), area.right() + 1 - placed.width())));
    placed.moveTop(qMax(area.top(), qMin(placed.top(), area.bottom() + 1 - placed.height())));
    setGeometry(placed.marginsRemoved(frame));
    m_placed = true;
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
