#pragma once
#include <QCoreApplication>
#include <QtGlobal>

class DocumentState;
class FileSaver;
class IPlatform;
class IPrompts;
class QWidget;
class ViewSettings;

// What happens when the main window closes: the question about unsaved
// changes, the exit-time settings, and the end of the program.
class ClosingProcedure {
    Q_DECLARE_TR_FUNCTIONS(ClosingProcedure)

public:
    ClosingProcedure(DocumentState &doc, IPrompts &prompts, IPlatform &platform,
                     ViewSettings &view, FileSaver &saver, QWidget &window);

    // Cancel comes in as 0 from the window's close box, 1 from the Exit
    // items and 99 from the update check (which offers only Yes and No).
    // Set to 1 when the window is to stay open.
    void Form_Unload(qint16 &Cancel);
    // True once the procedure has gone past its question: the program is
    // ending, and the windows closing on the way run no handler again.
    bool ending() const { return m_ending; }

private:
    DocumentState &m_doc;
    IPrompts &m_prompts;
    IPlatform &m_platform;
    ViewSettings &m_view;
    FileSaver &m_saver;
    QWidget &m_window;
    bool m_ending = false;
};
