#include "engine/view/AtSpiTextGuard.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QTimer>

#include "engine/view/TextEngineAccessible.h"

namespace {

// The name Qt's bridge gives its connection to the accessibility bus.
const QString kBusName = QStringLiteral("a11y");
const QString kTextInterface = QStringLiteral("org.a11y.atspi.Text");
const QString kEditableTextInterface = QStringLiteral("org.a11y.atspi.EditableText");

// AT-SPI's coordinate types.
constexpr uint kCoordWindow = 1;
constexpr uint kCoordParent = 2;

// The accessible object a request names: its path ends in the object's
// QAccessible id (the root and other paths name none).
QAccessibleInterface *addressed(const QDBusMessage &message)
{
    const QString path = message.path();
    if (!path.startsWith(AtSpiTextGuard::ObjectPath + QLatin1Char('/')))
        return nullptr;
    bool ok = false;
    const uint id = QStringView(path).mid(AtSpiTextGuard::ObjectPath.size() + 1).toUInt(&ok);
    return ok ? QAccessible::accessibleInterface(QAccessible::Id(id)) : nullptr;
}

// The window an object is in, as the bridge finds it for window
// coordinates: the nearest dialog or window above it, or the object just
// below the application.
QAccessibleInterface *windowOf(QAccessibleInterface *object)
{
    QAccessibleInterface *app = QAccessible::queryAccessibleInterface(qApp);
    while (object && object->role() != QAccessible::Dialog && object->role() != QAccessible::Window
           && object->parent() != app)
        object = object->parent();
    return object;
}

// Installs the guard again each time accessibility is turned on. The
// bridge registers its adaptor just after it turns accessibility on, so
// the guard goes in on the next turn of the event loop.
class ActivationWatch : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override
    {
        if (active && QCoreApplication::instance())
            QTimer::singleShot(0, QCoreApplication::instance(), [] { AtSpiTextGuard::install(); });
    }
};

} // namespace

const QString AtSpiTextGuard::ObjectPath = QStringLiteral("/org/a11y/atspi/accessible");

AtSpiTextGuard::AtSpiTextGuard(QDBusVirtualObject *adaptor) : QDBusVirtualObject(adaptor), m_adaptor(adaptor)
{
}

bool AtSpiTextGuard::install()
{
    QDBusConnection bus(kBusName);
    if (!bus.isConnected())
        return false;
    QObject *registered = bus.objectRegisteredAt(ObjectPath);
    if (qobject_cast<AtSpiTextGuard *>(registered))
        return true;
    auto *adaptor = qobject_cast<QDBusVirtualObject *>(registered);
    if (!adaptor)
        return false;
    // Owned by the adaptor, so that it goes when the bridge removes it.
    auto *guard = new AtSpiTextGuard(adaptor);
    bus.unregisterObject(ObjectPath);
    if (bus.registerVirtualObject(ObjectPath, guard, QDBusConnection::SubPath))
        return true;
    bus.registerVirtualObject(ObjectPath, adaptor, QDBusConnection::SubPath);
    delete guard;
    return false;
}

void AtSpiTextGuard::watchActivation()
{
    static ActivationWatch watch;
    static bool watching = false;
    if (!watching) {
        QAccessible::installActivationObserver(&watch);
        watching = true;
    }
    if (QAccessible::isActive())
        watch.accessibilityActiveChanged(true);
}

QString AtSpiTextGuard::introspect(const QString &path) const
{
    return m_adaptor ? m_adaptor->introspect(path) : QString();
}

bool AtSpiTextGuard::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    QDBusMessage forward = message;
    if (message.type() == QDBusMessage::MethodCallMessage) {
        if (message.interface() == kTextInterface && message.member() == QLatin1String("GetRangeExtents")
            && rangeExtents(forward, connection))
            return true;
        if (message.interface() == kEditableTextInterface && editableText(message, connection))
            return true;
    }
    return m_adaptor && m_adaptor->handleMessage(forward, connection);
}

bool AtSpiTextGuard::rangeExtents(QDBusMessage &message, const QDBusConnection &connection)
{
    const QList<QVariant> args = message.arguments();
    QAccessibleInterface *object = addressed(message);
    if (args.size() != 3 || !object || !object->textInterface())
        return false;
    const int start = args.at(0).toInt();
    const int end = args.at(1).toInt();
    const uint coordType = args.at(2).toUInt();
    auto *ours = dynamic_cast<TextEngineAccessible *>(object);
    if (!ours) {
        // Another text: the adaptor answers, over the text's own offsets
        // (its loop then ends, and costs what the text holds).
        const int count = object->textInterface()->characterCount();
        const int s = qBound(0, start, count);
        const int e = end == -1 ? end : qBound(0, end, count);
        if (s != start || e != end)
            message.setArguments({s, e, coordType});
        return false;
    }
    QRect rect = ours->rangeRect(start, end);
    if (rect.isNull()) {
        connection.send(message.createReply(QList<QVariant>{-1, -1, 0, 0}));
        return true;
    }
    QAccessibleInterface *upper = coordType == kCoordWindow ? windowOf(object)
        : coordType == kCoordParent                         ? object->parent()
                                                            : nullptr;
    if (upper)
        rect.translate(-upper->rect().topLeft());
    connection.send(message.createReply(QList<QVariant>{rect.x(), rect.y(), rect.width(), rect.height()}));
    return true;
}

bool AtSpiTextGuard::editableText(const QDBusMessage &message, const QDBusConnection &connection)
{
    static const QStringList edits = {QStringLiteral("InsertText"), QStringLiteral("DeleteText"),
                                      QStringLiteral("CutText"), QStringLiteral("PasteText"),
                                      QStringLiteral("SetTextContents")};
    if (!edits.contains(message.member()))
        return false;
    auto *ours = dynamic_cast<TextEngineAccessible *>(addressed(message));
    if (!ours || !ours->refuseEdit())
        return false;
    // Refused: nothing changed (nor, for a cut, reached the clipboard).
    connection.send(message.createReply(false));
    return true;
}
