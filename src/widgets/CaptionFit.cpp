#include "widgets/CaptionFit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QWidget>

namespace CaptionFit {

QSize captionNeed(const QWidget *w)
{
    if (const auto *label = qobject_cast<const QLabel *>(w)) {
        if (label->text().isEmpty())
            return {};
        // A caption that wraps needs its longest word across and, at the
        // width it has, all its lines down.
        if (label->wordWrap())
            return {label->minimumSizeHint().width(), label->heightForWidth(label->width())};
        return {label->sizeHint().width(), label->fontMetrics().height()};
    }
    if (const auto *box = qobject_cast<const QGroupBox *>(w)) {
        // A frame's caption across its top; its controls make room for it
        // below (CaptionFit::fit).
        if (box->title().isEmpty())
            return {};
        return {box->minimumSizeHint().width(), 0};
    }
    if (const auto *tool = qobject_cast<const QToolButton *>(w)) {
        if (tool->text().isEmpty() || tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return {};
        return {tool->sizeHint().width(), tool->fontMetrics().height() + 2};
    }
    if (const auto *button = qobject_cast<const QAbstractButton *>(w)) {
        if (button->text().isEmpty())
            return {};
        int height = button->fontMetrics().height() + 2;
        if (qobject_cast<const QRadioButton *>(w) || qobject_cast<const QCheckBox *>(w))
            height = qMax(height, button->sizeHint().height() - 2);
        return {button->sizeHint().width(), height};
    }
    if (const auto *edit = qobject_cast<const QLineEdit *>(w))
        return {0, edit->fontMetrics().height() + 4};
    return {};
}

namespace {

// One direction of the fit: x and width, or y and height.
class Axis {
public:
    Axis(QWidget *window, Qt::Orientation o) : m_window(window), m_o(o) {}

    int start(const QWidget *w) const { return m_o == Qt::Horizontal ? w->x() : w->y(); }
    int length(const QWidget *w) const { return m_o == Qt::Horizontal ? w->width() : w->height(); }
    int need(const QWidget *w) const
    {
        const QSize s = captionNeed(w);
        return m_o == Qt::Horizontal ? s.width() : s.height();
    }

    void run()
    {
        m_windowLength = length(m_window);
        recordMargins(m_window);
        fitChildren(m_window);
    }

    // How much the window's client area grows.
    int windowGrowth() const
    {
        int end = 0;
        int designedEnd = 0;
        for (auto it = m_inView.cbegin(); it != m_inView.cend(); ++it) {
            const QWidget *w = it.key();
            end = qMax(end, start(w) + length(w));
            designedEnd = qMax(designedEnd, it.value());
        }
        const int margin = qMax(0, m_windowLength - designedEnd);
        return qMax(0, end + margin - m_windowLength);
    }

private:
    static bool placedChild(const QObject *o)
    {
        const auto *w = qobject_cast<const QWidget *>(o);
        return w && !w->isWindow() && !w->objectName().startsWith(QLatin1String("qt_"));
    }
    // Containers whose children are placed by hand: the window, frames
    // with a caption, and plain widgets used as borderless frames.
    static bool isContainer(const QWidget *w)
    {
        return qobject_cast<const QGroupBox *>(w)
            || w->metaObject() == &QWidget::staticMetaObject;
    }

    void recordMargins(QWidget *container)
    {
        int end = 0;
        for (QObject *o : container->children()) {
            if (!placedChild(o))
                continue;
            auto *w = static_cast<QWidget *>(o);
            if (container == m_window) {
                if (start(w) < m_windowLength)
                    m_inView.insert(w, start(w) + length(w));
            }
            end = qMax(end, start(w) + length(w));
            if (isContainer(w))
                recordMargins(w);
        }
        m_margin.insert(container, qMax(0, length(container) - end));
    }

    void fitChildren(QWidget *container)
    {
        makeRoomForTitle(container);
        for (QObject *o : container->children()) {
            if (!placedChild(o))
                continue;
            auto *w = static_cast<QWidget *>(o);
            if (isContainer(w))
                fitChildren(w);
            const int more = need(w) - length(w);
            if (more > 0)
                grow(w, more);
        }
    }

    // Down: a frame's caption stands above its controls, which move down
    // (and the frame grows) where the caption's font needs more room than
    // the design gave it. (Across, captionNeed() asks for the caption's
    // width.)
    void makeRoomForTitle(QWidget *container)
    {
        const auto *box = qobject_cast<const QGroupBox *>(container);
        if (m_o != Qt::Vertical || !box || box->title().isEmpty())
            return;
        const QList<QWidget *> inside = placedChildren(container);
        if (inside.isEmpty())
            return;
        int top = start(inside.first());
        for (const QWidget *w : inside)
            top = qMin(top, start(w));
        const int more = box->fontMetrics().height() - top;
        if (more <= 0)
            return;
        for (QWidget *w : inside)
            setStart(w, start(w) + more);
        grow(container, more);
    }

    void setStart(QWidget *w, int value)
    {
        if (m_o == Qt::Horizontal)
            w->move(value, w->y());
        else
            w->move(w->x(), value);
    }
    void setLength(QWidget *w, int value)
    {
        if (m_o == Qt::Horizontal)
            w->resize(value, w->height());
        else
            w->resize(w->width(), value);
    }

    int crossStart(const QWidget *w) const { return m_o == Qt::Horizontal ? w->y() : w->x(); }
    int crossEnd(const QWidget *w) const
    {
        return m_o == Qt::Horizontal ? w->y() + w->height() : w->x() + w->width();
    }
    // Whether two controls share a row (across) or a column (down).
    bool sameBand(const QWidget *a, const QWidget *b) const
    {
        return crossStart(a) < crossEnd(b) && crossStart(b) < crossEnd(a);
    }

    QList<QWidget *> placedChildren(const QWidget *container) const
    {
        QList<QWidget *> list;
        for (QObject *o : container->children()) {
            if (placedChild(o))
                list << static_cast<QWidget *>(o);
        }
        return list;
    }

    // Grows `w` by `more`, and the container to keep its margin. Across:
    // together with the controls of its column that have its designed start
    // and size (a column of labels stays one column); what follows them in
    // their rows moves on by the same amount, and with it whatever is
    // aligned with what moves.
    // Down: the rows below move by what the grown control now reaches
    // beyond the rest of its row, all of them, so rows stay rows across
    // every column.
    void growDown(QWidget *w, int more)
    {
        QWidget *container = w->parentWidget();
        const QList<QWidget *> siblings = placedChildren(container);
        const int oldEnd = start(w) + length(w);
        const int centre = start(w) + length(w) / 2;
        int rowEnd = oldEnd;
        for (QWidget *s : siblings) {
            if (s != w && qAbs(start(s) + length(s) / 2 - centre) * 2 < length(w))
                rowEnd = qMax(rowEnd, start(s) + length(s));
        }
        setLength(w, length(w) + more);
        const int shift = start(w) + length(w) - rowEnd;
        if (shift > 0) {
            for (QWidget *s : siblings) {
                if (s != w && start(s) >= oldEnd)
                    setStart(s, start(s) + shift);
            }
        }
        afterGrowth(container, siblings);
    }

    void afterGrowth(QWidget *container, const QList<QWidget *> &siblings)
    {
        if (container == m_window)
            return;
        int end = 0;
        for (QWidget *s : siblings)
            end = qMax(end, start(s) + length(s));
        const int wanted = end + m_margin.value(container) - length(container);
        if (wanted > 0)
            grow(container, wanted);
    }

    void grow(QWidget *w, int more)
    {
        if (m_o == Qt::Vertical) {
            growDown(w, more);
            return;
        }
        QWidget *container = w->parentWidget();
        const QList<QWidget *> siblings = placedChildren(container);
        const int oldEnd = start(w) + length(w);
        QList<QWidget *> grown{w};
        for (QWidget *s : siblings) {
            if (s != w && start(s) == start(w) && length(s) == length(w))
                grown << s;
        }
        QList<QWidget *> moved;
        QList<QWidget *> queue;
        for (QWidget *g : grown) {
            for (QWidget *s : siblings) {
                if (!grown.contains(s) && start(s) >= oldEnd && sameBand(s, g))
                    queue << s;
            }
        }
        while (!queue.isEmpty()) {
            QWidget *s = queue.takeFirst();
            if (moved.contains(s))
                continue;
            moved << s;
            for (QWidget *t : siblings) {
                if (grown.contains(t) || moved.contains(t) || start(t) < oldEnd)
                    continue;
                if (start(t) == start(s) || (start(t) >= start(s) && sameBand(t, s)))
                    queue << t;
            }
        }
        for (QWidget *g : grown)
            setLength(g, length(g) + more);
        for (QWidget *s : moved)
            setStart(s, start(s) + more);
        afterGrowth(container, siblings);
    }

    QWidget *m_window;
    Qt::Orientation m_o;
    int m_windowLength = 0;
    QHash<const QWidget *, int> m_margin;
    QHash<const QWidget *, int> m_inView;   // the window's children in sight, with their designed ends
};

} // namespace

QSize fit(QWidget *window)
{
    Axis across(window, Qt::Horizontal);
    across.run();
    Axis down(window, Qt::Vertical);
    down.run();
    return {across.windowGrowth(), down.windowGrowth()};
}

} // namespace CaptionFit
