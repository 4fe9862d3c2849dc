#pragma once

#include "model/roomeq/roomeqresponse.h"

#include <QWidget>

namespace ui {

// The import preview's plot: the response a measurement file asks for and the one the channel
// will have after snapping, over 20 Hz – 20 kHz on a logarithmic axis, with the place of the
// largest deviation marked. The vertical range grows with the curves in 6 dB steps. Only draws;
// UI thread.
class RoomEqPlot : public QWidget
{
    Q_OBJECT

public:
    explicit RoomEqPlot(QWidget *parent = nullptr);

    void setComparison(model::RoomEqResponse::Comparison comparison);
    [[nodiscard]] const model::RoomEqResponse::Comparison &comparison() const
    {
        return m_comparison;
    }
    // The gain shown at the top edge; the bottom edge is its negative.
    [[nodiscard]] double rangeDb() const { return m_rangeDb; }

    [[nodiscard]] QSize sizeHint() const override { return { 320, 180 }; }
    [[nodiscard]] QSize minimumSizeHint() const override { return { 160, 90 }; }

    static const QColor kRequestedColor;
    static const QColor kAchievedColor;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    model::RoomEqResponse::Comparison m_comparison;
    double m_rangeDb = 12.0;
};

} // namespace ui
