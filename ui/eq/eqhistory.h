#pragma once

#include "model/history/panelhistory.h"
#include "model/params/paramfield.h"

#include <functional>
#include <memory>
#include <vector>

class QObject;

namespace ui {

// Builds the edit history of a panel on the Qt event loop: the snapshot is the block encoding of
// the panel's write list, record() waits on a Qt timer, and applying a snapshot sends the fields
// with `updateFrequencies` on the next turn of the loop, unless `context` is gone by then.
// `timer` and `clock` replace the real ones in tests.
std::unique_ptr<model::PanelHistory> createPanelHistory(std::vector<model::FieldPtr> fields,
    std::function<void()> updateFrequencies, QObject *context,
    std::unique_ptr<model::DebounceTimer> timer = {}, model::RecordDebounce::Clock clock = {});

// Runs a job on the next turn of the Qt event loop unless `context` is gone by then.
std::function<void(std::function<void()>)> postOnLoop(QObject *context);

// One write-list entry over a parameter field and its block codec.
model::SnapshotPart fieldSnapshotPart(model::FieldPtr field);

} // namespace ui
