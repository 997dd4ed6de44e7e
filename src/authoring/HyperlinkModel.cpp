#include "HyperlinkModel.h"

HyperlinkModel::HyperlinkModel(WebAddresses &webAddresses) : m_web(webAddresses)
{
}

void HyperlinkModel::Form_Load(const QString &selText)
{
    Linktype_Opt_Click(Http);
    m_caption = selText;
    if (m_caption.startsWith(QLatin1String("HTTP://"), Qt::CaseInsensitive))
        setAddress(m_caption.mid(7));
    else if (m_caption.startsWith(QLatin1String("WWW."), Qt::CaseInsensitive))
        setAddress(m_caption);
}

void HyperlinkModel::Linktype_Opt_Click(LinkType type)
{
    m_type = type;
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
    m_url = QStringLiteral("File://") + path;
    m_label4 = path;
}

QString HyperlinkModel::tag() const
{
    const QString caption = m_caption.isEmpty() ? QStringLiteral(" ") : m_caption;
    return QStringLiteral("<A href=\"") + m_url + QStringLiteral("\">") + caption
        + QStringLiteral("</A>");
}

void HyperlinkModel::clearAfterInsert()
{
    setAddress(QString());
    m_url.clear();
    m_caption.clear();
    setEmail(QString());
    setNews(QString());
    // The e-mail and newsgroup handlers rebuild the URL as they clear.
}
