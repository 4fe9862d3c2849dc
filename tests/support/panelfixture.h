#pragma once

#include "model/params/blockcodec.h"
#include "model/params/parametertree.h"
#include "tests/support/simlink.h"
#include "ui/controls/slidercontrol.h"
#include "ui/controls/valuebox.h"
#include "ui/eq/eqpageservices.h"
#include "ui/panels/channelpanel.h"
#include "ui/panels/panelbuilder.h"
#include "ui/shell/bottombar.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

#include <functional>
#include <memory>

namespace paneltest {

// A channel panel with its bottom bar on the whole stack against the simulated processor,
// synchronised, in the sing (singMode 0) or dance (singMode 1) family. What reached the processor
// is read back by decoding its stored blocks of the current mode into a fresh tree.
template<typename Panel> struct PanelRig
{
    template<typename... Args> explicit PanelRig(int singMode, Args &&...args)
    {
        EXPECT_TRUE(link.connectAndSync());
        if (singMode != 0) {
            link.service.setSingMode(singMode);
            EXPECT_TRUE(link.settle());
        }
        panel = std::make_unique<Panel>(std::forward<Args>(args)..., services, link.service);
        panel->resize(980, 650);
        panel->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        bar = std::make_unique<ui::BottomBar>(link.service, panel.get());
        bar->show();
    }

    ~PanelRig()
    {
        bar.reset();
        panel.reset();
    }

    model::ParameterTree processorTree() const
    {
        const sim::ProcessorState state = link.processor->state();
        model::ParameterTree tree = model::createParameterTree();
        for (std::size_t block = 0; block < tree.root().size(); ++block) {
            const QByteArray &bytes = state.modes[std::size_t(state.currentMode)][block];
            model::decodeFields(std::span(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                                    std::size_t(bytes.size())),
                tree.root().at(block));
        }
        return tree;
    }

    template<typename Control> Control *control(const char *path) const
    {
        return qobject_cast<Control *>(panel->builder().control(QString::fromUtf8(path)));
    }

    sessiontest::SimLink link;
    ui::EqPageServices services;
    std::unique_ptr<Panel> panel;
    // The shell's bar at the panel's foot, driving its bypass, reset and history.
    std::unique_ptr<ui::BottomBar> bar;
};

// A field's number as the tests compare it: a plain value, a level's `num`, a band's gain; a
// level's polarity as "<level path>.phase".
inline int number(const model::ParameterTree &tree, const std::string &path)
{
    constexpr std::string_view kPhase = ".phase";
    if (path.ends_with(kPhase)) {
        if (const auto level = std::dynamic_pointer_cast<model::LevelField>(
                tree.field(path.substr(0, path.size() - kPhase.size()))))
            return level->phase;
    }
    const model::FieldPtr field = tree.field(path);
    if (const auto *value = model::asValueField(field.get()))
        return value->value;
    if (const auto level = std::dynamic_pointer_cast<model::LevelField>(field))
        return level->num;
    if (const auto band = std::dynamic_pointer_cast<model::EqField>(field))
        return band->value.gain;
    ADD_FAILURE() << "no field " << path;
    return 0;
}

inline bool wheel(QWidget *widget, int delta)
{
    const QPoint at = widget->rect().center();
    QWheelEvent event(QPointF(at), QPointF(widget->mapToGlobal(at)), QPoint(), QPoint(0, delta),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
    return event.isAccepted();
}

// Types into a control's value box as a user does: double-click, replace the text, Enter.
inline void type(ui::SliderControl *control, const QString &text)
{
    ui::ValueBox *box = control->valueBox();
    QTest::mouseDClick(box, Qt::LeftButton);
    ASSERT_TRUE(box->isEditing());
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

// Sets a value through the accessibility value interface, as a screen reader does.
inline void setAccessibleValue(QWidget *widget, double value)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->valueInterface(), nullptr);
    accessible->valueInterface()->setCurrentValue(value);
}

// One row of a panel's table: a user input on one control and the field and value that must
// then be stored on the processor (and shown by the active tree).
template<typename Panel> struct Edit
{
    const char *name;
    std::string path;
    std::function<void(PanelRig<Panel> &)> input;
    int expected;
};

// Runs each edit in turn on the rig and checks the processor and the active tree; the value
// must differ from the processor's before, so a lost input cannot pass.
template<typename Panel> void runEdits(PanelRig<Panel> &rig, const std::vector<Edit<Panel>> &edits)
{
    for (const Edit<Panel> &edit : edits) {
        SCOPED_TRACE(edit.name);
        ASSERT_NE(number(rig.processorTree(), edit.path), edit.expected);
        edit.input(rig);
        ASSERT_TRUE(rig.link.settle());
        EXPECT_EQ(number(rig.link.service.info(), edit.path), edit.expected);
        EXPECT_EQ(number(rig.processorTree(), edit.path), edit.expected);
    }
}

} // namespace paneltest
