#pragma once
#include "platform/IPrompts.h"

#include <QList>
#include <QQueue>

#include <functional>

// IPrompts for tests and benchmarks: records every question and answers from
// queues filled beforehand. A question with no queued answer is answered
// Cancel / "" / not accepted and counted in unexpected().
class ScriptedPrompts : public IPrompts {
public:
    enum class Kind { MsgBox, InputBox, OpenFile, SaveFile, Colour, Printer, PageDialog };

    struct Question {
        Kind kind = Kind::MsgBox;
        QString text;                // message or input prompt
        int style = 0;               // message box style number
        QString title;
        QString proposed;            // input box proposed answer
        FileDialogRequest request;   // open and save dialogs
        quint32 colour = 0;          // colour offered to the colour dialog
        PrinterDialogRequest printerRequest;  // printer dialog options
        PageDialogRequest pageRequest;        // a web page's question
        bool scripted = false;       // false when no answer was queued
    };

    int msgBox(const QString &text, int style, const QString &title) override;
    QString inputBox(const QString &prompt, const QString &title,
                     const QString &proposed) override;
    FileDialogResult openFile(const FileDialogRequest &req) override;
    FileDialogResult saveFile(const FileDialogRequest &req) override;
    bool chooseColour(quint32 &colour) override;
    PrinterDialogResult choosePrinter(const PrinterDialogRequest &req = {}) override;
    PageDialogResult pageDialog(const PageDialogRequest &req) override;

    void answerMsgBox(int answer);
    void answerInput(const QString &text);
    void answerOpenFile(const FileDialogResult &result);
    void answerSaveFile(const FileDialogResult &result);
    void answerColour(quint32 colour, bool accepted = true);
    // The printer handed back when accepted (not owned); may be null.
    void answerPrinter(bool accepted, QPrinter *printer = nullptr);
    void answerPageDialog(PageDialogResult::Choice choice, const QString &text = QString());

    // Questions asked so far, oldest first.
    QList<Question> asked;
    // Called with each question as it is asked, before it is answered.
    std::function<void(const Question &)> onAsk;

    int unexpected() const { return m_unexpected; }
    // Answers queued but not yet used.
    int pending() const;
    int count(Kind kind) const;
    // The last question of a kind; a default Question when there is none.
    Question last(Kind kind) const;

private:
    struct ColourAnswer {
        quint32 colour = 0;
        bool accepted = false;
    };
    template <typename T>
    T take(QQueue<T> &queue, const T &fallback, Question question);

    QQueue<int> m_msgBox;
    QQueue<QString> m_input;
    QQueue<FileDialogResult> m_open;
    QQueue<FileDialogResult> m_save;
    QQueue<ColourAnswer> m_colour;
    QQueue<PrinterDialogResult> m_printer;
    QQueue<PageDialogResult> m_page;
    int m_unexpected = 0;
};
