#pragma once
#include <QCoreApplication>

class QWidget;

// The button a toolbar or a menu bar shows when its window is too narrow
// for all it holds: Qt gives it neither a name nor a tip, so a screen
// reader would announce an unnamed button.
class ToolBarExtension {
    Q_DECLARE_TR_FUNCTIONS(ToolBarExtension)
public:
    // Names the bar's extension button (it exists from construction).
    static void name(QWidget *bar);
};
