/*
 * Gives a label-less frequency slider an accessible name looked up from a text key, and puts the
 * same name on its value box.
 */
#include "ui/panels/groupfreqslider.h"

#include "ui/controls/valuebox.h"
#include "ui/text/text.h"

namespace ui {

GroupFreqSlider::GroupFreqSlider(QString nameKey, Look look, QWidget *parent)
    : FreqSlider(QString(), look, parent)
    , m_nameKey(std::move(nameKey))
{
    retranslate();
}

void GroupFreqSlider::retranslate()
{
    // The base runs first so that the names set below are the ones that stay.
    FreqSlider::retranslate();
    const QString name = text::text(m_nameKey);
    setAccessibleName(name);
    valueBox()->setAccessibleName(name);
}

} // namespace ui
