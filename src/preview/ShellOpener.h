#pragma once
#include <QCoreApplication>
#include <QString>

class IPlatform;
class IPrompts;

// Hands an address, a file or a command line to the desktop: first as a
// program to start, else to the default program for it, with the text split
// into the target and its parameters.
class ShellOpener {
    Q_DECLARE_TR_FUNCTIONS(ShellOpener)

public:
    enum class Result { Started, Opened, Failed };

    ShellOpener(IPlatform &platform, IPrompts &prompts);

    // Callers may ignore the result; a failure to open has been reported.
    Result ShellOpen(const QString &Text);

    // The target and parameters that `text` splits into when it is not
    // started whole: a leading quoted part is the target and the rest the
    // parameters; otherwise the text splits at its first space.
    static void split(const QString &text, QString &target, QString &parameters);
    // True for a text that names a web or mail address ("https://...",
    // "mailto:..."): such a text is never started as a program, so that a
    // file planted in the current folder under that name cannot run.
    static bool isAddress(const QString &text);

private:
    IPlatform &m_platform;
    IPrompts &m_prompts;
};
