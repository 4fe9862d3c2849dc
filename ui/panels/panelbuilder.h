#pragma once

#include "ui/panels/panelrow.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <vector>

class QWidget;

namespace device {
class SessionTrees;
} // namespace device

namespace ui {

class BoundControl;
class InputDisabler;

// Makes a panel's controls from its declared rows and keeps them bound to their fields:
//
//     PanelBuilder builder(service.trees(), panel);
//     QWidget *delay = builder.build({ .path = QStringLiteral("effect.echoDelay") });
//
// Each control is bound to its path (ui/panels/fieldbind.h): a user change stores the value in
// the active tree and writes that field; a change of the field by anyone, a reloaded tree or a
// sing/dance switch shows the value afresh. The label (the row's or the field's caption) becomes
// the control's accessible name (a Choice and a DropDown take their heading's). Rows marked
// disabledInAutoEq refuse input while the sub control mode is auto EQ. build() returns the widget
// to lay out: the control, or a column of heading and control. A child of its panel; the trees
// must outlive it. UI thread only.
class PanelBuilder : public QObject
{
    Q_OBJECT

public:
    PanelBuilder(device::SessionTrees &trees, QObject *parent);

    QWidget *build(const PanelRow &row);
    // The control made for a path (a SliderControl, a Selector, a SlopeDropDown or a
    // ToggleItem), or null.
    [[nodiscard]] QWidget *control(const QString &path) const;
    // The paths of the controls built so far, in building order.
    [[nodiscard]] QStringList paths() const;
    // Accent of every control built and still to be built (sing orange, dance purple).
    void setAccentColor(const QColor &color);
    // Shows every field's value again (after values were restored in place without an
    // announcement, as an undo does).
    void refresh();
    // An area (a group of built controls, a grid) that refuses input while the sub control mode
    // is auto EQ.
    void disableInAutoEq(QWidget *area);

Q_SIGNALS:
    // A user edit of a control, after its field was stored and written.
    void edited(const QString &path);

private:
    void applyAutoEq();

    QPointer<device::SessionTrees> m_trees;
    std::vector<QPointer<BoundControl>> m_bound;
    QStringList m_paths;
    QColor m_accent;
    std::vector<QPointer<InputDisabler>> m_autoEqDisablers;
};

} // namespace ui
