#pragma once
#include <QCoreApplication>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "HyperlinkModel.h"

class BodyFrm_;
class DocumentModes;
class DocumentState;
class HrefFrm;
class IEditor;
class IPlatform;
class IPrompts;
class ISettingsStore;
class QWidget;
class TagCommands;
class TextToHtml;
class imagebox;

// The Html menu's dialogs (page style, hyperlink, image) as the main window
// runs them: each is a window owned by the main window, which stays
// disabled while the dialog is open, so the selection the dialog replaces
// is the one the user had when opening it.
class AuthoringCommands {
    Q_DECLARE_TR_FUNCTIONS(AuthoringCommands)

public:
    AuthoringCommands(IEditor &editor, DocumentState &doc, DocumentModes &modes, IPrompts &prompts,
                      IPlatform &platform, ISettingsStore &settings, QWidget &mainWindow);

    // Where the "Relative to this page" choice of the dialogs is kept.
    static const QString SettingsSection;
    static const QString RelativeKey;
    // The saved page's folder; empty for an untitled page.
    QString pageFolder() const;
    bool relativeWanted() const;
    void setRelativeWanted(bool on);
    ~AuthoringCommands();

    TagCommands &tags() { return *m_tags; }
    TextToHtml &textToHtml() { return *m_textToHtml; }

    void MM_InsHtml_body_Click();
    void MM_InsHtml_hyplink_Click();
    void MM_InsHtml_Image_Click();

    // The open (or, for the page style dialog, hidden) dialogs; null when
    // there is none.
    BodyFrm_ *bodyForm() const;
    HrefFrm *hrefForm() const;
    imagebox *imageForm() const;

    // The last Http and Ftp addresses of the hyperlink dialog, for the run.
    HyperlinkModel::WebAddresses WebAddresses;

    // Told of the stretch [start, end) of offsets that a dialog's markup
    // took in the text, so that it is coloured as pasted markup is.
    std::function<void(int start, int end)> inserted;

private:
    // The caret after the new body tag: where it was, shifted by the change
    // in length when it stood after the old tag.
    void replaceBodyTag(const QString &tag);
    void insert(const QString &tag);
    void hold(QWidget *dialog);
    void release();

    IEditor &m_editor;
    DocumentState &m_doc;
    IPrompts &m_prompts;
    IPlatform &m_platform;
    ISettingsStore &m_settings;
    QWidget &m_main;
    std::unique_ptr<TagCommands> m_tags;
    std::unique_ptr<TextToHtml> m_textToHtml;
    QPointer<BodyFrm_> m_body;
    QPointer<HrefFrm> m_href;
    QPointer<imagebox> m_image;
};
