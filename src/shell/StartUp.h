#pragma once
#include <QStringList>

class IPlatform;
class QString;
class QWidget;
class frmMain;
class frmSplash;
class WindowCascade;

// The program's entry: records where the program lives, restores the view,
// shows the splash window, reads the command line and shows the main window.
class StartUp {
public:
    explicit StartUp(frmMain &form);
    ~StartUp();

    // Pause lengths in milliseconds (the long one ten times the short one).
    static constexpr int ShortPause = 100;
    static constexpr int LongPause = 1000;

    void run(const QStringList &arguments);
    // The program's name, maker, version and desktop entry, as the
    // application object reports them (settings paths follow them).
    static void nameApplication();
    // Starts another process of the program on the document `path`; false
    // when it could not start.
    static bool openInNewWindow(IPlatform &platform, const QString &path);
    // Starts another process of the program that recovers the journal
    // `journal` (whose recovery the user chose here); false when it could
    // not start.
    static bool recoverInNewWindow(IPlatform &platform, const QString &journal);
    // Waits by this many milliseconds; tests may replace it.
    void setPause(void (*pause)(int)) { m_pause = pause; }
    // The places of the instances' windows: with one, a window opened
    // while others of the program are open is moved off them (the program
    // sets it; without one the window keeps the remembered placement).
    void setCascade(WindowCascade *cascade) { m_cascade = cascade; }
    // The cascade's step: a title bar's height.
    static int cascadeStep(const QWidget &window);

private:
    void refer();            // first reference to the main window runs its load step
    void closeSplash();
    // The splash's short pause, then the splash gone and the window fitted.
    void leaveSplash();
    // The main window shown while the file on the command line is still
    // read, once its first page is ready.
    void showWindowEarly();
    void fitToScreen();
    void placeInCascade();

    frmMain &m_form;
    frmSplash *m_splash = nullptr;
    void (*m_pause)(int);
    WindowCascade *m_cascade = nullptr;
    bool m_windowShown = false;
};
