#pragma once

#include "model/eq/eqband.h"
#include "ui/eq/curve/eqanimation.h"
#include "ui/eq/curve/eqcurvescene.h"

#include <QPointF>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace model {
class EqService;
}

namespace ui {

// A channel filter as the panel gives it: frequency and dragging limits in tenths of a hertz.
struct EqFilterInput
{
    std::int32_t frequency = 0;
    std::int32_t min = 100;
    std::int32_t max = 202000;
    std::int32_t slope = 0;
};

// The handles of one curve view and what they stand for: the panel's band records and filter
// inputs, the scene built from them, which handle is selected and active, and the edits, each
// reported to the view. Owned by the view, which reads time through its clock; UI thread only.
class EqHandleModel
{
public:
    // What the model tells its view. A report may rebuild the handles (the panel answers an edit
    // by giving new limits), so a caller keeps no handle state across one.
    struct Reports
    {
        // Something to draw has changed.
        std::function<void()> changed;
        // A band became the selected one.
        std::function<void(int position)> indexChanged;
        // A band's record or a filter's frequency was edited.
        std::function<void(int position, model::EqBand *band)> bandEdited;
        std::function<void(FilterKind kind, int frequency)> filterEdited;
        // For assistive clients: the active handle, and the value of one handle (by id).
        std::function<void()> selectionChanged;
        std::function<void(int id)> valueChanged;
    };

    EqHandleModel(const model::EqService &eqService, const AnimationClock &clock);

    void setReports(Reports reports) { m_reports = std::move(reports); }

    void setInfoList(std::vector<model::EqBand *> bands);
    [[nodiscard]] const std::vector<model::EqBand *> &infoList() const { return m_infoList; }
    void setIsSub(bool isSub);
    // Without a filter there is no handle for it.
    void setFilter(FilterKind kind, std::optional<EqFilterInput> filter);
    void setFilterFrequency(FilterKind kind, std::int32_t frequency);
    void setFilterSlope(FilterKind kind, std::int32_t slope);
    [[nodiscard]] const std::optional<EqFilterInput> &filter(FilterKind kind) const;
    void setIndex(int index);
    void setIsAutoEq(bool autoEq);

    [[nodiscard]] int index() const { return m_index; }
    [[nodiscard]] bool isAutoEq() const { return m_isAutoEq; }
    // Id of the active handle: a band position, HandleState::kHighPassId or kLowPassId; -1 none.
    [[nodiscard]] int activeId() const { return m_activeId; }
    EqCurveScene &scene() { return m_scene; }
    [[nodiscard]] const EqCurveScene &scene() const { return m_scene; }
    // Where the handle was drawn last (the circle presses are tested against).
    [[nodiscard]] std::optional<QPointF> handleCenter(int id) const;

    // The handles again from the inputs, band 0 selected; after a new layout the filter inputs
    // are applied once more.
    void rebuild();
    void relayout();

    // Selects a handle: it becomes active, its curve filled, a band the selected one.
    void select(int id);
    // The handle let go: its curve fades out and the sum fades in.
    void release(int id);
    // The band that band keys and the wheel edit: none while a filter is active.
    BandHandleState *selectedBand();

    // Reports an edit made in place to a band's record or a filter handle's frequency.
    void bandEdited(BandHandleState &state);
    void filterEdited(FilterHandleState &state);
    // Moves a filter by whole steps of the frequency table, from the frequency last given.
    void stepFilter(FilterHandleState &state, int steps);

private:
    [[nodiscard]] double now() const { return m_clock(); }
    void applyFilterInput(FilterKind kind);
    void makeActive(int id);
    void changed();
    std::optional<EqFilterInput> &input(FilterKind kind)
    {
        return kind == FilterKind::High ? m_highPass : m_lowPass;
    }

    const model::EqService &m_eqService;
    const AnimationClock &m_clock;
    Reports m_reports;
    EqCurveScene m_scene;

    std::vector<model::EqBand *> m_infoList;
    bool m_isSub = false;
    std::optional<EqFilterInput> m_highPass;
    std::optional<EqFilterInput> m_lowPass;
    int m_index = 0;
    int m_activeId = -1;
    bool m_isAutoEq = false;
};

} // namespace ui
