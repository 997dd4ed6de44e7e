#pragma once
#include <QDialog>

class IPlatform;
class QCheckBox;
class QLineEdit;
class QPushButton;
class ReplaceCommands;

// The Replace dialog: stays open beside the editing area (it does not
// disable the main window) while the user finds and replaces. The fields
// feed the commands' model; the buttons run the commands.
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

private:
    void sync();

    ReplaceCommands &m_commands;
};
