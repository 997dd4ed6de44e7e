/*
 * Builds and runs the picture dialog, whose state lives in an ImageModel. The drive, folder and
 * file lists drive each other through signals: a drive change moves the folder list, and a folder
 * change refills the file list and the folder label. A clicked or key-selected file is previewed,
 * and its size goes into the model. Edits to the size, alternate text and link boxes are copied
 * into the model as they happen. After each model change the dialog refreshes the location box
 * from `m_model.location()`. OK asks the model for a tag, emits `insertTag` and closes; every
 * close path emits `released`.
 */
#include "imagebox.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>

#include "PictureSize.h"
#include "TwipsLayout.h"
#include "widgets/CaptionFit.h"
#include "lists/DriveList.h"
#include "lists/FileList.h"
#include "lists/FolderList.h"
#include "platform/IPrompts.h"

imagebox::imagebox(IPrompts &prompts, IPlatform &platform, QWidget *owner)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                         | Qt::WindowCloseButtonHint),
      m_prompts(prompts)
{
    setObjectName(QStringLiteral("imagebox"));
    setWindowTitle(tr("Image"));
    setAccessibleName(windowTitle());
    // Closing also deletes the dialog, so each showing needs a new instance.
    setAttribute(Qt::WA_DeleteOnClose);
    const TwipsLayout t(platform);
    // A first fixed size only; it grows by whatever `CaptionFit::fit` returns once every control
    // is placed.
    setFixedSize(t.x(7965 - 90), t.y(5625 - 90));

    Drive1 = new DriveList(this);
    Drive1->setAccessibleName(tr("Drive"));
    // The signals are connected only at the end of the constructor, so this choice of drive does
    // not run `Drive1_Change`.
    Drive1->setDrive(Drive1->shownDriveOf(QDir::currentPath()));
    t.place(Drive1, 0, 120, 1815, 315);
    // The folder the lists are in, above them: the folder list shows only
    // what lies below it, and the drive box names the drive alone.
    FolderLAB = new QLabel(this);
    FolderLAB->setObjectName(QStringLiteral("FolderLAB"));
    FolderLAB->setAccessibleName(tr("Current folder"));
    t.place(FolderLAB, 0, 480, 1815, 255);
    Dir1 = new FolderList(this);
    Dir1->setAccessibleName(tr("Folder"));
    t.place(Dir1, 0, 765, 1815, 2055);
    File1 = new FileList(this);
    File1->setAccessibleName(tr("Picture file"));
    File1->setPattern(ImageModel::FilePattern);
    // `Dir1`'s `changed` signal is not connected yet, so the file list and the folder label are
    // brought in line with the folder list by hand here.
    File1->setPath(Dir1->path());
    t.place(File1, 0, 2880, 1815, 2625);
    // `FolderLAB` already has its width from `place`, and the left elision in `showFolder` depends
    // on that width.
    showFolder(Dir1->path());

    PreviewPic = new QLabel(this);
    PreviewPic->setObjectName(QStringLiteral("PreviewPic"));
    PreviewPic->setAccessibleName(tr("Picture preview"));
    PreviewPic->setFrameShape(QFrame::Box);
    // The pixmap is stretched to fill the fixed preview box, whatever its own proportions.
    PreviewPic->setScaledContents(true);
    t.place(PreviewPic, 1920, 120, 4695, 3135);

    LocationFrame = new QGroupBox(tr("Image Location"), this);
    LocationFrame->setObjectName(QStringLiteral("Frame1"));
    LocationFrame->setAccessibleName(tr("Image Location"));
    t.place(LocationFrame, 1920, 3360, 5655, 700);
    ImageLoc = new QLineEdit(LocationFrame);
    ImageLoc->setObjectName(QStringLiteral("ImageLoc"));
    ImageLoc->setAccessibleName(tr("Image Location"));
    ImageLoc->setReadOnly(true);
    // The read-only location box is given the window's background colour, so it does not look like
    // a field the user can type in.
    QPalette grey = ImageLoc->palette();
    grey.setColor(QPalette::Base, palette().color(QPalette::Window));
    ImageLoc->setPalette(grey);
    t.place(ImageLoc, 120, 240, 4335, 285);
    imagonWEbCMD = new QPushButton(tr("&Url"), LocationFrame);
    imagonWEbCMD->setObjectName(QStringLiteral("imagonWEbCMD"));
    imagonWEbCMD->setAccessibleName(tr("Url"));
    // Without auto-default, pressing Enter still reaches `OkCMD`, the one default button.
    imagonWEbCMD->setAutoDefault(false);
    t.place(imagonWEbCMD, 4560, 200, 975, 330);

    SizeFrame = new QGroupBox(tr("Image Size"), this);
    SizeFrame->setObjectName(QStringLiteral("Frame2"));
    SizeFrame->setAccessibleName(tr("Image Size"));
    t.place(SizeFrame, 1920, 4080, 5655, 700);
    widthlab = new QLabel(tr("&Width:"), SizeFrame);
    widthlab->setObjectName(QStringLiteral("widthlab"));
    widthlab->setAccessibleName(tr("Width:"));
    t.place(widthlab, 120, 270, 700, 255);
    WidthTxT = new QLineEdit(SizeFrame);
    WidthTxT->setObjectName(QStringLiteral("WidthTxT"));
    WidthTxT->setAccessibleName(tr("Width"));
    t.place(WidthTxT, 840, 240, 1215, 285);
    // With this buddy, the `&W` mnemonic puts the focus into the width box.
    widthlab->setBuddy(WidthTxT);
    HeightLab = new QLabel(tr("&Height:"), SizeFrame);
    HeightLab->setObjectName(QStringLiteral("HeightLab"));
    HeightLab->setAccessibleName(tr("Height:"));
    t.place(HeightLab, 2800, 270, 780, 255);
    HeightTxT = new QLineEdit(SizeFrame);
    HeightTxT->setObjectName(QStringLiteral("HeightTxT"));
    HeightTxT->setAccessibleName(tr("Height"));
    t.place(HeightTxT, 3600, 240, 1215, 285);
    HeightLab->setBuddy(HeightTxT);

    Frame3 = new QGroupBox(tr("&Alternate Image Description"), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    Frame3->setAccessibleName(tr("Alternate Image Description"));
    t.place(Frame3, 1920, 4800, 5655, 660);
    ALTTXT = new QLineEdit(Frame3);
    ALTTXT->setObjectName(QStringLiteral("ALTTXT"));
    ALTTXT->setAccessibleName(tr("Alternate Image Description"));
    ALTTXT->setMaxLength(ImageModel::kAltMax);
    t.place(ALTTXT, 120, 240, 5415, 285);

    Makelink = new QCheckBox(tr("Hyper&link Image "), this);
    Makelink->setObjectName(QStringLiteral("Makelink"));
    Makelink->setAccessibleName(tr("Hyperlink Image"));
    Makelink->setToolTip(tr("This Option Makes Your Image a HyperLink e.g "
                                        "\"http://www.example.com\""));
    t.place(Makelink, 6720, 1440, 1100, 285);

    // The box and a wrapping label: the column beside the preview is
    // narrower than the caption.
    RelativeCHK = new QCheckBox(this);
    RelativeCHK->setObjectName(QStringLiteral("RelativeCHK"));
    RelativeCHK->setAccessibleName(tr("Relative to this page"));
    RelativeCHK->setToolTip(tr("A chosen picture is addressed from the page's own folder"));
    t.place(RelativeCHK, 6720, 1800, 255, 285);
    auto *relativeLabel = new QLabel(tr("Relative to this page"), this);
    relativeLabel->setObjectName(QStringLiteral("RelativeLAB"));
    relativeLabel->setAccessibleName(tr("Relative to this page"));
    relativeLabel->setWordWrap(true);
    relativeLabel->setBuddy(RelativeCHK);
    t.place(relativeLabel, 6975, 1770, 900, 600);

    OkCMD = new QPushButton(tr("&Ok"), this);
    OkCMD->setObjectName(QStringLiteral("OkCMD"));
    OkCMD->setAccessibleName(tr("Ok"));
    OkCMD->setDefault(true);
    t.place(OkCMD, 6720, 120, 1095, 375);
    CancelCMD = new QPushButton(tr("&Cancel"), this);
    CancelCMD->setObjectName(QStringLiteral("CancelCMD"));
    CancelCMD->setAccessibleName(tr("Cancel"));
    CancelCMD->setAutoDefault(false);
    t.place(CancelCMD, 6720, 600, 1095, 375);

    // The twips place the controls; the captions get the room their font needs.
    setFixedSize(size() + CaptionFit::fit(this));

    connect(Drive1, &DriveList::changed, this, &imagebox::Drive1_Change);
    connect(Dir1, &FolderList::changed, this, [this](const QString &path) {
        File1->setPath(path);
        showFolder(path);
    });
    connect(File1, &FileList::fileClicked, this, &imagebox::File1_Click);
    // Moving through the list with the keys chooses the file as a click does.
    connect(File1, &FileList::fileSelected, this, &imagebox::File1_Click);
    connect(imagonWEbCMD, &QPushButton::clicked, this, &imagebox::imagonWEbCMD_Click);
    // The text is stored as typed; nothing here checks that it is a number.
    connect(WidthTxT, &QLineEdit::textChanged, this, [this](const QString &s) { m_model.width = s; });
    connect(HeightTxT, &QLineEdit::textChanged, this, [this](const QString &s) { m_model.height = s; });
    connect(ALTTXT, &QLineEdit::textChanged, this, [this](const QString &s) { m_model.setAlt(s); });
    connect(Makelink, &QCheckBox::toggled, this, [this](bool on) { m_model.showhyerlink = on; });
    // `clicked` fires only on the user's own action, not on `setChecked`, so `setPageFolder` can
    // set the box without emitting `relativeChanged`.
    connect(RelativeCHK, &QCheckBox::clicked, this, [this](bool on) {
        m_model.setRelative(on);
        ImageLoc->setText(m_model.location());
        emit relativeChanged(on);
    });
    connect(OkCMD, &QPushButton::clicked, this, &imagebox::OkCMD_Click);
    connect(CancelCMD, &QPushButton::clicked, this, &imagebox::CancelCMD_Click);

    // These three take no focus on their own; `eventFilter` passes a press on them to their text
    // box.
    for (QWidget *w : {static_cast<QWidget *>(widthlab), static_cast<QWidget *>(HeightLab),
                       static_cast<QWidget *>(Frame3)})
        w->installEventFilter(this);

    // `screen()` can be null, and then the dialog stays where the toolkit put it.
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void imagebox::setPageFolder(const QString &folder, bool relative)
{
    // A saved page's pictures are usually beside it: the lists start there
    // rather than in the folder last used.
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
        {
            // The blocker keeps `Drive1_Change` from running, so the folder list is not first sent
            // to the drive's root before it moves to `folder`.
            const QSignalBlocker block(Drive1);
            Drive1->setDrive(Drive1->shownDriveOf(folder));
        }
        // Moving the folder list emits `changed`, which refills the file list and the label.
        Dir1->setPath(folder);
    }
    m_model.documentFolder = folder;
    m_model.setRelative(relative);
    // An untitled page has no folder to be relative to, so the box is disabled and left unchecked,
    // whatever `relative` says.
    RelativeCHK->setEnabled(!folder.isEmpty());
    RelativeCHK->setChecked(!folder.isEmpty() && relative);
    ImageLoc->setText(m_model.location());
}

void imagebox::loadPicture(const QString &src, const QString &width, const QString &height,
                           const QString &alt, const QString &link)
{
    m_model.loadPicture(src, width, height, alt, link);
    ImageLoc->setText(m_model.location());
    WidthTxT->setText(m_model.width);
    HeightTxT->setText(m_model.height);
    ALTTXT->setText(m_model.alt());
    Makelink->setChecked(m_model.showhyerlink);
}

void imagebox::Drive1_Change(const QString &root)
{
    // `setPath` reports whether the folder could be read; on success the folder list's own
    // `changed` signal updates the rest.
    if (Dir1->setPath(root))
        return;
    // The drive cannot be read: back to the first drive of the list.
    m_prompts.msgBox(tr("Unable To Load Form The Drive.   Make Sure The Disk Is In The Drive."),
                     0, QStringLiteral("Voror"));
    // The first listed drive, or the file system root when the list is empty.
    const QString fallback = Drive1->count() > 0 ? Drive1->itemText(0) : QDir::rootPath();
    {
        // Blocked so that setting the fallback drive does not run this method again.
        const QSignalBlocker block(Drive1);
        Drive1->setDrive(fallback);
    }
    Dir1->setPath(fallback);
}

void imagebox::File1_Click(const QString &name)
{
    const QString path = ImageModel::joinPath(File1->path(), name);
    QPixmap picture;
    const bool shown = picture.load(path);
    // The size is read apart from the pixmap. A file the toolkit cannot decode still counts as a
    // picture when its size can be read.
    const QSize size = PictureSize::of(path);
    // For example, a text file gives a null pixmap and an invalid size, so it is skipped. A file
    // that only `PictureSize` understands is still chosen, without a preview.
    if (!shown && !size.isValid()) {
        // Not a picture: no preview, and the location and the size keep
        // what they held.
        PreviewPic->clear();
        return;
    }
    // A picture the toolkit cannot draw here (a WebP file without the
    // plugin for it) is still chosen, without a preview.
    if (shown)
        PreviewPic->setPixmap(picture);
    else
        PreviewPic->clear();
    // The model is told of the file only once it is known to be a picture. The width and height
    // boxes then take the model's values from `setPictureSize`.
    m_model.fileChosen(File1->path(), name);
    m_model.setPictureSize(size);
    ImageLoc->setText(m_model.location());
    WidthTxT->setText(m_model.width);
    HeightTxT->setText(m_model.height);
}

void imagebox::showFolder(const QString &path)
{
    FolderLAB->setToolTip(path);
    FolderLAB->setAccessibleDescription(path);
    // The end of a long path names the folder: the start gives way.
    FolderLAB->setText(FolderLAB->fontMetrics().elidedText(path, Qt::ElideLeft, FolderLAB->width()));
}

void imagebox::imagonWEbCMD_Click()
{
    m_model.imagonWEbCMD_Click(m_prompts);
    ImageLoc->setText(m_model.location());
}

void imagebox::OkCMD_Click()
{
    QString tag;
    // On any result other than `Insert`, the dialog stays open with its fields as they were.
    if (m_model.OkCMD_Click(m_prompts, tag) != ImageModel::OkResult::Insert)
        return;
    emit insertTag(tag);
    // Going through `close` makes `closeEvent` emit `released` before the dialog is deleted.
    close();
}

void imagebox::CancelCMD_Click()
{
    close();
}

void imagebox::reject()
{
    // Escape and the title bar both go through `close` instead of `QDialog::reject`, so `released`
    // is emitted on those paths too.
    close();
}

bool imagebox::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        QWidget *target = watched == widthlab ? WidthTxT
                        : watched == HeightLab ? HeightTxT
                        : watched == Frame3 ? ALTTXT : nullptr;
        if (target) {
            target->setFocus(Qt::MouseFocusReason);
            // Returning true consumes the press, so the label or frame does not handle it any
            // further.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void imagebox::closeEvent(QCloseEvent *e)
{
    e->accept();
    // Emitted on every close, whether after OK, Cancel, Escape or the close button.
    emit released();
}
