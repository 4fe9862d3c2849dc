#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace device {
class FieldBinding;
class SessionTrees;
} // namespace device

namespace ui {

class DeVolumeSlider;
class Selector;
class SliderControl;
class SlopeDropDown;
class ToggleItem;
class VolumeSlider;

// A control bound to one field of the active tree, made by bind(). The control shows the field's
// value at once and again whenever it may show another (a change of the field by anyone, a
// reloaded tree, a sing/dance switch); a user change of the control stores the value in the
// active tree and writes the field. A child of its control, so it ends with it; the trees must
// outlive it. UI thread only.
class BoundControl : public QObject
{
    Q_OBJECT

public:
    // How a user's value reaches the field; by default stored and written as it is.
    using Writer = std::function<void(device::FieldBinding &binding, int value)>;

    [[nodiscard]] const QString &path() const;
    [[nodiscard]] device::FieldBinding &binding() const { return *m_binding; }
    [[nodiscard]] QWidget *control() const { return m_control; }

    // Shows the field's value again (after values were restored in place without an
    // announcement, as an undo does).
    void show();
    // Sing orange or dance purple; an invalid colour leaves the control as it is.
    void setAccentColor(const QColor &color);
    void setWriter(Writer writer);
    // A user's value for the field: written through the writer, then announced.
    void write(int value);

Q_SIGNALS:
    // A user edit, after the field (`path`: this one's or its mute field's) was stored and written.
    void edited(const QString &path);

protected:
    BoundControl(QWidget *control, device::SessionTrees &trees, const QString &path);

    virtual void showValue() = 0;
    virtual void accent(const QColor &color);

private:
    QPointer<QWidget> m_control;
    device::FieldBinding *m_binding;
    Writer m_writer;
};

// The bindings of the controls the screens use, one per kind of control:
// a slider over a plain field (a NamedSlider, a FreqSlider);
BoundControl *bind(SliderControl *slider, device::SessionTrees &trees, const QString &path);
// a level slider over a level field ("lr.mscVol"): level and polarity travel together in one
// write of the field;
BoundControl *bind(DeVolumeSlider *slider, device::SessionTrees &trees, const QString &path);
// a volume, with its mute button on a `system` mute field when mutePath is given;
BoundControl *bind(VolumeSlider *slider, device::SessionTrees &trees, const QString &path,
    const QString &mutePath = {});
// a row of choices or a slope list over a choice: item i stores i;
BoundControl *bind(Selector *selector, device::SessionTrees &trees, const QString &path);
BoundControl *bind(SlopeDropDown *list, device::SessionTrees &trees, const QString &path);
// a toggle over a 0/1 field: checked stores 1, or 0 for a field the catalogue marks inverted;
BoundControl *bind(ToggleItem *toggle, device::SessionTrees &trees, const QString &path);
// any other widget, shown by `show` with the field's value; it writes through write().
BoundControl *bind(QWidget *control, device::SessionTrees &trees, const QString &path,
    std::function<void(int value)> show);

// The catalogue's range of a plain field on a volume slider a dialog lays out itself.
void takeFieldRange(VolumeSlider *slider, const QString &path);
// The catalogue's caption key of a field, or of a level's `num` ("rec1.mscLVol").
[[nodiscard]] QString fieldCaptionKey(const QString &path);
// The largest value the catalogue allows at a path (0 for a path it does not know).
[[nodiscard]] int fieldMaximum(const QString &path);

} // namespace ui
