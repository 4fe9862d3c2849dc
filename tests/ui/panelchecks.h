#pragma once

#include "tests/support/panelfixture.h"

#include <QAccessibleActionInterface>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

namespace paneltest {

// Presses a control as a screen reader does, through its accessible press action.
inline void press(QWidget *widget)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->actionInterface(), nullptr);
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

// Each path of the table holds its number in tree.
inline void expectStored(
    const model::ParameterTree &tree, std::initializer_list<std::pair<std::string, int>> expected)
{
    for (const auto &[path, value] : expected)
        EXPECT_EQ(number(tree, path), value) << path;
}

// Stores values of one section (the processor's block `block`) on the processor behind the
// panel's back, so that a later write list shows by restoring them.
template<typename Panel>
void overwriteSection(PanelRig<Panel> &rig, const char *section, std::size_t block,
    const std::function<void(model::ParameterTree &)> &change)
{
    model::ParameterTree tree = rig.processorTree();
    change(tree);
    sim::ProcessorState state = rig.link.processor->state();
    const model::Bytes bytes = model::encodeFields(*tree.section(section));
    state.modes[std::size_t(state.currentMode)][block]
        = QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
    rig.link.processor->setState(state);
}

} // namespace paneltest
