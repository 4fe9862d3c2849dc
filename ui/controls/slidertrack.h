#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>

namespace ui {

// The drawn slider inside every slider control: a groove, the filled part in the accent colour
// and a handle, horizontal (minimum at the left) or vertical (minimum at the bottom), over
// integer positions. Takes no focus, shows no tooltip and leaves the wheel to its control.
// Owned by its control; UI thread.
class SliderTrack : public QWidget
{
    Q_OBJECT

public:
    enum class ClickMode {
        JumpToPointer, // a press moves the handle to the pointer
        StepTowardsPointer, // a press beside the handle asks for one step towards the pointer
    };
    enum class Fill { FromMinimum, ToMaximum };
    // Tick marks on both sides of the track, every `minor` and `major` positions from the
    // minimum, and labels spread evenly from the minimum to the maximum.
    struct Scale
    {
        int major = 0;
        int minor = 0;
        QStringList labels;
    };

    explicit SliderTrack(Qt::Orientation orientation, QWidget *parent = nullptr);

    void setRange(int minimum, int maximum);
    [[nodiscard]] int minimum() const { return m_minimum; }
    [[nodiscard]] int maximum() const { return m_maximum; }
    // Shows a position without announcing it.
    void setPosition(int position);
    [[nodiscard]] int position() const { return m_position; }
    // Drags and jumps land on multiples of this many positions from the minimum.
    void setGranularity(int granularity);
    void setClickMode(ClickMode mode) { m_clickMode = mode; }
    void setFill(Fill fill);
    void setScale(Scale scale);
    void setAccentColor(const QColor &color);
    // The muted look: a grey track and a handle drawn as switched off.
    void setMuted(bool muted);
    [[nodiscard]] bool isMuted() const { return m_muted; }
    [[nodiscard]] Qt::Orientation orientation() const { return m_orientation; }

    // Geometry, in this widget's coordinates along the track.
    [[nodiscard]] double pixelOf(double position) const;
    [[nodiscard]] int positionAt(double pixel) const;
    [[nodiscard]] QRectF handleRect() const;
    [[nodiscard]] QRectF grooveRect() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The user dragged or clicked the handle to another position.
    void moved(int position);
    // A press beside the handle in StepTowardsPointer mode: +1 towards the maximum, -1 back.
    void stepRequested(int direction);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    [[nodiscard]] double along(const QPointF &point) const;
    [[nodiscard]] double usableLength() const;
    [[nodiscard]] double startMargin() const;
    void dragTo(double pixel);
    void paintScale(class QPainter &painter) const;

    Qt::Orientation m_orientation;
    int m_minimum = 0;
    int m_maximum = 100;
    int m_position = 0;
    int m_granularity = 1;
    ClickMode m_clickMode = ClickMode::JumpToPointer;
    Fill m_fill = Fill::FromMinimum;
    Scale m_scale;
    QColor m_accent;
    bool m_muted = false;
    bool m_dragging = false;
    double m_grabOffset = 0;
};

} // namespace ui
