#pragma once

#include "ui/panels/panelrow.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <vector>

class QWidget;

namespace device {
class FieldBinding;
class SessionTrees;
} // namespace device

namespace ui {

class InputDisabler;

// Makes a panel's controls from its declared rows and keeps them bound to their fields:
//
//     PanelBuilder builder(service.trees(), panel);
//     QWidget *hpf = builder.build({ .kind = PanelRow::Kind::Freq, .labelKey = "eq.freqDot",
//                                    .path = "music.hpfFreq", .headingKey = "hpf", … });
//
// Each control gets a device::FieldBinding on its path: a user change stores the value in the
// active tree and writes that field; a change of the field by anyone, a reloaded tree or a
// sing/dance switch shows the value afresh. The label key becomes the control's accessible name
// (a Choice takes its heading's). Rows marked disabledInAutoEq refuse input while the sub
// control mode is auto EQ. build() returns the widget to lay out: the control, or a column of
// heading and control. A child of its panel; the trees must outlive it. UI thread only.
class PanelBuilder : public QObject
{
    Q_OBJECT

public:
    PanelBuilder(device::SessionTrees &trees, QObject *parent);

    QWidget *build(const PanelRow &row);
    // The control made for a path (a SliderControl or a Selector), or null.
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
    struct Bound
    {
        QPointer<QWidget> control;
        device::FieldBinding *binding = nullptr;
        PanelRow::Kind kind = PanelRow::Kind::Named;
        // A volume's mute field.
        device::FieldBinding *mute = nullptr;
        bool inverted = false;
    };

    QWidget *makeControl(
        const PanelRow &row, device::FieldBinding *binding, device::FieldBinding *mute);
    static void show(const Bound &bound);
    static void applyAccent(const Bound &bound, const QColor &color);
    void applyAutoEq();

    QPointer<device::SessionTrees> m_trees;
    std::vector<Bound> m_bound;
    QColor m_accent;
    std::vector<QPointer<InputDisabler>> m_autoEqDisablers;
};

} // namespace ui
