/*
 * Builds the splash window as a fixed-size, frameless splash centred on the primary screen's free
 * area. It holds four white labels placed in twips, which m_platform converts to pixels, over a
 * painted gradient with the program's name, and any key closes it. m_platform is held by reference
 * and read again in paintEvent, so it must outlive the window.
 */
#include "frmSplash.h"

#include "widgets/CaptionFit.h"
#include "platform/IPlatform.h"
#include "platform/VersionInfo.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

namespace {
constexpr int WidthTwips = 7185;
constexpr int HeightTwips = 3600;
}

frmSplash::frmSplash(const IPlatform &platform, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint),
      m_platform(platform)
{
    // The size is fixed before centring, because the centring below reads size().
    setObjectName(QStringLiteral("frmSplash"));
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(platform.twipsToPixelsX(WidthTwips), platform.twipsToPixelsY(HeightTwips));

    // With no primary screen the window keeps the position Qt gives it.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }

    m_lblVersion = makeLabel("lblVersion", tr("Version ") + VersionInfo::versionNumber(),
                             600, 1800, 4000, 300, 10);
    m_BETALAB = makeLabel("BETALAB", tr("Beta"), 4800, 1800, 1800, 300, 10);
    m_BETALAB->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_copright = makeLabel("copright", VersionInfo::legalNotice(), 600, 2700, 6000, 300, 8);
    m_Compnee = makeLabel("Compnee", VersionInfo::companyName(), 600, 3000, 6000, 300, 8);
    // Adds CaptionFit::fit's result to the fixed size; it is called only once all four labels
    // exist.
    setFixedSize(size() + CaptionFit::fit(this));
}

// Each label is a child of the window, so Qt deletes it with the window. Left and width are
// converted on the X axis, top and height on the Y axis.
QLabel *frmSplash::makeLabel(const char *name, const QString &text, int leftTwips, int topTwips,
                             int widthTwips, int heightTwips, int pointSize)
{
    auto *label = new QLabel(text, this);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(m_platform.twipsToPixelsX(leftTwips), m_platform.twipsToPixelsY(topTwips),
                       m_platform.twipsToPixelsX(widthTwips), m_platform.twipsToPixelsY(heightTwips));
    QFont font = label->font();
    font.setPointSize(pointSize);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

void frmSplash::paintEvent(QPaintEvent *)
{
    // The background picture: a deep blue gradient with the program's name.
    QPainter painter(this);
    // The gradient runs corner to corner, from the darker blue at top-left to the lighter one at
    // bottom-right.
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    gradient.setColorAt(0.0, QColor(0x10, 0x20, 0x60));
    gradient.setColorAt(1.0, QColor(0x30, 0x70, 0xC0));
    painter.fillRect(rect(), gradient);

    QFont font = this->font();
    font.setPointSize(36);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    const QRect titleArea(m_platform.twipsToPixelsX(600), m_platform.twipsToPixelsY(300),
                          m_platform.twipsToPixelsX(6000), m_platform.twipsToPixelsY(1400));
    painter.drawText(titleArea, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Voror"));

    // A half-transparent white frame; the rectangle is shrunk by one pixel on the right and bottom
    // so that the border is drawn inside the widget.
    painter.setPen(QColor(255, 255, 255, 160));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void frmSplash::keyPressEvent(QKeyEvent *event)
{
    // The key is accepted so it does not pass on to a parent widget, then the window closes
    // whatever key was pressed.
    event->accept();
    close();
}
