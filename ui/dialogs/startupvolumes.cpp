/*
 * Builds a heading and two bound sliders per channel and keeps slider and field in step both ways.
 * A field's change moves its slider; a slider's change is written to the field only if the values
 * differ, which ends the loop between them. Init is bound before Max, because Max's write handler
 * needs Init's binding to lower it first.
 */
#include "ui/dialogs/startupvolumes.h"

#include "device/session/fieldbinding.h"
#include "ui/controls/volumeslider.h"
#include "ui/panels/headinglabel.h"

#include <QVBoxLayout>

#include <algorithm>

namespace ui {

StartupVolumes::StartupVolumes(device::SessionTrees &trees, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    std::size_t next = 0;
    for (const Channel &channel : kChannels) {
        layout->addWidget(new HeadingLabel(QString::fromLatin1(channel.headingKey), nullptr, this));
        const Bound init = bind(trees, channel.initPath, "app.init_vol");
        const Bound max = bind(trees, channel.maxPath, "app.max_vol", init.binding);
        init.slider->setNameContextKey(QString::fromLatin1(channel.headingKey));
        max.slider->setNameContextKey(QString::fromLatin1(channel.headingKey));
        layout->addWidget(init.slider);
        layout->addWidget(max.slider);
        // Init's upper limit is Max's value, whoever changes it.
        const auto limit = [init, max] {
            // A stored Max outside the scale is brought into it: 95 limits Init to 80, and -5
            // limits it to 0.
            init.slider->setLimitMax(std::clamp(max.binding->value(), 0, kMaximum));
        };
        // Called once by hand, since the connection below covers only later changes of Max.
        limit();
        connect(max.binding, &device::FieldBinding::changed, init.slider, limit);
        m_bound[next++] = init;
        m_bound[next++] = max;
    }
    layout->addStretch(1);
}

StartupVolumes::Bound StartupVolumes::bind(device::SessionTrees &trees, const char *path,
    const char *labelKey, device::FieldBinding *lowerFirst)
{
    Bound bound;
    bound.slider = new VolumeSlider(QString::fromLatin1(labelKey), Qt::Horizontal, this);
    bound.slider->setObjectName(QString::fromLatin1(path));
    bound.slider->setRange(0, kMaximum);
    bound.binding = new device::FieldBinding(trees, QString::fromLatin1(path), bound.slider);
    // Captures a copy of the two pointers, so both must be set before this line; the copy stays
    // valid after bind() returns.
    const auto show = [bound] { bound.slider->setValue(bound.binding->value()); };
    show();
    connect(bound.binding, &device::FieldBinding::changed, bound.slider, show);
    connect(
        bound.slider, &VolumeSlider::valueChange, bound.binding, [bound, lowerFirst](int value) {
            // A limit's rewrite of an unchanged value sends nothing.
            if (value == bound.binding->value())
                return;
            // The value this one limits goes down before the limit does, so the processor never
            // holds it above the limit, not even when the page closes before the next turn.
            if (lowerFirst && lowerFirst->value() > value)
                lowerFirst->setValue(value);
            // With Init at 50 and Max at 60, sliding Max to 40 writes Init 40, then Max 40;
            // sliding it to 55 writes Max alone.
            bound.binding->setValue(value);
        });
    return bound;
}

VolumeSlider *StartupVolumes::slider(const QString &path) const
{
    for (const Bound &bound : m_bound) {
        if (bound.slider && bound.binding->path() == path)
            return bound.slider;
    }
    return nullptr;
}

} // namespace ui
