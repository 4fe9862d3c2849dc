#pragma once

#include "device/result.h"
#include "model/params/paramnode.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

namespace device {

class RequestEngine;

// The processor's ten speaker preset slots: their names (after the placeholder for no slot),
// reading a slot's section, storing the live speaker settings under a name, and sending a
// section's fields to a slot. UI thread only; the engine must outlive it.
class SpeakerSlots : public QObject
{
    Q_OBJECT

public:
    static QString noSpeakerName() { return QStringLiteral("00 ----"); }

    explicit SpeakerSlots(RequestEngine *engine, QObject *parent = nullptr);

    // "00 ----" followed by the names read from the processor.
    [[nodiscard]] const QStringList &speakerNames() const { return m_speakerNames; }
    // Back to the placeholder alone (a synchronisation starts).
    void resetNames();
    // ReadSpeakerNames, appended to the list.
    [[nodiscard]] QCoro::Task<Result<void>> readNames();
    // ReadSpeakerNames again (the speaker preset editor opening): once answered, the list is
    // the placeholder followed by the names read, which are returned (none when the processor
    // named no slots); a failed read leaves the list as it was.
    [[nodiscard]] QCoro::Task<Result<QStringList>> rereadNames();
    // Replaces speakerNames[index] when 1 <= index < count.
    void updateSpeakerName(int index, QString name);

    // ReadSlotBlock of slot s decoded into a fresh section; nothing when unanswered.
    [[nodiscard]] QCoro::Task<Result<std::optional<model::ParamNode>>> readSpeakerPreset(int slot);
    // WriteSpeakerName (an unanswered one fails with "bytes is null"), then updateSpeakerName
    // and StoreSpeakerPreset.
    [[nodiscard]] QCoro::Task<Result<void>> writeSpeakerPreset(int slot, QString name);
    // One field of a slot's section (a band being edited) through the engine's write queue, as
    // live edits go: not awaited, a newer write of the same path replaces a waiting one, and a
    // write that fails twice is reported by the engine. Nothing without an engine.
    void writeFieldToSlot(const model::ParamField &field, QString path, int slot);
    // Every field of the section in walk order to the slot, each awaited, keep-alives off; then
    // the slot is read back, what differs sent once more and read back again. Success only when
    // the slot holds the section; otherwise the check's text ("not written: speaker; differs:
    // speaker.eq.3.gain", "not read back: speaker").
    [[nodiscard]] QCoro::Task<Result<void>> applySpeakerPreset(model::ParamNode section, int slot);

private:
    QPointer<RequestEngine> m_engine;
    QStringList m_speakerNames;
};

} // namespace device
