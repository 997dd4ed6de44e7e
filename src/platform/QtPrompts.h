#pragma once
#include "platform/DescriptorReserve.h"
#include "platform/IPrompts.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QPrinter;

// The program's questions shown as real Qt dialogs. A question belongs to
// the window the user is working in: the modal or active dialog when there
// is one, otherwise the main window. When it closes, that window is active
// again and the control that had the keyboard focus has it back. A message
// is shown even when the program has run out of file descriptors: a few are
// held in reserve and given back while it shows.
class QtPrompts : public IPrompts {
public:
    // How a message box style number is shown: the buttons (as answers, in
    // order), the answer of the default button and of Escape, and the icon
    // (0 none, 16 critical, 32 question, 48 warning, 64 information).
    struct MsgBoxLayout {
        QList<int> answers;
        int defaultAnswer = OK;
        int escapeAnswer = OK;
        int icon = 0;
    };

    explicit QtPrompts(QWidget *parent);
    ~QtPrompts() override;
    // The main window, when it exists only after the prompts.
    void setParentWidget(QWidget *parent) { m_parent = parent; }

    int msgBox(const QString &text, int style, const QString &title) override;
    QString inputBox(const QString &prompt, const QString &title,
                     const QString &proposed) override;
    FileDialogResult openFile(const FileDialogRequest &req) override;
    FileDialogResult saveFile(const FileDialogRequest &req) override;
    bool chooseColour(quint32 &colour) override;
    PrinterDialogResult choosePrinter(const PrinterDialogRequest &req = {}) override;
    PageDialogResult pageDialog(const PageDialogRequest &req) override;

    // The printer chosen in the last accepted printer dialog; null before.
    // The printer and the dialog are the printing plugin's (PrintPlugin).
    QPrinter *printer() const;

    // "Desc|pat;pat|Desc|pat" -> Qt name filters "Desc (pat pat)".
    static QStringList toNameFilters(const QString &filter);
    static MsgBoxLayout layoutFor(int style);
    // Title shown when the caller gives none.
    static QString defaultTitle();
    // The window a question asked now belongs to.
    QWidget *owner() const;
    // The window flags of every question: a dialog with a title and a
    // close button, no minimise, maximise or help button.
    static Qt::WindowFlags questionFlags();
    // How wide `window` must be for the window manager to show `title`
    // whole beside the title bar's icon and buttons.
    static int titleWidth(const QWidget &window, const QString &title);

private:
    FileDialogResult runFileDialog(const FileDialogRequest &req, bool save);

    QPointer<QWidget> m_parent;
    DescriptorReserve m_reserve;
};
