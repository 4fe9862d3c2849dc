/*
 * Builds the accessibility tree of a curve view for Qt. curveFactory makes a CurveAccessible when
 * Qt asks about an EqCurveView, and its child() makes a HandleAccessible slider per ordinal on
 * demand. The sliders store no values: they ask the view's EqCurveAccess at the time of the call,
 * once isValid has confirmed that view and ordinal still exist. Numbers are divided by ten on the
 * way out and multiplied by ten on the way in.
 */
#include "ui/eq/curve/eqcurveaccessible.h"

#include "ui/eq/curve/eqcurveview.h"
#include "ui/text/text.h"

#include <QAccessibleWidget>
#include <QPointer>

#include <algorithm>
#include <unordered_map>

namespace ui {

namespace {

class CurveAccessible;

// Gains are in tenths of a decibel, frequencies in tenths of a hertz.
constexpr double kTenths = 10;

// One handle of a curve view, by its place among the handles; the view's own interface owns it.
class HandleAccessible : public QAccessibleInterface,
                         public QAccessibleValueInterface,
                         public QAccessibleActionInterface
{
public:
    HandleAccessible(EqCurveView *view, int ordinal)
        : m_view(view)
        , m_ordinal(ordinal)
    { }

    // False once the view is gone (the QPointer is then null) or the scene has too few handles for
    // this ordinal. The methods that dereference handleAt rely on this check.
    [[nodiscard]] bool isValid() const override
    {
        return m_view && m_view->access().handleAt(m_ordinal);
    }
    // A handle is not a QObject, so Qt can reach it only through its parent or its registered id.
    [[nodiscard]] QObject *object() const override { return nullptr; }
    [[nodiscard]] QWindow *window() const override
    {
        return m_view ? m_view->window()->windowHandle() : nullptr;
    }
    [[nodiscard]] QAccessibleInterface *parent() const override
    {
        // Asks Qt's cache, which returns the interface already made for the view instead of a
        // second one.
        return m_view ? QAccessible::queryAccessibleInterface(m_view) : nullptr;
    }
    [[nodiscard]] QAccessibleInterface *child(int) const override { return nullptr; }
    [[nodiscard]] int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    [[nodiscard]] QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    [[nodiscard]] QAccessible::Role role() const override { return QAccessible::Slider; }

    [[nodiscard]] QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        switch (t) {
        case QAccessible::Name:
            return m_view->access().handleName(m_ordinal);
        case QAccessible::Value:
            return m_view->access().handleValueText(m_ordinal);
        // A band repeats its whole hint here, and a switched-off filter gives OFF. A filter that
        // is on gives nothing, since its frequency is already the slider's number.
        case QAccessible::Description: {
            const QString shown = m_view->access().handleValueText(m_ordinal);
            return m_view->access().handleIsFilter(m_ordinal) && shown != QLatin1String("OFF")
                ? QString()
                : shown;
        }
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString &) override { }

    [[nodiscard]] QRect rect() const override
    {
        if (!isValid())
            return {};
        const std::optional<QPointF> centre
            = m_view->handleCenter(m_view->access().handleAt(m_ordinal)->id);
        // No centre means an empty rectangle, which contains no point, so CurveAccessible::childAt
        // passes over the handle.
        if (!centre)
            return {};
        // Qt expects screen coordinates, while the handle's centre is relative to the view. A
        // centre at 300, 200 on the screen gives a 20 by 20 square from 290, 190.
        const QPoint global = m_view->mapToGlobal(centre->toPoint());
        constexpr int kRadius = 10;
        return { global.x() - kRadius, global.y() - kRadius, 2 * kRadius, 2 * kRadius };
    }

    [[nodiscard]] QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            // An invalid handle reports this one flag; the lines below would dereference a null
            // handle.
            s.invalid = true;
            return s;
        }
        s.focusable = true;
        s.selectable = true;
        const bool active = m_view->activeId() == m_view->access().handleAt(m_ordinal)->id;
        // The active handle stays selected when the view loses the focus, but counts as focused
        // only while the view has it.
        s.selected = active;
        s.focused = active && m_view->hasFocus();
        s.disabled = !m_view->access().isHandleEditable(m_ordinal);
        s.invisible = !m_view->isVisible();
        return s;
    }

    // The result travels as a void pointer, so the cast to the requested base must happen here:
    // the bases lie at different offsets in the object.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

    // A reader speaks the number of the value interface, so it is in the units the handle's hint
    // shows: decibels for a band's gain, hertz for a filter. A switched-off filter holds a
    // frequency below its range; a reader gets the range's end and hears "OFF" from the
    // description. A band's description is its whole hint, so frequency and Q changes are heard.
    [[nodiscard]] QVariant currentValue() const override
    {
        if (!isValid())
            return {};
        // std::clamp returns a reference, here to temporaries, so the division has to stay in the
        // same expression. A gain of -35 gives -3.5; a filter held at 100 with a minimum of 200
        // gives 20.
        return std::clamp(m_view->access().handleValue(m_ordinal),
                   m_view->access().handleMinimum(m_ordinal),
                   m_view->access().handleMaximum(m_ordinal))
            / kTenths;
    }
    void setCurrentValue(const QVariant &value) override
    {
        // A value that does not convert to a number is dropped. Otherwise 3.5 dB goes on as 35
        // tenths, and setHandleValueAsEdit refuses handles that are not editable.
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (ok && isValid())
            m_view->access().setHandleValueAsEdit(m_ordinal, number * kTenths);
    }
    [[nodiscard]] QVariant maximumValue() const override
    {
        return isValid() ? QVariant(m_view->access().handleMaximum(m_ordinal) / kTenths)
                         : QVariant();
    }
    [[nodiscard]] QVariant minimumValue() const override
    {
        return isValid() ? QVariant(m_view->access().handleMinimum(m_ordinal) / kTenths)
                         : QVariant();
    }
    // The resolution of the number as a reader should say it: a tenth, or whole hertz where the
    // frequency has none.
    [[nodiscard]] QVariant minimumStepSize() const override
    {
        if (!isValid())
            return {};
        // A filter at 10000 tenths is 1000 Hz and steps by 1; one at 315 is 31.5 Hz and steps by
        // 0.1, as a band's gain does.
        const bool wholeHertz = m_view->access().handleIsFilter(m_ordinal)
            && m_view->access().handleValue(m_ordinal) % static_cast<int>(kTenths) == 0;
        return wholeHertz ? 1.0 : 1 / kTenths;
    }

    [[nodiscard]] QStringList actionNames() const override
    {
        return { pressAction(), setFocusAction() };
    }
    void doAction(const QString &name) override
    {
        if (!isValid())
            return;
        // Focus moves before the selection: announceSelection says nothing while the view lacks
        // the focus, so an announcement made on selecting would otherwise be lost.
        if (name == setFocusAction())
            m_view->setFocus(Qt::OtherFocusReason);
        if (name == pressAction() || name == setFocusAction())
            m_view->access().selectHandle(m_ordinal);
    }
    [[nodiscard]] QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<EqCurveView> m_view;
    int m_ordinal;
};

// The curve view with its handles as children. Child interfaces are made on first request
// and registered with Qt's cache; they go with this interface, which goes with the view.
class CurveAccessible : public QAccessibleWidget
{
public:
    explicit CurveAccessible(EqCurveView *view)
        : QAccessibleWidget(view, QAccessible::Chart)
    { }

    // Registering handed the children to Qt's cache, so they are deleted through their ids, which
    // also removes them from the cache.
    ~CurveAccessible() override
    {
        for (const auto &[ordinal, id] : m_children)
            QAccessible::deleteAccessibleInterface(id);
    }

    // The cast holds because curveFactory constructs this class with an EqCurveView only.
    EqCurveView *view() const { return static_cast<EqCurveView *>(widget()); }

    // The translated default name applies only while no accessible name has been set on the view.
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && view()->accessibleName().isEmpty())
            return text::text(u"a11y.eqCurve");
        return QAccessibleWidget::text(t);
    }

    // Read from the scene at each call, so the count follows handles that come and go. Child
    // widgets of the view are not counted.
    int childCount() const override { return view()->access().handleCount(); }

    QAccessibleInterface *child(int index) const override
    {
        // Refusing a negative index matters to focusChild, which passes on the -1 of ordinalOf
        // when no handle is active.
        if (index < 0 || index >= childCount())
            return nullptr;
        const auto found = m_children.find(index);
        // Reusing the registered interface keeps a handle's identity stable between calls, which
        // indexOfChild needs, as it compares pointers.
        if (found != m_children.end())
            return QAccessible::accessibleInterface(found->second);
        auto *handle = new HandleAccessible(view(), index);
        m_children.emplace(index, QAccessible::registerAccessibleInterface(handle));
        return handle;
    }

    // Searches the children made so far; a handle not yet requested has no interface that could be
    // passed in.
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (const auto &[ordinal, id] : m_children) {
            if (QAccessible::accessibleInterface(id) == child)
                return ordinal;
        }
        return -1;
    }

    QAccessibleInterface *focusChild() const override
    {
        if (!view()->hasFocus())
            return nullptr;
        return child(view()->access().ordinalOf(view()->activeId()));
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        // Takes screen coordinates, as rect() gives them. Where handles overlap, the lowest
        // ordinal wins, so a band comes before a filter.
        for (int i = 0; i < childCount(); ++i) {
            QAccessibleInterface *handle = child(i);
            if (handle && handle->rect().contains(x, y))
                return handle;
        }
        return nullptr;
    }

private:
    // Maps an ordinal to its id in Qt's cache; mutable because the const child() adds entries.
    mutable std::unordered_map<int, QAccessible::Id> m_children;
};

QAccessibleInterface *curveFactory(const QString &, QObject *object)
{
    if (auto *view = qobject_cast<EqCurveView *>(object))
        return new CurveAccessible(view);
    // Null tells Qt that this factory does not handle the object, so others can be tried.
    return nullptr;
}

} // namespace

void installEqCurveAccessibility()
{
    // Later calls return at this flag, so the factory is installed by the first view and shared by
    // the rest.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(curveFactory);
}

} // namespace ui
