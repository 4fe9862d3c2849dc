#include "ui/dialogs/startupvolumes.h"

#include "device/session/fieldbinding.h"
#include "ui/controls/volumeslider.h"
#include "ui/panels/fieldbind.h"
#include "ui/panels/headinglabel.h"
#include "ui/panels/panellayout.h"

#include <QVBoxLayout>

#include <algorithm>

namespace ui {

StartupVolumes::StartupVolumes(device::SessionTrees &trees, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = plainColumn(this);
    std::size_t next = 0;
    for (const Channel &channel : kChannels) {
        layout->addWidget(new HeadingLabel(QString::fromLatin1(channel.headingKey), nullptr, this));
        const Bound init = make(trees, channel.initPath, "app.init_vol");
        const Bound max = make(trees, channel.maxPath, "app.max_vol", &init.bound->binding());
        init.slider->setNameContextKey(QString::fromLatin1(channel.headingKey));
        max.slider->setNameContextKey(QString::fromLatin1(channel.headingKey));
        layout->addWidget(init.slider);
        layout->addWidget(max.slider);
        // Init's upper limit is Max's value, whoever changes it.
        const int top = fieldMaximum(QString::fromLatin1(channel.initPath));
        bind(init.slider, trees, QString::fromLatin1(channel.maxPath),
            [slider = init.slider, top](
                int limit) { slider->setLimitMax(std::clamp(limit, 0, top)); });
        m_bound[next++] = init;
        m_bound[next++] = max;
    }
    layout->addStretch(1);
}

StartupVolumes::Bound StartupVolumes::make(device::SessionTrees &trees, const char *path,
    const char *labelKey, device::FieldBinding *lowerFirst)
{
    Bound made;
    const QString fieldPath = QString::fromLatin1(path);
    made.slider = new VolumeSlider(QString::fromLatin1(labelKey), Qt::Horizontal, this);
    made.slider->setObjectName(fieldPath);
    takeFieldRange(made.slider, fieldPath);
    made.bound = bind(made.slider, trees, fieldPath);
    made.bound->setWriter([lowerFirst](device::FieldBinding &binding, int value) {
        // A limit's rewrite of an unchanged value sends nothing.
        if (value == binding.value())
            return;
        // The value this one limits goes down before the limit does, so the processor never
        // holds it above the limit, not even when the page closes before the next turn.
        if (lowerFirst && lowerFirst->value() > value)
            lowerFirst->setValue(value);
        binding.setValue(value);
    });
    return made;
}

VolumeSlider *StartupVolumes::slider(const QString &path) const
{
    for (const Bound &bound : m_bound) {
        if (bound.slider && bound.bound->path() == path)
            return bound.slider;
    }
    return nullptr;
}

} // namespace ui
