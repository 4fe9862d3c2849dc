#pragma once

#include <QColor>
#include <QWidget>

#include <vector>

namespace ui {

// The vertical gain slider of an EQ bar, drawn by itself so the thumb, the track and the tick
// marks line up at any pixel ratio. Takes no keyboard focus and shows no tooltip; the wheel is
// left to the bar. Owned by its bar; UI thread.
class EqGainSlider : public QWidget
{
    Q_OBJECT

public:
    struct Tick
    {
        double value = 0;
        bool major = false;
    };

    static constexpr int kThumbHeight = 12;
    static constexpr int kThumbWidth = 22;
    static constexpr int kTickColumn = 8;
    // A narrow bar squeezes the thumb and the tick columns down to this width in all.
    static constexpr int kMinimumWidth = 14;

    explicit EqGainSlider(QWidget *parent = nullptr);

    void setRange(int minimum, int maximum);
    void setValue(int value);
    [[nodiscard]] int value() const { return m_value; }
    [[nodiscard]] int minimum() const { return m_minimum; }
    [[nodiscard]] int maximum() const { return m_maximum; }

    void setTicks(std::vector<Tick> ticks);
    [[nodiscard]] const std::vector<Tick> &ticks() const { return m_ticks; }
    void setThumbVisible(bool visible);
    void setThumbColor(const QColor &color);
    [[nodiscard]] QColor thumbColor() const { return m_thumbColor; }

    // A value set by an assistive client: clamped and announced like a drag, unless unchanged
    // or the thumb is hidden (a bypassed band takes no gain).
    void setValueAsEdit(int value);

    // Centre of the thumb for a value, and the value at a height, in this widget's coordinates.
    [[nodiscard]] double yOfValue(double value) const;
    [[nodiscard]] int valueAtY(double y) const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The user moved the thumb (never sent for setValue()).
    void valueMoved(int value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void moveTo(double y);
    // The thumb and tick widths that fit the present width.
    [[nodiscard]] double thumbWidth() const;
    [[nodiscard]] double tickColumn() const;

    int m_minimum = 0;
    int m_maximum = 100;
    int m_value = 0;
    std::vector<Tick> m_ticks;
    bool m_thumbVisible = true;
    bool m_dragging = false;
    QColor m_thumbColor { 0xd0, 0xd0, 0xd0 };
};

} // namespace ui
