#pragma once
#include <QString>
#include <QStringList>

// Options of the open and save dialogs.
struct FileDialogRequest {
    QString title;
    QString filter;          // "Desc|pattern;pattern|Desc|pattern..."
    int filterIndex = 0;     // 0-based pair index to preselect
    QString initialFile;     // proposed file name or path
    QString initialFolder;
    bool overwritePrompt = false;
};

struct FileDialogResult {
    bool accepted = false;
    QString path;            // full path of the chosen file
    int filterIndex = 0;     // 0-based pair index chosen
};

class QPrinter;
class QWidget;

// A question of a web page's own (its script's alert, confirm or prompt).
struct PageDialogRequest {
    enum class Kind { Alert, Confirm, Prompt };
    Kind kind = Kind::Alert;
    QString origin;            // whose page asks (the title)
    QString text;              // the page's message
    QString proposed;          // Prompt: the answer it proposes
    QWidget *view = nullptr;   // the view that shows the page
};

struct PageDialogResult {
    // Stop: the user chose to stop the page; the page's view also went
    // away or was hidden while the question was open.
    enum class Choice { Accepted, Rejected, Stop };
    Choice choice = Choice::Rejected;
    QString text;              // Prompt: the answer when accepted
};

// Options of the printer dialog: which choices it leaves out.
struct PrinterDialogRequest {
    bool noSelection = false;       // no "print the selection" choice
    bool noPageRange = false;       // no page-range choice
    bool printToFileDisabled = false;
    bool printToFileHidden = false;
};

struct PrinterDialogResult {
    bool accepted = false;
    QPrinter *printer = nullptr;    // the chosen printer, owned by the prompts
};

// Every question the program asks the user goes through this interface, so
// that tests can script the answers and read back what was asked.
class IPrompts {
public:
    enum Answer { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };
    static constexpr int CancelMeansLater = 0x1000;
    virtual ~IPrompts() = default;

    // Style numbers: 0 OK, 1 OK/Cancel, 3 Yes/No/Cancel, 4 Yes/No; +16 stop
    // icon, +32 question, +48 exclamation, +64 information; +256 second
    // button default; +CancelMeansLater labels Cancel "Later" (a question
    // that may be asked again). An empty title shows the application title.
    virtual int msgBox(const QString &text, int style, const QString &title) = 0;
    // Empty when cancelled.
    virtual QString inputBox(const QString &prompt, const QString &title,
                             const QString &proposed) = 0;
    virtual FileDialogResult openFile(const FileDialogRequest &req) = 0;
    virtual FileDialogResult saveFile(const FileDialogRequest &req) = 0;
    // Returns false when cancelled; colour is 0x00BBGGRR.
    virtual bool chooseColour(quint32 &colour) = 0;
    virtual PrinterDialogResult choosePrinter(const PrinterDialogRequest &req = {}) = 0;
    // A web page's question, with the choice to stop the page. It holds
    // only the page: the window and its commands stay usable meanwhile, and
    // the question ends (Stop) when the page's view is hidden or goes.
    virtual PageDialogResult pageDialog(const PageDialogRequest &req) = 0;
};
