#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <array>
#include <optional>

namespace sim {

// Everything the processor stores: 22 modes of 11 blocks, 10 speaker presets with names, the
// two passwords and the current mode. Saved as JSON by mz350-sim --state.
struct ProcessorState
{
    static constexpr int kModes = 22;
    static constexpr int kBlocks = 11;
    static constexpr int kSpeakerSlots = 10;
    static constexpr int kNameBytes = 10;

    std::array<std::array<QByteArray, kBlocks>, kModes> modes;
    std::array<QByteArray, kSpeakerSlots> speakerPresets; // block 11 of slots 1 … 10
    std::array<QByteArray, kSpeakerSlots> speakerNames; // 10 bytes each, zero padded
    int currentMode = 0;
    // Role 0 guards the keyboard lock (4 digits), role 2 user management (6 digits).
    QString keyboardPassword = QStringLiteral("0000");
    QString userPassword = QStringLiteral("000000");

    // Every mode filled with the same default blocks, every slot with the default preset.
    static ProcessorState withDefaults(
        const std::array<QByteArray, kBlocks> &blocks, const QByteArray &speakerPreset);

    [[nodiscard]] QJsonObject toJson() const;
    // Replaces what the JSON holds; keeps the rest. Returns an error text for a malformed file.
    std::optional<QString> loadJson(const QJsonObject &json);
};

} // namespace sim
