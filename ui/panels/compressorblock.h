#pragma once

#include "ui/panels/panelrow.h"

#include <QString>
#include <QWidget>

#include <vector>

namespace ui {

class PanelBuilder;

// The compressor column that the microphone and output panels share: threshold, attack, release
// and ratio of a section, under the heading "Compressor". How each reads (a microphone's
// threshold on its own scale, an output's 14 dB higher) is the field catalogue's. Built through
// its panel's PanelBuilder; owned by its panel; UI thread.
class CompressorBlock : public QWidget
{
    Q_OBJECT

public:
    CompressorBlock(PanelBuilder &builder, const QString &section, QWidget *parent = nullptr);

    // The four rows over `section`'s compThrsh, compAttack, compRelease and compRatio.
    [[nodiscard]] static std::vector<PanelRow> rows(const QString &section);
};

} // namespace ui
