/*
 * Turns declared rows into bound controls and remembers them for later calls. build() lets the
 * row's kind make its control, binds it to the row's path and puts a heading over it if there is
 * one. Accent changes and refreshes walk the remembered bindings, mode changes the remembered
 * disablers. Both lists hold guarded pointers, so entries whose object is gone are skipped.
 */
#include "ui/panels/panelbuilder.h"

#include "device/session/sessiontrees.h"
#include "ui/controls/devolumeslider.h"
#include "ui/controls/inputdisabler.h"
#include "ui/controls/namedslider.h"
#include "ui/controls/toggleitem.h"
#include "ui/controls/volumeslider.h"
#include "ui/panels/fieldbind.h"
#include "ui/panels/headinglabel.h"
#include "ui/panels/slopedropdown.h"

#include <QVBoxLayout>

#include <type_traits>

namespace ui {

namespace {

// A kind's own binding when it has one (a volume's mute field), else the control's.
template<typename Kind, typename Control>
BoundControl *bindOf(
    const Kind &kind, Control *control, device::SessionTrees &trees, const QString &path)
{
    // Decided at compile time. If Volume's bind() stopped matching these arguments, the code would
    // still compile but take the other branch, and the mute path would be lost.
    if constexpr (requires { kind.bind(control, trees, path); })
        return kind.bind(control, trees, path);
    else
        return bind(control, trees, path);
}

} // namespace

PanelBuilder::PanelBuilder(device::SessionTrees &trees, QObject *parent)
    : QObject(parent)
    , m_trees(&trees)
{
    // The signal's argument is ignored, as applyAutoEq() asks the trees for the current state.
    connect(
        &trees, &device::SessionTrees::subControlModeChanged, this, [this](int) { applyAutoEq(); });
}

QWidget *PanelBuilder::build(const PanelRow &row)
{
    QWidget *control = nullptr;
    // A choice row's heading names its control; a drop-down also takes it as its label.
    bool namedByHeading = false;
    bool buddy = false;
    QString headingKey = row.headingKey;
    std::visit(
        [&](const auto &kind) {
            using Kind = std::decay_t<decltype(kind)>;
            auto *made = kind.make(row);
            control = made;
            BoundControl *bound = bindOf(kind, made, *m_trees, row.path);
            // Gives a control built late the accent set earlier. Before the first setAccentColor()
            // the colour is invalid, and the binding ignores it.
            bound->setAccentColor(m_accent);
            connect(bound, &BoundControl::edited, this, &PanelBuilder::edited);
            m_bound.emplace_back(bound);
            if constexpr (std::is_same_v<Kind,
                              rows::Choice> || std::is_same_v<Kind, rows::DropDown>) {
                namedByHeading = true;
                buddy = std::is_same_v<Kind, rows::DropDown>;
                // The nested `if constexpr` keeps `headed` from being looked up in a DropDown.
                bool headed = true;
                if constexpr (std::is_same_v<Kind, rows::Choice>)
                    headed = kind.headed;
                // A heading key set on the row wins over the label.
                if (headingKey.isEmpty() && headed)
                    headingKey = row.label();
            }
        },
        row.control);
    m_paths << row.path;

    QWidget *outer = control;
    if (!headingKey.isEmpty()) {
        outer = new QWidget;
        auto *column = new QVBoxLayout(outer);
        column->setContentsMargins(0, 0, 0, 0);
        auto *heading = new HeadingLabel(headingKey, namedByHeading ? control : nullptr, outer);
        // Qt names a drop-down by its current entry and hands its label over as a relation.
        if (buddy)
            heading->setBuddy(control);
        column->addWidget(heading);
        // The kinds make their controls without a parent; the layout makes this one a child of
        // `outer`.
        column->addWidget(control);
    }
    if (row.disabledInAutoEq)
        disableInAutoEq(outer);
    return outer;
}

void PanelBuilder::disableInAutoEq(QWidget *area)
{
    m_autoEqDisablers.emplace_back(new InputDisabler(area));
    // Runs at once, so an area added while auto EQ is on doesn't stay open until the next mode
    // change.
    applyAutoEq();
}

QWidget *PanelBuilder::control(const QString &path) const
{
    // If a path was built twice, the earliest control still alive is returned.
    for (const QPointer<BoundControl> &bound : m_bound) {
        if (bound && bound->path() == path)
            return bound->control();
    }
    return nullptr;
}

QStringList PanelBuilder::paths() const
{
    return m_paths;
}

void PanelBuilder::setAccentColor(const QColor &color)
{
    m_accent = color;
    for (const QPointer<BoundControl> &bound : m_bound) {
        if (bound)
            bound->setAccentColor(color);
    }
}

void PanelBuilder::refresh()
{
    for (const QPointer<BoundControl> &bound : m_bound) {
        if (bound)
            bound->show();
    }
}

void PanelBuilder::applyAutoEq()
{
    // Trees that are gone count as auto EQ off.
    const bool on = m_trees && m_trees->isAutoEq();
    for (const QPointer<InputDisabler> &disabler : m_autoEqDisablers) {
        if (disabler)
            disabler->setOn(on);
    }
}

} // namespace ui
