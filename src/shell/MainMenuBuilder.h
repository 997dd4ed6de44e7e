#pragma once

class QMainWindow;
struct MainUi;

// Builds the main window's menu bar, popup menu, toolbar and status bar
// with their captions, shortcuts and designed states.
class MainMenuBuilder {
public:
    static void build(QMainWindow &window, MainUi &ui);

private:
    static void buildFileMenus(QMainWindow &window, MainUi &ui);
    static void buildEditMenu(QMainWindow &window, MainUi &ui);
    static void buildViewMenu(QMainWindow &window, MainUi &ui);
    static void buildHtmlMenu(QMainWindow &window, MainUi &ui);
    static void buildRunAndHelpMenus(QMainWindow &window, MainUi &ui);
    static void buildPopup(QMainWindow &window, MainUi &ui);
    static void buildToolbar(QMainWindow &window, MainUi &ui);
    static void buildStatusBar(QMainWindow &window, MainUi &ui);
};
