#pragma once
#include <QCoreApplication>

class CommandSet;
class QMainWindow;
struct MainUi;

// Builds the main window's menu bar, popup menu, toolbar and status bar
// with their designed states. Menu items are the commands' own actions
// (CommandSet); toolbar buttons and popup items run the same commands.
class MainMenuBuilder {
    Q_DECLARE_TR_FUNCTIONS(MainMenuBuilder)

public:
    static void build(QMainWindow &window, MainUi &ui, CommandSet &commands);
    // The dynamic property of the "new" drop-down's items holding their
    // CommandId.
    static constexpr const char *CommandProperty = "command";

private:
    static void buildFileMenus(QMainWindow &window, MainUi &ui, const CommandSet &commands);
    static void buildEditMenu(QMainWindow &window, MainUi &ui, const CommandSet &commands);
    static void buildViewMenu(QMainWindow &window, MainUi &ui, const CommandSet &commands);
    static void buildHtmlMenu(QMainWindow &window, MainUi &ui, const CommandSet &commands);
    static void buildRunAndHelpMenus(QMainWindow &window, MainUi &ui, const CommandSet &commands);
    static void buildPopup(QMainWindow &window, MainUi &ui, CommandSet &commands);
    static void buildToolbar(QMainWindow &window, MainUi &ui, CommandSet &commands);
    static void buildStatusBar(QMainWindow &window, MainUi &ui);
};
