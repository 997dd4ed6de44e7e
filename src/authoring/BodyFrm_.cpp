/*
 * Builds the page style dialog: five colour rows, a background image group with web, browse and
 * preview buttons, OK and Cancel, and a preview picture to the right. All state lives in the
 * BodyStyle member. Each handler passes its event there, then redraws from it: showSlot for a
 * colour row, and applyPanel for the dialog's width, the preview caption and the timer. Timer
 * ticks step BodyStyle's width until it stops the timer, so the dialog widens to uncover the
 * preview or narrows to hide it. OK asks before emitting updateTag with the composed tag.
 */
#include "BodyFrm_.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include "ColourSwatch.h"
#include "ImageModel.h"
#include "TwipsLayout.h"
#include "widgets/CaptionFit.h"
#include "platform/IPlatform.h"
#include "platform/IPrompts.h"

namespace {
// Object names for the row labels, read by slot index in the constructor's loop.
const char *const kLabelNames[] = {"BGColorLAB", "TextColorLAB", "LinkcolorLAB", "VlinkcolourLAb",
                                   "Label1"};
}

BodyFrm_::BodyFrm_(IPrompts &prompts, IPlatform &platform, QWidget *owner)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                         | Qt::WindowCloseButtonHint),
      m_prompts(prompts), m_platform(platform)
{
    setObjectName(QStringLiteral("BodyFrm_"));
    setWindowTitle(tr("Page Style (body)"));
    setAccessibleName(windowTitle());
    // The close box therefore destroys the dialog, while OK and Cancel only hide it, which lets
    // the owner reuse a hidden one.
    setAttribute(Qt::WA_DeleteOnClose);
    const TwipsLayout t(platform);

    HtmlColorFRA = new QGroupBox(tr("Color Selection"), this);
    HtmlColorFRA->setObjectName(QStringLiteral("HtmlColorFRA"));
    HtmlColorFRA->setAccessibleName(tr("Color Selection"));
    t.place(HtmlColorFRA, 120, 240, 3495, 2775);
    ColorFRa = new QWidget(HtmlColorFRA);
    ColorFRa->setObjectName(QStringLiteral("ColorFRa"));
    ColorFRa->setAccessibleName(tr("Color boxes"));
    t.place(ColorFRa, 2880, 120, 495, 2535);
    for (int i = 0; i < BodyStyle::kSlots; ++i) {
        // Rows stand 480 twips apart: slot 0 at 240, slot 4 at 2160.
        const int top = 240 + 480 * i;
        auto *label = new QLabel(BodyStyle::label(i), HtmlColorFRA);
        label->setObjectName(QString::fromLatin1(kLabelNames[i]));
        label->setAccessibleName(BodyStyle::label(i));
        t.place(label, 120, top, 1400, 285);
        slotLabel[size_t(i)] = label;

        auto *edit = new QLineEdit(HtmlColorFRA);
        edit->setObjectName(QStringLiteral("ColorSelED%1").arg(i));
        edit->setReadOnly(true);
        edit->setAccessibleName(BodyStyle::label(i) + tr(" value"));
        // Read-only texts on the dialog's own background read like labels.
        QPalette p = edit->palette();
        p.setColor(QPalette::Base, palette().color(QPalette::Window));
        edit->setPalette(p);
        t.place(edit, 1560, top, 1215, 285);
        label->setBuddy(edit);
        ColorSelED[size_t(i)] = edit;

        auto *box = new ColourSwatch(ColorFRa);
        box->setObjectName(QStringLiteral("ColorBox%1").arg(i));
        box->setToolTip(BodyStyle::tooltip(i));
        box->setAccessibleName(BodyStyle::label(i) + tr(" box"));
        box->setAccessibleDescription(BodyStyle::tooltip(i));
        t.place(box, 120, 120 + 480 * i, 375, 375);
        // i is captured by value, so each swatch reports its own slot.
        connect(box, &ColourSwatch::clicked, this, [this, i] { ColorBox_Click(i); });
        ColorBox[size_t(i)] = box;
        // Shows BodyStyle's default text and colour before any tag is loaded.
        showSlot(i);
    }

    Frame1 = new QGroupBox(tr("Background Image"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setAccessibleName(tr("Background Image"));
    t.place(Frame1, 0, 3240, 4935, 975);
    BackgoundImgTXT = new QLineEdit(Frame1);
    BackgoundImgTXT->setObjectName(QStringLiteral("BackgoundImgTXT"));
    BackgoundImgTXT->setAccessibleName(tr("Background Image"));
    t.place(BackgoundImgTXT, 120, 360, 2055, 285);
    ONTHEWEB = new QToolButton(Frame1);
    ONTHEWEB->setObjectName(QStringLiteral("ONTHEWEB"));
    ONTHEWEB->setToolTip(tr("On the Web"));
    ONTHEWEB->setAccessibleName(tr("On the Web"));
    ONTHEWEB->setIcon(style()->standardIcon(QStyle::SP_DriveNetIcon));
    t.place(ONTHEWEB, 2280, 240, 615, 615);
    url = new QToolButton(Frame1);
    url->setObjectName(QStringLiteral("url"));
    url->setToolTip(tr("Browse Local Drives"));
    url->setAccessibleName(tr("Browse Local Drives"));
    url->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    t.place(url, 2880, 240, 615, 615);
    // Starts with BodyStyle's caption and disabled; BackgoundImgTXT_Change enables it once the
    // image text allows a preview.
    Command2 = new QPushButton(m_style.panelCaption(), Frame1);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setAccessibleName(tr("Preview Background"));
    Command2->setAutoDefault(false);
    Command2->setEnabled(false);
    t.place(Command2, 3480, 240, 1335, 615);

    RelativeCHK = new QCheckBox(tr("Relative to this page"), Frame1);
    RelativeCHK->setObjectName(QStringLiteral("RelativeCHK"));
    RelativeCHK->setAccessibleName(tr("Relative to this page"));
    RelativeCHK->setToolTip(tr("A browsed picture is addressed from the page's own folder"));
    t.place(RelativeCHK, 120, 660, 2055, 255);

    OkCMD = new QPushButton(tr("&Ok"), this);
    OkCMD->setObjectName(QStringLiteral("OkCMD"));
    OkCMD->setAccessibleName(tr("Ok"));
    OkCMD->setDefault(true);
    t.place(OkCMD, 3720, 2160, 1335, 375);
    CancelCMD = new QPushButton(tr("&Cancel"), this);
    CancelCMD->setObjectName(QStringLiteral("CancelCMD"));
    CancelCMD->setAccessibleName(tr("Cancel"));
    CancelCMD->setAutoDefault(false);
    t.place(CancelCMD, 3720, 2640, 1335, 375);
    for (QToolButton *b : {ONTHEWEB, url})
        b->setFocusPolicy(Qt::StrongFocus);

    Imageprewview = new QLabel(this);
    Imageprewview->setObjectName(QStringLiteral("Imageprewview"));
    Imageprewview->setAccessibleName(tr("Background preview"));
    Imageprewview->setScaledContents(true);
    Imageprewview->setFrameShape(QFrame::Box);
    Imageprewview->setLineWidth(1);
    t.place(Imageprewview, 5160, 120, 4335, 4095);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(20);

    connect(BackgoundImgTXT, &QLineEdit::textChanged, this, &BodyFrm_::BackgoundImgTXT_Change);
    connect(url, &QToolButton::clicked, this, &BodyFrm_::url_Click);
    connect(ONTHEWEB, &QToolButton::clicked, this, &BodyFrm_::ONTHEWEB_Click);
    connect(Command2, &QPushButton::clicked, this, &BodyFrm_::Command2_Click);
    connect(Timer1, &QTimer::timeout, this, &BodyFrm_::Timer1_Timer);
    // BodyStyle works out the browsed picture's address again for the new choice, and the signal
    // lets the owner store the choice.
    connect(RelativeCHK, &QCheckBox::clicked, this, [this](bool on) {
        BackgoundImgTXT->setText(m_style.setRelative(on));
        emit relativeChanged(on);
    });
    connect(OkCMD, &QPushButton::clicked, this, &BodyFrm_::OKCMD_Click);
    connect(CancelCMD, &QPushButton::clicked, this, &BodyFrm_::CancelCMD_Click);

    setWindowState(Qt::WindowNoState);
    // The first call sizes the dialog to its designed size, since m_captionRoom is still zero; the
    // second adds the room CaptionFit measured.
    applyPanel();
    // The twips place the controls; the captions get the room their font
    // needs, and the sliding panel starts again at the (wider) right edge.
    m_captionRoom = CaptionFit::fit(this);
    applyPanel();
    // The preview sits just past the narrow width, shifted right by the caption room, so the
    // widening dialog uncovers it.
    Imageprewview->move(m_platform.twipsToPixelsX(BodyStyle::kNarrowTwips - BodyStyle::kFrameTwips)
                            + m_captionRoom.width(),
                        Imageprewview->y());
}

void BodyFrm_::setPageFolder(const QString &folder, bool relative)
{
    // An empty folder disables the check box and leaves it unchecked, whatever the saved choice.
    m_style.documentFolder = folder;
    m_style.setRelative(relative);
    RelativeCHK->setEnabled(!folder.isEmpty());
    RelativeCHK->setChecked(!folder.isEmpty() && relative);
}

void BodyFrm_::loadTag(const QMap<QString, QString> &attributes)
{
    m_style.loadTag(attributes);
    // Every row is redrawn because loadTag may change any slot; a slot without a valid colour in
    // the tag keeps its previous value.
    for (int i = 0; i < BodyStyle::kSlots; ++i)
        showSlot(i);
    // A changed text fires BackgoundImgTXT_Change, which updates the preview button and the panel.
    BackgoundImgTXT->setText(m_style.imageText());
}

void BodyFrm_::showSlot(int i)
{
    const BodyStyle::Slot &s = m_style.slot(i);
    ColorSelED[size_t(i)]->setText(s.text);
    // The box value holds red in its low byte, green in the next and blue in the third; "#0000FF"
    // is stored as 0xFF0000, which reads back here as blue 255.
    ColorBox[size_t(i)]->setColour(
        QColor(int(s.box & 255), int((s.box >> 8) & 255), int((s.box >> 16) & 255)));
}

void BodyFrm_::applyPanel()
{
    // The width follows BodyStyle's current width less the frame, plus the caption room; the
    // height is fixed. The timer is started only when it is idle, so a running slide keeps its
    // pace.
    const int clientWidth = m_platform.twipsToPixelsX(m_style.widthTwips() - BodyStyle::kFrameTwips);
    setFixedSize(clientWidth + m_captionRoom.width(),
                 m_platform.twipsToPixelsY(4320) + m_captionRoom.height());
    Command2->setText(m_style.panelCaption());
    if (m_style.timerRunning() && !Timer1->isActive())
        Timer1->start();
    else if (!m_style.timerRunning())
        Timer1->stop();
}

void BodyFrm_::ColorBox_Click(int i)
{
    // The row is redrawn only when a colour was picked, so a cancelled picker leaves it as it was.
    if (m_style.ColorBox_Click(i, m_prompts))
        showSlot(i);
}

void BodyFrm_::BackgoundImgTXT_Change(const QString &text)
{
    if (m_style.setImageText(text))
        Imageprewview->clear();
    Command2->setEnabled(m_style.previewEnabled());
    // applyPanel follows because such a text may have started the timer that closes a wide panel.
    applyPanel();
}

void BodyFrm_::url_Click()
{
    // The current folder is noted first and set back once a chosen picture has loaded.
    const QString folder = QDir::currentPath();
    FileDialogRequest req;
    req.title = tr("Open Image File");
    req.filter = tr("Graphics Interchange Format (.gif)|*.gif|"
                                "Joint Photographic Experts Group (*.jpg;*.jpeg)|*.JPG;*.JPEG;*.jif|"
                                "Pictures (*.gif;*.jpg;*.jpeg;*.png;*.svg;*.webp)|")
        + ImageModel::FilePattern;
    const FileDialogResult chosen = m_prompts.openFile(req);
    if (!chosen.accepted)
        return;
    // The line edit gets the address BodyStyle derives from the page folder and the relative
    // choice, which need not be the raw path.
    BackgoundImgTXT->setText(m_style.browsed(chosen.path));
    QPixmap picture;
    // A file that does not load as a picture keeps its address, but shows no preview and leaves
    // the panel as it is.
    if (!picture.load(chosen.path))
        return;
    Imageprewview->setPixmap(picture);
    Imageprewview->setFrameShape(QFrame::Box);
    Imageprewview->update();
    QDir::setCurrent(folder);
    // The panel opens to show the new picture only when it is narrow; a wide panel stays as it is.
    if (!m_style.panelWide()) {
        m_style.startTimer();
        applyPanel();
    }
}

void BodyFrm_::ONTHEWEB_Click()
{
    const QString answer = m_prompts.inputBox(
        tr("Type the address of the Image on the Web\r\n\r\n"
                       "E.g http://www.example.com/images/background.jpg"),
        tr("A Image On The Web"), tr("Http://"));
    // An empty answer keeps the current text.
    if (!answer.isEmpty())
        BackgoundImgTXT->setText(answer);
}

void BodyFrm_::Command2_Click()
{
    // A toggle: BodyStyle's tick slides outward from narrow or inward from wide, depending on its
    // current state.
    m_style.startTimer();
    applyPanel();
}

void BodyFrm_::Timer1_Timer()
{
    // Each 20 ms tick moves the width one step, and applyPanel stops the timer once BodyStyle
    // does.
    m_style.Timer1_Timer();
    applyPanel();
}

void BodyFrm_::OKCMD_Click()
{
    // Only a Yes answer emits the tag; any answer then hides the dialog.
    const int answer = m_prompts.msgBox(tr("Are You Sure to update the body Tag"), 36,
                                        tr("Update?"));
    if (answer == IPrompts::Yes)
        emit updateTag(m_style.composeTag());
    CancelCMD_Click();
}

void BodyFrm_::CancelCMD_Click()
{
    hide();
    emit released();
}

// Escape goes through Cancel, so it hides the dialog instead of destroying it.
void BodyFrm_::reject()
{
    CancelCMD_Click();
}

void BodyFrm_::closeEvent(QCloseEvent *e)
{
    // The timer stops first, so no tick reaches a dialog that is being destroyed.
    Timer1->stop();
    // Accepted as it is: the dialog is destroyed (WA_DeleteOnClose) rather
    // than hidden as OK and Cancel do.
    e->accept();
    emit released();
}
