#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include "FileBytes.h"
#include "TestSupport.h"
#include "shell/DocumentState.h"

// Random edit sequences in HTML documents through the real main window:
// typing (astral characters included), line breaks, the HTML shortcuts,
// pastes, input-method commits, wheel scrolling, caret moves, undo and
// redo. After each sequence the text holds no half of a surrogate pair,
// equals what the widget holds, and saves to exactly its own bytes.
class TestRandomEdits : public QObject {
    Q_OBJECT
private slots:
    void randomSequences_data();
    void randomSequences();
};

namespace {

const QString kEmoji = QString::fromUtf8("\xF0\x9F\x98\x80");
const QString kClef = QString::fromUtf8("\xF0\x9D\x84\x9E");

bool hasLoneSurrogate(const QString &s)
{
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return true;
    }
    return false;
}

// What the widget holds, with its separators written as CR LF.
QString widgetText(RichTextBox &e)
{
    QString raw = e.document()->toRawText();
    raw.replace(QChar(0x2029), QStringLiteral("\r\n"));
    return raw;
}

struct Runner {
    MainFixture &f;
    QRandomGenerator rng;
    QStringList log;   // the actions of the current sequence, for a failure message

    int pick(int n) { return int(rng.bounded(n)); }

    QString randomText(int maxLen)
    {
        static const QString pool = QStringLiteral("abcfCF <>!%=\"/-&;1\u00E9");
        QString s;
        const int n = 1 + pick(maxLen);
        for (int i = 0; i < n; ++i) {
            const int k = pick(pool.size() + 3);
            if (k == pool.size())
                s += kEmoji;
            else if (k == pool.size() + 1)
                s += QStringLiteral("\r\n");
            else if (k == pool.size() + 2)
                s += kClef;
            else
                s += pool.at(k);
        }
        return s;
    }

    void typeText(const QString &s)
    {
        RichTextBox &e = f.editor();
        for (int i = 0; i < s.size(); ++i) {
            const QChar c = s.at(i);
            if (c.isHighSurrogate() && i + 1 < s.size()) {
                // One key event carries the whole character, as a keyboard sends it.
                QTest::sendKeyEvent(QTest::Click, &e, Qt::Key_unknown, s.mid(i, 2), Qt::NoModifier);
                ++i;
            } else if (c == QLatin1Char('\r')) {
                QTest::keyClick(&e, Qt::Key_Return);
                ++i;   // the LF of the pair
            } else {
                QTest::sendKeyEvent(QTest::Click, &e, Qt::Key(c.toUpper().unicode()), QString(c),
                                    Qt::NoModifier);
            }
        }
    }

    void wheel(int clicks)
    {
        RichTextBox &e = f.editor();
        const QPointF at(e.viewport()->width() / 2.0, e.viewport()->height() / 2.0);
        for (int i = 0; i < qAbs(clicks); ++i) {
            QWheelEvent ev(at, e.viewport()->mapToGlobal(at), QPoint(),
                           QPoint(0, clicks < 0 ? 120 : -120), Qt::NoButton, Qt::NoModifier,
                           Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(e.viewport(), &ev);
        }
    }

    void step()
    {
        RichTextBox &e = f.editor();
        const int kind = pick(17);
        switch (kind) {
        case 0:
        case 1: {
            const QString s = randomText(6);
            log << QStringLiteral("type %1").arg(s.toHtmlEscaped());
            typeText(s);
            break;
        }
        case 2:
            log << QStringLiteral("Enter");
            QTest::keyClick(&e, Qt::Key_Return);
            break;
        case 3:
            log << QStringLiteral("Shift+Enter");
            QTest::keyClick(&e, Qt::Key_Return, Qt::ShiftModifier);
            break;
        case 4: {
            const int n = 1 + pick(6);
            log << QStringLiteral("Ctrl+%1").arg(n);
            QTest::keyClick(&e, Qt::Key(Qt::Key_0 + n), Qt::ControlModifier);
            break;
        }
        case 5:
            log << QStringLiteral("Ctrl+Enter");
            QTest::keyClick(&e, Qt::Key_Return, Qt::ControlModifier);
            break;
        case 6: {
            const QString s = randomText(12);
            log << QStringLiteral("paste %1").arg(s.toHtmlEscaped());
            QGuiApplication::clipboard()->setText(s);
            QTest::keyClick(&e, Qt::Key_V, Qt::ControlModifier);
            break;
        }
        case 7: {
            const int clicks = pick(81) - 40;
            log << QStringLiteral("wheel %1").arg(clicks);
            wheel(clicks);
            break;
        }
        case 8: {
            const int at = pick(e.length() + 1);
            log << QStringLiteral("caret %1").arg(at);
            e.setSelStart(at);
            break;
        }
        case 9: {
            const int at = pick(e.length() + 1);
            const int len = pick(8);
            log << QStringLiteral("select %1 %2").arg(at).arg(len);
            e.setSelStart(at);
            e.setSelLength(len);
            break;
        }
        case 10: {
            static const Qt::Key keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down,
                                           Qt::Key_Home, Qt::Key_End, Qt::Key_PageDown, Qt::Key_PageUp,
                                           Qt::Key_Backspace, Qt::Key_Delete};
            const Qt::Key k = keys[pick(10)];
            const bool shift = pick(3) == 0;
            log << QStringLiteral("key %1%2").arg(shift ? "Shift+" : "").arg(int(k));
            QTest::keyClick(&e, k, shift ? Qt::ShiftModifier : Qt::NoModifier);
            break;
        }
        case 11:
        case 12:
            log << QStringLiteral("Ctrl+Z");
            QTest::keyClick(&e, Qt::Key_Z, Qt::ControlModifier);
            break;
        case 13:
            log << QStringLiteral("Ctrl+Y");
            QTest::keyClick(&e, Qt::Key_Y, Qt::ControlModifier);
            break;
        case 14: {
            const QString s = randomText(4).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
            log << QStringLiteral("input method %1").arg(s.toHtmlEscaped());
            QInputMethodEvent commit;
            commit.setCommitString(s);
            QCoreApplication::sendEvent(&e, &commit);
            break;
        }
        case 15:
            log << QStringLiteral("Ctrl+Space");
            QTest::keyClick(&e, Qt::Key_Space, Qt::ControlModifier);
            break;
        default:
            log << QStringLiteral("paint");
            QCoreApplication::processEvents();
            break;
        }
    }
};

} // namespace

void TestRandomEdits::randomSequences_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {1u, 2u, 3u, 4u})
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

void TestRandomEdits::randomSequences()
{
    QFETCH(quint32, seed);
    QTemporaryDir dir;
    MainFixture f;
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    f.editor().setFocus();
    Runner r{f, QRandomGenerator(seed), {}};

    QStringList lines{QStringLiteral("<HTML>")};
    for (int i = 1; i < 120; ++i)
        lines << QStringLiteral("<p>line %1 ").arg(i + 1) + (i % 7 == 0 ? kEmoji : QString());
    const QString start = lines.join(QStringLiteral("\r\n"));
    const QString path = dir.filePath(QStringLiteral("page.htm"));

    for (int sequence = 0; sequence < 12; ++sequence) {
        f.editor().setText(start);
        f.editor().setSelStart(r.pick(f.editor().length() + 1));
        r.log.clear();
        for (int i = 0; i < 40; ++i)
            r.step();
        const QString text = f.editor().text();
        const QByteArray what = r.log.join(QStringLiteral("; ")).toUtf8();
        QVERIFY2(f.doc().HtmlOn == -1 || !text.startsWith(QLatin1String("<HTML>")), what.constData());
        QVERIFY2(!hasLoneSurrogate(text), what.constData());
        QVERIFY2(text == widgetText(f.editor()), what.constData());
        QVERIFY2(f.editor().saveFile(path).ok(), what.constData());
        const QByteArray bytes = readBytes(path);
        QVERIFY2(bytes == text.toUtf8(), what.constData());
        QVERIFY2(QString::fromUtf8(bytes) == text, what.constData());
    }
}

QTEST_MAIN(TestRandomEdits)
#include "tst_randomedits.moc"
