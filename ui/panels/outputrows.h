#pragma once

#include "ui/controls/freqslider.h"
#include "ui/panels/panelrow.h"

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace ui {

class PanelBuilder;

// The control rows the output panels share: channel volumes with their mute fields, delays in
// milliseconds with one decimal, and the filter groups (heading, slope list, frequency) that
// refuse input in auto EQ mode. Their mix levels are PanelRow::level() rows.
class OutputRows
{
public:
    // A channel volume 0 … 80 with its mute button on a `system` mute field.
    [[nodiscard]] static PanelRow volume(
        const QString &labelKey, const QString &path, const QString &mutePath);
    // A delay in tenths of a millisecond (0 … 1200), read and typed in milliseconds.
    [[nodiscard]] static PanelRow delay(const QString &labelKey, const QString &path);

    [[nodiscard]] static QString delayText(int value);
    [[nodiscard]] static std::optional<double> delayFromText(const QString &text);

    struct Filter
    {
        QString headingKey; // "hpf"
        QString slopePath; // "lr.hpfSlope"
        QStringList slopes;
        QString freqPath; // "lr.hpfFreq"
        FreqSlider::Look look = FreqSlider::Look::Hpf;
    };
    // The heading over the slope list and the frequency slider, as one area that refuses input
    // while the sub control mode is auto EQ.
    [[nodiscard]] static QWidget *filterGroup(PanelBuilder &builder, const Filter &filter);
};

} // namespace ui
