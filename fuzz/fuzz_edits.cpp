// libFuzzer target: the input bytes choose a sequence of user edits on the
// editing area of a real main window holding an HTML page (see
// tests/support/EditSequence.h). Whatever the sequence, the program must
// not crash, the text must hold no half of a surrogate pair, equal what the
// widget holds, and save to exactly its own UTF-8 bytes.
#include <QApplication>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "EditSequence.h"
#include "FileBytes.h"
#include "TestSupport.h"

namespace {

QApplication *app = nullptr;
MainFixture *fixture = nullptr;
QTemporaryDir *scratch = nullptr;

void fail(const char *what, const QStringList &log)
{
    std::fprintf(stderr, "fuzz_edits: %s after: %s\n", what,
                 log.join(QStringLiteral("; ")).toLocal8Bit().constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app = new QApplication(*argc, *argv);
    scratch = new QTemporaryDir;
    fixture = new MainFixture;
    fixture->form->show();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TextEngineView &editor = fixture->editor();
    editor.setText(EditSequence::startPage());
    editor.document()->clearUndo();
    size_t at = 0;
    bool exhausted = false;
    EditSequence::Runner runner{editor,
                                [&](int n) {
                                    if (n <= 1)
                                        return 0;
                                    // Two bytes a choice when the range needs them.
                                    int v = 0;
                                    for (int k = 0; k < (n > 256 ? 2 : 1); ++k) {
                                        if (at >= size) {
                                            exhausted = true;
                                            return 0;
                                        }
                                        v = (v << 8) | data[at++];
                                    }
                                    return v % n;
                                },
                                {}};
    for (int steps = 0; steps < 64 && !exhausted; ++steps)
        runner.step();

    const QString text = editor.text();
    if (EditSequence::hasLoneSurrogate(text))
        fail("lone surrogate", runner.log);
    if (text != EditSequence::widgetText(editor))
        fail("text differs from the widget", runner.log);
    const QString path = scratch->filePath(QStringLiteral("page.htm"));
    if (!editor.saveFile(path).ok())
        fail("save failed", runner.log);
    if (readBytes(path) != text.toUtf8())
        fail("saved bytes differ", runner.log);
    return 0;
}
