#include "ui/controls/controlaccessibility.h"

#include "ui/controls/iconbutton.h"
#include "ui/controls/namedcombobox.h"
#include "ui/controls/numbertext.h"
#include "ui/controls/selector.h"
#include "ui/controls/selectoritem.h"
#include "ui/controls/slidercontrol.h"
#include "ui/controls/valuebox.h"
#include "ui/text/text.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>

#include <algorithm>
#include <cmath>
#include <optional>

namespace ui {

namespace {

// The visible mute or polarity button of a control, if it has one.
const IconButton *stateButton(const SliderControl *control)
{
    for (const IconButton *button : control->findChildren<IconButton *>()) {
        if (button->isVisibleTo(control))
            return button;
    }
    return nullptr;
}

QStringView stateKey(const IconButton &button)
{
    if (button.kind() == IconButton::Kind::Mute)
        return button.isOn() ? u"a11y.muted" : u"a11y.unmuted";
    return button.isOn() ? u"a11y.polarityNegative" : u"a11y.polarityPositive";
}

// Exposes a control's value in the units its value box shows, since a screen reader speaks
// the interface's number (Qt's AT-SPI bridge passes on no value text): "-20.0" for a threshold
// of -200, hertz for a frequency. The step is the resolution the box shows, so the reader says
// as many decimals as the box. Where the box shows a word ("OFF") the description carries it,
// and a control with a mute or polarity button tells its state there too. A value set by an
// assistive client is taken as if typed into the box.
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

    [[nodiscard]] QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return m_control->displayText();
        if (t == QAccessible::Description) {
            QStringList said;
            if (!shownNumber())
                said << m_control->displayText();
            if (const IconButton *button = stateButton(m_control))
                said << text::text(stateKey(*button));
            if (!said.isEmpty())
                return said.join(QStringLiteral(", "));
        }
        return QAccessibleWidget::text(t);
    }

    [[nodiscard]] QVariant currentValue() const override
    {
        return shownNumber().value_or(m_control->shownFromDevice(m_control->value()));
    }
    void setCurrentValue(const QVariant &value) override
    {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (ok)
            m_control->setValueAsTyped(QString::number(number, 'g', 12));
    }
    [[nodiscard]] QVariant maximumValue() const override
    {
        return std::max(m_control->shownFromDevice(m_control->deviceMinimum()),
            m_control->shownFromDevice(m_control->deviceMaximum()));
    }
    [[nodiscard]] QVariant minimumValue() const override
    {
        return std::min(m_control->shownFromDevice(m_control->deviceMinimum()),
            m_control->shownFromDevice(m_control->deviceMaximum()));
    }
    [[nodiscard]] QVariant minimumStepSize() const override
    {
        const QString shown = m_control->displayText();
        const qsizetype point = shown.indexOf(QLatin1Char('.'));
        return point < 0 ? 1.0 : std::pow(10.0, -static_cast<double>(shown.size() - point - 1));
    }

private:
    [[nodiscard]] std::optional<double> shownNumber() const
    {
        return readNumber(m_control->displayText());
    }

    SliderControl *m_control;
};

// One choice of a selector: a page tab in a tab row, a radio button elsewhere, checked while it
// is the selected one so a reader says which is chosen. An unavailable item says so in its
// description but stays enabled: it can still be chosen, as with the mouse.
class SelectorItemAccessible : public QAccessibleWidget
{
public:
    explicit SelectorItemAccessible(SelectorItem *item)
        : QAccessibleWidget(item, roleOf(item))
    { }

    [[nodiscard]] SelectorItem *item() const { return static_cast<SelectorItem *>(widget()); }

    [[nodiscard]] QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && item()->accessibleName().isEmpty())
            return item()->text();
        if (t == QAccessible::Description && !item()->selectEnabled())
            return text::text(u"a11y.unavailable");
        return QAccessibleWidget::text(t);
    }

    [[nodiscard]] QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = item()->isSelected();
        s.selectable = true;
        s.selected = item()->isSelected();
        return s;
    }

    [[nodiscard]] QStringList actionNames() const override { return { pressAction() }; }
    void doAction(const QString &name) override
    {
        if (name == pressAction() && item()->isEnabled())
            item()->click();
    }
    [[nodiscard]] QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    static QAccessible::Role roleOf(const SelectorItem *item)
    {
        const auto *selector = qobject_cast<const Selector *>(item->parentWidget());
        return selector && selector->look() == Selector::Look::Tab ? QAccessible::PageTab
                                                                   : QAccessible::RadioButton;
    }
};

// The mute and polarity buttons: a button that is checked while muted (or negative).
class IconButtonAccessible : public QAccessibleWidget
{
public:
    explicit IconButtonAccessible(IconButton *button)
        : QAccessibleWidget(button, QAccessible::Button)
    { }

    [[nodiscard]] IconButton *button() const { return static_cast<IconButton *>(widget()); }

    [[nodiscard]] QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = button()->isOn();
        return s;
    }

    [[nodiscard]] QStringList actionNames() const override
    {
        return { pressAction(), toggleAction() };
    }
    void doAction(const QString &name) override
    {
        if ((name == pressAction() || name == toggleAction()) && button()->isEnabled())
            button()->click();
    }
    [[nodiscard]] QStringList keyBindingsForAction(const QString &) const override { return {}; }
};

// A drop-down named by its accessible name, with the shown entry as its value. Its list lives in
// a popup outside it, so a reader finds no selected entry to speak: the shown entry is also its
// (read-only) text, which Orca reads out for a drop-down without entries.
class NamedComboBoxAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit NamedComboBoxAccessible(NamedComboBox *combo)
        : QAccessibleWidget(combo, QAccessible::ComboBox)
    { }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    [[nodiscard]] QString text(int startOffset, int endOffset) const override
    {
        return shown().mid(startOffset, endOffset - startOffset);
    }
    [[nodiscard]] int characterCount() const override { return static_cast<int>(shown().size()); }
    [[nodiscard]] int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override { }
    void selection(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = 0;
    }
    [[nodiscard]] int selectionCount() const override { return 0; }
    void addSelection(int, int) override { }
    void removeSelection(int) override { }
    void setSelection(int, int, int) override { }
    [[nodiscard]] QRect characterRect(int) const override { return {}; }
    [[nodiscard]] int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override { }
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    [[nodiscard]] NamedComboBox *combo() const { return static_cast<NamedComboBox *>(widget()); }
    [[nodiscard]] QString shown() const { return combo()->currentText(); }

    [[nodiscard]] QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return combo()->currentText();
        if (t == QAccessible::Name && combo()->accessibleName().isEmpty())
            return combo()->currentText();
        return QAccessibleWidget::text(t);
    }

    [[nodiscard]] QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = combo()->view() && combo()->view()->isVisible();
        s.collapsed = !s.expanded;
        return s;
    }

    [[nodiscard]] QStringList actionNames() const override
    {
        return { showMenuAction(), pressAction() };
    }
    void doAction(const QString &name) override
    {
        if ((name == showMenuAction() || name == pressAction()) && combo()->isEnabled())
            combo()->showPopup();
    }
    [[nodiscard]] QStringList keyBindingsForAction(const QString &) const override { return {}; }
};

QAccessibleInterface *controlFactory(const QString &, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (auto *item = qobject_cast<SelectorItem *>(object))
        return new SelectorItemAccessible(item);
    if (auto *button = qobject_cast<IconButton *>(object))
        return new IconButtonAccessible(button);
    if (auto *combo = qobject_cast<NamedComboBox *>(object))
        return new NamedComboBoxAccessible(combo);
    if (auto *selector = qobject_cast<Selector *>(object)) {
        return new QAccessibleWidget(selector,
            selector->look() == Selector::Look::Tab ? QAccessible::PageTabList
                                                    : QAccessible::Grouping);
    }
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
