// voror_boxdriver [Qt options]
//
// Shows a window, uses up every file descriptor the process may open, then
// asks a message through the program's prompts (QtPrompts). Once the box
// shows, its window's pixels are read back from the screen and the program
// prints one line:
//   shown text=<the label's text, one line> buttons=<count> dark=<dark pixels where the text stands>
// and closes the box. "stuck" is printed when no box has shown within 30 s.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/QtPrompts.h"

namespace {

// Pixels darker than the box's background in `rect` of `image`.
int darkPixels(const QImage &image, const QRect &rect)
{
    int dark = 0;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 100)
                ++dark;
        }
    }
    return dark;
}

void useUpDescriptors(std::vector<int> &held)
{
    int highest = 0;
    for (const QString &name : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::System | QDir::NoDotAndDotDot))
        highest = qMax(highest, name.toInt());
    struct rlimit limit;
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = rlim_t(highest) + 32;
    ::setrlimit(RLIMIT_NOFILE, &limit);
    for (;;) {
        const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            break;
        held.push_back(fd);
    }
}

} // namespace

int main(int argc, char **argv)
{
    std::thread([] {
        std::this_thread::sleep_for(std::chrono::seconds(30));
        std::printf("stuck\n");
        std::fflush(stdout);
        ::_exit(3);
    }).detach();

    QApplication app(argc, argv);
    QWidget window;
    window.resize(640, 400);
    window.show();
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    QtPrompts prompts(&window);

    // Every descriptor is in use from here on, as when a save has just
    // failed for lack of them.
    std::vector<int> held;
    useUpDescriptors(held);

    QTimer look;
    int tries = 0;
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->windowHandle() || !box->windowHandle()->isExposed())
            return;
        const QLabel *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        const QImage shot = box->screen()->grabWindow(box->winId()).toImage();
        const QRect textRect = label ? QRect(label->mapTo(box, QPoint(0, 0)), label->size()) : QRect();
        const int dark = darkPixels(shot, textRect);
        // The box is read again a few times: its first frame may come late.
        if (dark == 0 && ++tries < 20)
            return;
        look.stop();
        QString text = label ? label->text() : QString();
        text.replace(QLatin1Char('\n'), QLatin1Char('|'));
        std::printf("shown text=%s buttons=%d dark=%d\n", text.toUtf8().constData(),
                    int(box->buttons().size()), dark);
        std::fflush(stdout);
        box->accept();
    });
    look.start(100);
    prompts.msgBox(QStringLiteral("Error # 75\rPath/File access error\r\n"
                                  "Cannot create /tmp/page.html: Too many open files"),
                   0, QStringLiteral("Error"));
    for (const int fd : held)
        ::close(fd);
    return 0;
}
