#pragma once

#include <QFont>
#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QStaticText>
#include <QString>

#include <array>

class QPainter;

namespace ui {

// Laid-out texts of the curve view kept from frame to frame: shaping a label costs more than
// drawing it, and the same few labels are drawn up to sixty times a second. One per painter;
// UI thread.
class EqTextCache
{
public:
    enum class Align { Left, Centre, Right };
    static constexpr int kSlots = 4;
    static constexpr int kMaxEntries = 512;

    // The font of a slot; a new font forgets that slot's texts.
    void setFont(int slot, const QFont &font);

    // Draws the text with its baseline at `anchor.y()`, its left edge, centre or right edge at
    // `anchor.x()`.
    void draw(QPainter &painter, int slot, const QString &text, const QPointF &anchor, Align align);
    // Where draw() puts the text: its advance wide, from the font's ascent above the baseline to
    // its descent below.
    [[nodiscard]] QRectF bounds(int slot, const QString &text, const QPointF &anchor, Align align);

private:
    struct Entry
    {
        QStaticText text;
        double width = 0;
    };
    struct Slot
    {
        QFont font;
        double ascent = 0;
        double height = 0;
        QHash<QString, Entry> entries;
    };

    // The text's entry, laid out on first use.
    const Entry &entry(Slot &slot, const QString &text);
    static double leftOf(const Entry &entry, const QPointF &anchor, Align align);

    std::array<Slot, kSlots> m_slots;
};

} // namespace ui
