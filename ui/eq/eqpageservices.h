#pragma once

#include "libeq/eqmath.h"
#include "model/eq/eqservice.h"
#include "model/history/panelhistory.h"
#include "model/params/paramfield.h"
#include "ui/eq/curve/eqcurveservice.h"
#include "ui/eq/eqlook.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ui {

// The EQ services of one device page: the editing rules, the response math wrapper and the curve
// service built from both, plus the page's EQ settings. The page creates one and every EQ control
// on it (curves, bars, text inputs) keeps a reference; it must outlive them. UI thread only.
class EqPageServices
{
public:
    struct Settings
    {
        std::int32_t gainMin = model::GAIN_MIN;
        std::int32_t gainMax = model::GAIN_MAX;
        bool showTickMarks = true; // EQ_BAR_SHOW_TICK_MARKS
    };

    EqPageServices()
        : EqPageServices(Settings {})
    { }
    explicit EqPageServices(const Settings &settings);
    EqPageServices(const EqPageServices &) = delete;
    EqPageServices &operator=(const EqPageServices &) = delete;

    [[nodiscard]] const model::EqService &eqService() const { return m_eqService; }
    eq::EqMath &eqMath() { return m_eqMath; }
    [[nodiscard]] const EqCurveService &curveService() const { return m_curveService; }

    [[nodiscard]] std::int32_t gainMin() const { return m_settings.gainMin; }
    [[nodiscard]] std::int32_t gainMax() const { return m_settings.gainMax; }
    [[nodiscard]] bool showTickMarks() const { return m_settings.showTickMarks; }

    // The sing look (orange) or the dance look (purple); controls read it when they draw.
    [[nodiscard]] EqLook look() const { return m_look; }
    void setLook(EqLook look) { m_look = look; }

    // The edit history of a panel over the fields it was built on.
    struct KeptHistory
    {
        std::vector<model::FieldPtr> fields;
        std::shared_ptr<model::PanelHistory> history;
    };
    // A panel shares its history here under its key ("music.eq"); the panel that opens next
    // with that key takes it over, so undo reaches across a tab switch while the page lasts.
    // A history kept under the same key before is dropped.
    void keepHistory(const std::string &key, KeptHistory kept);
    // The history kept under the key, or an empty one.
    [[nodiscard]] KeptHistory keptHistory(const std::string &key) const;

private:
    Settings m_settings;
    model::EqService m_eqService;
    eq::EqMath m_eqMath;
    EqCurveService m_curveService;
    EqLook m_look = EqLook::Sing;
    std::map<std::string, KeptHistory, std::less<>> m_keptHistories;
};

} // namespace ui
