/*
 * Moves the main window's placement and view options between the settings store and the window:
 * restore() reads them at start-up, MM_SavViewOEXT_Click() records the user's choice at once, and
 * writeOnExit() stores them at close. Every read and write goes through read() and write() under
 * one application and section. Positions and sizes are kept in twips and converted per axis by the
 * platform. A restored placement passes through placeOnScreen() so that it lies wholly inside one
 * screen's available area. Flags use -1 for on and 0 for off.
 */
#include "ViewSettings.h"

#include <QAction>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "document/DocumentState.h"
#include "document/MainUi.h"
#include "document/SettingValues.h"
#include "platform/IPlatform.h"
#include "platform/ISettingsStore.h"

ViewSettings::ViewSettings(ISettingsStore &store, IPlatform &platform, DocumentState &doc,
                           MainUi &ui, QMainWindow &window)
    : m_store(store), m_platform(platform), m_doc(doc), m_ui(ui), m_window(window)
{
}

QList<QRect> ViewSettings::availableAreas()
{
    QList<QRect> areas;
    // One rectangle per screen, in the toolkit's order; with no screens the list is empty, and
    // placeOnScreen() then leaves the window where it is.
    for (const QScreen *screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    return areas;
}

QRect ViewSettings::placeOnScreen(const QRect &window, const QList<QRect> &areas)
{
    if (areas.isEmpty())
        return window;
    // The area the window overlaps most; when it overlaps none, the nearest.
    auto overlap = [&](const QRect &a) {
        const QRect i = a.intersected(window);
        return i.isEmpty() ? 0 : qint64(i.width()) * i.height();
    };
    // Squared gap between the edges: an axis adds nothing where the two ranges overlap, so a
    // window whose left edge lies 300 px past the area's right edge gives 90000.
    auto distance = [&](const QRect &a) {
        const qint64 dx = qMax<qint64>(0, qMax<qint64>(qint64(a.left()) - window.right(), qint64(window.left()) - a.right()));
        const qint64 dy = qMax<qint64>(0, qMax<qint64>(qint64(a.top()) - window.bottom(), qint64(window.top()) - a.bottom()));
        return dx * dx + dy * dy;
    };
    QRect best = areas.first();
    for (const QRect &a : areas) {
        const qint64 o = overlap(a), bo = overlap(best);
        // A larger overlap always wins. Distance only decides between areas the window does not
        // touch at all, and on an equal positive overlap the earlier area is kept.
        if (o > bo || (o == bo && o == 0 && distance(a) < distance(best)))
            best = a;
    }
    // The whole window inside that area, no larger than it.
    const QSize size(qBound(1, window.width(), best.width()), qBound(1, window.height(), best.height()));
    // Example: in an area at 0,0 of 1920 by 1040, a 400 by 300 window at 1800,100 keeps its size
    // and moves to x 1520, the last place where its right edge still fits.
    const int x = qBound(best.left(), window.left(), best.left() + best.width() - size.width());
    const int y = qBound(best.top(), window.top(), best.top() + best.height() - size.height());
    return QRect(QPoint(x, y), size);
}

QString ViewSettings::read(const QString &key, const QString &defaultValue) const
{
    return m_store.get(SettingValues::App, SettingValues::Section, key, defaultValue);
}

void ViewSettings::write(const QString &key, const QString &value)
{
    m_store.set(SettingValues::App, SettingValues::Section, key, value);
}

void ViewSettings::restore()
{
    // A missing key reads as True, and a value that toFlag cannot convert also counts as on. Only
    // when the option is off does restore stop here, skipping the placement and every view option
    // below.
    m_doc.SaveViewOnExit = SettingValues::toFlag(read(QStringLiteral("SavSett"), QStringLiteral("True"))).value_or(-1);
    if (m_doc.SaveViewOnExit != -1)
        return;
    m_ui.MM_SavViewOEXT->setChecked(true);

    const bool maximized = m_window.windowState() & Qt::WindowMaximized;
    // 2 stands for maximized and 0 for normal, as writeOnExit() stores them; a missing or
    // unreadable value keeps the window's present state.
    const qint16 current = maximized ? 2 : 0;
    const qint16 state = SettingValues::toInt16(read(QStringLiteral("WinState"), QString::number(current))).value_or(current);
    if (state == 2) {
        m_window.setWindowState(m_window.windowState() | Qt::WindowMaximized);
    } else {
        // Stored values are twips; a value that does not convert keeps the
        // window's current one.
        const QRect g(m_window.pos(), m_window.size());
        auto twips = [&](const QString &key, int px, bool horizontal) {
            const int currentTwips = horizontal ? m_platform.pixelsToTwipsX(px) : m_platform.pixelsToTwipsY(px);
            const auto v = SettingValues::toSingle(read(key, QString::number(currentTwips)));
            // Far beyond any screen; keeps the conversions within range.
            const int t = v ? int(std::lround(std::clamp(*v, -MaxTwips, MaxTwips))) : currentTwips;
            return horizontal ? m_platform.twipsToPixelsX(t) : m_platform.twipsToPixelsY(t);
        };
        // Each key defaults to the window's current value in twips, so a missing key leaves that
        // edge or length as it is.
        const int top = twips(QStringLiteral("top"), g.top(), false);
        const int left = twips(QStringLiteral("Left"), g.left(), true);
        const int height = twips(QStringLiteral("Height"), g.height(), false);
        const int width = twips(QStringLiteral("Width"), g.width(), true);
        m_window.setWindowState(m_window.windowState() & ~Qt::WindowMaximized);
        // A zero or negative stored width or height falls back to the whole current size, while
        // the stored position is still used.
        QRect placed(QPoint(left, top), width > 0 && height > 0 ? QSize(width, height) : g.size());
        // A stale or hostile store must not put the window where its title
        // bar cannot be reached.
        placed = placeOnScreen(placed, availableAreas());
        m_window.move(placed.topLeft());
        m_window.resize(placed.size());
    }

    m_doc.FRM_status = SettingValues::toInt16(read(QStringLiteral("FrmStat"), QStringLiteral("1"))).value_or(1);
    const QString mark = m_ui.PreViewMainWeb->isChecked() ? QStringLiteral("True") : QStringLiteral("False");
    // An unreadable value leaves the check mark as it is, and the current mark is also the default
    // for a missing key.
    if (const auto f = SettingValues::toFlag(read(QStringLiteral("PreViewMainWeb"), mark)))
        m_ui.PreViewMainWeb->setChecked(*f == -1);
    m_doc.ViewHtmlToolbar = SettingValues::toFlag(read(QStringLiteral("ViwTolBar"), QStringLiteral("False"))).value_or(0);

    // 1 hides the file browser: the menu offers to show it and toolbar button 19 is unchecked. Any
    // other value takes the shown branch.
    if (m_doc.FRM_status == 1) {
        m_ui.MMOpen->setVisible(true);
        m_ui.MMAXMIN_TXTEDITOR->setText(tr("&Show File Browser"));
        m_ui.button[19]->setChecked(false);
        m_doc.FileBrowserHidden = 1;
    } else {
        m_ui.button[19]->setChecked(true);
        m_doc.FileBrowserHidden = 0;
    }
}

void ViewSettings::MM_SavViewOEXT_Click()
{
    // The menu item toggles its own check mark before this runs; the
    // variable follows the mark.
    m_doc.SaveViewOnExit = m_ui.MM_SavViewOEXT->isChecked() ? -1 : 0;
    // Written at once rather than at exit, so turning the option off is kept even though
    // writeOnExit() then skips the placement.
    write(QStringLiteral("SavSett"), m_doc.SaveViewOnExit == -1 ? QStringLiteral("True") : QStringLiteral("False"));
}

void ViewSettings::writeOnExit()
{
    // While the option is off or the window is minimized nothing of the placement is written, and
    // the last stored placement stays.
    if (m_doc.SaveViewOnExit == -1 && !(m_window.windowState() & Qt::WindowMinimized)) {
        const bool maximized = m_window.windowState() & Qt::WindowMaximized;
        write(QStringLiteral("WinState"), maximized ? QStringLiteral("2") : QStringLiteral("0"));
        // While maximized, the normal placement is what comes back next time.
        const QRect g = maximized ? m_window.normalGeometry() : QRect(m_window.pos(), m_window.size());
        write(QStringLiteral("top"), QString::number(m_platform.pixelsToTwipsY(g.top())));
        write(QStringLiteral("Left"), QString::number(m_platform.pixelsToTwipsX(g.left())));
        write(QStringLiteral("Height"), QString::number(m_platform.pixelsToTwipsY(g.height())));
        write(QStringLiteral("Width"), QString::number(m_platform.pixelsToTwipsX(g.width())));
    }
    // Written every time, even with the option off, although restore() reads it only while the
    // option is on.
    write(QStringLiteral("FrmStat"), QString::number(m_doc.FRM_status));
}
