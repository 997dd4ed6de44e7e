#pragma once
#include <QObject>
#include <QString>
#include <QTimer>

class DocumentState;
class ISettingsStore;
class LivePreviewView;
class QAction;
class TextEngineView;

// The live preview beside the editing area: while shown, the page follows
// the text. Typing only restarts a short timer; when typing pauses, the
// bytes that saving would write are taken from memory and shown (see
// LivePreviewView), with no file written anywhere. While the caret stands
// in a tag still being typed, the last page stays.
class LivePreview : public QObject {
    Q_OBJECT
public:
    static const QString SettingKey;   // "LivePreview" in the view settings' section
    static constexpr int PauseMs = 300;

    // `command` is the one checkable action of the View menu and the
    // toolbar; `view` is the pane beside the editing area.
    LivePreview(TextEngineView &editor, DocumentState &doc, LivePreviewView &view,
                QAction &command, ISettingsStore &settings);

    // Shows or hides the pane, and remembers the choice in the settings.
    void setShown(bool shown);
    bool shown() const;
    // Shows the pane if the settings say it was shown last time.
    void restore();
    // Refreshes now (the timer's work).
    void refresh();
    // True while the caret stands in a tag whose '>' is not typed yet.
    static bool inUnfinishedTag(const QString &before, const QString &after);

private:
    // Shows or hides the pane and checks the command to match.
    void apply(bool on);
    // Gives the pane half the area beside the editing area.
    void giveFirstWidth();
    void textEdited();
    QString folder() const;
    QString name() const;

    TextEngineView &m_editor;
    DocumentState &m_doc;
    LivePreviewView &m_view;
    QAction &m_command;
    ISettingsStore &m_settings;
    QTimer m_pause;
    bool m_sized = false;   // the pane has had its first width
};
