// Saves one file through the editor's file layer and prints the outcome, so
// that a test can run a save in its own process under the fault shim:
//   voror_savedriver PATH auto|inplace
// writes "new:" followed by 3 pieces of text to PATH and prints
//   "<error number> <name of the failed call or -> <calls seen>" and, on a
//   second line, the error's description.
#include "engine/file/TextFileIo.h"

#include <cstdio>
#include <dlfcn.h>

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const auto strategy = QByteArray(argv[2]) == "inplace" ? TextFileIo::Strategy::InPlace
                                                            : TextFileIo::Strategy::Automatic;
    using Arm = void (*)();
    using Fired = const char *(*)();
    using Calls = long (*)();
    const auto arm = reinterpret_cast<Arm>(dlsym(RTLD_DEFAULT, "voror_fault_arm"));
    const auto disarm = reinterpret_cast<Arm>(dlsym(RTLD_DEFAULT, "voror_fault_disarm"));
    const auto fired = reinterpret_cast<Fired>(dlsym(RTLD_DEFAULT, "voror_fault_fired"));
    const auto calls = reinterpret_cast<Calls>(dlsym(RTLD_DEFAULT, "voror_fault_calls"));
    int piece = 0;
    const TextFileIo::PieceSource source = [&piece](QByteArray &out) {
        out = QByteArray("new:") + QByteArray(1000, char('a' + piece));
        return ++piece < 3 ? TextFileIo::Piece::More : TextFileIo::Piece::Last;
    };
    // Settles where copies of old bytes go (a lookup of the environment
    // done once per run), so that only the save's own calls are counted.
    TextFileIo::backupFolder();
    if (arm)
        arm();
    const FileError e = TextFileIo::writeAtomic(path, source, 3004, nullptr, strategy);
    if (disarm)
        disarm();
    const char *name = fired ? fired() : nullptr;
    std::printf("%d %s %ld\n%s\n", e.number, name ? name : "-", calls ? calls() : 0L,
                e.description.toUtf8().constData());
    std::fflush(stdout);
    return 0;
}
