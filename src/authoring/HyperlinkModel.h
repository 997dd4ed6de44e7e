#pragma once
#include <QString>
#include <array>

// The hyperlink dialog's state without its widgets: the link type, the
// boxes' texts, the URL built from them as the user types, and the
// remembered Http and Ftp addresses, which live as long as the program.
class HyperlinkModel {
public:
    enum LinkType { Http = 0, Ftp = 1, MailTo = 2, News = 3, Other = 4, File = 5 };
    using WebAddresses = std::array<QString, 2>;   // 0 Http, 1 Ftp

    explicit HyperlinkModel(WebAddresses &webAddresses);

    // Load: type Http, and the selection as caption (and as address when
    // it looks like a web address).
    void Form_Load(const QString &selText);
    void Linktype_Opt_Click(LinkType type);
    // An existing link being edited: its address picks the type and fills
    // that type's box; the caption is the markup between its tags.
    void loadLink(const QString &url, const QString &caption);

    void setAddress(const QString &text);
    void setEmail(const QString &text);
    void setNews(const QString &text);
    void setUrl(const QString &text) { m_url = text; }
    void setCaption(const QString &text) { m_caption = text; }
    // A file chosen with the browse button: its address (relative to the
    // page's folder when wanted) goes into the URL.
    void browsed(const QString &path);
    // The page's folder (empty for an untitled page) and whether a browsed
    // file is addressed relative to it; a change re-addresses the file.
    void setDocumentFolder(const QString &folder) { m_folder = folder; }
    QString documentFolder() const { return m_folder; }
    void setRelative(bool on);
    bool relative() const { return m_relative; }

    LinkType type() const { return m_type; }
    QString address() const { return m_address; }
    QString email() const { return m_email; }
    QString news() const { return m_news; }
    QString url() const { return m_url; }
    QString caption() const { return m_caption; }
    QString browsedPath() const { return m_label4; }

    bool addressEnabled() const { return m_type == Http || m_type == Ftp; }
    bool emailEnabled() const { return m_type == MailTo; }
    bool newsEnabled() const { return m_type == News; }
    bool browseEnabled() const { return m_type == File; }

    // The anchor tag; an empty caption becomes one blank. The address is
    // escaped for its double quotes; the caption is markup and stays as is.
    QString tag() const;
    // After the insertion: the boxes are cleared, the current type's
    // remembered address with them.
    void clearAfterInsert();

private:
    WebAddresses &m_web;
    LinkType m_type = Http;
    QString m_address, m_email, m_news, m_url, m_caption, m_label4;
    QString m_browsedFile;   // the file path behind m_label4's address
    QString m_folder;
    bool m_relative = true;
};
