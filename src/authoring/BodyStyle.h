#pragma once
#include <QCoreApplication>
#include <QMap>
#include <QString>
#include <array>

class IPrompts;

// The state of the page style dialog without its widgets: the five colour
// slots, the background image text, the preview panel's width and the rule
// that composes the body tag.
class BodyStyle {
    Q_DECLARE_TR_FUNCTIONS(BodyStyle)

public:
    static constexpr int kSlots = 5;
    // Outer widths of the dialog in twips: the client area of 5160 plus the
    // tool window's frame, taken as 90 twips on every platform so that the
    // panel moves in the same steps everywhere.
    static constexpr int kFrameTwips = 90;
    static constexpr int kNarrowTwips = 5160 + kFrameTwips;
    static constexpr int kWideLimit = 9675;
    static constexpr int kStepOut = 150;
    static constexpr int kStepIn = 200;

    struct Slot {
        QString text;        // "#RRGGBB", goes into the tag
        quint32 box = 0;     // colour value the box is painted with
    };

    BodyStyle();

    static QString label(int slot);
    static QString attribute(int slot);
    static QString tooltip(int slot);

    const Slot &slot(int i) const { return m_slots[size_t(i)]; }
    // Opens the colour dialog for slot i at the slot's colour; a cancel
    // leaves the slot as it was.
    // Returns whether the slot changed.
    bool ColorBox_Click(int i, IPrompts &prompts);

    // Takes the colours (as "#RRGGBB") and the background picture that an
    // existing body tag gives; slots it does not name stay as they are.
    void loadTag(const QMap<QString, QString> &attributes);

    QString imageText() const { return m_image; }
    // The change rule of the image text. Returns true when the preview
    // picture is to be cleared (empty text, or one ending in "HTTP://").
    bool setImageText(const QString &text);

    // Panel.
    bool previewEnabled() const { return m_previewEnabled; }
    bool panelWide() const { return m_wide; }
    QString panelCaption() const;
    int widthTwips() const { return m_width; }
    bool timerRunning() const { return m_timer; }
    void startTimer() { m_timer = true; }
    // One tick of the 20 ms timer.
    void Timer1_Timer();

    // The page's folder (empty for an untitled page) and whether a browsed
    // picture is written relative to it.
    QString documentFolder;
    bool relative() const { return m_relative; }
    // A picture file chosen by browsing: the address it takes in the image
    // text.
    QString browsed(const QString &path);
    // Switches between the relative and the absolute address; returns the
    // image text afterwards (re-addressed when it still holds the browsed
    // file's address).
    QString setRelative(bool on);

    // Every value written escaped for its double quotes.
    QString composeTag() const;

private:
    std::array<Slot, kSlots> m_slots;
    QString m_image;
    QString m_browsedFile;
    QString m_browsedAddress;
    bool m_relative = true;
    bool m_previewEnabled = false;
    bool m_wide = false;
    bool m_timer = false;
    int m_width = kNarrowTwips;
};
