/*
 * Assembles a panel's history from its fields and connects it to Qt: jobs run from the event loop
 * and warnings go to qWarning().
 */
#include "ui/eq/eqhistory.h"

#include "model/params/blockcodec.h"
#include "ui/eq/qtdebouncetimer.h"

#include <QDebug>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <utility>

namespace ui {

model::SnapshotPart fieldSnapshotPart(model::FieldPtr field)
{
    // The initialisers run left to right, so the encoder copies the pointer before the decoder
    // moves it away; swapping them would leave the encoder with a moved-from pointer.
    return {
        [field](std::vector<std::uint8_t> &out) { model::encodeField(*field, out); },
        [field = std::move(field)](
            std::span<const std::uint8_t> bytes) { return model::decodeField(bytes, *field); },
    };
}

std::function<void(std::function<void()>)> postOnLoop(QObject *context)
{
    // The guard turns null when the context is destroyed, and later jobs are dropped. A job
    // already queued is dropped too, since the context is also the timer's receiver.
    return [guard = QPointer<QObject>(context)](std::function<void()> job) {
        if (!guard)
            return;
        QTimer::singleShot(0, guard.data(), std::move(job));
    };
}

std::unique_ptr<model::PanelHistory> createPanelHistory(std::vector<model::FieldPtr> fields,
    std::function<void()> updateFrequencies, QObject *context,
    std::unique_ptr<model::DebounceTimer> timer, model::RecordDebounce::Clock clock)
{
    model::PanelHistoryOptions options;
    // Null fields are skipped; the rest keep their order.
    for (model::FieldPtr &field : fields) {
        if (field)
            options.fields.push_back(fieldSnapshotPart(std::move(field)));
    }
    options.updateFrequencies = std::move(updateFrequencies);
    options.post = postOnLoop(context);
    options.timer = timer ? std::move(timer) : std::make_unique<QtDebounceTimer>();
    options.clock = std::move(clock);
    options.warn
        = [](const std::string &text) { qWarning().noquote() << QString::fromStdString(text); };
    return std::make_unique<model::PanelHistory>(std::move(options));
}

} // namespace ui
