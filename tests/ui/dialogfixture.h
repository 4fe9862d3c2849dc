#pragma once

#include "model/params/blockcodec.h"
#include "model/params/parametertree.h"
#include "tests/support/simlink.h"

#include <QSignalSpy>

namespace dialogtest {

// A link to the simulated processor, connected and synchronised.
struct Synced
{
    Synced() { EXPECT_TRUE(link.connectAndSync()); }
    sessiontest::SimLink link;
};

// What the processor stores for its current mode, decoded into a fresh tree.
inline model::ParameterTree processorTree(const sessiontest::SimLink &link)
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

inline int stored(const sessiontest::SimLink &link, const std::string &path)
{
    const model::FieldPtr field = processorTree(link).field(path);
    const auto *value = model::asValueField(field.get());
    EXPECT_NE(value, nullptr) << path;
    return value ? value->value : -1;
}

// Fields handed to the write channel, in order (every write announces its field first).
struct WriteLog
{
    explicit WriteLog(device::SessionTrees &trees)
    {
        QObject::connect(&trees, &device::SessionTrees::fieldChanged, &context,
            [this](const QString &path) { paths << path; });
    }
    QObject context;
    QStringList paths;
};

} // namespace dialogtest
