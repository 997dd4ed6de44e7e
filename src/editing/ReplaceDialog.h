#pragma once
#include <QDialog>

class IPlatform;
class QCheckBox;
class QKeySequence;
class QLineEdit;
class QPushButton;
class ReplaceCommands;

// The Replace dialog: stays open beside the editing area (it does not
// disable the main window) while the user finds and replaces. The fields
// feed the commands' model; the buttons run the commands.
//
// It is a tool window of the main window, so the main window's keys go on
// working while it is active (Qt keeps a parent's window shortcuts alive
// for its active tool window). Its own access keys come first: a key that
// one of its buttons or field labels carries goes to the dialog, never to
// the main window's menu bar or commands, even while that button is off.
class ReplaceDialog : public QDialog {
    Q_OBJECT
public:
    ReplaceDialog(ReplaceCommands &commands, IPlatform &platform, QWidget *owner);

    QLineEdit *FindWhatTXT = nullptr;
    QLineEdit *ReplaceWithTXT = nullptr;
    QCheckBox *MatchCaseCHK = nullptr;
    QCheckBox *WholeWordCHK = nullptr;
    QCheckBox *RegexCHK = nullptr;
    QPushButton *FindNextCMD = nullptr;
    QPushButton *ReplaceCMD = nullptr;
    QPushButton *ReplaceAllCMD = nullptr;
    QPushButton *CloseCMD = nullptr;

    // Shows the dialog with the focus in "Find what", which starts from the
    // selected text when it is a single line.
    void showFor(const QString &selected);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sync();
    // The button or buddied label of this dialog whose access key `key` is;
    // nullptr for a key the dialog does not use.
    QWidget *accessKeyOwner(const QKeySequence &key) const;
    // What the access key of `owner` does: a button is clicked, a label's
    // field takes the focus.
    static void useAccessKey(QWidget *owner);

    ReplaceCommands &m_commands;
};
