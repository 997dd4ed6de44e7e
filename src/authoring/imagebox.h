#pragma once
#include <QDialog>

#include "ImageModel.h"

class DriveList;
class FileList;
class FolderList;
class IPlatform;
class IPrompts;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The image dialog: a picture picked from the drive, folder and file lists
// (with a preview; its size fills width and height) or typed as a web
// address, an optional size, alternate text and link; OK replaces the
// selection by the image tag.
class imagebox : public QDialog {
    Q_OBJECT
public:
    imagebox(IPrompts &prompts, IPlatform &platform, QWidget *owner);

    ImageModel &model() { return m_model; }

    // The page's folder (empty when untitled) and the remembered choice of
    // relative addresses; the check box follows, and the lists move to the
    // page's folder.
    void setPageFolder(const QString &folder, bool relative);

    // Fills the dialog from an existing picture (the tag under the caret).
    void loadPicture(const QString &src, const QString &width, const QString &height,
                     const QString &alt, const QString &link);

    void Drive1_Change(const QString &root);
    void File1_Click(const QString &name);
    void imagonWEbCMD_Click();
    void OkCMD_Click();
    void CancelCMD_Click();

    DriveList *Drive1 = nullptr;
    QLabel *FolderLAB = nullptr;
    FolderList *Dir1 = nullptr;
    FileList *File1 = nullptr;
    QLabel *PreviewPic = nullptr;
    QGroupBox *LocationFrame = nullptr;
    QLineEdit *ImageLoc = nullptr;
    QPushButton *imagonWEbCMD = nullptr;
    QGroupBox *SizeFrame = nullptr;
    QLabel *widthlab = nullptr;
    QLineEdit *WidthTxT = nullptr;
    QLabel *HeightLab = nullptr;
    QLineEdit *HeightTxT = nullptr;
    QGroupBox *Frame3 = nullptr;
    QLineEdit *ALTTXT = nullptr;
    QCheckBox *Makelink = nullptr;
    QCheckBox *RelativeCHK = nullptr;
    QPushButton *OkCMD = nullptr;
    QPushButton *CancelCMD = nullptr;

signals:
    // OK answered Yes: the tag that replaces the selection.
    void insertTag(const QString &tag);
    // The dialog closed: the owner takes the focus back.
    void released();
    // The user switched "Relative to this page".
    void relativeChanged(bool on);

protected:
    void closeEvent(QCloseEvent *e) override;
    // A click on the size labels or on the alternate-text frame puts the
    // focus into their box.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    // The folder the lists show, in the label above the folder list.
    void showFolder(const QString &path);

    IPrompts &m_prompts;
    ImageModel m_model;
};
