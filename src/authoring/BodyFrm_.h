#pragma once
#include <QDialog>
#include <array>

#include "BodyStyle.h"

class ColourSwatch;
class IPlatform;
class IPrompts;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;

// The page style dialog: five page colours and a background image, with a
// preview panel that slides out of its right edge. OK and Cancel only hide
// it, so its settings stay for the next Body command; the close box
// destroys it.
class BodyFrm_ : public QDialog {
    Q_OBJECT
public:
    BodyFrm_(IPrompts &prompts, IPlatform &platform, QWidget *owner);

    BodyStyle &bodyStyle() { return m_style; }
    // What the captions need beyond the designed size, in the font in use.
    QSize captionRoom() const { return m_captionRoom; }

    // The page's folder (empty when untitled) and the remembered choice of
    // relative addresses; the check box follows.
    void setPageFolder(const QString &folder, bool relative);

    // Fills the colours and the picture from the body tag's attributes.
    void loadTag(const QMap<QString, QString> &attributes);

    void ColorBox_Click(int slot);
    void url_Click();
    void ONTHEWEB_Click();
    void Command2_Click();
    void Timer1_Timer();
    void OKCMD_Click();
    void CancelCMD_Click();

    QGroupBox *HtmlColorFRA = nullptr;
    QWidget *ColorFRa = nullptr;
    std::array<QLabel *, BodyStyle::kSlots> slotLabel{};
    std::array<QLineEdit *, BodyStyle::kSlots> ColorSelED{};
    std::array<ColourSwatch *, BodyStyle::kSlots> ColorBox{};
    QGroupBox *Frame1 = nullptr;
    QLineEdit *BackgoundImgTXT = nullptr;
    QToolButton *ONTHEWEB = nullptr;
    QToolButton *url = nullptr;
    QPushButton *Command2 = nullptr;
    QCheckBox *RelativeCHK = nullptr;
    QPushButton *OkCMD = nullptr;
    QPushButton *CancelCMD = nullptr;
    QLabel *Imageprewview = nullptr;
    QTimer *Timer1 = nullptr;

signals:
    // OK answered Yes: the new body tag.
    void updateTag(const QString &tag);
    // The dialog was hidden or closed: the owner takes the focus back.
    void released();
    // The user switched "Relative to this page".
    void relativeChanged(bool on);

protected:
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    void BackgoundImgTXT_Change(const QString &text);
    void showSlot(int slot);
    void applyPanel();

    IPrompts &m_prompts;
    IPlatform &m_platform;
    BodyStyle m_style;
    QSize m_captionRoom{0, 0};   // what the captions need beyond the designed size
};
