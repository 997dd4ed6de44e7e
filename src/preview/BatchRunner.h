#pragma once
#include <QCoreApplication>
#include <QString>

class IPlatform;
class IPrompts;
class TextEngineView;

// Runs the document as a batch program: writes the batch wrapper
// "TEMP.BAT" (the text as saving would write it, then four fixed lines)
// and starts it in a terminal window through a batch interpreter.
class BatchRunner {
    Q_DECLARE_TR_FUNCTIONS(BatchRunner)

public:
    static const QString WrapperName;   // "TEMP.BAT"
    static const QString Trailer;       // the lines after the text

    BatchRunner(TextEngineView &editor, IPrompts &prompts, IPlatform &platform);

    // Writes and starts the wrapper; any failure shows its message.
    void run();

private:
    void showError(int number, const QString &description);

    TextEngineView &m_editor;
    IPrompts &m_prompts;
    IPlatform &m_platform;
};
