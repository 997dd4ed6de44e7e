#pragma once
#include <QString>

class IPrompts;

// The image dialog's state without its widgets: the picture's location,
// size, alternate text and link, and the rules that build the image tag.
class ImageModel {
public:
    static constexpr int kAltMax = 60;

    enum class OkResult { Nothing, Stay, Insert };

    // Folder and file name joined with one separator, also after a root
    // that already ends with one.
    static QString joinPath(const QString &folder, const QString &name);

    // A picture file chosen in the file list.
    void fileChosen(const QString &folder, const QString &name);
    // The "&Url" button: asks for a web address. A cancelled (empty)
    // answer keeps the location as it was.
    void imagonWEbCMD_Click(IPrompts &prompts);

    QString location() const { return m_location; }
    void setLocation(const QString &text) { m_location = text; }
    QString width, height;
    QString alt() const { return m_alt; }
    void setAlt(const QString &text) { m_alt = text.left(kAltMax); }
    bool showhyerlink = false;
    QString hyperlink;
    QString WEBimageaddres;

    // OK: asks what the tag needs; on Insert, `tag` holds it.
    OkResult OkCMD_Click(IPrompts &prompts, QString &tag);
    // The tag for the current state and the given link (none when empty).
    QString tag(const QString &link) const;

private:
    QString m_location;
    QString m_alt;
};
