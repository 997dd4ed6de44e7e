// The floors for the program's start, as the side-by-side comparison starts
// them: a bare Qt window with nothing in it, shown and painted; and, with
// the argument "editor", a plain Qt editor window of the same make as the
// program's (menu bar, toolbar with pictures, drive, folder and file lists,
// a text field, a status bar with panels) and nothing behind it.
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QWidget>

namespace {

void buildEditor(QMainWindow &window)
{
    const char *menus[] = {"&File", "&Edit", "&View", "&Html", "&Tools", "&Help"};
    for (const char *title : menus) {
        QMenu *menu = window.menuBar()->addMenu(QString::fromLatin1(title));
        for (int i = 0; i < 10; ++i)
            menu->addAction(QStringLiteral("Command %1").arg(i));
    }
    QToolBar *toolbar = window.addToolBar(QStringLiteral("Toolbar"));
    QStyle *style = window.style();
    for (int i = 0; i < 20; ++i)
        toolbar->addAction(style->standardIcon(QStyle::StandardPixmap(QStyle::SP_FileIcon + i)),
                           QStringLiteral("Button %1").arg(i));

    auto *central = new QWidget(&window);
    auto *row = new QHBoxLayout(central);
    auto *panel = new QWidget(central);
    auto *column = new QVBoxLayout(panel);
    auto *drives = new QComboBox(panel);
    drives->addItem(QStringLiteral("/"));
    auto *folders = new QListWidget(panel);
    for (const char *name : {"..", "pages", "scripts", "styles"})
        folders->addItem(QString::fromLatin1(name));
    auto *files = new QListWidget(panel);
    for (const char *name : {"index.html", "notes.txt", "run.bat", "site.php"})
        files->addItem(QString::fromLatin1(name));
    column->addWidget(drives);
    column->addWidget(folders);
    column->addWidget(files);
    row->addWidget(panel);
    row->addWidget(new QPlainTextEdit(central), 1);
    window.setCentralWidget(central);
    for (const char *text : {"Line 1, Col 1", "File: < Untitled >", "NUM", "CAPS"})
        window.statusBar()->addPermanentWidget(new QLabel(QString::fromLatin1(text)));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (QCoreApplication::arguments().contains(QStringLiteral("editor"))) {
        QMainWindow window;
        buildEditor(window);
        window.resize(800, 600);
        window.setWindowTitle(QStringLiteral("plain editor window"));
        window.show();
        return app.exec();
    }
    QWidget window;
    window.resize(800, 600);
    window.setWindowTitle(QStringLiteral("bare window"));
    window.show();
    return app.exec();
}
