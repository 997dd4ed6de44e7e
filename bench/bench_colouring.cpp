// Speed of the HTML colouring on a real editing area (offscreen):
//  - ColorRange over freshly pasted 1 MB and 10 MB stretches of HTML;
//  - one typed character (ColorKey plus the insertion) in the middle of a
//    1 KB and a 50 MB document, averaged over a few hundred keys.
// Prints plain lines; asserts nothing.
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <cstdio>
#include <ctime>

#include "colouring/ColorScheme.h"
#include "colouring/LiveColourer.h"
#include "colouring/RangeColourer.h"
#include "engine/view/TextEngineView.h"

namespace {

// Wall-clock and processor time of one measured stretch. The machine may be
// shared, so both are printed: processor time is the steadier figure.
struct Timing {
    // Seconds, already divided by the divisor given to Stopwatch::elapsed.
    double wall = 0;
    double cpu = 0;
};

class Stopwatch {
public:
    // Both clocks start here. elapsed() does not reset them, so it can be read more than once.
    Stopwatch() : m_cpu(std::clock()) { m_wall.start(); }
    Timing elapsed(int divisor = 1) const
    {
        // std::clock counts processor time of the whole process. The divisor gives an average per
        // item: 0.2 s over 400 keys is 0.0005 s.
        return {m_wall.nsecsElapsed() / 1e9 / divisor,
                double(std::clock() - m_cpu) / CLOCKS_PER_SEC / divisor};
    }

private:
    QElapsedTimer m_wall;
    std::clock_t m_cpu;
};

// Page-like HTML: headings, paragraphs with inline tags, links and images
// with quoted and unquoted attributes, tables, comments, server script.
QString generateHtml(int targetChars, quint32 seed)
{
    // A fixed seed gives the same text each run; the different seeds (7, 1, 3) keep the existing
    // document, the pasted stretch and the typing document distinct.
    QRandomGenerator rng(seed);
    const QStringList words = {QStringLiteral("lorem"), QStringLiteral("ipsum"),
                               QStringLiteral("dolor"), QStringLiteral("sit"),
                               QStringLiteral("amet"), QStringLiteral("editor"),
                               QStringLiteral("colour"), QStringLiteral("page"),
                               QStringLiteral("table"), QStringLiteral("link")};
    auto sentence = [&](int n) {
        QString s;
        for (int i = 0; i < n; ++i) {
            if (i)
                s += QLatin1Char(' ');
            s += words.at(int(rng.bounded(words.size())));
        }
        return s;
    };
    QString out;
    out.reserve(targetChars + 1024);
    int item = 0;
    // The loop stops only after an item passes the target, so the result can exceed it by up to
    // one item.
    while (out.size() < targetChars) {
        switch (item++ % 8) {
        case 0:
            out += QStringLiteral("<h2 class=\"title\">") + sentence(4) + QStringLiteral("</h2>\r\n");
            break;
        case 1:
            out += QStringLiteral("<p align=left>") + sentence(12) + QStringLiteral(" <b>")
                + sentence(2) + QStringLiteral("</b> ") + sentence(8) + QStringLiteral("</p>\r\n");
            break;
        case 2:
            out += QStringLiteral("<a href=\"page%1.htm?id=%2\" target=_blank>")
                       .arg(rng.bounded(100))
                       .arg(rng.bounded(1000))
                + sentence(3) + QStringLiteral("</a><br>\r\n");
            break;
        case 3:
            out += QStringLiteral("<img src=\"img/p%1.gif\" alt=\"%2\" width=120 height=80 border=0>\r\n")
                       .arg(rng.bounded(100))
                       .arg(sentence(2));
            break;
        case 4:
            out += QStringLiteral("<table width=\"100%\" border=1><tr><td width=50 align=center>")
                + sentence(2) + QStringLiteral("</td><td>") + sentence(3)
                + QStringLiteral("</td></tr></table>\r\n");
            break;
        case 5:
            out += QStringLiteral("<!-- ") + sentence(6) + QStringLiteral(" <i>old</i> -->\r\n");
            break;
        case 6:
            out += QStringLiteral("<font face=\"Arial\" color=\"#0000A0\" size=2>") + sentence(10)
                + QStringLiteral("</font>\r\n");
            break;
        default:
            out += QStringLiteral("<% Response.Write(\"") + sentence(2) + QStringLiteral("\") %>\r\n")
                + sentence(15) + QStringLiteral("\r\n");
            break;
        }
    }
    return out;
}

Timing rangeSeconds(int megabytes, const QString &loadedFile, bool middle)
{
    ColorScheme scheme;
    scheme.SetColorScheme(-1);
    TextEngineView editor;
    RangeColourer colourer(editor, scheme, loadedFile);
    QString document = QStringLiteral("<html>\r\n<body>\r\n");
    // With middle, the document first gets a generated body of the same size, so the paste lands
    // inside existing HTML.
    if (middle)
        document += generateHtml(megabytes * 1024 * 1024, 7);
    document += QStringLiteral("</body>\r\n</html>\r\n");
    editor.setText(document);
    editor.setSelStart(middle ? editor.length() / 2 : editor.length());

    const QString stretch = generateHtml(megabytes * 1024 * 1024, 1);
    const int s = editor.selStart();
    editor.setSelText(stretch);
    // Read after the insertion, so s..e spans the pasted text, assuming the caret ends up after
    // it.
    const int e = editor.selStart();

    // Started after the paste, so only ColorRange is timed.
    const Stopwatch watch;
    colourer.ColorRange(s, e, 0);
    return watch.elapsed();
}

Timing keySeconds(int documentChars, int keys)
{
    ColorScheme scheme;
    scheme.SetColorScheme(-1);
    TextEngineView editor;
    LiveColourer live(editor, scheme);
    // The hook gets the key code by reference and replaces it with ColorKey's result before the
    // view handles the key.
    editor.events().keyPress = [&](int &k) { k = live.ColorKey(k); };
    // left() trims the overshoot of generateHtml, so the document has exactly documentChars
    // characters.
    editor.setText(generateHtml(documentChars, 3).left(documentChars));
    editor.setSelStart(editor.length() / 2);

    const QString typed = QStringLiteral("<a href=\"x.htm\" b=c>word</a> <!-- n --> <% y %> ");
    const Stopwatch watch;
    for (int i = 0; i < keys; ++i) {
        const QChar c = typed.at(i % typed.size());
        // The event carries the character only as text; its key code is 0. sendEvent delivers it
        // synchronously.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&editor, &press);
    }
    return watch.elapsed(keys);
}

} // namespace

void printRange(const char *what, const Timing &t, const Timing *base = nullptr)
{
    std::printf("  %s: %.3f s (processor %.3f s)", what, t.wall, t.cpu);
    // Wall and processor ratios are computed separately: 2.0 s against a base of 0.2 s prints 10.0
    // x.
    if (base)
        std::printf(", %.1f x / %.1f x the 1 MB time", t.wall / base->wall, t.cpu / base->cpu);
    std::printf("\n");
}

int main(int argc, char **argv)
{
    // Only filled in when unset, so a platform chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Only passed to RangeColourer as the loaded file's name; this program never creates the file.
    const QString htm = QStringLiteral("/w/page.htm");

    std::printf("ColorRange, pasted stretch at the end of the document:\n");
    const Timing r1 = rangeSeconds(1, QString(), false);
    printRange("1 MB, no file loaded (all three passes)", r1);
    const Timing r10 = rangeSeconds(10, QString(), false);
    printRange("10 MB, no file loaded (all three passes)", r10, &r1);
    const Timing h1 = rangeSeconds(1, htm, false);
    printRange("1 MB, page.htm loaded (tag pass only)", h1);
    printRange("10 MB, page.htm loaded (tag pass only)", rangeSeconds(10, htm, false), &h1);
    std::printf("ColorRange, 1 MB pasted into the middle of a 1 MB document:\n");
    printRange("page.htm loaded", rangeSeconds(1, htm, true));

    const int keys = 400;
    std::printf("ColorKey + insertion of one typed character (average of %d keys):\n", keys);
    const Timing small = keySeconds(1024, keys);
    std::printf("  1 KB document: %.1f us (processor %.1f us)\n", small.wall * 1e6, small.cpu * 1e6);
    // The ratio to the 1 KB figure shows whether the cost per key grows with document size.
    const Timing large = keySeconds(50 * 1024 * 1024, keys);
    std::printf("  50 MB document: %.1f us (processor %.1f us), %.2f x / %.2f x the 1 KB time\n",
                large.wall * 1e6, large.cpu * 1e6, large.wall / small.wall, large.cpu / small.cpu);
    return 0;
}
