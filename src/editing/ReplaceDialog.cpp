/*
 * Builds the non-modal Replace tool window in code, placing each control in twips through
 * TwipsLayout and then growing the fixed size by what CaptionFit reports the captions need. Every
 * edit or toggle copies all fields into the commands' model through sync, and the buttons call
 * ReplaceCommands directly, so the commands act on the fields' current values. An event filter on
 * the dialog and on each of its children catches the dialog's own access keys, both as
 * ShortcutOverride and as key presses, and turns them into a click or a focus change.
 */
#include "ReplaceDialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ReplaceCommands.h"
#include "authoring/TwipsLayout.h"
#include "widgets/CaptionFit.h"

namespace {
// Creates a caption label and its line edit on one row, with the label 30 twips lower than the
// field. The buddy link lets the label's access key move the focus to the field. The accessible
// name drops '&' and ':', so "Fi&nd what:" reads "Find what".
QLineEdit *field(QWidget *parent, const char *name, const QString &caption, const TwipsLayout &t, int top)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name) + QStringLiteral("LAB"));
    t.place(label, 120, top + 30, 1335, 255);
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setAccessibleName(QString(caption).remove(QLatin1Char('&')).remove(QLatin1Char(':')));
    t.place(edit, 1500, top, 3000, 285);
    label->setBuddy(edit);
    return edit;
}

QCheckBox *option(QWidget *parent, const char *name, const QString &caption, const TwipsLayout &t, int top)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    t.place(box, 1500, top, 3000, 255);
    return box;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption, const TwipsLayout &t, int top)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    // Auto-default is off, so focusing a button does not take the Enter key away from Find Next,
    // the default button.
    b->setAutoDefault(false);
    t.place(b, 4680, top, 1335, 345);
    return b;
}
} // namespace

ReplaceDialog::ReplaceDialog(ReplaceCommands &commands, IPlatform &platform, QWidget *owner)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_commands(commands)
{
    setObjectName(QStringLiteral("ReplaceDialog"));
    setWindowTitle(tr("Replace"));
    setAccessibleName(windowTitle());
    setModal(false);
    const TwipsLayout t(platform);
    // The size is set from twips first, because CaptionFit adds to it once the controls exist.
    setFixedSize(t.x(6135), t.y(1920));

    FindWhatTXT = field(this, "FindWhatTXT", tr("Fi&nd what:"), t, 120);
    ReplaceWithTXT = field(this, "ReplaceWithTXT", tr("Re&place with:"), t, 525);
    MatchCaseCHK = option(this, "MatchCaseCHK", tr("Match &case"), t, 930);
    WholeWordCHK = option(this, "WholeWordCHK", tr("&Whole word"), t, 1215);
    RegexCHK = option(this, "RegexCHK", tr("Regular e&xpression"), t, 1500);
    FindNextCMD = button(this, "FindNextCMD", tr("&Find Next"), t, 120);
    FindNextCMD->setDefault(true);
    ReplaceCMD = button(this, "ReplaceCMD", tr("&Replace"), t, 525);
    ReplaceAllCMD = button(this, "ReplaceAllCMD", tr("Replace &All"), t, 930);
    CloseCMD = button(this, "CloseCMD", tr("Close"), t, 1500);
    // The twips place the controls; the captions get the room their font
    // (and their language) needs.
    setFixedSize(size() + CaptionFit::fit(this));

    connect(FindWhatTXT, &QLineEdit::textChanged, this, [this] { sync(); });
    connect(ReplaceWithTXT, &QLineEdit::textChanged, this, [this] { sync(); });
    for (QCheckBox *box : {MatchCaseCHK, WholeWordCHK, RegexCHK})
        connect(box, &QCheckBox::toggled, this, [this] { sync(); });
    connect(FindNextCMD, &QPushButton::clicked, this, [this] { m_commands.findNext(); });
    connect(ReplaceCMD, &QPushButton::clicked, this, [this] { m_commands.replace(); });
    connect(ReplaceAllCMD, &QPushButton::clicked, this, [this] { m_commands.replaceAll(); });
    connect(CloseCMD, &QPushButton::clicked, this, &QDialog::close);
    // One sync at construction fills the model and disables the three command buttons while Find
    // what is empty.
    sync();

    // A key reaches the focused widget first (and, unused, its parents up to
    // the dialog), so watching them all sees every key the dialog gets.
    installEventFilter(this);
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
}

QWidget *ReplaceDialog::accessKeyOwner(const QKeySequence &key) const
{
    // Buttons are searched before labels, so a button wins a key it shares with a label. Hidden
    // widgets are skipped, but a disabled button still owns its key, which keeps that key from the
    // main window.
    for (QAbstractButton *b : findChildren<QAbstractButton *>()) {
        if (b->isVisible() && QKeySequence::mnemonic(b->text()) == key)
            return b;
    }
    for (QLabel *label : findChildren<QLabel *>()) {
        if (label->isVisible() && label->buddy() && QKeySequence::mnemonic(label->text()) == key)
            return label;
    }
    return nullptr;
}

void ReplaceDialog::useAccessKey(QWidget *owner)
{
    // A label stands for its buddy; a disabled target takes the key without acting.
    if (auto *label = qobject_cast<QLabel *>(owner))
        owner = label->buddy();
    if (!owner || !owner->isEnabled())
        return;
    if (auto *button = qobject_cast<QAbstractButton *>(owner)) {
        button->animateClick();
        return;
    }
    owner->setFocus(Qt::ShortcutFocusReason);
    // Marks the window as having had a keyboard focus change, as Qt does itself for Tab and
    // shortcuts.
    owner->window()->setAttribute(Qt::WA_KeyboardFocusChange);
}

bool ReplaceDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Before a key goes to the shortcuts it is offered to the focused widget
    // (ShortcutOverride): taking it there keeps it from the main window's
    // menu bar mnemonics and commands, which Qt would otherwise match as
    // well and prefer; the key then comes here as a key press.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The keypad modifier is dropped so the sequence compares equal to QKeySequence::mnemonic,
        // which gives Alt+A for "Replace &All".
        const QKeySequence sequence(QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
        QWidget *owner = key->key() == 0 || key->key() == Qt::Key_unknown ? nullptr : accessKeyOwner(sequence);
        if (owner) {
            key->accept();
            // Both event types are accepted for an owned key, but the action runs only on
            // KeyPress, so one keystroke acts once.
            if (event->type() == QEvent::KeyPress)
                useAccessKey(owner);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ReplaceDialog::sync()
{
    ReplaceModel &m = m_commands.model;
    m.findWhat = FindWhatTXT->text();
    m.replaceWith = ReplaceWithTXT->text();
    m.matchCase = MatchCaseCHK->isChecked();
    m.wholeWord = WholeWordCHK->isChecked();
    m.regularExpression = RegexCHK->isChecked();
    const bool any = !m.findWhat.isEmpty();
    FindNextCMD->setEnabled(any);
    ReplaceCMD->setEnabled(any);
    ReplaceAllCMD->setEnabled(any);
}

void ReplaceDialog::showFor(const QString &selected)
{
    if (!selected.isEmpty() && !selected.contains(QLatin1Char('\r')) && !selected.contains(QLatin1Char('\n')))
        FindWhatTXT->setText(selected);
    show();
    raise();
    activateWindow();
    FindWhatTXT->setFocus();
    FindWhatTXT->selectAll();
}
