// The floor for the program's start: a bare Qt window with nothing in it,
// shown and painted, as the side-by-side comparison starts it.
#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(800, 600);
    window.setWindowTitle(QStringLiteral("bare window"));
    window.show();
    return app.exec();
}
