#pragma once
#include <QDialog>
#include <array>

#include "HyperlinkModel.h"

class IPrompts;
class IPlatform;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The hyperlink dialog: a link type, the address parts of that type and a
// caption; OK replaces the selection it was opened with by an anchor tag.
class HrefFrm : public QDialog {
    Q_OBJECT
public:
    HrefFrm(HyperlinkModel::WebAddresses &webAddresses, const QString &selText, IPrompts &prompts,
            IPlatform &platform, QWidget *owner);

    HyperlinkModel &model() { return m_model; }

    // The page's folder (empty when untitled) and the remembered choice of
    // relative addresses; the check box follows.
    void setPageFolder(const QString &folder, bool relative);

    // Fills the dialog from an existing link (the tag under the caret).
    void loadLink(const QString &url, const QString &caption);

    void Linktype_Opt_Click(int index);
    void BrowsCMD_Click();
    void OkCMD_Click();
    void CancCMD_Click();

    QGroupBox *Resource = nullptr;
    std::array<QRadioButton *, 6> Linktype_Opt{};
    QLineEdit *addTXT = nullptr;
    QLineEdit *EmaAddrTXT = nullptr;
    QLineEdit *NewsGrpTXT = nullptr;
    QPushButton *BrowsCMD = nullptr;
    QCheckBox *RelativeCHK = nullptr;
    QLineEdit *CaptiTXT = nullptr;
    QLabel *Label4 = nullptr;
    QLineEdit *UrlTXT = nullptr;
    QPushButton *OkCMD = nullptr;
    QPushButton *CancCMD = nullptr;

signals:
    // OK answered Yes: the anchor tag that replaces the selection.
    void insertTag(const QString &tag);
    // The dialog closed: the owner takes the focus back.
    void released();
    // The user switched "Relative to this page".
    void relativeChanged(bool on);

protected:
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    void sync();

    IPrompts &m_prompts;
    HyperlinkModel m_model;
};
