#include "ui/panels/panelbuilder.h"

#include "device/session/fieldbinding.h"
#include "device/session/sessiontrees.h"
#include "model/params/paramfield.h"
#include "ui/controls/devolumeslider.h"
#include "ui/controls/inputdisabler.h"
#include "ui/panels/headinglabel.h"

#include <QVBoxLayout>

namespace ui {

PanelBuilder::PanelBuilder(device::SessionTrees &trees, QObject *parent)
    : QObject(parent)
    , m_trees(&trees)
{
    connect(
        &trees, &device::SessionTrees::subControlModeChanged, this, [this](int) { applyAutoEq(); });
}

QWidget *PanelBuilder::build(const PanelRow &row)
{
    auto *binding = new device::FieldBinding(*m_trees, row.path, this);
    QWidget *control = makeControl(row, binding);
    const Bound bound { control, binding, row.kind };
    m_bound.push_back(bound);
    connect(binding, &device::FieldBinding::changed, control, [bound] { show(bound); });
    show(bound);
    applyAccent(bound, m_accent);

    QWidget *outer = control;
    if (!row.headingKey.isEmpty()) {
        outer = new QWidget;
        auto *column = new QVBoxLayout(outer);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(new HeadingLabel(
            row.headingKey, row.kind == PanelRow::Kind::Choice ? control : nullptr, outer));
        column->addWidget(control);
    }
    if (row.disabledInAutoEq) {
        m_autoEqDisablers.emplace_back(new InputDisabler(outer));
        applyAutoEq();
    }
    return outer;
}

QWidget *PanelBuilder::makeControl(const PanelRow &row, device::FieldBinding *binding)
{
    const QString path = row.path;
    switch (row.kind) {
    case PanelRow::Kind::Named: {
        auto *slider = new NamedSlider(row.labelKey);
        slider->setRange(row.minimum, row.maximum);
        slider->setStep(row.step);
        slider->setUnit(row.unit);
        if (row.convert)
            slider->setConvert(row.convert);
        if (row.convertBack)
            slider->setConvertBack(row.convertBack);
        connect(slider, &SliderControl::valueChange, this, [this, binding, path](int value) {
            binding->setValue(value);
            Q_EMIT edited(path);
        });
        return slider;
    }
    case PanelRow::Kind::Freq: {
        auto *slider = new FreqSlider(row.labelKey, row.freqLook);
        slider->setRange(row.minimum, row.maximum);
        connect(slider, &SliderControl::valueChange, this, [this, binding, path](int value) {
            binding->setValue(value);
            Q_EMIT edited(path);
        });
        return slider;
    }
    case PanelRow::Kind::Level: {
        auto *slider = new DeVolumeSlider(row.labelKey, row.orientation);
        slider->setRange(row.minimum, row.maximum);
        slider->setPolarityVisible(row.polarity);
        connect(slider, &SliderControl::valueChange, this, [this, binding, path](int value) {
            const auto level = std::dynamic_pointer_cast<model::LevelField>(binding->field());
            if (!level)
                return;
            level->num = value;
            binding->commit();
            Q_EMIT edited(path);
        });
        connect(slider, &DeVolumeSlider::phaseChange, this, [this, binding, path](int phase) {
            const auto level = std::dynamic_pointer_cast<model::LevelField>(binding->field());
            if (!level)
                return;
            level->phase = phase;
            binding->commit();
            Q_EMIT edited(path);
        });
        return slider;
    }
    case PanelRow::Kind::Choice: {
        auto *selector = new Selector(row.choiceLook, row.orientation);
        for (const QString &caption : row.captions)
            selector->addFixedItem(caption);
        for (const QString &key : row.itemKeys)
            selector->addItem(key);
        connect(selector, &Selector::selectedIndexChanged, this, [this, binding, path](int index) {
            binding->setValue(index);
            Q_EMIT edited(path);
        });
        return selector;
    }
    }
    return nullptr;
}

void PanelBuilder::show(const Bound &bound)
{
    if (!bound.control)
        return;
    if (bound.kind == PanelRow::Kind::Choice) {
        static_cast<Selector *>(bound.control.data())->setSelectedIndex(bound.binding->value());
        return;
    }
    auto *slider = static_cast<SliderControl *>(bound.control.data());
    if (bound.kind == PanelRow::Kind::Level) {
        const auto level = std::dynamic_pointer_cast<model::LevelField>(bound.binding->field());
        slider->setValue(level ? level->num : 0);
        static_cast<DeVolumeSlider *>(slider)->setPhase(level ? level->phase : 0);
        return;
    }
    slider->setValue(bound.binding->value());
}

QWidget *PanelBuilder::control(const QString &path) const
{
    for (const Bound &bound : m_bound) {
        if (bound.binding->path() == path)
            return bound.control;
    }
    return nullptr;
}

void PanelBuilder::setAccentColor(const QColor &color)
{
    m_accent = color;
    for (const Bound &bound : m_bound)
        applyAccent(bound, color);
}

void PanelBuilder::applyAccent(const Bound &bound, const QColor &color)
{
    if (!bound.control || !color.isValid())
        return;
    if (bound.kind == PanelRow::Kind::Choice)
        static_cast<Selector *>(bound.control.data())->setAccentColor(color);
    else
        static_cast<SliderControl *>(bound.control.data())->setAccentColor(color);
}

void PanelBuilder::refresh()
{
    for (const Bound &bound : m_bound)
        show(bound);
}

void PanelBuilder::applyAutoEq()
{
    const bool on = m_trees && m_trees->isAutoEq();
    for (const QPointer<InputDisabler> &disabler : m_autoEqDisablers) {
        if (disabler)
            disabler->setOn(on);
    }
}

} // namespace ui
