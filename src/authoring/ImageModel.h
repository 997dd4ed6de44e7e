#pragma once
#include <QCoreApplication>
#include <QSize>
#include <QString>

class IPrompts;

// The image dialog's state without its widgets: the picture's location,
// size, alternate text and link, and the rules that build the image tag.
class ImageModel {
    Q_DECLARE_TR_FUNCTIONS(ImageModel)

public:
    static constexpr int kAltMax = 60;

    enum class OkResult { Nothing, Stay, Insert };

    // Folder and file name joined with one separator, also after a root
    // that already ends with one.
    static QString joinPath(const QString &folder, const QString &name);

    // The picture files the file list shows.
    static const QString FilePattern;

    // A picture file chosen in the file list: its address (relative to the
    // page's folder when wanted) becomes the location.
    void fileChosen(const QString &folder, const QString &name);
    // The chosen picture's size in pixels fills width and height; a
    // picture whose size is not known empties them (the tag then leaves
    // the size to the picture). The user may change or clear them after.
    void setPictureSize(const QSize &size);
    // The page's folder (empty for an untitled page) and whether a chosen
    // file is addressed relative to it; a change re-addresses the file.
    QString documentFolder;
    void setRelative(bool on);
    bool relative() const { return m_relative; }
    // The "&Url" button: asks for a web address. A cancelled (empty)
    // answer keeps the location as it was.
    void imagonWEbCMD_Click(IPrompts &prompts);

    // An existing picture being edited (the tag under the caret): its
    // attributes, and the address of the link around it (empty for none).
    void loadPicture(const QString &src, const QString &w, const QString &h, const QString &altText,
                     const QString &link);
    // The address the link question proposes: the edited picture's link,
    // else "http://".
    QString existingLink;

    QString location() const { return m_location; }
    void setLocation(const QString &text) { m_location = text; }
    QString width, height;
    QString alt() const { return m_alt; }
    void setAlt(const QString &text) { m_alt = text.left(kAltMax); }
    bool showhyerlink = false;
    QString hyperlink;
    QString WEBimageaddres;

    // OK: checks the size, asks what the tag needs; on Insert, `tag` holds
    // it. A width or height that is not a number or a percentage is
    // refused with a message naming the field.
    OkResult OkCMD_Click(IPrompts &prompts, QString &tag);
    // The tag for the current state and the given link (none when empty),
    // every quoted value escaped.
    QString tag(const QString &link) const;

private:
    QString m_location;
    QString m_alt;
    QString m_chosenFile;   // the file behind m_location, when one was chosen
    bool m_relative = true;
};
