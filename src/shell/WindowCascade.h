#pragma once
#include <QRect>
#include <QString>

#include <memory>

class QLockFile;

// Places the windows of several running instances of the program (two files
// on the command line, or the program started again) in a cascade, so that
// a new window does not hide the one before it. Each instance holds a
// numbered place for its run: a lock file "window-<n>.lock" in a private
// folder of the user's (the lowest number no running instance holds). The
// instance at place 0 keeps the remembered placement; the one at place n is
// moved n steps down and to the right of it, staying inside the screen.
class WindowCascade {
public:
    // The places are held in `folder` (made private when missing); by
    // default "voror" in the user's runtime folder, else the cache folder.
    explicit WindowCascade(const QString &folder = QString());
    ~WindowCascade();
    WindowCascade(const WindowCascade &) = delete;
    WindowCascade &operator=(const WindowCascade &) = delete;

    // The most places looked at; later instances share the last one.
    static constexpr int kPlaces = 64;

    // Takes the lowest free place for this instance (once; later calls
    // return the same place). -1 when no place can be held (no usable
    // folder), which places the window as if it were the only one.
    int take();
    int place() const { return m_place; }

    // `window` (the frame of the remembered placement) moved `place` steps
    // of `step` pixels down and right inside `area`. A window too large to
    // move even one step inside the area gives up that much of its size;
    // where the steps run past the area's right or bottom edge, they go on
    // from its left or top edge.
    static QRect placed(const QRect &window, int place, int step, const QRect &area);

private:
    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    int m_place = -1;
    bool m_taken = false;
};
