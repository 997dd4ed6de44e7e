/*
 * Hands text to the desktop in up to three tries: the whole trimmed text is started as a program,
 * then it is split into a target and parameters, and the target is either started as an executable
 * file with those parameters or given to the default opener. isAddress keeps web and mail
 * addresses out of every program start. A failure of the last try is reported through the prompts
 * with a file error number and its description.
 */
#include "ShellOpener.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include "editing/TrimSpaces.h"
#include "engine/file/FileErrors.h"
#include "platform/IPlatform.h"
#include "platform/IPrompts.h"

namespace {

constexpr int FileNotFound = 53;
constexpr int PathFileAccess = 75;

} // namespace

ShellOpener::ShellOpener(IPlatform &platform, IPrompts &prompts)
    : m_platform(platform), m_prompts(prompts)
{
}

bool ShellOpener::isAddress(const QString &text)
{
    static const QRegularExpression scheme(
        QStringLiteral("^(?:[A-Za-z][A-Za-z0-9+.-]+://|mailto:|news:)"),
        QRegularExpression::CaseInsensitiveOption);
    return scheme.match(text).hasMatch();
}

void ShellOpener::split(const QString &text, QString &target, QString &parameters)
{
    target = text;
    parameters.clear();
    if (text.startsWith(QLatin1Char('"'))) {
        // P counts from the second character: 1 is the character right after
        // the opening quote, so P > 1 means the quotes enclose something.
        const qsizetype close = text.indexOf(QLatin1Char('"'), 1);
        const qsizetype p = close < 0 ? 0 : close;
        // For "\"a b\" -x" the closing quote is at 4, giving target "a b" and parameters "-x"; for
        // "\"\"" it is at 1, and the whole text stays the target.
        if (p > 1) {
            parameters = TrimSpaces(text.mid(close + 1));
            target = TrimSpaces(text.mid(1, close - 1));
        }
    } else {
        // "notes.txt -p" splits at index 9 into "notes.txt" and "-p"; a text with no space is all
        // target.
        const qsizetype space = text.indexOf(QLatin1Char(' '));
        if (space >= 0) {
            parameters = TrimSpaces(text.mid(space + 1));
            target = TrimSpaces(text.left(space));
        }
    }
}

ShellOpener::Result ShellOpener::ShellOpen(const QString &Text)
{
    const QString whole = TrimSpaces(Text);
    // A start of the whole text returns before any split, so a program path containing spaces is
    // tried unbroken first.
    if (!isAddress(whole) && m_platform.startProgram(whole, {})) {
        QCoreApplication::processEvents();
        return Result::Started;
    }

    QString target;
    QString parameters;
    split(whole, target, parameters);

    // A program is started with the parameters as its arguments; anything
    // else goes to the program the desktop opens it with, which takes no
    // parameters.
    const QFileInfo info(target);
    bool ok = false;
    if (!isAddress(target) && info.isFile() && info.isExecutable())
        ok = m_platform.startProgram(info.absoluteFilePath(), QProcess::splitCommand(parameters));
    else
        ok = m_platform.openWithDefault(target);

    if (!ok) {
        // A local target that does not exist gets FileNotFound; an address, or an existing file
        // that would not open, gets PathFileAccess.
        const int number = !isAddress(target) && !info.exists() ? FileNotFound : PathFileAccess;
        m_prompts.msgBox(tr("Error opening:\r\n") + target + tr("\r\n\r\nError ")
                             + FileErrors::quotedNumber(number) + QStringLiteral(" : ")
                             + FileErrors::description(number),
                         48, QStringLiteral("Voror"));
    }
    QCoreApplication::processEvents();
    return ok ? Result::Opened : Result::Failed;
}
