/*
 * Lays out each slot's texts once and reuses the result for drawing and measuring. draw() and
 * bounds() share the lookup in entry() and the placement in leftOf(), so a rectangle measured
 * first matches the text drawn later. setFont() has to come first for a slot, since the ascent and
 * height it stores are 0 until then.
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
    const QFontMetricsF metrics(font);
    s.ascent = metrics.ascent();
    s.height = metrics.height();
    s.entries.clear();
}

// The reference points into the slot's hash and holds only until the next lookup or setFont();
// both callers finish with it before that.
const EqTextCache::Entry &EqTextCache::entry(Slot &s, const QString &text)
{
    auto it = s.entries.find(text);
    if (it == s.entries.end()) {
        // Hint texts change with every edit; a bounded cache never grows without end.
        if (s.entries.size() >= kMaxEntries)
            s.entries.clear();
        Entry made;
        made.text.setText(text);
        made.text.setTextFormat(Qt::PlainText);
        made.text.setPerformanceHint(QStaticText::AggressiveCaching);
        // Prepared before size() is read, so the width comes from the slot's font.
        made.text.prepare(QTransform(), s.font);
        made.width = made.text.size().width();
        it = s.entries.insert(text, made);
    }
    return *it;
}

double EqTextCache::leftOf(const Entry &entry, const QPointF &anchor, Align align)
{
    double x = anchor.x();
    if (align == Align::Centre)
        x -= entry.width / 2.0;
    else if (align == Align::Right)
        x -= entry.width;
    return x;
}

void EqTextCache::draw(
    QPainter &painter, int slot, const QString &text, const QPointF &anchor, Align align)
{
    if (slot < 0 || slot >= kSlots || text.isEmpty())
        return;
    Slot &s = m_slots[static_cast<std::size_t>(slot)];
    const Entry &laidOut = entry(s, text);
    painter.setFont(s.font);
    // Static text is placed by its top, so a baseline at 50 with an ascent of 11 gives a top of
    // 39.
    painter.drawStaticText(
        QPointF(leftOf(laidOut, anchor, align), anchor.y() - s.ascent), laidOut.text);
}

QRectF EqTextCache::bounds(int slot, const QString &text, const QPointF &anchor, Align align)
{
    if (slot < 0 || slot >= kSlots || text.isEmpty())
        return {};
    Slot &s = m_slots[static_cast<std::size_t>(slot)];
    const Entry &laidOut = entry(s, text);
    return { leftOf(laidOut, anchor, align), anchor.y() - s.ascent, laidOut.width, s.height };
}

} // namespace ui
