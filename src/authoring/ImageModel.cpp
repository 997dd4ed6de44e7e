#include "ImageModel.h"

#include <QDir>

#include "ui/IPrompts.h"

QString ImageModel::joinPath(const QString &folder, const QString &name)
{
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder + name;
    return folder + QDir::separator() + name;
}

void ImageModel::fileChosen(const QString &folder, const QString &name)
{
    m_location = QStringLiteral("File://") + joinPath(folder, name);
}

void ImageModel::imagonWEbCMD_Click(IPrompts &prompts)
{
    const QString answer = prompts.inputBox(
        QStringLiteral("Please type the adrress of your picture\r\n\r\n"
                       "E.g http://www.example.com/images/picture.gif"),
        QStringLiteral("Picture On the web"), m_location);
    if (answer.isEmpty())
        return;
    WEBimageaddres = answer;
    m_location = WEBimageaddres;
}

QString ImageModel::tag(const QString &link) const
{
    const QChar q = QLatin1Char('"');
    QString img = QStringLiteral("<IMG SRC=") + q + m_location + q;
    if (!width.isEmpty() && !height.isEmpty())
        img += QStringLiteral(" WIDTH=") + width + QStringLiteral(" HEIGHT=") + height;
    img += QStringLiteral(" ALT=") + q + m_alt + q;
    if (link.isEmpty())
        return img + QStringLiteral("></IMG>");
    return QStringLiteral("<A href=") + q + link + q + QLatin1Char('>') + img
        + QStringLiteral("></IMG></A>");
}

ImageModel::OkResult ImageModel::OkCMD_Click(IPrompts &prompts, QString &tagOut)
{
    if (m_location.isEmpty())
        return OkResult::Nothing;
    if (showhyerlink) {
        hyperlink = prompts.inputBox(
            QStringLiteral("Type your Hyperlink here:\r\n\r\n"
                           "E.g http://www.example.com  File://C:\\My Pages\\page.htm  "
                           "mailto:name@example.com\r\n"),
            QStringLiteral("Image Hyperlink"), QStringLiteral("http://"));
        if (hyperlink.isEmpty() || hyperlink == QLatin1String("http://"))
            return OkResult::Stay;
        if (prompts.msgBox(QStringLiteral("Update Html?"), 292, QStringLiteral("Update")) != IPrompts::Yes)
            return OkResult::Stay;
        tagOut = tag(hyperlink);
        return OkResult::Insert;
    }
    if (prompts.msgBox(QStringLiteral("Update Html?"), 292, QStringLiteral("update")) != IPrompts::Yes)
        return OkResult::Stay;
    tagOut = tag(QString());
    return OkResult::Insert;
}
