#pragma once

#include "model/eq/eqband.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace ui {

// What one handle of the curve view stands for: a band or one of the channel's two filters.
// Owned by the curve view and rebuilt with its band list; the band records stay the panel's.
struct HandleState
{
    static constexpr int kHighPassId = 16;
    static constexpr int kLowPassId = 17;

    virtual ~HandleState() = default;
    [[nodiscard]] virtual bool isDisabled() const = 0;
    [[nodiscard]] virtual bool isFilter() const = 0;

    int id = 0;
    bool isAutoEq = false;
    // The response last computed per pixel column, in hundredths of a decibel.
    std::vector<std::int32_t> gainList;
    QString text;
    // Neighbours for keyboard navigation.
    HandleState *prev = nullptr;
    HandleState *next = nullptr;
};

// A band's handle; disabled while the band is bypassed.
struct BandHandleState final : HandleState
{
    [[nodiscard]] bool isDisabled() const override { return info->isBypassed(); }
    [[nodiscard]] bool isFilter() const override { return false; }

    model::EqBand *info = nullptr;
};

// Which of the channel's filters a handle stands for.
enum class FilterKind { High = 0, Low = 1 };

// The high-pass or low-pass handle, with the dragging limits the panel gives.
struct FilterHandleState final : HandleState
{
    [[nodiscard]] bool isDisabled() const override { return false; }
    [[nodiscard]] bool isFilter() const override { return true; }

    FilterKind type = FilterKind::High;
    // Tenths of a hertz; 0 for a switched-off high-pass.
    std::int32_t frequency = 0;
    std::int32_t slope = 0;
    bool isSub = false;
    std::int32_t freqMin = 100;
    std::int32_t freqMax = 202000;
};

} // namespace ui
