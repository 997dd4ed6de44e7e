/*
 * Checks CommandSet first on a table built here with one row per CommandId, then the main window's
 * real command table. testTable gives every row a handler that counts its runs in a shared vector,
 * and adjusts three rows: Save gets a toolbar key, object name, caption and shortcut; LivePreview
 * may run while busy; HtmlToolbar has no handler. The early tests build a set under a plain
 * QObject owner and check running, refusal, toolbar lookup, the action's fields and the rejection
 * of bad tables. The last two use MainFixture to check that every command sits in a menu and that
 * the toolbar's keys are the table's.
 */
#include <QAction>
#include <QMenu>
#include <QSet>
#include <QTest>
#include <QToolBar>
#include <stdexcept>

#include "TestSupport.h"
#include "document/CommandSet.h"

// The command set: one action per command of the table, runs refused while
// the program is busy, toolbar keys compared exactly; and the main window's
// menus and toolbar built from the command table.
class TestCommandSet : public QObject {
    Q_OBJECT
private slots:
    void runFollowsRefusal_data();
    void runFollowsRefusal();
    void toolbarKeyExact_data();
    void toolbarKeyExact();
    void actionIsTheRow();
    void incompleteTableRefused();
    void everyCommandInAMenu();
    void toolbarKeysAreTheTables();
};

namespace {

// A table with a row for every id; `ran` counts the runs of each.
std::vector<Command> testTable(QVector<int> &ran)
{
    // One counter per id; the handlers keep a reference to this vector, so it must outlive the set
    // built from the rows.
    ran.fill(0, int(CommandId::Count));
    std::vector<Command> rows;
    for (int i = 0; i < int(CommandId::Count); ++i) {
        Command c;
        c.id = CommandId(i);
        c.objectName = "command";
        c.caption = "&Caption";
        c.toolbarKey = nullptr;
        // i is captured by value, so each handler counts its own row.
        c.handler = [&ran, i] { ++ran[i]; };
        rows.push_back(std::move(c));
    }
    rows[size_t(CommandId::Save)].toolbarKey = "save";
    rows[size_t(CommandId::Save)].objectName = "MMSaveExistingFile";
    rows[size_t(CommandId::Save)].caption = "&Save";
    rows[size_t(CommandId::Save)].keys = QKeySequence(Qt::CTRL | Qt::Key_S);
    rows[size_t(CommandId::LivePreview)].refusal = Command::RunsWhileBusy;
    // With no handler, run must return false and the action must do nothing, even when not busy.
    rows[size_t(CommandId::HtmlToolbar)].handler = nullptr;
    return rows;
}

} // namespace

void TestCommandSet::runFollowsRefusal_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<bool>("runs");
    QTest::newRow("idle") << int(CommandId::Save) << false << true;
    QTest::newRow("busy") << int(CommandId::Save) << true << false;
    QTest::newRow("busy, runs while busy") << int(CommandId::LivePreview) << true << true;
    QTest::newRow("option without a handler") << int(CommandId::HtmlToolbar) << false << false;
}

void TestCommandSet::runFollowsRefusal()
{
    QFETCH(int, id);
    QFETCH(bool, busy);
    QFETCH(bool, runs);
    QObject owner;
    QVector<int> ran;
    CommandSet set(testTable(ran), owner);
    // The refusal predicate is asked on each run; here it reports busy or idle for the whole test.
    set.setRefused([busy] { return busy; });
    QCOMPARE(set.run(CommandId(id)), runs);
    QCOMPARE(ran.value(id), runs ? 1 : 0);
    // The action runs the same handler under the same rule.
    set.action(CommandId(id))->trigger();
    QCOMPARE(ran.value(id), runs ? 2 : 0);
}

void TestCommandSet::toolbarKeyExact_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("found");
    QTest::newRow("save") << "save" << true;
    QTest::newRow("other case") << "Save" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("unknown") << "nothing" << false;
}

void TestCommandSet::toolbarKeyExact()
{
    QFETCH(QString, key);
    QFETCH(bool, found);
    QObject owner;
    QVector<int> ran;
    CommandSet set(testTable(ran), owner);
    // Lookup is exact: a different case or an empty string finds nothing.
    const auto id = set.byToolbarKey(key);
    QCOMPARE(id.has_value(), found);
    if (found)
        QCOMPARE(int(*id), int(CommandId::Save));
}

void TestCommandSet::actionIsTheRow()
{
    QObject owner;
    QVector<int> ran;
    CommandSet set(testTable(ran), owner);
    QAction *save = set.action(CommandId::Save);
    QCOMPARE(save->parent(), &owner);
    QCOMPARE(save->objectName(), QStringLiteral("MMSaveExistingFile"));
    QCOMPARE(save->text(), QStringLiteral("&Save"));
    QCOMPARE(save->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    // Exactly one action per id, each parented to owner.
    QCOMPARE(owner.findChildren<QAction *>().size(), int(CommandId::Count));
}

void TestCommandSet::incompleteTableRefused()
{
    QObject owner;
    QVector<int> ran;
    std::vector<Command> rows = testTable(ran);
    // Dropping the last row leaves an id without a row, and giving the last row the first row's id
    // makes a duplicate; both must make the constructor throw std::logic_error.
    rows.pop_back();
    QVERIFY_THROWS_EXCEPTION(std::logic_error, CommandSet(rows, owner));
    rows = testTable(ran);
    rows.back().id = rows.front().id;
    QVERIFY_THROWS_EXCEPTION(std::logic_error, CommandSet(rows, owner));
}

void TestCommandSet::everyCommandInAMenu()
{
    MainFixture f;
    QSet<QString> names;
    for (int i = 0; i < int(CommandId::Count); ++i) {
        QAction *a = f.form->commands().action(CommandId(i));
        const QString name = a->objectName();
        // Object names must be unique across all commands, and each action must be attached to at
        // least one QMenu.
        QVERIFY2(!names.contains(name), qPrintable(name));
        names.insert(name);
        bool inMenu = false;
        for (QObject *o : a->associatedObjects())
            inMenu = inMenu || qobject_cast<QMenu *>(o);
        QVERIFY2(inMenu, qPrintable(name));
    }
}

void TestCommandSet::toolbarKeysAreTheTables()
{
    MainFixture f;
    QStringList buttons;
    for (QAction *a : f.ui().Toolbar->actions()) {
        // Toolbar actions carry their key in the action's data; those with empty data are skipped.
        if (!a->data().toString().isEmpty())
            buttons << a->data().toString();
    }
    QStringList table;
    for (int i = 0; i < int(CommandId::Count); ++i) {
        if (const char *key = f.form->commands().command(CommandId(i)).toolbarKey)
            table << QString::fromLatin1(key);
    }
    // Sorting makes order irrelevant while a missing or repeated key still fails the comparison.
    buttons.sort();
    table.sort();
    QCOMPARE(buttons, table);
}

QTEST_MAIN(TestCommandSet)
#include "tst_commandset.moc"
