/*
 * Answers each prompt from its own queue through take, which records the question, marks whether
 * an answer was queued and counts the questions that had none. The answer methods fill those
 * queues, and pending, count and last read back what is left and what was asked.
 */
#include "ScriptedPrompts.h"

template <typename T>
T ScriptedPrompts::take(QQueue<T> &queue, const T &fallback, Question question)
{
    // The question is a copy, so scripted can be set here. It is decided before onAsk runs, so an
    // answer queued from onAsk waits for the next question of that kind.
    question.scripted = !queue.isEmpty();
    if (!question.scripted)
        ++m_unexpected;
    // Recorded before onAsk runs, so the handler already finds it in asked.
    asked.append(question);
    if (onAsk)
        onAsk(question);
    return question.scripted ? queue.dequeue() : fallback;
}

int ScriptedPrompts::msgBox(const QString &text, int style, const QString &title)
{
    Question q;
    q.kind = Kind::MsgBox;
    q.text = text;
    q.style = style;
    q.title = title;
    // With no queued answer the box returns Cancel.
    return take(m_msgBox, int(Cancel), q);
}

QString ScriptedPrompts::inputBox(const QString &prompt, const QString &title,
                                  const QString &proposed)
{
    Question q;
    q.kind = Kind::InputBox;
    q.text = prompt;
    q.title = title;
    q.proposed = proposed;
    return take(m_input, QString(), q);
}

FileDialogResult ScriptedPrompts::openFile(const FileDialogRequest &req)
{
    Question q;
    q.kind = Kind::OpenFile;
    q.title = req.title;
    q.request = req;
    return take(m_open, FileDialogResult(), q);
}

FileDialogResult ScriptedPrompts::saveFile(const FileDialogRequest &req)
{
    Question q;
    q.kind = Kind::SaveFile;
    q.title = req.title;
    q.request = req;
    return take(m_save, FileDialogResult(), q);
}

bool ScriptedPrompts::chooseColour(quint32 &colour)
{
    Question q;
    q.kind = Kind::Colour;
    q.colour = colour;
    // Without a queued answer accepted is false and colour stays as it was passed in.
    const ColourAnswer answer = take(m_colour, ColourAnswer(), q);
    if (answer.accepted)
        colour = answer.colour;
    return answer.accepted;
}

PrinterDialogResult ScriptedPrompts::choosePrinter(const PrinterDialogRequest &req)
{
    Question q;
    q.kind = Kind::Printer;
    q.printerRequest = req;
    return take(m_printer, PrinterDialogResult(), q);
}

PageDialogResult ScriptedPrompts::pageDialog(const PageDialogRequest &req)
{
    Question q;
    q.kind = Kind::PageDialog;
    q.text = req.text;
    // The page's origin is kept as the title.
    q.title = req.origin;
    q.proposed = req.proposed;
    q.pageRequest = req;
    return take(m_page, PageDialogResult(), q);
}

void ScriptedPrompts::answerMsgBox(int answer) { m_msgBox.enqueue(answer); }
void ScriptedPrompts::answerInput(const QString &text) { m_input.enqueue(text); }
void ScriptedPrompts::answerOpenFile(const FileDialogResult &result) { m_open.enqueue(result); }
void ScriptedPrompts::answerSaveFile(const FileDialogResult &result) { m_save.enqueue(result); }
void ScriptedPrompts::answerColour(quint32 colour, bool accepted) { m_colour.enqueue({colour, accepted}); }
void ScriptedPrompts::answerPageDialog(PageDialogResult::Choice choice, const QString &text)
{
    m_page.enqueue({choice, text});
}
void ScriptedPrompts::answerPrinter(bool accepted, QPrinter *printer)
{
    // A refused answer never carries a printer.
    m_printer.enqueue({accepted, accepted ? printer : nullptr});
}

int ScriptedPrompts::pending() const
{
    // Sums all seven queues.
    return int(m_msgBox.size() + m_input.size() + m_open.size() + m_save.size()
               + m_colour.size() + m_printer.size() + m_page.size());
}

int ScriptedPrompts::count(Kind kind) const
{
    int n = 0;
    for (const Question &q : asked)
        n += q.kind == kind ? 1 : 0;
    return n;
}

ScriptedPrompts::Question ScriptedPrompts::last(Kind kind) const
{
    // Scans from the newest question.
    for (auto it = asked.crbegin(); it != asked.crend(); ++it) {
        if (it->kind == kind)
            return *it;
    }
    return Question();
}
