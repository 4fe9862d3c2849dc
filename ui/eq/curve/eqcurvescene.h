#pragma once

#include "ui/eq/curve/eqanimation.h"
#include "ui/eq/curve/eqhandlestate.h"

#include <QPointF>
#include <QPolygonF>
#include <QRectF>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace ui {

// Everything one curve view draws: the handle states, the handles with their activity and the
// circle last drawn for each, the band and filter curves with their fades, and the sum curve.
// Owned by the view; the painter reads it and records where it drew the handles.
class EqCurveScene
{
public:
    struct Handle
    {
        HandleState *state = nullptr;
        bool active = false;
        double activeSince = 0;
        // The circle last drawn; presses are tested against it. A radius of 0 means not drawn.
        QPointF drawnCenter;
        double drawnRadius = 0;
    };

    // What a curve's response and outline were computed from; equal inputs give equal
    // results, so an unchanged curve is not computed again.
    struct CurveInputs
    {
        int type = -1;
        std::int32_t frequency = 0;
        std::int32_t gain = 0;
        std::int32_t q = 0;
        std::int32_t slope = 0;
        bool isSub = false;
        QRectF plot;
        bool operator==(const CurveInputs &) const = default;
    };

    struct Curve
    {
        HandleState *state = nullptr;
        CurveFade fade { CurveFade::kFull };
        QPolygonF outline;
        std::optional<CurveInputs> computedFrom;
    };

    void clear();

    // Bands, then the high-pass, then the low-pass: the order of the handles, curves and sum.
    std::vector<std::unique_ptr<BandHandleState>> bands;
    std::unique_ptr<FilterHandleState> highPass;
    std::unique_ptr<FilterHandleState> lowPass;
    std::vector<HandleState *> states;
    std::vector<Handle> handles;
    std::vector<Curve> curves;

    CurveFade sumFade { 0 };
    QPolygonF sumOutline;
    // Scratch for the column sums; kept to avoid an allocation per frame.
    std::vector<std::int64_t> sumColumns;

    Handle *handle(int id);
    Curve *curve(int id);
    HandleState *state(int id);
    BandHandleState *band(int position);
};

} // namespace ui
