#pragma once
#include <QDialog>
#include <QStringList>

class IPlatform;
class IPrompts;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The about box: the program's name, version and maker, a disclaimer, and
// a button that starts the system's information program. While it is open
// the main window takes no input; OK, Enter and Esc close it.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    // System-information programs looked for on the search path, in order.
    static const QStringList SystemInfoPrograms;
    static const QString Disclaimer;

    frmAbout(IPrompts &prompts, IPlatform &platform, QWidget *owner);

    // Shows the box without waiting for it; the owner is blocked until it
    // closes. The box deletes itself when closed.
    static frmAbout *showFor(IPrompts &prompts, IPlatform &platform, QWidget *owner);

    void Form_Load();
    void cmdOK_Click();
    void StartSysInfo();

    QLabel *Image1 = nullptr;
    QLabel *infoLab = nullptr;
    QLabel *lblTitle = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *BETALAB = nullptr;
    QPlainTextEdit *Text1 = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdSysInfo = nullptr;

public slots:
    void reject() override;

private:
    IPrompts &m_prompts;
    IPlatform &m_platform;
    QWidget *m_owner;
};
