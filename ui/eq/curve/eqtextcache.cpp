/*
 * Draws text from layouts kept per slot: setFont() fixes a slot's font and ascent, and draw() lays
 * a text out on first use, then reuses that layout and its width for alignment.
 */
#include "ui/eq/curve/eqtextcache.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTransform>

namespace ui {

void EqTextCache::setFont(int slot, const QFont &font)
{
    if (slot < 0 || slot >= kSlots)
        return;
    Slot &s = m_slots[static_cast<std::size_t>(slot)];
    s.font = font;
    s.ascent = QFontMetricsF(font).ascent();
    s.entries.clear();
}

void EqTextCache::draw(
    QPainter &painter, int slot, const QString &text, const QPointF &anchor, Align align)
{
    if (slot < 0 || slot >= kSlots || text.isEmpty())
        return;
    Slot &s = m_slots[static_cast<std::size_t>(slot)];
    auto it = s.entries.find(text);
    if (it == s.entries.end()) {
        // Hint texts change with every edit; a bounded cache never grows without end.
        if (s.entries.size() >= kMaxEntries)
            s.entries.clear();
        Entry entry;
        entry.text.setText(text);
        entry.text.setTextFormat(Qt::PlainText);
        entry.text.setPerformanceHint(QStaticText::AggressiveCaching);
        // Preparing with the slot's font comes before size(), which would otherwise measure in the
        // default font.
        entry.text.prepare(QTransform(), s.font);
        entry.width = entry.text.size().width();
        it = s.entries.insert(text, entry);
    }
    // With the anchor at 100 and a width of 30, centred text starts at 85 and right-aligned text
    // at 70.
    double x = anchor.x();
    if (align == Align::Centre)
        x -= it->width / 2.0;
    else if (align == Align::Right)
        x -= it->width;
    painter.setFont(s.font);
    // drawStaticText() takes the top-left corner, so the ascent is subtracted from the baseline.
    painter.drawStaticText(QPointF(x, anchor.y() - s.ascent), it->text);
}

} // namespace ui
