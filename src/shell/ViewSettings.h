#pragma once
#include <QCoreApplication>
#include <QList>
#include <QRect>
#include <QString>

class DocumentState;
class IPlatform;
class ISettingsStore;
class QMainWindow;
struct MainUi;

// The view options kept in the settings store: read at start-up while
// "Save View On Exit" is on, written when the program closes. Keys and
// values follow SettingValues.
class ViewSettings {
    Q_DECLARE_TR_FUNCTIONS(ViewSettings)

public:
    ViewSettings(ISettingsStore &store, IPlatform &platform, DocumentState &doc, MainUi &ui,
                 QMainWindow &window);

    // Reads "SavSett" and, while it is on, the placement and view options.
    void restore();
    void MM_SavViewOEXT_Click();
    void writeOnExit();

    // `window` moved (and shrunk where needed) into the area of `areas` it
    // overlaps most, or the nearest one, so that it lies wholly on a screen.
    static QRect placeOnScreen(const QRect &window, const QList<QRect> &areas);
    // The screens' available areas (without panels and task bars).
    static QList<QRect> availableAreas();
    // Placement values beyond this many twips are taken as this far.
    static constexpr double MaxTwips = 10000000.0;

private:
    QString read(const QString &key, const QString &defaultValue) const;
    void write(const QString &key, const QString &value);

    ISettingsStore &m_store;
    IPlatform &m_platform;
    DocumentState &m_doc;
    MainUi &m_ui;
    QMainWindow &m_window;
};
