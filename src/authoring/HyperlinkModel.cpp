/*
 * Keeps the link dialog's fields and rebuilds the URL from the current type's box whenever that
 * box or the type changes. Http and Ftp addresses are written through to the shared WebAddresses,
 * so they outlast the dialog. A browsed file keeps its path beside its address, so a change of
 * folder or relative setting can re-address it.
 */
#include "HyperlinkModel.h"

#include "AttributeText.h"
#include "LocalAddress.h"

#include <QRegularExpression>

HyperlinkModel::HyperlinkModel(WebAddresses &webAddresses) : m_web(webAddresses)
{
}

void HyperlinkModel::Form_Load(const QString &selText)
{
    // Http is set first so that setAddress below writes the Http URL and the remembered Http
    // address.
    Linktype_Opt_Click(Http);
    m_caption = selText;
    if (m_caption.startsWith(QLatin1String("HTTP://"), Qt::CaseInsensitive))
        setAddress(m_caption.mid(7));
    else if (m_caption.startsWith(QLatin1String("WWW."), Qt::CaseInsensitive))
        setAddress(m_caption);
}

void HyperlinkModel::loadLink(const QString &url, const QString &caption)
{
    const auto starts = [&url](const char *prefix) {
        return url.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
    };
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    if (starts("http://")) {
        Linktype_Opt_Click(Http);
        setAddress(url.mid(7));
    } else if (starts("ftp://")) {
        Linktype_Opt_Click(Ftp);
        setAddress(url.mid(6));
    } else if (starts("mailto:")) {
        Linktype_Opt_Click(MailTo);
        setEmail(url.mid(7));
    } else if (starts("news:")) {
        Linktype_Opt_Click(News);
        setNews(url.mid(5));
    } else if (starts("file:") || !scheme.match(url).hasMatch()) {
        // A local file, absolute or relative to the page.
        m_browsedFile.clear();
        // Set before Linktype_Opt_Click so that its File case copies the address into the URL.
        // With no browsed path kept, setRelative leaves this address alone. A path like "C:\x.htm"
        // matches the scheme pattern, so it falls to Other instead.
        m_label4 = url;
        Linktype_Opt_Click(File);
    } else {
        Linktype_Opt_Click(Other);
        // Assigned after the type change, because Linktype_Opt_Click clears the URL.
        m_url = url;
    }
    m_caption = caption;
}

void HyperlinkModel::Linktype_Opt_Click(LinkType type)
{
    m_type = type;
    // The URL is cleared and then rebuilt from the new type's box, so Other starts empty.
    // Switching back to Http or Ftp restores the remembered address from m_web.
    m_url.clear();
    switch (type) {
    case Http:
        m_address = m_web[0];
        m_url = QStringLiteral("http://") + m_address;
        break;
    case Ftp:
        m_address = m_web[1];
        m_url = QStringLiteral("ftp://") + m_address;
        break;
    case MailTo:
        m_url = QStringLiteral("mailto:") + m_email;
        break;
    case News:
        m_url = QStringLiteral("news:") + m_news;
        break;
    case Other:
        break;
    case File:
        m_url = m_label4.isEmpty() ? QStringLiteral("FILE://") : m_label4;
        break;
    }
}

void HyperlinkModel::setAddress(const QString &text)
{
    m_address = text;
    // For types other than Http and Ftp, only m_address changes.
    if (m_type == Http) {
        m_url = QStringLiteral("http://") + text;
        m_web[0] = text;
    } else if (m_type == Ftp) {
        m_url = QStringLiteral("ftp://") + text;
        m_web[1] = text;
    }
}

void HyperlinkModel::setEmail(const QString &text)
{
    m_email = text;
    m_url = QStringLiteral("mailto:") + text;
}

void HyperlinkModel::setNews(const QString &text)
{
    m_news = text;
    m_url = QStringLiteral("news:") + text;
}

void HyperlinkModel::browsed(const QString &path)
{
    m_browsedFile = path;
    m_label4 = LocalAddress::of(path, m_folder, m_relative);
    m_url = m_label4;
}

void HyperlinkModel::setRelative(bool on)
{
    m_relative = on;
    if (m_browsedFile.isEmpty())
        return;
    // The URL follows the new address only while it still shows the old one, so a URL the user
    // typed is kept.
    const bool showing = m_type == File && m_url == m_label4;
    m_label4 = LocalAddress::of(m_browsedFile, m_folder, m_relative);
    if (showing)
        m_url = m_label4;
}

QString HyperlinkModel::tag() const
{
    // An empty caption becomes one blank, for example <A href="a.htm"> </A>.
    const QString caption = m_caption.isEmpty() ? QStringLiteral(" ") : m_caption;
    return QStringLiteral("<A href=\"") + AttributeText::escape(m_url) + QStringLiteral("\">") + caption
        + QStringLiteral("</A>");
}

void HyperlinkModel::clearAfterInsert()
{
    // Only the current type's remembered address is cleared, and only for Http or Ftp; the other
    // entry of m_web stays.
    setAddress(QString());
    m_url.clear();
    m_caption.clear();
    setEmail(QString());
    setNews(QString());
    // The e-mail and newsgroup handlers rebuild the URL as they clear.
}
