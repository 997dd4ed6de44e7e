/*
 * Holds the page style dialog's state: five colour slots, each a text such as "#FF9100" with a box
 * value, plus the background image text and the preview panel's width and slide timer. Slots start
 * at the defaults. loadTag overwrites them from a body tag's attributes, and ColorBox_Click
 * overwrites them from the colour picker. composeTag writes them back as a BODY tag with escaped
 * values. The browsed file is kept beside its derived address, so that setRelative can derive it
 * again when the relative choice changes.
 */
#include "BodyStyle.h"

#include <QRegularExpression>

#include "AttributeText.h"
#include "Colorpicker.h"
#include "LocalAddress.h"

namespace {
// These four tables share one slot order: background, text, link, visited link, active link.
const char *const kLabels[] = {QT_TRANSLATE_NOOP("BodyStyle", "Background Color"), QT_TRANSLATE_NOOP("BodyStyle", "Text Color"),
                               QT_TRANSLATE_NOOP("BodyStyle", "Link Color"), QT_TRANSLATE_NOOP("BodyStyle", "Visited Link Color"),
                               QT_TRANSLATE_NOOP("BodyStyle", "Active link color")};
const char *const kAttributes[] = {"BGCOLOR", "TEXT", "LINK", "VLINK", "ALINK"};
const char *const kTooltips[] = {QT_TRANSLATE_NOOP("BodyStyle", "Click Me to Change Backgound Color"),
                                 QT_TRANSLATE_NOOP("BodyStyle", "Click Me to Change Text Color"),
                                 QT_TRANSLATE_NOOP("BodyStyle", "Click Me to Change Link Color"),
                                 QT_TRANSLATE_NOOP("BodyStyle", "Click Me to Change Link Color"),
                                 QT_TRANSLATE_NOOP("BodyStyle", "Click Me to Change Link Color")};
const char *const kDefaults[] = {"#FFFFFF", "#000000", "#0000FF", "#8C008C", "#FF9100"};

quint32 valueOf(const QString &colourText)
{
    // Turns "#RRGGBB" into a value with red in the low byte and blue in the third, so "#FF9100"
    // gives 0x0091FF; text that does not parse gives 0.
    const uint rgb = colourText.mid(1).toUInt(nullptr, 16);
    return ((rgb >> 16) & 255) | (rgb & 0xFF00) | ((rgb & 255) << 16);
}
} // namespace

BodyStyle::BodyStyle()
{
    // Each box shows the colour its text names.
    for (int i = 0; i < kSlots; ++i) {
        m_slots[size_t(i)].text = QString::fromLatin1(kDefaults[i]);
        m_slots[size_t(i)].box = valueOf(m_slots[size_t(i)].text);
    }
}

QString BodyStyle::label(int slot) { return tr(kLabels[slot]); }
QString BodyStyle::attribute(int slot) { return QString::fromLatin1(kAttributes[slot]); }
QString BodyStyle::tooltip(int slot) { return tr(kTooltips[slot]); }

bool BodyStyle::ColorBox_Click(int i, IPrompts &prompts)
{
    bool picked = false;
    // The dialog opens at the slot's own colour, so that a small change
    // starts from what the page has.
    const QString result = Colorpicker::PickColor(prompts, m_slots[size_t(i)].box, picked);
    if (!picked)
        return false;
    // The picker's result holds the colour text in its first seven characters and the box value as
    // a decimal number from offset 8 on.
    m_slots[size_t(i)].text = result.left(7);
    m_slots[size_t(i)].box = result.mid(8).toUInt();
    return true;
}

void BodyStyle::loadTag(const QMap<QString, QString> &attributes)
{
    // Only six-digit "#RRGGBB" values are taken, after trimming, so "red" or "#FFF" leave the slot
    // as it was; accepted values are upper-cased, turning "#ff9100" into "#FF9100".
    static const QRegularExpression colour(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    for (int i = 0; i < kSlots; ++i) {
        const QString value = attributes.value(attribute(i)).trimmed();
        if (!colour.match(value).hasMatch())
            continue;
        m_slots[size_t(i)].text = value.toUpper();
        m_slots[size_t(i)].box = valueOf(m_slots[size_t(i)].text);
    }
    // BACKGROUND is taken even when empty, which clears the image text.
    if (attributes.contains(QStringLiteral("BACKGROUND")))
        setImageText(attributes.value(QStringLiteral("BACKGROUND")));
}

bool BodyStyle::setImageText(const QString &text)
{
    m_image = text;
    if (text.isEmpty() || text.right(7).toUpper() == QLatin1String("HTTP://")) {
        if (m_wide)
            m_timer = true;
        m_previewEnabled = false;
        return true;
    }
    m_previewEnabled = true;
    return false;
}

QString BodyStyle::panelCaption() const
{
    return m_wide ? tr("Preview Background <<") : tr("Preview Background >>");
}

void BodyStyle::Timer1_Timer()
{
    // Each tick moves the width one step: outward until kWideLimit, or inward until kNarrowTwips.
    // Reaching the goal stops the timer and flips m_wide.
    if (!m_timer)
        return;
    if (!m_wide) {
        if (m_width < kWideLimit) {
            m_width += kStepOut;
        } else {
            m_timer = false;
            m_wide = true;
        }
    } else {
        if (m_width > kNarrowTwips) {
            m_width -= kStepIn;
        } else {
            m_timer = false;
            m_wide = false;
        }
    }
}

QString BodyStyle::browsed(const QString &path)
{
    m_browsedFile = path;
    // Both the file and its derived address are kept, so that setRelative can tell whether the
    // image text is still the browsed one.
    m_browsedAddress = LocalAddress::of(path, documentFolder, m_relative);
    return m_browsedAddress;
}

QString BodyStyle::setRelative(bool on)
{
    m_relative = on;
    // When nothing was browsed, or the text has changed since, the text comes back unchanged.
    // Otherwise the address is derived again for the new choice.
    if (m_browsedFile.isEmpty() || m_image != m_browsedAddress)
        return m_image;
    m_browsedAddress = LocalAddress::of(m_browsedFile, documentFolder, m_relative);
    return m_browsedAddress;
}

QString BodyStyle::composeTag() const
{
    const QChar q = QLatin1Char('"');
    QString tag = QStringLiteral("<BODY");
    // Every slot is written, default or not, so the tag always carries all five colours, as in
    // <BODY BGCOLOR="#FFFFFF" TEXT="#000000" ...>; BACKGROUND is added only when there is image
    // text.
    for (int i = 0; i < kSlots; ++i)
        tag += QLatin1Char(' ') + attribute(i) + QLatin1Char('=') + q + AttributeText::escape(m_slots[size_t(i)].text) + q;
    if (!m_image.isEmpty())
        tag += QStringLiteral(" BACKGROUND=") + q + AttributeText::escape(m_image) + q;
    tag += QLatin1Char('>');
    return tag;
}
