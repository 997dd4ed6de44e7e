/*
 * Runs the Html menu's page style, hyperlink and image dialogs against the editor. Each command
 * first selects the body tag or the markup under the caret. It then creates or reuses the dialog
 * as a child of the main window and gives it the page folder and the saved relative-address
 * choice. hold then disables the main window while the dialog is shown. The dialog's signals come
 * back through lambdas: insertTag or updateTag replaces the selection and reports the new range
 * through inserted, and released re-enables the main window. The page style dialog is kept between
 * uses, while the other two are created anew by each command.
 */
#include "AuthoringCommands.h"

#include <QFileInfo>
#include <QWidget>
#include <new>

#include "BodyFrm_.h"
#include "HrefFrm.h"
#include "TagCommands.h"
#include "TagUnderCaret.h"
#include "TextToHtml.h"
#include "imagebox.h"
#include "document/DocumentState.h"
#include "editor/EditCommand.h"
#include "engine/file/FileErrors.h"
#include "editor/IEditor.h"
#include "platform/IPlatform.h"
#include "platform/IPrompts.h"
#include "platform/ISettingsStore.h"

AuthoringCommands::AuthoringCommands(IEditor &editor, DocumentState &doc, DocumentModes &modes,
                                     IPrompts &prompts, IPlatform &platform, ISettingsStore &settings,
                                     QWidget &mainWindow)
    : m_editor(editor), m_doc(doc), m_prompts(prompts), m_platform(platform), m_settings(settings),
      m_main(mainWindow),
      m_tags(std::make_unique<TagCommands>(editor, doc, prompts)),
      m_textToHtml(std::make_unique<TextToHtml>(editor, doc, modes, prompts))
{
}

AuthoringCommands::~AuthoringCommands()
{
    // The dialogs are children of the main window; their signals must not
    // reach this object once it is gone.
    for (QWidget *w : {static_cast<QWidget *>(m_body), static_cast<QWidget *>(m_href),
                       static_cast<QWidget *>(m_image)}) {
        // QPointer fields turn null once their dialog is destroyed, so only dialogs still alive
        // are disconnected.
        if (w)
            QObject::disconnect(w, nullptr, nullptr, nullptr);
    }
}

namespace {
// First offset at or after `from` where `needle` stands (any letter case),
// or -1. Reads the text a piece at a time, so a tag near the top of a large
// document is found without copying the whole text.
int findInEditor(const IEditor &editor, QLatin1String needle, int from)
{
    // Reads 65536 characters at a time. Each read is extended by the needle's length minus one, so
    // a match that straddles two pieces is still found; for "<BODY" each read asks for 65540
    // characters.
    constexpr int kPiece = 1 << 16;
    const int overlap = int(needle.size()) - 1;
    const int length = editor.length();
    for (int start = from; start < length; start += kPiece) {
        const QString piece = editor.textRange(start, kPiece + overlap);
        // The match's offset in the piece plus the piece's start gives its offset in the whole
        // text.
        const qsizetype at = piece.indexOf(needle, 0, Qt::CaseInsensitive);
        if (at >= 0)
            return start + int(at);
    }
    return -1;
}
} // namespace

const QString AuthoringCommands::SettingsSection = QStringLiteral("Html");
const QString AuthoringCommands::RelativeKey = QStringLiteral("RelativeToPage");

QString AuthoringCommands::pageFolder() const
{
    return m_doc.CurrentFile.isEmpty() ? QString() : QFileInfo(m_doc.CurrentFile).absolutePath();
}

bool AuthoringCommands::relativeWanted() const
{
    // An unset value reads as "1", so relative addresses are on until the user turns them off; any
    // stored value other than "0" also counts as on.
    return m_settings.get(QStringLiteral("Voror"), SettingsSection, RelativeKey, QStringLiteral("1"))
        != QLatin1String("0");
}

void AuthoringCommands::setRelativeWanted(bool on)
{
    m_settings.set(QStringLiteral("Voror"), SettingsSection, RelativeKey,
                   on ? QStringLiteral("1") : QStringLiteral("0"));
}

BodyFrm_ *AuthoringCommands::bodyForm() const { return m_body; }
HrefFrm *AuthoringCommands::hrefForm() const { return m_href; }
imagebox *AuthoringCommands::imageForm() const { return m_image; }

void AuthoringCommands::hold(QWidget *dialog)
{
    // With the main window disabled, the selection the dialog will replace cannot change until
    // release enables it again.
    m_main.setEnabled(false);
    // A window of its own stays usable while its owner is disabled.
    dialog->setEnabled(true);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void AuthoringCommands::release()
{
    // Runs in answer to a dialog's released signal: it enables and activates the main window, then
    // gives the editor the keyboard focus.
    m_main.setEnabled(true);
    m_main.activateWindow();
    m_editor.setFocus();
}

void AuthoringCommands::MM_InsHtml_body_Click()
{
    try {
        // The caret is saved before the body tag is selected, so that replaceBodyTag can put it
        // back afterwards.
        m_doc.LastCursor = m_editor.selStart();
        // Searches from the top of the text in any letter case, so "<body" also matches.
        const int p = findInEditor(m_editor, QLatin1String("<BODY"), 0);
        if (p < 0) {
            m_prompts.msgBox(tr("ERROR: Can't Find The Body Tag in You HTML.\r\n"
                                            "\r\n"
                                            "Please Make Sure Somewhere Near To The Top\r\n"
                                            "Of Your Html Documnet You Have <BODY> Or If\r\n"
                                            "You Would Like Just Start A New HTML Document.\r\n"
                                            "\r\n"
                                            "Please See Help For a Example For HTML."),
                             48, tr("ERROR!"));
            return;
        }
        // The tag ends at the first '>' at or after its start, and the selection runs from p
        // through q inclusive; p = 120 and q = 150 select 31 characters.
        const int q = findInEditor(m_editor, QLatin1String(">"), p);
        if (q < 0) {
            m_platform.beep();
            m_prompts.msgBox(QString(), 0, QStringLiteral("Voror"));
            return;
        }
        m_editor.setSelStart(p);
        m_editor.setSelLength(q - p + 1);
        // Signals are connected only here, when the dialog is created, so a reused hidden dialog
        // is not connected twice; a reused one only gets the folder and relative choice refreshed
        // below.
        if (!m_body) {
            m_body = new BodyFrm_(m_prompts, m_platform, &m_main);
            // A new dialog starts from the tag it edits; one that was only
            // hidden keeps what the user left in it.
            m_body->loadTag(TagUnderCaret::parseTag(m_editor.textRange(p, q - p + 1), 0).attributes);
            QObject::connect(m_body, &BodyFrm_::updateTag, &m_main,
                             [this](const QString &tag) { replaceBodyTag(tag); });
            QObject::connect(m_body, &BodyFrm_::released, &m_main, [this] { release(); });
            QObject::connect(m_body, &BodyFrm_::relativeChanged, &m_main,
                             [this](bool on) { setRelativeWanted(on); });
        }
        m_body->setPageFolder(pageFolder(), relativeWanted());
        hold(m_body);
    } catch (const std::bad_alloc &) {
        // Out of memory while opening: the main window is enabled again in case hold had already
        // disabled it, and FileErrors supplies the message text and number.
        m_main.setEnabled(true);
        const QString number = FileErrors::quotedNumber(7);
        m_prompts.msgBox(FileErrors::description(7) + QLatin1Char(' ') + number, 0,
                         tr(" ERROR CODE ") + number);
    }
}

void AuthoringCommands::replaceBodyTag(const QString &tag)
{
    // For example, with an old tag of 40 characters at 100 and a new one of 60, a caret at 500
    // moves to 520. A caret inside the old tag is clamped to the new tag's end, and one at or
    // before its start stays where it is.
    const int start = m_editor.selStart();
    const int oldLength = m_editor.selLength();
    int caret = m_doc.LastCursor;
    if (caret >= start + oldLength)
        caret += int(tag.size()) - oldLength;
    else if (caret > start)
        caret = qMin(caret, start + int(tag.size()));
    {
        // The replacement, the stale mark and the caret move happen while one EditCommand is
        // alive; it ends before inserted is called.
        EditCommand command(m_editor);
        m_editor.setSelText(tag);
        m_doc.markDocTextStale();
        m_editor.setSelStart(caret);
    }
    // inserted gets [start, start + tag length); a 60-character tag at 100 reports 100 to 160.
    if (inserted)
        inserted(start, start + int(tag.size()));
}

void AuthoringCommands::insert(const QString &tag)
{
    // Same steps as replaceBodyTag without moving the caret: the selection is replaced and the
    // range reported.
    const int start = m_editor.selStart();
    {
        EditCommand command(m_editor);
        m_editor.setSelText(tag);
        m_doc.markDocTextStale();
    }
    if (inserted)
        inserted(start, start + int(tag.size()));
}

void AuthoringCommands::MM_InsHtml_hyplink_Click()
{
    try {
        // When the caret stands in a link, the whole link from its opening tag to its end is
        // selected, so the dialog's tag replaces it. Otherwise the current selection stays, and
        // its text becomes the dialog's starting text.
        const TagUnderCaret::Link link = TagUnderCaret::linkAt(m_editor);
        if (link.valid()) {
            m_editor.setSelStart(link.open.start);
            m_editor.setSelLength(link.end - link.open.start);
        }
        // A new dialog on every command; m_href then points at the newest one.
        m_href = new HrefFrm(WebAddresses, m_editor.selText(), m_prompts, m_platform, &m_main);
        QObject::connect(m_href, &HrefFrm::insertTag, &m_main, [this](const QString &tag) { insert(tag); });
        QObject::connect(m_href, &HrefFrm::released, &m_main, [this] { release(); });
        QObject::connect(m_href, &HrefFrm::relativeChanged, &m_main,
                         [this](bool on) { setRelativeWanted(on); });
        m_href->setPageFolder(pageFolder(), relativeWanted());
        // An existing link's HREF and caption are loaded after the page folder is set.
        if (link.valid())
            m_href->loadLink(link.open.attributes.value(QStringLiteral("HREF")), link.caption);
        hold(m_href);
    } catch (const std::bad_alloc &) {
        m_main.setEnabled(true);
    }
}

void AuthoringCommands::MM_InsHtml_Image_Click()
{
    try {
        // A picture under the caret, with any link around it, is selected from its start to its
        // end. The link's HREF, when there is one, goes to the dialog along with the image's
        // attributes.
        const TagUnderCaret::Picture picture = TagUnderCaret::pictureAt(m_editor);
        if (picture.valid()) {
            m_editor.setSelStart(picture.start);
            m_editor.setSelLength(picture.end - picture.start);
        }
        m_image = new imagebox(m_prompts, m_platform, &m_main);
        QObject::connect(m_image, &imagebox::insertTag, &m_main, [this](const QString &tag) { insert(tag); });
        QObject::connect(m_image, &imagebox::released, &m_main, [this] { release(); });
        QObject::connect(m_image, &imagebox::relativeChanged, &m_main,
                         [this](bool on) { setRelativeWanted(on); });
        m_image->setPageFolder(pageFolder(), relativeWanted());
        if (picture.valid()) {
            const auto &a = picture.img.attributes;
            m_image->loadPicture(a.value(QStringLiteral("SRC")), a.value(QStringLiteral("WIDTH")),
                                 a.value(QStringLiteral("HEIGHT")), a.value(QStringLiteral("ALT")),
                                 picture.link.valid() ? picture.link.open.attributes.value(QStringLiteral("HREF"))
                                                      : QString());
        }
        hold(m_image);
    } catch (const std::bad_alloc &) {
        // Out of memory: the main window is enabled again, with no message.
        m_main.setEnabled(true);
    }
}
