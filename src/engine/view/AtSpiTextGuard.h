#pragma once
#include <QDBusVirtualObject>
#include <QPointer>

// Stands in front of Qt's AT-SPI adaptor on the accessibility bus and
// answers the few requests on the editing area's text that the adaptor
// cannot answer well, passing every other request on to it unchanged:
//
// - Text.GetRangeExtents: the adaptor joins the rectangle of every offset
//   of the range one by one, so a whole large document (or an end offset
//   of INT_MAX, where its loop never ends) keeps the program busy without
//   an answer. The editing area's rectangle is computed from its lines
//   (TextEngineAccessible::rangeRect); for any other text the end is first
//   cut to the text's length.
// - EditableText.InsertText, DeleteText, CutText, PasteText and
//   SetTextContents: the adaptor answers true whatever happened. While the
//   editing area refuses changes (a file is read or written) the answer
//   is false, and the user is told why (TextEngineAccessible::refuseEdit).
//
// Qt's bridge registers its adaptor when an assistive technology turns
// accessibility on, which may be long after start: the guard goes in then
// (watched through QAccessible's activation), and is tried again whenever
// the editing area's accessible interface is made.
class AtSpiTextGuard : public QDBusVirtualObject {
    Q_OBJECT
public:
    // The path under which the bridge answers for every accessible object.
    static const QString ObjectPath;

    // Puts a guard in front of the bridge's adaptor when the bridge runs
    // and none is there yet; returns whether one is there now.
    static bool install();
    // Installs now and again each time accessibility is turned on.
    static void watchActivation();

    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

private:
    explicit AtSpiTextGuard(QDBusVirtualObject *adaptor);

    // Each answers the request and returns true, or returns false to pass
    // it on (rangeExtents may first narrow its arguments).
    bool rangeExtents(QDBusMessage &message, const QDBusConnection &connection);
    bool editableText(const QDBusMessage &message, const QDBusConnection &connection);

    QPointer<QDBusVirtualObject> m_adaptor;
};
