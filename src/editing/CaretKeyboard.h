#pragma once
#include <QCoreApplication>
#include <QPoint>
#include <functional>

class DocumentState;
class IEditor;
class LiveColourer;
class RangeColourer;
struct MainUi;

// Caret and keyboard handling of the editing area: the line panel, the
// HTML shortcuts, the hand-over of typed keys to live colouring and the
// popup menus.
class CaretKeyboard {
    Q_DECLARE_TR_FUNCTIONS(CaretKeyboard)

public:
    // `wrapInHeading` puts the selection in a heading of the level given
    // (1 to 6), as Html > Headings does.
    CaretKeyboard(IEditor &editor, DocumentState &doc, MainUi &ui, RangeColourer &range,
                  LiveColourer &live, std::function<void(int level)> wrapInHeading);

    void ShowLineNumber();
    void PlaceCursor(int cursor);
    int CurrentCursor() const;

    void Text1_KeyDown(int &keyCode, int shift);
    void Text1_KeyPress(int &keyAscii);
    void Text1_SelChange();
    void Text1_MouseDown(int button, QPoint globalPos);
    // Right button on the main window itself.
    void Form_MouseDown(int button, QPoint globalPos);
    // Keys that reach the main window itself; returns true when cancelled.
    static bool Form_KeyDown(int keyCode, int shift);

private:
    void pasteColoured();

    IEditor &m_editor;
    DocumentState &m_doc;
    MainUi &m_ui;
    RangeColourer &m_range;
    LiveColourer &m_live;
    std::function<void(int level)> m_wrapInHeading;
};
