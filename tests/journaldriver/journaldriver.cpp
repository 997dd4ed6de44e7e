// Edits in a real main window (offscreen) on commands, one a line, read
// from standard input; answers each with one line on standard output:
//   open PATH          reads PATH as File > Open does        -> "ok"
//   type TEXT          types TEXT (percent-encoded) key by key -> "ok"
//   enter              presses Enter                          -> "ok"
//   caret N            puts the caret at offset N             -> "ok"
//   paste BYTES        pastes BYTES characters of lines of letters -> "ok"
//   undo / redo        Edit > Undo / Redo                     -> "ok"
//   replaceall FIND REPLACEMENT  Edit > Replace's Replace All, both
//                      percent-encoded                        -> "ok"
//   sync               waits until the journal has written every edit
//                      (its own timer), then "text <percent-encoded text>"
//   save               File > Save (Save As into PATH when untitled: "save PATH") -> "saving", then "saved"
//   rawsave PATH BYTES writes BYTES bytes in place over PATH (a save of
//                      the file layer alone)                 -> "saving", then "saved"
//   stallsave PATH inplace|replace
//                      starts a save of the file layer alone over PATH
//                      (written in place, or by a new file renamed over
//                      it), writes its first MiB of 'N's, then stops for
//                      good: the test kills it there -> "stalled"
//   journal            -> "journal <path of the journal or ->"
//   quit               closes the window, not saving         -> exits
// The recovery folder follows XDG_STATE_HOME; settings live in the folder
// named by VOROR_DRIVER_CONFIG, and VOROR_DRIVER_INTERVAL (if set) is the
// journal's interval in milliseconds.
#include <QApplication>
#include <QClipboard>
#include <QSettings>
#include <QSocketNotifier>
#include <QTest>
#include <QThread>
#include <QUrl>

#include <cstdio>
#include <iostream>
#include <string>

#include "editing/ReplaceCommands.h"
#include "recovery/InPlaceSaveRecord.h"
#include "recovery/JournalKeeper.h"
#include "recovery/RecoveryJournal.h"
#include "document/DocumentState.h"
#include "shell/FileOpener.h"
#include "shell/FileSaver.h"
#include "document/MainUi.h"
#include "shell/frmMain.h"
#include "platform/QSettingsStore.h"
#include "ScriptedPlatform.h"
#include "ScriptedPrompts.h"
#include "engine/file/TextFileIo.h"
#include "engine/view/TextEngineView.h"

namespace {

void reply(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QString pasteText(int bytes)
{
    QString text;
    text.reserve(bytes);
    int line = 0;
    while (text.size() < bytes) {
        const QChar fill(u'a' + line % 26);
        const QString l = QStringLiteral("line %1 ").arg(line++) + QString(40, fill);
        text += l + QStringLiteral("\r\n");
    }
    text.truncate(bytes);
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, qEnvironmentVariable("VOROR_DRIVER_CONFIG"));
    QSettingsStore settings;
    const QString interval = qEnvironmentVariable("VOROR_DRIVER_INTERVAL");
    if (!interval.isEmpty())
        settings.set(RecoveryJournal::App, RecoveryJournal::Section, RecoveryJournal::IntervalKey, interval);
    ScriptedPrompts prompts;
    ScriptedPlatform platform;
    frmMain form(prompts, platform, settings);
    form.Form_Load();
    form.show();
    TextEngineView &editor = *form.Text1;
    JournalKeeper &keeper = form.recovery().keeper();

    std::string input;
    while (std::getline(std::cin, input)) {
        const QString line = QString::fromStdString(input);
        const QString command = line.section(QLatin1Char(' '), 0, 0);
        const QString arg = line.section(QLatin1Char(' '), 1);
        if (command == QLatin1String("open")) {
            const bool ok = form.fileOpener().LoadDocument(arg);
            if (ok)
                form.doc().markClean();
            reply(ok ? "ok" : "failed");
        } else if (command == QLatin1String("type")) {
            QTest::keyClicks(&editor, QUrl::fromPercentEncoding(arg.toUtf8()));
            reply("ok");
        } else if (command == QLatin1String("enter")) {
            QTest::keyClick(&editor, Qt::Key_Return);
            reply("ok");
        } else if (command == QLatin1String("caret")) {
            editor.setSelStart(arg.toInt());
            reply("ok");
        } else if (command == QLatin1String("paste")) {
            QGuiApplication::clipboard()->setText(pasteText(arg.toInt()));
            form.ui.EditPaste->trigger();
            reply("ok");
        } else if (command == QLatin1String("selectall")) {
            QTest::keyClick(&editor, Qt::Key_A, Qt::ControlModifier);
            reply("ok");
        } else if (command == QLatin1String("delete")) {
            QTest::keyClick(&editor, Qt::Key_Delete);
            reply("ok");
        } else if (command == QLatin1String("replaceall")) {
            ReplaceCommands &r = form.replaceCommands();
            r.model.findWhat = QUrl::fromPercentEncoding(arg.section(QLatin1Char(' '), 0, 0).toUtf8());
            r.model.replaceWith = QUrl::fromPercentEncoding(arg.section(QLatin1Char(' '), 1).toUtf8());
            prompts.answerMsgBox(IPrompts::OK);
            reply(r.replaceAll() > 0 ? "ok" : "failed");
        } else if (command == QLatin1String("undo")) {
            editor.undo();
            reply("ok");
        } else if (command == QLatin1String("redo")) {
            editor.redo();
            reply("ok");
        } else if (command == QLatin1String("sync")) {
            // The journal's own timer writes; wait for it, then for the writer.
            QTest::qWait(keeper.intervalMs() + 200);
            keeper.flushNow();
            reply("text " + QUrl::toPercentEncoding(editor.text()));
        } else if (command == QLatin1String("journal")) {
            const QString path = keeper.journalPath();
            reply("journal " + (path.isEmpty() ? QByteArray("-") : path.toUtf8()));
        } else if (command == QLatin1String("save")) {
            prompts.answerMsgBox(IPrompts::OK);
            if (!arg.isEmpty())
                prompts.answerSaveFile({true, arg, 0});
            reply("saving");
            const bool saved = form.fileSaver().Save();
            reply(saved ? "saved" : "failed");
        } else if (command == QLatin1String("rawsave")) {
            const QString path = arg.section(QLatin1Char(' '), 0, 0);
            const qint64 bytes = arg.section(QLatin1Char(' '), 1).toLongLong();
            qint64 sent = 0;
            const TextFileIo::PieceSource source = [&](QByteArray &piece) {
                const qint64 n = qMin<qint64>(1 << 20, bytes - sent);
                piece = QByteArray(int(n), 'N');
                sent += n;
                return sent < bytes ? TextFileIo::Piece::More : TextFileIo::Piece::Last;
            };
            reply("saving");
            const FileError e = TextFileIo::writeAtomic(path, source, bytes, nullptr, TextFileIo::Strategy::InPlace);
            reply(e.ok() ? "saved" : "failed");
        } else if (command == QLatin1String("stallsave")) {
            const QString path = arg.section(QLatin1Char(' '), 0, 0);
            const bool inPlace = arg.section(QLatin1Char(' '), 1) == QLatin1String("inplace");
            int pieces = 0;
            const TextFileIo::PieceSource source = [&](QByteArray &piece) {
                if (pieces++ == 0) {
                    piece = QByteArray(1 << 20, 'N');
                    return TextFileIo::Piece::More;
                }
                // The first piece is written: the file (or its new copy)
                // is part way now, and stays so until the kill.
                reply("stalled");
                for (;;)
                    QThread::sleep(1);
            };
            TextFileIo::writeAtomic(path, source, qint64(4) << 20, nullptr,
                                    inPlace ? TextFileIo::Strategy::InPlace : TextFileIo::Strategy::Automatic);
            reply("failed");
        } else if (command == QLatin1String("quit")) {
            prompts.answerMsgBox(IPrompts::No);
            form.close();
            return 0;
        } else {
            reply("unknown");
        }
    }
    return 0;
}
