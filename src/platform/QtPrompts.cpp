#include "platform/QtPrompts.h"

#include <QApplication>
#include <QColor>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSpacerItem>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/IPrintSupport.h"
#include "platform/PrintPlugin.h"

namespace {

// Message texts arrive with CR LF line breaks; Qt breaks lines on LF.
QString toQtLines(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QString titleOrDefault(const QString &title)
{
    return title.isEmpty() ? QtPrompts::defaultTitle() : title;
}

QMessageBox::StandardButton buttonFor(int answer)
{
    switch (answer) {
    case IPrompts::OK: return QMessageBox::Ok;
    case IPrompts::Cancel: return QMessageBox::Cancel;
    case IPrompts::Abort: return QMessageBox::Abort;
    case IPrompts::Retry: return QMessageBox::Retry;
    case IPrompts::Ignore: return QMessageBox::Ignore;
    case IPrompts::Yes: return QMessageBox::Yes;
    case IPrompts::No: return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon iconFor(int icon)
{
    switch (icon) {
    case 16: return QMessageBox::Critical;
    case 32: return QMessageBox::Question;
    case 48: return QMessageBox::Warning;
    case 64: return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

// The dialog reports the chosen filter either whole or, with its details
// hidden, as the description alone.
int filterIndexOf(const QStringList &filters, const QString &chosen)
{
    for (int i = 0; i < filters.size(); ++i) {
        const QString &filter = filters.at(i);
        if (filter == chosen || filter.left(filter.lastIndexOf(QLatin1String(" ("))) == chosen)
            return i;
    }
    return 0;
}

// A window that can own a question: shown, taking input, and not a
// passing popup.
bool canOwn(const QWidget *w)
{
    if (!w || !w->isVisible() || !w->isEnabled())
        return false;
    const Qt::WindowType type = w->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen;
}

// Held while a question is open: afterwards the owner is active again and
// the control that had the focus gets it back, whatever the window manager
// activated when the question closed.
class FocusReturn {
public:
    explicit FocusReturn(QWidget *owner) : m_window(owner)
    {
        QWidget *focus = QApplication::focusWidget();
        if (owner && (!focus || focus->window() != owner))
            focus = owner->focusWidget();
        m_focus = focus;
    }
    ~FocusReturn()
    {
        if (!m_window || !m_window->isVisible())
            return;
        m_window->activateWindow();
        if (m_focus && m_focus->window() == m_window && m_focus->isVisible() && m_focus->isEnabled())
            m_focus->setFocus(Qt::ActiveWindowFocusReason);
    }
    FocusReturn(const FocusReturn &) = delete;
    FocusReturn &operator=(const FocusReturn &) = delete;

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_focus;
};

// A question is always usable, even when its owner is disabled (a window
// made for a disabled parent starts disabled). It is a fixed window with a
// title and a close button: nothing to minimise or maximise.
void makeUsable(QDialog &dialog)
{
    dialog.setWindowFlags(QtPrompts::questionFlags());
    if (!dialog.isEnabled())
        dialog.setEnabled(true);
}

// Ends a page's question when the program hides the page's view (the
// preview ended, the window closed) or the view goes; the window manager
// minimising the window ends nothing.
class PageGone : public QObject {
public:
    PageGone(QWidget *view, QDialog &dialog, int code) : m_dialog(dialog), m_code(code)
    {
        if (!view)
            return;
        view->installEventFilter(this);
        connect(view, &QObject::destroyed, &dialog, [this] { m_dialog.done(m_code); });
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide && !event->spontaneous() && m_dialog.isVisible())
            m_dialog.done(m_code);
        return QObject::eventFilter(watched, event);
    }

private:
    QDialog &m_dialog;
    int m_code;
};

// Puts `dialog` in the middle of its owner's window, frame and all, inside
// the screen. The window manager's frame of the dialog is not known before
// it is shown: the owner's frame stands for it.
void centreOnOwner(QWidget &dialog)
{
    const QWidget *owner = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
    if (!owner || !owner->isVisible())
        return;
    const QRect around = owner->frameGeometry();
    const QRect inner = owner->geometry();
    const QMargins frame(inner.left() - around.left(), inner.top() - around.top(),
                         around.right() - inner.right(), around.bottom() - inner.bottom());
    QRect placed(QPoint(), dialog.size().grownBy(frame));
    placed.moveCenter(around.center());
    if (const QScreen *screen = owner->screen()) {
        const QRect area = screen->availableGeometry();
        placed.moveLeft(qMax(area.left(), qMin(placed.left(), area.right() + 1 - placed.width())));
        placed.moveTop(qMax(area.top(), qMin(placed.top(), area.bottom() + 1 - placed.height())));
    }
    // The geometry of the inside: a move would place the frame where one
    // is known and the inside where none is yet.
    dialog.setGeometry(placed.marginsRemoved(frame));
}

// A message box fits itself to its text, buttons and title only as it is
// shown, after the toolkit has placed it for the size it had before; it is
// centred on its owner again for the size it takes.
class CentredMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        centreOnOwner(*this);
    }
};

} // namespace

QWidget *QtPrompts::owner() const
{
    if (QWidget *modal = QApplication::activeModalWidget(); canOwn(modal))
        return modal;
    if (QWidget *active = QApplication::activeWindow(); canOwn(active))
        return active;
    // No usable window holds the activation (another program has it, or the
    // window manager has not yet said): while the main window is disabled,
    // the dialog it owns that is shown is the one in use.
    if (m_parent && !m_parent->isEnabled()) {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w != m_parent && w->parentWidget() == m_parent && canOwn(w))
                return w;
        }
    }
    return m_parent;
}

QtPrompts::QtPrompts(QWidget *parent) : m_parent(parent) {}

QtPrompts::~QtPrompts() = default;

QString QtPrompts::defaultTitle()
{
    return QStringLiteral("Voror");
}

Qt::WindowFlags QtPrompts::questionFlags()
{
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

int QtPrompts::titleWidth(const QWidget &window, const QString &title)
{
    // The window manager writes the title in its own font, most often bold,
    // which the toolkit knows only as the title font, when at all: the
    // wider of that and the bold application font.
    QFont bold = QApplication::font();
    bold.setBold(true);
    QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    titleFont.setBold(true);
    const int text = qMax(QFontMetrics(bold).horizontalAdvance(title),
                          QFontMetrics(titleFont).horizontalAdvance(title));
    // Beside it the title bar holds the window's icon and its close button,
    // with a margin at each end and between them and the text.
    const int bar = qMax(window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window),
                         QFontMetrics(titleFont).height() + 4);
    return text + 4 * bar;
}

QtPrompts::MsgBoxLayout QtPrompts::layoutFor(int style)
{
    MsgBoxLayout layout;
    switch (style & 0x0F) {
    case 1: layout.answers = {OK, Cancel}; break;
    case 2: layout.answers = {Abort, Retry, Ignore}; break;
    case 3: layout.answers = {Yes, No, Cancel}; break;
    case 4: layout.answers = {Yes, No}; break;
    case 5: layout.answers = {Retry, Cancel}; break;
    default: layout.answers = {OK}; break;
    }
    // Escape means Cancel wherever there is one; otherwise the last button,
    // which is the harmless answer of each set (OK, No, Ignore).
    layout.escapeAnswer = layout.answers.contains(Cancel) ? int(Cancel) : layout.answers.last();

    const int defaultIndex = (style & 0x300) >> 8;   // 0, 1 or 2 (3 -> last)
    layout.defaultAnswer = layout.answers.at(qMin(defaultIndex, int(layout.answers.size()) - 1));

    const int icon = style & 0x70;
    layout.icon = (icon == 16 || icon == 32 || icon == 48 || icon == 64) ? icon : 0;
    return layout;
}

int QtPrompts::msgBox(const QString &text, int style, const QString &title)
{
    const MsgBoxLayout layout = layoutFor(style);
    QWidget *const window = owner();
    const FocusReturn focusReturn(window);
    // The box's window, icon and fonts need descriptors of their own, also
    // when a failure for lack of them is what it reports.
    const DescriptorReserve::Release released(m_reserve);
    CentredMessageBox box(iconFor(layout.icon), titleOrDefault(title), toQtLines(text),
                          QMessageBox::NoButton, window);
    makeUsable(box);
    box.setTextFormat(Qt::PlainText);
    for (int answer : layout.answers) {
        QPushButton *button = box.addButton(buttonFor(answer));
        if (answer == Cancel && (style & CancelMeansLater))
            button->setText(QCoreApplication::translate("QtPrompts", "&Later"));
        if (answer == layout.defaultAnswer)
            box.setDefaultButton(button);
        if (answer == layout.escapeAnswer)
            box.setEscapeButton(button);
    }
    // The box sizes itself to its text and buttons; a room as wide as the
    // title keeps a short message from cutting its title.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(titleWidth(box, box.windowTitle()), 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    box.exec();
    const QMessageBox::StandardButton clicked = box.standardButton(box.clickedButton());
    for (int answer : layout.answers) {
        if (buttonFor(answer) == clicked)
            return answer;
    }
    return layout.escapeAnswer;
}

QString QtPrompts::inputBox(const QString &prompt, const QString &title, const QString &proposed)
{
    QWidget *const window = owner();
    const FocusReturn focusReturn(window);
    QInputDialog dialog(window);
    makeUsable(dialog);
    dialog.setWindowTitle(titleOrDefault(title));
    dialog.setLabelText(toQtLines(prompt));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextEchoMode(QLineEdit::Normal);
    dialog.setTextValue(proposed);
    // A fixed window, at least as wide as its title needs. (The dialog lays
    // itself out when first asked for its size.)
    dialog.sizeHint();
    if (QLayout *layout = dialog.layout()) {
        if (auto *edit = dialog.findChild<QLineEdit *>()) {
            const QMargins margins = layout->contentsMargins();
            edit->setMinimumWidth(qMax(edit->minimumWidth(), titleWidth(dialog, dialog.windowTitle())
                                                                 - margins.left() - margins.right()));
        }
        layout->setSizeConstraint(QLayout::SetFixedSize);
    }
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}

QStringList QtPrompts::toNameFilters(const QString &filter)
{
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    if (filter.isEmpty())
        return result;
    for (int i = 0; i < parts.size(); i += 2) {
        const QString description = parts.at(i).trimmed();
        QStringList patterns;
        if (i + 1 < parts.size()) {
            const QStringList raw = parts.at(i + 1).split(QLatin1Char(';'));
            for (const QString &p : raw) {
                const QString pattern = p.trimmed();
                // "*.*" means every file, as on Windows, not only names with a dot.
                if (pattern == QLatin1String("*.*"))
                    patterns << QStringLiteral("*");
                else if (!pattern.isEmpty())
                    patterns << pattern;
            }
        }
        if (patterns.isEmpty())
            patterns << QStringLiteral("*");
        const QString joined = patterns.join(QLatin1Char(' '));
        // The dialog hides the bracketed part, so the user reads the
        // description exactly as the caller wrote it.
        result << QStringLiteral("%1 (%2)").arg(description.isEmpty() ? joined : description, joined);
    }
    return result;
}

FileDialogResult QtPrompts::runFileDialog(const FileDialogRequest &req, bool save)
{
    FileDialogResult result;
    QWidget *const window = owner();
    const FocusReturn focusReturn(window);
    QFileDialog dialog(window, titleOrDefault(req.title));
    makeUsable(dialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !req.overwritePrompt);

    const QStringList filters = toNameFilters(req.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.at(qBound(0, req.filterIndex, int(filters.size()) - 1)));
    }

    QString folder = req.initialFolder;
    QString file = req.initialFile;
    if (!file.isEmpty()) {
        const QFileInfo info(file);
        if (info.isAbsolute()) {
            folder = info.absolutePath();
            file = info.fileName();
        }
    }
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    if (!file.isEmpty())
        dialog.selectFile(file);

    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return result;
    result.accepted = true;
    result.path = dialog.selectedFiles().constFirst();
    result.filterIndex = filterIndexOf(filters, dialog.selectedNameFilter());
    return result;
}

FileDialogResult QtPrompts::openFile(const FileDialogRequest &req)
{
    return runFileDialog(req, false);
}

FileDialogResult QtPrompts::saveFile(const FileDialogRequest &req)
{
    return runFileDialog(req, true);
}

bool QtPrompts::chooseColour(quint32 &colour)
{
    const QColor initial(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
    QWidget *const window = owner();
    const FocusReturn focusReturn(window);
    QColorDialog dialog(initial, window);
    makeUsable(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QColor chosen = dialog.selectedColor();
    if (!chosen.isValid())
        return false;
    colour = quint32(chosen.red()) | (quint32(chosen.green()) << 8) | (quint32(chosen.blue()) << 16);
    return true;
}

PrinterDialogResult QtPrompts::choosePrinter(const PrinterDialogRequest &req)
{
    // The dialog is the printing plugin's, which keeps the printer for the
    // run. File > Print tells the user when the plugin is missing before it
    // asks; here a missing plugin is a dialog that was not accepted.
    IPrintSupport *const support = PrintPlugin::support();
    if (!support)
        return {};
    QWidget *const window = owner();
    const FocusReturn focusReturn(window);
    return support->choosePrinter(req, window);
}

PageDialogResult QtPrompts::pageDialog(const PageDialogRequest &req)
{
    // The page waits for the answer, the rest of the program does not: the
    // question is no modal dialog, so the window's commands (F5, closing
    // the window) stay usable while it is open, and a page that asks again
    // and again cannot hold the user.
    enum { Stop = 2 };
    QPointer<QWidget> view = req.view;
    if (req.view && !req.view->isVisible())
        return {PageDialogResult::Choice::Stop, QString()};
    QWidget *const window = view ? view->window() : owner();
    const FocusReturn focusReturn(window);
    QDialog dialog(window);
    dialog.setObjectName(QStringLiteral("pageDialog"));
    dialog.setWindowModality(Qt::NonModal);
    dialog.setWindowTitle(req.origin.isEmpty() ? defaultTitle() : req.origin);
    makeUsable(dialog);
    auto *column = new QVBoxLayout(&dialog);
    auto *text = new QLabel(req.text, &dialog);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(text);
    QLineEdit *answer = nullptr;
    if (req.kind == PageDialogRequest::Kind::Prompt) {
        answer = new QLineEdit(req.proposed, &dialog);
        answer->setObjectName(QStringLiteral("pageAnswer"));
        column->addWidget(answer);
    }
    auto *buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QDialogButtonBox::Ok);
    if (req.kind != PageDialogRequest::Kind::Alert)
        buttons->addButton(QDialogButtonBox::Cancel);
    QPushButton *stop = buttons->addButton(QCoreApplication::translate("QtPrompts", "&Stop this page"),
                                           QDialogButtonBox::DestructiveRole);
    stop->setObjectName(QStringLiteral("stopPage"));
    column->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(stop, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(Stop); });
    const PageGone gone(view, dialog, Stop);

    QEventLoop loop;
    QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    dialog.show();
    if (answer)
        answer->setFocus();
    loop.exec();

    PageDialogResult result;
    if (dialog.result() == Stop) {
        result.choice = PageDialogResult::Choice::Stop;
    } else if (dialog.result() == QDialog::Accepted) {
        result.choice = PageDialogResult::Choice::Accepted;
        if (answer)
            result.text = answer->text();
    }
    return result;
}

QPrinter *QtPrompts::printer() const
{
    // Before the first print the plugin need not be loaded: nothing is
    // chosen yet.
    if (!PrintPlugin::loaded())
        return nullptr;
    return PrintPlugin::support()->chosenPrinter();
}
