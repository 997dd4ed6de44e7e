/*
 * Builds the hyperlink dialog's controls at twip positions and keeps a HyperlinkModel as its only
 * state, copying that state into the controls through sync after each change. Each edit's
 * textChanged passes its text to the model. The address, e-mail and newsgroup edits also call
 * sync, because the model rebuilds the URL from them. OK asks for confirmation, emits insertTag
 * with the model's tag, clears the model and closes. Cancel and Escape ask before closing. Every
 * accepted close emits released.
 */
#include "HrefFrm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include "TwipsLayout.h"
#include "widgets/CaptionFit.h"
#include "platform/IPrompts.h"

namespace {
// Creates a line edit at the given twip place and a caption label to its left at x 1800, ending 60
// twips before the edit and 30 twips lower. For example, left 3000 gives the label a width of 3000
// - 1800 - 60 = 1140 twips. As the label's buddy, the edit takes the focus from the caption's
// ampersand key.
QLineEdit *box(QWidget *parent, const char *name, const QString &label, const TwipsLayout &t,
               int left, int top, int width)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    QString plain = label;
    // remove() changes plain in place, so plain stays without the ampersand and is reused below
    // for the label's accessible name.
    edit->setAccessibleName(plain.remove(QLatin1Char('&')));
    t.place(edit, left, top, width, 285);
    auto *caption = new QLabel(label, parent);
    caption->setObjectName(QString::fromLatin1(name) + QStringLiteral("LAB"));
    caption->setAccessibleName(plain);
    caption->setBuddy(edit);
    t.place(caption, 1800, top + 30, left - 1800 - 60, 255);
    return edit;
}
} // namespace

HrefFrm::HrefFrm(HyperlinkModel::WebAddresses &webAddresses, const QString &selText,
                 IPrompts &prompts, IPlatform &platform, QWidget *owner)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                         | Qt::WindowCloseButtonHint),
      m_prompts(prompts), m_model(webAddresses)
{
    setObjectName(QStringLiteral("HrefFrm"));
    setWindowTitle(tr("Hyperlink Helper"));
    setAccessibleName(windowTitle());
    setAttribute(Qt::WA_DeleteOnClose);
    const TwipsLayout t(platform);
    // This first size comes from twips alone. Once every control exists, it is grown by whatever
    // room the captions' font needs.
    setFixedSize(t.x(6540 - 90), t.y(3570 - 90));

    Resource = new QGroupBox(tr("Resource"), this);
    Resource->setObjectName(QStringLiteral("Resource"));
    Resource->setAccessibleName(tr("Resource"));
    t.place(Resource, 120, 120, 1575, 3120);
    // index is both the slot in Linktype_Opt and the LinkType value. File (5) is listed before
    // Other (4), so the order down the group is not the index order.
    const struct { int index; const char *caption; int top; } options[] = {
        {0, QT_TR_NOOP("&Http"), 360}, {1, QT_TR_NOOP("F&tp"), 840}, {2, QT_TR_NOOP("&Mail To"), 1320},
        {3, QT_TR_NOOP("&News"), 1800}, {5, QT_TR_NOOP("&File"), 2280}, {4, QT_TR_NOOP("Othe&r"), 2760},
    };
    for (const auto &o : options) {
        auto *r = new QRadioButton(tr(o.caption), Resource);
        r->setObjectName(QStringLiteral("Linktype_Opt%1").arg(o.index));
        r->setAccessibleName(tr(o.caption).remove(QLatin1Char('&')));
        t.place(r, 120, o.top, 1335, 285);
        // Toggled, not clicked: a screen reader's Toggle action or a key
        // selects the option without a click, and must change the type too.
        connect(r, &QRadioButton::toggled, this, [this, i = o.index](bool on) {
            // Selecting one option also emits toggled(false) from the option that turns off; only
            // the one turning on acts.
            if (on)
                Linktype_Opt_Click(i);
        });
        // Stored by index, not by loop order, so Linktype_Opt[type] in sync finds the button of
        // that LinkType.
        Linktype_Opt[size_t(o.index)] = r;
    }

    addTXT = box(this, "addTXT", tr("Web &Address"), t, 3000, 240, 3375);
    EmaAddrTXT = box(this, "EmaAddrTXT", tr("&Email Address"), t, 3000, 720, 3375);
    NewsGrpTXT = box(this, "NewsGrpTXT", tr("News&group"), t, 3000, 1200, 3375);
    BrowsCMD = new QPushButton(tr("&Brows For A File"), this);
    BrowsCMD->setObjectName(QStringLiteral("BrowsCMD"));
    BrowsCMD->setAccessibleName(tr("Brows For A File"));
    // Not auto-default, so Enter in a line edit does not press Browse. Cancel is the default
    // button, so Enter goes to Cancel and its confirmation.
    BrowsCMD->setAutoDefault(false);
    t.place(BrowsCMD, 3120, 1680, 3255, 315);
    auto *fileLabel = new QLabel(tr("File Location"), this);
    fileLabel->setObjectName(QStringLiteral("BrowsCMDLAB"));
    fileLabel->setAccessibleName(tr("File Location"));
    t.place(fileLabel, 1800, 1710, 1260, 255);
    CaptiTXT = box(this, "CaptiTXT", tr("Te&xt Caption"), t, 3000, 2160, 3375);
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setAccessibleName(tr("Browsed file"));
    // Kept hidden, but sync keeps its text equal to the model's browsed-file address.
    Label4->hide();
    UrlTXT = box(this, "UrlTXT", tr("&URL"), t, 2280, 2760, 4095);

    RelativeCHK = new QCheckBox(tr("Relative to this page"), this);
    RelativeCHK->setObjectName(QStringLiteral("RelativeCHK"));
    RelativeCHK->setAccessibleName(tr("Relative to this page"));
    RelativeCHK->setToolTip(tr("A browsed file is addressed from the page's own folder"));
    t.place(RelativeCHK, 1800, 3150, 2400, 285);

    OkCMD = new QPushButton(tr("&OK"), this);
    OkCMD->setObjectName(QStringLiteral("OkCMD"));
    OkCMD->setAccessibleName(tr("OK"));
    OkCMD->setAutoDefault(false);
    t.place(OkCMD, 4320, 3120, 975, 330);
    CancCMD = new QPushButton(tr("&Cancel"), this);
    CancCMD->setObjectName(QStringLiteral("CancCMD"));
    CancCMD->setAccessibleName(tr("Cancel"));
    CancCMD->setDefault(true);
    t.place(CancCMD, 5400, 3120, 975, 330);

    // The twips place the controls; the captions get the room their font needs.
    setFixedSize(size() + CaptionFit::fit(this));

    // sync blocks the edits' signals while it writes them, so these handlers do not run again when
    // the model's text comes back.
    connect(addTXT, &QLineEdit::textChanged, this, [this](const QString &s) { m_model.setAddress(s); sync(); });
    connect(EmaAddrTXT, &QLineEdit::textChanged, this, [this](const QString &s) { m_model.setEmail(s); sync(); });
    connect(NewsGrpTXT, &QLineEdit::textChanged, this, [this](const QString &s) { m_model.setNews(s); sync(); });
    connect(CaptiTXT, &QLineEdit::textChanged, this, [this](const QString &s) { m_model.setCaption(s); });
    connect(UrlTXT, &QLineEdit::textChanged, this, [this](const QString &s) { m_model.setUrl(s); });
    connect(BrowsCMD, &QPushButton::clicked, this, &HrefFrm::BrowsCMD_Click);
    // clicked, not toggled: the setChecked in setPageFolder emits no clicked, so relativeChanged
    // reports only the user's own change.
    connect(RelativeCHK, &QCheckBox::clicked, this, [this](bool on) {
        m_model.setRelative(on);
        sync();
        emit relativeChanged(on);
    });
    connect(OkCMD, &QPushButton::clicked, this, &HrefFrm::OkCMD_Click);
    connect(CancCMD, &QPushButton::clicked, this, &HrefFrm::CancCMD_Click);

    // Runs after the connections exist. sync writes the loaded state into the edits under signal
    // blockers, so no handler sends it back to the model.
    m_model.Form_Load(selText);
    sync();
}

void HrefFrm::setPageFolder(const QString &folder, bool relative)
{
    // The folder is set before the flag so that setRelative re-addresses a browsed file against
    // the new folder. With an empty folder the box shows unchecked and disabled, while the model
    // keeps the given flag.
    m_model.setDocumentFolder(folder);
    m_model.setRelative(relative);
    RelativeCHK->setEnabled(!folder.isEmpty());
    RelativeCHK->setChecked(!folder.isEmpty() && relative);
    sync();
}

void HrefFrm::loadLink(const QString &url, const QString &caption)
{
    m_model.loadLink(url, caption);
    sync();
}

void HrefFrm::sync()
{
    // The blocker stops textChanged from feeding the text back into the model. Comparing first
    // skips setText when the text is equal, so the edit being typed in keeps its cursor and undo
    // history.
    const auto set = [](QLineEdit *edit, const QString &text, bool enabled) {
        const QSignalBlocker block(edit);
        if (edit->text() != text)
            edit->setText(text);
        edit->setEnabled(enabled);
    };
    set(addTXT, m_model.address(), m_model.addressEnabled());
    set(EmaAddrTXT, m_model.email(), m_model.emailEnabled());
    set(NewsGrpTXT, m_model.news(), m_model.newsEnabled());
    set(CaptiTXT, m_model.caption(), true);
    set(UrlTXT, m_model.url(), true);
    BrowsCMD->setEnabled(m_model.browseEnabled());
    Label4->setText(m_model.browsedPath());
    // Blocked because setChecked would emit toggled and rerun Linktype_Opt_Click, which clears and
    // rebuilds the URL.
    const QSignalBlocker block(Linktype_Opt[size_t(m_model.type())]);
    Linktype_Opt[size_t(m_model.type())]->setChecked(true);
}

void HrefFrm::Linktype_Opt_Click(int index)
{
    m_model.Linktype_Opt_Click(HyperlinkModel::LinkType(index));
    sync();
}

void HrefFrm::BrowsCMD_Click()
{
    FileDialogRequest req;
    req.title = tr("Add File");
    req.filter = tr("All Files (*.*)|*.*");
    const FileDialogResult chosen = m_prompts.openFile(req);
    // A cancelled file dialog leaves the model and the controls unchanged.
    if (!chosen.accepted)
        return;
    m_model.browsed(chosen.path);
    sync();
}

void HrefFrm::OkCMD_Click()
{
    // A QPointer becomes null if the focused control is destroyed while the question is open, so
    // the refocus below is skipped in that case.
    const QPointer<QWidget> focus = focusWidget();
    hide();
    // Any answer other than Yes counts as a refusal.
    if (m_prompts.msgBox(tr("Update Html?"), 292, tr("Update")) != IPrompts::Yes) {
        // Back as it was: shown, active, the focus on the control that had it.
        show();
        raise();
        activateWindow();
        if (focus)
            focus->setFocus(Qt::ActiveWindowFocusReason);
        return;
    }
    // Emitted before clearAfterInsert because the tag is read from the model's current state.
    emit insertTag(m_model.tag());
    m_model.clearAfterInsert();
    sync();
    // Goes through closeEvent, which emits released. WA_DeleteOnClose then deletes the dialog.
    close();
}

void HrefFrm::CancCMD_Click()
{
    if (m_prompts.msgBox(tr("Are You Sure?"), 36, tr("Close Hyperlink")) == IPrompts::Yes)
        close();
}

void HrefFrm::reject()
{
    // Escape and every other reject path ask through CancCMD_Click instead of closing at once.
    CancCMD_Click();
}

void HrefFrm::closeEvent(QCloseEvent *e)
{
    // Every close event is accepted here, whether it comes from OK, Cancel or the window's close
    // button.
    e->accept();
    emit released();
}
