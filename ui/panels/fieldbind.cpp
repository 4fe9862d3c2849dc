/*
 * Ties a widget to one field of the session's trees, in both directions. A bind() overload wraps
 * the control in a BoundControl and shows the field's present value; the overloads for concrete
 * control types then connect the control's edit signal to write(). Later changes of the field
 * arrive through the FieldBinding and end in showValue(), while edits pass through write() into
 * the binding and are then announced with edited. The bound object is a child of its control and
 * is destroyed with it.
 */
#include "ui/panels/fieldbind.h"

#include "device/session/fieldbinding.h"
#include "model/params/fieldcatalogue.h"
#include "model/params/paramfield.h"
#include "ui/controls/devolumeslider.h"
#include "ui/controls/selector.h"
#include "ui/controls/slidercontrol.h"
#include "ui/controls/toggleitem.h"
#include "ui/controls/volumeslider.h"
#include "ui/panels/slopedropdown.h"

#include <memory>

namespace ui {

BoundControl::BoundControl(QWidget *control, device::SessionTrees &trees, const QString &path)
    : QObject(control)
    , m_control(control)
    , m_binding(new device::FieldBinding(trees, path, this))
{
    connect(m_binding, &device::FieldBinding::changed, this, &BoundControl::show);
}

const QString &BoundControl::path() const
{
    return m_binding->path();
}

void BoundControl::show()
{
    if (m_control)
        showValue();
}

// An invalid colour is ignored, so the control keeps the accent it has.
void BoundControl::setAccentColor(const QColor &color)
{
    if (m_control && color.isValid())
        accent(color);
}

// Does nothing by default, which is what leaves Custom controls without an accent.
void BoundControl::accent(const QColor &)
{ }

void BoundControl::setWriter(Writer writer)
{
    m_writer = std::move(writer);
}

// A writer set with setWriter() replaces the plain setValue(). It receives the binding and the
// value and must do the storing itself.
void BoundControl::write(int value)
{
    if (m_writer)
        m_writer(*m_binding, value);
    else
        m_binding->setValue(value);
    // Announced after the write, so a listener that reads the field finds what the edit stored.
    Q_EMIT edited(path());
}

namespace {

// Shows a control of type C with `show`, accents it with setAccentColor.
template<typename C> class Bound : public BoundControl
{
public:
    Bound(C *control, device::SessionTrees &trees, const QString &path,
        std::function<void(C &, device::FieldBinding &)> show)
        : BoundControl(control, trees, path)
        , m_typed(control)
        , m_show(std::move(show))
    { }

protected:
    void showValue() override { m_show(*m_typed, binding()); }
    void accent(const QColor &color) override { m_typed->setAccentColor(color); }

    C *m_typed;
    std::function<void(C &, device::FieldBinding &)> m_show;
};

template<typename C>
BoundControl *made(C *control, device::SessionTrees &trees, const QString &path,
    std::function<void(C &, device::FieldBinding &)> show)
{
    auto *bound = new Bound<C>(control, trees, path, std::move(show));
    // Called here and not in the BoundControl constructor, because during that constructor a
    // virtual call would not reach Bound's showValue(). Callers connect the edit signal
    // afterwards, so this first display is not taken for an edit.
    bound->show();
    return bound;
}

// Null when there is no field or it is not a LevelField; callers then show zeros or drop the edit.
std::shared_ptr<model::LevelField> levelOf(const device::FieldBinding &binding)
{
    return std::dynamic_pointer_cast<model::LevelField>(binding.field());
}

// Any widget, shown by a function and never accented.
class Custom : public BoundControl
{
public:
    Custom(QWidget *control, device::SessionTrees &trees, const QString &path,
        std::function<void(int)> show)
        : BoundControl(control, trees, path)
        , m_show(std::move(show))
    { }

protected:
    void showValue() override { m_show(binding().value()); }

private:
    std::function<void(int)> m_show;
};

} // namespace

BoundControl *bind(SliderControl *slider, device::SessionTrees &trees, const QString &path)
{
    BoundControl *bound = made<SliderControl>(
        slider, trees, path, [](SliderControl &control, device::FieldBinding &binding) {
            control.setValue(binding.value());
        });
    QObject::connect(slider, &SliderControl::valueChange, bound, &BoundControl::write);
    return bound;
}

BoundControl *bind(DeVolumeSlider *slider, device::SessionTrees &trees, const QString &path)
{
    BoundControl *bound = made<DeVolumeSlider>(
        slider, trees, path, [](DeVolumeSlider &control, device::FieldBinding &binding) {
            const auto level = levelOf(binding);
            control.setValue(level ? level->num : 0);
            control.setPhase(level ? level->phase : 0);
        });
    // Level and polarity travel together in one write of the field.
    bound->setWriter([](device::FieldBinding &binding, int) { binding.commit(); });
    // Changes one part of the level in place, then writes. The 0 is only a filler, since the
    // writer above ignores its value and commits the whole field. Moving the slider to 50 while
    // the phase is 1 sets num to 50, leaves phase at 1 and commits both together.
    const auto edit = [bound](auto change) {
        const auto level = levelOf(bound->binding());
        if (!level)
            return;
        change(*level);
        bound->write(0);
    };
    QObject::connect(slider, &SliderControl::valueChange, bound,
        [edit](int value) { edit([value](model::LevelField &level) { level.num = value; }); });
    QObject::connect(slider, &DeVolumeSlider::phaseChange, bound,
        [edit](int phase) { edit([phase](model::LevelField &level) { level.phase = phase; }); });
    return bound;
}

BoundControl *bind(
    VolumeSlider *slider, device::SessionTrees &trees, const QString &path, const QString &mutePath)
{
    slider->setMutable(!mutePath.isEmpty());
    BoundControl *bound = made<VolumeSlider>(
        slider, trees, path, [](VolumeSlider &control, device::FieldBinding &binding) {
            control.setValue(binding.value());
        });
    QObject::connect(slider, &SliderControl::valueChange, bound, &BoundControl::write);
    if (!mutePath.isEmpty()) {
        // A second bound object on the same slider, following the mute field through the overload
        // that takes a function.
        BoundControl *mute
            = bind(slider, trees, mutePath, [slider](int muted) { slider->setMute(muted != 0); });
        QObject::connect(slider, &VolumeSlider::muteChange, mute,
            [mute](bool muted) { mute->write(muted ? 1 : 0); });
        // The volume's edits and its mute button's are announced as one control's.
        QObject::connect(mute, &BoundControl::edited, bound, &BoundControl::edited);
    }
    return bound;
}

BoundControl *bind(Selector *selector, device::SessionTrees &trees, const QString &path)
{
    BoundControl *bound = made<Selector>(
        selector, trees, path, [](Selector &control, device::FieldBinding &binding) {
            control.setSelectedIndex(binding.value());
        });
    QObject::connect(selector, &Selector::selectedIndexChanged, bound, &BoundControl::write);
    return bound;
}

BoundControl *bind(SlopeDropDown *list, device::SessionTrees &trees, const QString &path)
{
    BoundControl *bound = made<SlopeDropDown>(
        list, trees, path, [](SlopeDropDown &control, device::FieldBinding &binding) {
            control.showIndex(binding.value());
        });
    QObject::connect(list, &SlopeDropDown::indexChange, bound, &BoundControl::write);
    return bound;
}

BoundControl *bind(ToggleItem *toggle, device::SessionTrees &trees, const QString &path)
{
    const auto entry = model::findField(path.toStdString());
    // A path the catalogue does not know counts as not inverted.
    const bool inverted = entry && entry->inverted;
    BoundControl *bound = made<ToggleItem>(
        toggle, trees, path, [inverted](ToggleItem &control, device::FieldBinding &binding) {
            // For an inverted field, 1 shows as unchecked and 0 as checked. The write below
            // mirrors this: checking it gives true != true, which stores 0. Any non-zero value
            // counts as 1.
            control.setChecked((binding.value() != 0) != inverted);
        });
    QObject::connect(toggle, &ToggleItem::checkedChange, bound,
        [bound, inverted](bool checked) { bound->write(checked != inverted ? 1 : 0); });
    return bound;
}

// Display only: no edit signal is connected, so a caller that wants edits stored calls write() on
// the returned object, as the mute button does.
BoundControl *bind(QWidget *control, device::SessionTrees &trees, const QString &path,
    std::function<void(int value)> show)
{
    auto *bound = new Custom(control, trees, path, std::move(show));
    bound->show();
    return bound;
}

// Without catalogue limits the slider keeps its current range.
void takeFieldRange(VolumeSlider *slider, const QString &path)
{
    if (const auto limits = model::fieldLimits(path.toStdString()))
        slider->setRange(limits->minimum, limits->maximum);
}

QString fieldCaptionKey(const QString &path)
{
    auto entry = model::findField(path.toStdString());
    // A level is catalogued by its parts, so a path with no entry or no caption is tried again as
    // its number: "effect.echoEffVol" becomes "effect.echoEffVol.num". If that is not found
    // either, the key is empty.
    if (!entry || entry->captionKey.empty())
        entry = model::findField(path.toStdString() + ".num");
    if (!entry)
        return {};
    return QString::fromUtf8(entry->captionKey.data(), qsizetype(entry->captionKey.size()));
}

// Gives 0 for a path without limits, which a caller cannot tell from a real maximum of 0.
int fieldMaximum(const QString &path)
{
    const auto limits = model::fieldLimits(path.toStdString());
    return limits ? limits->maximum : 0;
}

} // namespace ui
