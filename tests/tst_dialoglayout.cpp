/*
 * Builds each dialog that is laid out in twips under a chosen screen resolution, application font
 * and language, then checks that every captioned label, button and group box has the room its text
 * asks for and stays inside its parent and the window. DpiPlatform supplies the twips-to-pixels
 * conversion the dialogs are given, and captioned collects the controls to measure. A second test
 * grows only the font and checks relative positions in HrefFrm and BodyFrm_. The application font
 * and the installed translation are global, so cleanup restores both after every row, before the
 * next row sets its own.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QLocale>
#include <QtTest>
#include <cmath>
#include <functional>
#include <memory>

#include "about/frmAbout.h"
#include "editing/ReplaceCommands.h"
#include "editing/ReplaceDialog.h"
#include "engine/view/TextEngineView.h"
#include "shell/Translations.h"
#include "authoring/BodyFrm_.h"
#include "authoring/BodyStyle.h"
#include "authoring/HrefFrm.h"
#include "authoring/HyperlinkModel.h"
#include "authoring/imagebox.h"
#include "shell/frmSplash.h"
#include "ScriptedPlatform.h"
#include "ScriptedPrompts.h"

namespace {
// Twips converted at a chosen screen resolution.
class DpiPlatform : public ScriptedPlatform {
public:
    explicit DpiPlatform(int dpi) : m_dpi(dpi) {}
    // Converts at dpi/1440 pixels per twip, rounded to the nearest pixel. 1440 twips is 96 px at
    // 96 dpi and 192 px at 192 dpi, and 300 twips at 96 dpi is 20 px.
    int twipsToPixelsX(int twips) const override { return int(std::lround(twips * m_dpi / 1440.0)); }
    // The same rate is used both ways, as for square pixels.
    int twipsToPixelsY(int twips) const override { return twipsToPixelsX(twips); }

private:
    int m_dpi;
};

// Every labelled control of the window, with what its caption needs.
QList<QWidget *> captioned(QWidget *window)
{
    QList<QWidget *> found;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // Children named with the qt_ prefix belong to Qt's own widgets, not to the dialog's
        // design.
        if (w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        // Only labels and buttons whose text is not empty are kept.
        if (auto *label = qobject_cast<QLabel *>(w); label && !label->text().isEmpty())
            found << w;
        else if (auto *button = qobject_cast<QAbstractButton *>(w); button && !button->text().isEmpty())
            found << w;
    }
    return found;
}
} // namespace

// The dialogs placed by twips hold their captions in the font in use.
class TestDialogLayout : public QObject {
    Q_OBJECT
private slots:
    // The font in force before any row, restored by cleanup.
    void initTestCase() { m_startFont = QApplication::font(); }
    void cleanup()
    {
        QApplication::setFont(m_startFont);
        // Installing for the C locale replaces the catalogue that a German row loaded.
        Translations::install(*qApp, QLocale(QLatin1String("C")), {QStringLiteral(VOROR_BUILD_DIR)});
    }
    void captionsFit_data();
    void captionsFit();
    void orderAndAlignmentKept_data();
    void orderAndAlignmentKept();

private:
    QFont m_startFont;
};

void TestDialogLayout::captionsFit_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("fontPixels");
    // Every window placed by twips, in English and in German (whose
    // captions are longer).
    const char *dialogs[] = {"BodyFrm_", "HrefFrm", "imagebox", "frmAbout", "frmSplash", "ReplaceDialog"};
    const char *languages[] = {"C", "de_DE"};
    // The desktop's usual font at 96 and at 192 dpi, and a larger font at each.
    const struct { int dpi; int pixels; } settings[] = {{96, 13}, {96, 20}, {192, 26}, {192, 40}};
    for (const char *d : dialogs) {
        for (const char *l : languages) {
            // Six dialogs, two languages and four settings give 48 rows, named like "HrefFrm de_DE
            // 192 dpi 26 px".
            for (const auto &s : settings)
                QTest::addRow("%s %s %d dpi %d px", d, l, s.dpi, s.pixels)
                    << QString::fromLatin1(d) << QString::fromLatin1(l) << s.dpi << s.pixels;
        }
    }
}

void TestDialogLayout::captionsFit()
{
    QFETCH(QString, dialog);
    QFETCH(QString, language);
    QFETCH(int, dpi);
    QFETCH(int, fontPixels);
    QFont font = QApplication::font();
    font.setPixelSize(fontPixels);
    // The font size is set in pixels, so the row's pixel size applies whatever dpi the platform
    // reports.
    QApplication::setFont(font);
    const QStringList loaded =
        Translations::install(*qApp, QLocale(language), {QStringLiteral(VOROR_BUILD_DIR)});
    // The German catalogue must load for the German rows and only for them, so a German row cannot
    // pass on English captions.
    QCOMPARE(loaded.contains(QStringLiteral("voror_de")), language == QLatin1String("de_DE"));

    ScriptedPrompts prompts;
    // The dialogs are given this platform, whose conversion follows the row's dpi.
    DpiPlatform platform(dpi);
    QWidget owner;
    HyperlinkModel::WebAddresses addresses;
    TextEngineView editor;
    ReplaceCommands replace(editor, prompts);
    std::unique_ptr<QWidget> window;
    if (dialog == QLatin1String("ReplaceDialog"))
        window = std::make_unique<ReplaceDialog>(replace, platform, &owner);
    else if (dialog == QLatin1String("BodyFrm_"))
        window = std::make_unique<BodyFrm_>(prompts, platform, &owner);
    else if (dialog == QLatin1String("HrefFrm"))
        window = std::make_unique<HrefFrm>(addresses, QString(), prompts, platform, &owner);
    else if (dialog == QLatin1String("imagebox"))
        window = std::make_unique<imagebox>(prompts, platform, &owner);
    else if (dialog == QLatin1String("frmAbout"))
        window = std::make_unique<frmAbout>(prompts, platform, &owner);
    else
        window = std::make_unique<frmSplash>(platform);
    // With WA_DeleteOnClose off, closing never deletes the widget, leaving the unique_ptr as its
    // owner. The window is declared after owner, so it is destroyed first.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    // Shown before measuring, so the widgets have the geometry a user would see.
    window->show();

    const QList<QWidget *> controls = captioned(window.get());
    // A dialog with nothing to measure fails instead of passing with nothing checked.
    QVERIFY(!controls.isEmpty());
    // Every frame's caption: wide enough, and no control over it.
    for (QGroupBox *frame : window->findChildren<QGroupBox *>()) {
        if (frame->title().isEmpty())
            continue;
        const QString name = frame->objectName() + QLatin1Char(' ') + frame->title();
        // A group box's minimumSizeHint width covers its title text.
        QVERIFY2(frame->minimumSizeHint().width() <= frame->width(),
                 qPrintable(QStringLiteral("%1: needs %2, has %3").arg(name).arg(frame->minimumSizeHint().width()).arg(frame->width())));
        for (QWidget *inside : frame->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!inside->objectName().startsWith(QLatin1String("qt_")))
                QVERIFY2(inside->y() >= frame->fontMetrics().height(),
                         qPrintable(QStringLiteral("%1 covers the caption of %2").arg(inside->objectName(), name)));
        }
        // mapTo gives the frame's top-left corner in window coordinates, so frames nested inside
        // other frames are checked against the window too.
        const QRect inWindow(frame->mapTo(window.get(), QPoint()), frame->size());
        QVERIFY2(window->rect().contains(inWindow), qPrintable(name + QStringLiteral(" leaves the window")));
    }
    for (QWidget *w : controls) {
        const QString name = w->objectName() + QLatin1Char(' ')
            + (qobject_cast<QLabel *>(w) ? qobject_cast<QLabel *>(w)->text()
                                         : qobject_cast<QAbstractButton *>(w)->text());
        // A caption that wraps: its longest word across, all its lines down.
        const auto *label = qobject_cast<QLabel *>(w);
        const bool wraps = label && label->wordWrap();
        // A wrapping label needs only its minimumSizeHint width, plus heightForWidth at its actual
        // width, so a long German caption may take several lines. Other controls need their full
        // sizeHint width and one line of font height.
        const int needsWidth = wraps ? w->minimumSizeHint().width() : w->sizeHint().width();
        const int needsHeight = wraps ? w->heightForWidth(w->width()) : w->fontMetrics().height();
        QVERIFY2(needsWidth <= w->width(),
                 qPrintable(QStringLiteral("%1: needs %2, has %3").arg(name).arg(needsWidth).arg(w->width())));
        QVERIFY2(needsHeight <= w->height(),
                 qPrintable(QStringLiteral("%1: needs height %2, has %3").arg(name).arg(needsHeight).arg(w->height())));
        // Not cut off by its frame, nor by the window's edge.
        QVERIFY2(w->parentWidget()->rect().contains(w->geometry()), qPrintable(name + QStringLiteral(" leaves its frame")));
        // Nor by a frame's caption above it.
        if (auto *frame = qobject_cast<QGroupBox *>(w->parentWidget()); frame && !frame->title().isEmpty())
            QVERIFY2(w->y() >= frame->fontMetrics().height(), qPrintable(name + QStringLiteral(" covers its frame's caption")));
        // Measured in window coordinates to catch a control that fits its frame while the frame
        // runs past the window's edge.
        const QRect inWindow(w->mapTo(window.get(), QPoint()), w->size());
        QVERIFY2(window->rect().contains(inWindow), qPrintable(name + QStringLiteral(" leaves the window")));
    }
}

void TestDialogLayout::orderAndAlignmentKept_data()
{
    // Only the font changes between rows; the dpi stays at 96.
    QTest::addColumn<int>("fontPixels");
    QTest::newRow("13 px") << 13;
    QTest::newRow("20 px") << 20;
    QTest::newRow("40 px") << 40;
}

// Grown captions keep the designed order and alignment: columns stay
// columns, rows stay rows, and each label stays before its box.
void TestDialogLayout::orderAndAlignmentKept()
{
    QFETCH(int, fontPixels);
    QFont font = QApplication::font();
    font.setPixelSize(fontPixels);
    QApplication::setFont(font);
    ScriptedPrompts prompts;
    DpiPlatform platform(96);
    QWidget owner;
    HyperlinkModel::WebAddresses addresses;
    HrefFrm href(addresses, QString(), prompts, platform, &owner);
    // The four line edits of HrefFrm's right column. Each edit's label is found by the edit's
    // object name plus LAB.
    const QList<QLineEdit *> column = {href.addTXT, href.EmaAddrTXT, href.NewsGrpTXT, href.CaptiTXT};
    for (QLineEdit *edit : column) {
        QCOMPARE(edit->x(), href.addTXT->x());
        auto *label = href.findChild<QLabel *>(edit->objectName() + QStringLiteral("LAB"));
        QVERIFY(label);
        // Each label ends left of its edit and starts right of the Resource group, and its
        // vertical centre lies within 3 px of the edit's.
        QVERIFY(label->geometry().right() < edit->x());
        QVERIFY(label->x() > href.Resource->geometry().right());
        QVERIFY(qAbs(label->geometry().center().y() - edit->geometry().center().y()) <= 3);
    }
    // Each edit starts below the bottom of the one above.
    for (int i = 1; i < column.size(); ++i)
        QVERIFY(column[i]->y() > column[i - 1]->geometry().bottom());
    // The six link-type options in top-to-bottom order, in which option 5 sits above option 4.
    const int order[] = {0, 1, 2, 3, 5, 4};
    for (int i = 1; i < 6; ++i) {
        // All options share option 0's x, and each starts below the previous one in that order.
        QCOMPARE(href.Linktype_Opt[size_t(order[i])]->x(), href.Linktype_Opt[0]->x());
        QVERIFY(href.Linktype_Opt[size_t(order[i])]->y() > href.Linktype_Opt[size_t(order[i - 1])]->geometry().bottom());
    }
    // OK and Cancel share a row, with OK to the left.
    QCOMPARE(href.OkCMD->y(), href.CancCMD->y());
    QVERIFY(href.OkCMD->geometry().right() < href.CancCMD->x());

    BodyFrm_ body(prompts, platform, &owner);
    // For each of the BodyStyle::kSlots rows, the label and colour field stay in their columns,
    // the label before the field, and each row sits below the one before.
    for (int i = 1; i < BodyStyle::kSlots; ++i) {
        QCOMPARE(body.slotLabel[size_t(i)]->x(), body.slotLabel[0]->x());
        QCOMPARE(body.ColorSelED[size_t(i)]->x(), body.ColorSelED[0]->x());
        QVERIFY(body.slotLabel[size_t(i)]->geometry().right() < body.ColorSelED[size_t(i)]->x());
        QVERIFY(body.ColorSelED[size_t(i)]->y() > body.ColorSelED[size_t(i - 1)]->geometry().bottom());
    }
    // The preview panel still waits just beyond the right edge.
    QCOMPARE(body.Imageprewview->x(), body.width());
}

// QTEST_MAIN creates the application object that the widget dialogs and QApplication::setFont
// need, and runs each slot.
QTEST_MAIN(TestDialogLayout)
#include "tst_dialoglayout.moc"
