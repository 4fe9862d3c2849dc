/*
 * Lets assistive clients read and set an EQ bar's gain through Qt's accessibility framework. A
 * factory registered with QAccessible wraps a gain slider in an interface that keeps no value of
 * its own: reads go to the widget, and writes go back through its setValueAsEdit(). The slider
 * counts in whole tenths, so numbers are divided by ten on the way out and multiplied on the way
 * in.
 */
#include "ui/eq/eqgainslideraccessible.h"

#include "model/eq/eqformats.h"
#include "ui/eq/eqgainslider.h"

#include <QAccessibleWidget>

#include <cmath>

namespace ui {

namespace {

// Gains are held in tenths of a decibel.
constexpr double kTenths = 10;

class GainSliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit GainSliderAccessible(EqGainSlider *slider)
        : QAccessibleWidget(slider, QAccessible::Slider)
    { }

    [[nodiscard]] EqGainSlider *slider() const { return static_cast<EqGainSlider *>(widget()); }

    // Qt finds the value interface only through this call. The cast must come before the
    // conversion to void *, because the second base lies at a different address than the object's
    // start.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    [[nodiscard]] QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return QString::fromStdString(model::formatGain(slider()->value()))
                + QStringLiteral(" dB");
        return QAccessibleWidget::text(t);
    }

    // In decibels, as the bar's box shows the gain: a reader speaks this number.
    [[nodiscard]] QVariant currentValue() const override { return slider()->value() / kTenths; }
    void setCurrentValue(const QVariant &value) override
    {
        bool ok = false;
        const double number = value.toDouble(&ok);
        // A variant that doesn't convert to a number changes nothing. Others round to the nearest
        // tenth: -3.26 becomes -32.6, then -33.
        if (ok)
            slider()->setValueAsEdit(static_cast<int>(std::lround(number * kTenths)));
    }
    [[nodiscard]] QVariant maximumValue() const override { return slider()->maximum() / kTenths; }
    [[nodiscard]] QVariant minimumValue() const override { return slider()->minimum() / kTenths; }
    [[nodiscard]] QVariant minimumStepSize() const override { return 1 / kTenths; }
};

QAccessibleInterface *gainSliderFactory(const QString &, QObject *object)
{
    if (auto *slider = qobject_cast<EqGainSlider *>(object))
        return new GainSliderAccessible(slider);
    // Null tells Qt to go on looking for another interface for this object.
    return nullptr;
}

} // namespace

void installEqGainSliderAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(gainSliderFactory);
}

} // namespace ui
