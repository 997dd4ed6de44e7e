/*
 * Holds the image dialog's state and turns it into an IMG tag, optionally wrapped in an anchor.
 * The location comes from a chosen file, a typed web address or an existing tag. Only a chosen
 * file keeps its path, so that a relative-setting change can re-address it. OkCMD_Click checks
 * width and height, asks for a link when showhyerlink is set, confirms, and fills the tag only on
 * Insert.
 */
#include "ImageModel.h"

#include <QDir>

#include "AttributeText.h"
#include "LocalAddress.h"
#include "platform/IPrompts.h"

const QString ImageModel::FilePattern = QStringLiteral("*.gif;*.jpg;*.jpeg;*.png;*.svg;*.webp");

QString ImageModel::joinPath(const QString &folder, const QString &name)
{
    // For example, "C:\" + "a.gif" gives "C:\a.gif", and "pics" + "a.gif" gives "pics" plus the
    // native separator plus "a.gif".
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder + name;
    return folder + QDir::separator() + name;
}

void ImageModel::fileChosen(const QString &folder, const QString &name)
{
    m_chosenFile = joinPath(folder, name);
    m_location = LocalAddress::of(m_chosenFile, documentFolder, m_relative);
}

void ImageModel::setPictureSize(const QSize &size)
{
    // An invalid or zero size, such as 0×0, clears both fields.
    const bool known = size.isValid() && !size.isEmpty();
    width = known ? QString::number(size.width()) : QString();
    height = known ? QString::number(size.height()) : QString();
}

void ImageModel::loadPicture(const QString &src, const QString &w, const QString &h,
                             const QString &altText, const QString &link)
{
    m_location = src;
    // The loaded location is text from the tag, not a file path, so setRelative leaves it as it
    // is.
    m_chosenFile.clear();
    width = w;
    height = h;
    setAlt(altText);
    // A link around the edited picture turns the link question on and proposes that link.
    showhyerlink = !link.isEmpty();
    existingLink = link;
}

void ImageModel::setRelative(bool on)
{
    m_relative = on;
    if (m_chosenFile.isEmpty())
        return;
    m_location = LocalAddress::of(m_chosenFile, documentFolder, m_relative);
}

void ImageModel::imagonWEbCMD_Click(IPrompts &prompts)
{
    const QString answer = prompts.inputBox(
        tr("Please type the adrress of your picture\r\n\r\n"
                       "E.g http://www.example.com/images/picture.gif"),
        tr("Picture On the web"), m_location);
    if (answer.isEmpty())
        return;
    WEBimageaddres = answer;
    m_location = WEBimageaddres;
    // Clearing the chosen file keeps a later relative switch from overwriting the web address.
    m_chosenFile.clear();
}

QString ImageModel::tag(const QString &link) const
{
    const QChar q = QLatin1Char('"');
    QString img = QStringLiteral("<IMG SRC=") + q + AttributeText::escape(m_location) + q;
    // The size is written only when both values are present, unquoted, for example WIDTH=120
    // HEIGHT=50%. A width given alone is dropped.
    if (!width.isEmpty() && !height.isEmpty())
        img += QStringLiteral(" WIDTH=") + width + QStringLiteral(" HEIGHT=") + height;
    img += QStringLiteral(" ALT=") + q + AttributeText::escape(m_alt) + q;
    // With location "a.gif", no size and an empty alt text, the result is <IMG SRC="a.gif"
    // ALT=""></IMG>.
    if (link.isEmpty())
        return img + QStringLiteral("></IMG>");
    return QStringLiteral("<A href=") + q + AttributeText::escape(link) + q + QLatin1Char('>') + img
        + QStringLiteral("></IMG></A>");
}

ImageModel::OkResult ImageModel::OkCMD_Click(IPrompts &prompts, QString &tagOut)
{
    // With no location, nothing is asked and no tag is made.
    if (m_location.isEmpty())
        return OkResult::Nothing;
    const struct { const QString &text; const char *field; } sizes[] = {{width, "Width"}, {height, "Height"}};
    for (const auto &size : sizes) {
        // An empty field is allowed. The first bad field stops the check, so a bad width hides a
        // bad height until it is corrected.
        if (size.text.isEmpty() || AttributeText::isSize(size.text))
            continue;
        prompts.msgBox(tr("The %1 must be a number of pixels or a percentage, "
                                      "such as 120 or 50%.\r\n\r\n\"%2\" is neither.")
                           .arg(QLatin1String(size.field), size.text),
                       48, tr("Image"));
        return OkResult::Stay;
    }
    if (showhyerlink) {
        hyperlink = prompts.inputBox(
            tr("Type your Hyperlink here:\r\n\r\n"
                           "E.g http://www.example.com  File://C:\\My Pages\\page.htm  "
                           "mailto:name@example.com\r\n"),
            tr("Image Hyperlink"),
            existingLink.isEmpty() ? QStringLiteral("http://") : existingLink);
        if (hyperlink.isEmpty() || hyperlink == QLatin1String("http://"))
            return OkResult::Stay;
        if (prompts.msgBox(tr("Update Html?"), 292, tr("Update")) != IPrompts::Yes)
            return OkResult::Stay;
        tagOut = tag(hyperlink);
        return OkResult::Insert;
    }
    if (prompts.msgBox(tr("Update Html?"), 292, tr("update")) != IPrompts::Yes)
        return OkResult::Stay;
    // Without the link question, the tag is built with no anchor.
    tagOut = tag(QString());
    return OkResult::Insert;
}
