#pragma once

#include "ui/controls/freqslider.h"

namespace ui {

// A filter frequency slider without a label of its own, drawn under its group's heading ("HPF"):
// accessibility clients hear the heading's text as its name, read again on a language change.
// Owned by its panel; UI thread.
class GroupFreqSlider : public FreqSlider
{
    Q_OBJECT

public:
    GroupFreqSlider(QString nameKey, Look look, QWidget *parent = nullptr);

protected:
    void retranslate() override;

private:
    QString m_nameKey;
};

} // namespace ui
