#pragma once

#include "ui/panels/panelrow.h"

#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

namespace ui {

class PanelBuilder;

// The compressor column that the microphone and output panels share: threshold, attack, release
// and ratio of a section, under the heading "Compressor". The microphone form reads the
// threshold on the microphone's scale; the output form 14 dB higher, on the line-level scale.
// Built through its panel's PanelBuilder; owned by its panel; UI thread.
class CompressorBlock : public QWidget
{
    Q_OBJECT

public:
    enum class Form { Microphone, Output };

    CompressorBlock(
        PanelBuilder &builder, const QString &section, Form form, QWidget *parent = nullptr);

    // The four rows over `section`'s compThrsh, compAttack, compRelease and compRatio.
    [[nodiscard]] static std::vector<PanelRow> rows(const QString &section, Form form);

    // What each value box shows for a device value, and what typed text stores.
    [[nodiscard]] static QString thresholdText(int value, Form form);
    [[nodiscard]] static std::optional<double> thresholdFromText(const QString &text, Form form);
    [[nodiscard]] static QString attackText(int value);
    [[nodiscard]] static std::optional<double> attackFromText(const QString &text);
    [[nodiscard]] static QString releaseText(int value);
    [[nodiscard]] static std::optional<double> releaseFromText(const QString &text);
    [[nodiscard]] static QString ratioText(int value);
    [[nodiscard]] static std::optional<double> ratioFromText(const QString &text);
};

} // namespace ui
