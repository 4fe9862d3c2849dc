#include "ui/controls/controlaccessibility.h"

#include "ui/controls/slidercontrol.h"
#include "ui/controls/valuebox.h"

#include <QAccessibleWidget>

namespace ui {

namespace {

// Exposes a control's value in device units; a value set by an assistive client goes through
// the same clamp-and-announce path as a typed one.
class ControlValueAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    ControlValueAccessible(QWidget *widget, SliderControl *control, QAccessible::Role role)
        : QAccessibleWidget(widget, role)
        , m_control(control)
    { }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return m_control->displayText();
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return m_control->value(); }
    void setCurrentValue(const QVariant &value) override
    {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (ok)
            m_control->setValueAsEdit(number);
    }
    QVariant maximumValue() const override { return m_control->deviceMaximum(); }
    QVariant minimumValue() const override { return m_control->deviceMinimum(); }
    QVariant minimumStepSize() const override { return m_control->deviceStep(); }

private:
    SliderControl *m_control;
};

QAccessibleInterface *controlFactory(const QString &, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (auto *control = qobject_cast<SliderControl *>(object))
        return new ControlValueAccessible(control, control, QAccessible::Slider);
    if (auto *box = qobject_cast<ValueBox *>(object)) {
        for (QWidget *w = box->parentWidget(); w; w = w->parentWidget()) {
            if (auto *control = qobject_cast<SliderControl *>(w))
                return new ControlValueAccessible(box, control, QAccessible::EditableText);
        }
    }
    return nullptr;
}

} // namespace

void installControlAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(controlFactory);
}

} // namespace ui
