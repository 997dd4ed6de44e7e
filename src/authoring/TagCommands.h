#pragma once
#include <QCoreApplication>
#include <QString>
#include <vector>

class DocumentState;
class IEditor;
class IPrompts;

// The Html menu commands that write fixed markup into the editing area:
// the wrapping commands (an opening and a closing tag around the selection),
// the line break, the horizontal rule and marquee text. Each is one undo
// step and leaves colouring to the editing area's change handling.
class TagCommands {
    Q_DECLARE_TR_FUNCTIONS(TagCommands)

public:
    struct Wrap {
        const char *menuItem;   // object name of the Html menu item
        QString open;
        QString close;
    };

    TagCommands(IEditor &editor, DocumentState &doc, IPrompts &prompts);

    // The seventeen wrapping commands, in the order of the menu's table.
    static const std::vector<Wrap> &wraps();
    // The wrap of a menu item; nullptr for an item that is not one.
    static const Wrap *wrapFor(const QString &menuItem);

    // Replaces the selection with open + selection + close. With text
    // selected the inserted markup is left selected; with nothing selected
    // the caret goes between the two tags. Located from where it was
    // inserted, so the work does not depend on the document's size.
    // The paragraph command on a selection of several paragraphs (parted by
    // an empty line) wraps each of them in its own pair instead.
    void wrapSelection(const Wrap &wrap);
    // Each paragraph of `text` (parted by lines that are empty or blank)
    // wrapped in `open` and `close`; the parting lines stay as they are.
    // Empty when `text` holds fewer than two paragraphs.
    static QString wrapParagraphs(const QString &text, const Wrap &wrap);
    void MM_InsHtml_Break_Click();
    void MM_InsHtml_horiz_Click();
    void MM_InsHtml_marquee_Click();

private:
    void replaceSelection(const QString &text);

    IEditor &m_editor;
    DocumentState &m_doc;
    IPrompts &m_prompts;
};
