/*
 * Builds the about dialog in code. Each control is placed by twips that the platform converts to
 * pixels, and the fixed size then grows by what CaptionFit reports the captions need. Form_Load
 * fills in the title, version and maker texts. showFor makes a window-modal box that deletes
 * itself, centred on the owner's screen. OK and Esc both run cmdOK_Click, which closes the box and
 * hands focus back to the owner, while StartSysInfo tries the listed programs and falls back to a
 * message.
 */
#include "frmAbout.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include "platform/IPlatform.h"
#include "widgets/CaptionFit.h"
#include "platform/IPrompts.h"
#include "platform/VersionInfo.h"

// Order matters: StartSysInfo starts the first name it finds on the path and tries no later name,
// even if that start fails.
const QStringList frmAbout::SystemInfoPrograms = {
    QStringLiteral("hardinfo2"),
    QStringLiteral("hardinfo"),
    QStringLiteral("kinfocenter"),
    QStringLiteral("cpu-x"),
};

// The lines break with CRLF; the constructor turns them into LF before display and leaves this
// constant unchanged.
const QString frmAbout::Disclaimer = QStringLiteral(
    "*  DISCLAIMER\r\n"
    "\r\n"
    "BY INSTALLING OR RUNNING THIS SOFTWARE YOU AGREE TO THE TERMS BELOW. "
    "THIS SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND, "
    "EXPRESS OR IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF "
    "MERCHANTABILITY, FITNESS FOR A PARTICULAR PURPOSE AND NON-INFRINGEMENT. "
    "THE ENTIRE RISK AS TO THE QUALITY AND PERFORMANCE OF THE SOFTWARE IS "
    "WITH YOU; SHOULD IT PROVE DEFECTIVE, YOU ASSUME THE COST OF ALL "
    "NECESSARY SERVICING, REPAIR OR CORRECTION. IN NO EVENT SHALL THE AUTHORS, "
    "THE PUBLISHER OR ANYONE ELSE WHO TOOK PART IN MAKING OR DISTRIBUTING THIS "
    "SOFTWARE BE LIABLE FOR ANY DAMAGES, DIRECT, INDIRECT, INCIDENTAL OR "
    "CONSEQUENTIAL, ARISING OUT OF THE USE OF OR THE INABILITY TO USE IT.\r\n"
    "\r\n"
    "IN PLAIN ENGLISH: YOU USE THIS PROGRAM AT YOUR OWN RISK, AND NOBODY WHO MADE IT "
    "IS RESPONSIBLE IF SOMETHING GOES WRONG.");

namespace {

// The product name is not translated; it appears in the window title, the title label and the
// System Info message.
const QString AppTitle = QStringLiteral("Voror");

} // namespace

// With CustomizeWindowHint and only WindowTitleHint set, the window gets a title bar without the
// usual close, minimise or maximise buttons.
frmAbout::frmAbout(IPrompts &prompts, IPlatform &platform, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_prompts(prompts), m_platform(platform), m_owner(owner)
{
    setObjectName(QStringLiteral("frmAbout"));
    // These convert twips to pixels on each axis through the platform. At 15 twips a pixel, the
    // 6750 × 4245 size below becomes 450 × 283.
    const auto x = [&](int twips) { return m_platform.twipsToPixelsX(twips); };
    const auto y = [&](int twips) { return m_platform.twipsToPixelsY(twips); };
    // This is only the starting size: the end of the constructor adds the room the captions need.
    setFixedSize(x(6750), y(4245));

    // The installed theme icon; else the application's icon; else a plain
    // document icon of the style.
    const QIcon fallback = QApplication::windowIcon().isNull()
        ? style()->standardIcon(QStyle::SP_FileIcon)
        : QApplication::windowIcon();
    // If the theme has no icon of that name, fromTheme returns the fallback chosen above.
    const QIcon icon = QIcon::fromTheme(QStringLiteral("voror"), fallback);
    setWindowIcon(icon);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAccessibleName(tr("Program icon"));
    Image1->setGeometry(x(240), y(120), x(855), y(735));
    Image1->setScaledContents(true);
    Image1->setPixmap(icon.pixmap(QSize(x(855), y(735))));

    // Each label is created, named and placed in twips here. Form_Load sets their text later,
    // except BETALAB, which gets its text just below.
    auto label = [&](QLabel *&l, const char *name, int left, int top, int width, int height) {
        l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(x(left), y(top), x(width), y(height));
    };
    label(infoLab, "infoLab", 1200, 120, 4200, 300);
    QFont bold12 = infoLab->font();
    bold12.setBold(true);
    bold12.setPointSize(12);
    infoLab->setFont(bold12);

    label(lblTitle, "lblTitle", 1200, 360, 4200, 540);
    QFont bold24 = lblTitle->font();
    bold24.setBold(true);
    bold24.setPointSize(24);
    lblTitle->setFont(bold24);

    label(lblVersion, "lblVersion", 1200, 885, 4200, 300);

    label(BETALAB, "BETALAB", 4800, 60, 1860, 300);
    BETALAB->setText(tr("BETA VERISON"));
    BETALAB->setAlignment(Qt::AlignRight | Qt::AlignTop);
    QPalette grey = BETALAB->palette();
    grey.setColor(QPalette::WindowText, Qt::gray);
    BETALAB->setPalette(grey);

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setAccessibleName(tr("Disclaimer"));
    Text1->setGeometry(x(120), y(1680), x(5175), y(2415));
    Text1->setReadOnly(true);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette face = Text1->palette();
    // The text area's background takes the button face colour, so the read-only disclaimer blends
    // in with the dialog.
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    Text1->setPalette(face);
    Text1->setPlainText(QString(Disclaimer).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    cmdOK = new QPushButton(tr("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setAccessibleName(tr("OK"));
    cmdOK->setGeometry(x(5400), y(3240), x(1215), y(375));
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);

    cmdSysInfo = new QPushButton(tr("&System Info..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    cmdSysInfo->setAccessibleName(tr("System Info"));
    cmdSysInfo->setGeometry(x(5400), y(3720), x(1215), y(375));
    // With autoDefault off, this button does not take over Enter when it has focus, so Enter still
    // triggers OK.
    cmdSysInfo->setAutoDefault(false);

    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::StartSysInfo);

    // Form_Load has to run after every label exists, because it sets their text. CaptionFit runs
    // after that, so it measures the final captions.
    Form_Load();
    // The twips place the controls; the captions get the room their font needs.
    setFixedSize(size() + CaptionFit::fit(this));
}

frmAbout *frmAbout::showFor(IPrompts &prompts, IPlatform &platform, QWidget *owner)
{
    auto *box = new frmAbout(prompts, platform, owner);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Blocking the owner stands for disabling it: the owner keeps its
    // enabled state, and only the box takes input while it is open.
    box->setWindowModality(Qt::WindowModal);
    // With no owner the primary screen is used; if there is no screen at all, the box stays where
    // Qt places it. For example, an area centred at (960, 540) and a 450 × 283 box give the
    // position (735, 399).
    if (const QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        box->move(area.center() - QPoint(box->width() / 2, box->height() / 2));
    }
    box->show();
    // The pointer is only valid until the box is closed, since it deletes itself.
    return box;
}

void frmAbout::Form_Load()
{
    setWindowTitle(tr("About ") + AppTitle);
    lblVersion->setText(tr("Version ") + VersionInfo::versionNumber());
    lblTitle->setText(AppTitle);
    infoLab->setText(VersionInfo::companyName());
}

void frmAbout::cmdOK_Click()
{
    QDialog::accept();
    // deleteLater defers the deletion to the event loop, so the focus handling below still runs on
    // a live object.
    if (testAttribute(Qt::WA_DeleteOnClose))
        deleteLater();
    if (m_owner) {
        m_owner->activateWindow();
        m_owner->setFocus();
    }
}

// Esc and the window's close both arrive here.
void frmAbout::reject()
{
    // OK is also the cancel button: Esc does what OK does.
    cmdOK_Click();
}

void frmAbout::StartSysInfo()
{
    // A name that is not found moves on to the next one. If hardinfo2 is missing and hardinfo is
    // found but fails to start, the loop stops and the message is shown.
    for (const QString &name : SystemInfoPrograms) {
        const QString path = m_platform.findExecutable(name);
        if (path.isEmpty())
            continue;
        if (m_platform.startProgram(path, {}))
            return;
        break;
    }
    m_prompts.msgBox(tr("System Information Is Unavailable At This Time"), 0, AppTitle);
}
