#include "sim/processorstate.h"

#include <QJsonArray>

namespace sim {

namespace {

QJsonArray bytesToJson(const QByteArray &bytes)
{
    QJsonArray array;
    // Going through quint8 keeps bytes from 128 up positive where char is signed: 0xFF is written
    // as 255, not -1, which loading would reject.
    for (const char byte : bytes)
        array.append(int(quint8(byte)));
    return array;
}

std::optional<QByteArray> bytesFromJson(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    QByteArray bytes;
    const QJsonArray items = value.toArray();
    for (const auto &item : items) {
        const int v = item.toInt(-1);
        if (v < 0 || v > 255)
            return std::nullopt;
        bytes.append(char(quint8(v)));
    }
    return bytes;
}

} // namespace

ProcessorState ProcessorState::withDefaults(
    const std::array<QByteArray, kBlocks> &blocks, const QByteArray &speakerPreset)
{
    ProcessorState state;
    for (auto &mode : state.modes)
        mode = blocks;
    state.speakerPresets.fill(speakerPreset);
    for (int slot = 0; slot < kSpeakerSlots; ++slot) {
        QByteArray name = QByteArray("SPK-") + QByteArray::number(slot + 1);
        // Fills the name with zero bytes up to the fixed field size, so slot 0 holds "SPK-1" and
        // then zeros.
        name.resize(kNameBytes, '\0');
        state.speakerNames[size_t(slot)] = name;
    }
    return state;
}

QJsonObject ProcessorState::toJson() const
{
    QJsonArray modeArray;
    for (const auto &mode : modes) {
        QJsonArray blockArray;
        for (const QByteArray &block : mode)
            blockArray.append(bytesToJson(block));
        modeArray.append(blockArray);
    }
    QJsonArray presets;
    for (const QByteArray &preset : speakerPresets)
        presets.append(bytesToJson(preset));
    QJsonArray names;
    for (const QByteArray &name : speakerNames)
        names.append(bytesToJson(name));
    return QJsonObject { { QStringLiteral("currentMode"), currentMode },
        { QStringLiteral("modes"), modeArray }, { QStringLiteral("speakerPresets"), presets },
        { QStringLiteral("speakerNames"), names },
        { QStringLiteral("keyboardPassword"), keyboardPassword },
        { QStringLiteral("userPassword"), userPassword } };
}

// The result is an error text, so nullopt means success. After an error the object is unchanged.
std::optional<QString> ProcessorState::loadJson(const QJsonObject &json)
{
    ProcessorState next = *this;
    const auto fail = [](const char *what) {
        return std::optional<QString>(QStringLiteral("state file: bad ") + QLatin1String(what));
    };
    if (json.contains(QStringLiteral("currentMode"))) {
        // A value that is not an integer becomes -1 and fails the same range test as a bad mode
        // number.
        const int mode = json.value(QStringLiteral("currentMode")).toInt(-1);
        if (mode < 0 || mode >= kModes)
            return fail("currentMode");
        next.currentMode = mode;
    }
    if (json.contains(QStringLiteral("modes"))) {
        // A value that is not an array reads as an empty one, which the size test then refuses.
        const QJsonArray modeArray = json.value(QStringLiteral("modes")).toArray();
        if (modeArray.size() != kModes)
            return fail("modes");
        for (int m = 0; m < kModes; ++m) {
            const QJsonArray blockArray = modeArray.at(m).toArray();
            if (blockArray.size() != kBlocks)
                return fail("modes");
            for (int b = 0; b < kBlocks; ++b) {
                const auto bytes = bytesFromJson(blockArray.at(b));
                if (!bytes)
                    return fail("modes");
                next.modes[size_t(m)][size_t(b)] = *bytes;
            }
        }
    }
    // A missing key counts as success and leaves the slots alone; only a present but malformed
    // array fails. Slots filled before a failure are in the copy, which is then thrown away.
    const auto loadSlots = [&](const QString &key, std::array<QByteArray, kSpeakerSlots> &out) {
        if (!json.contains(key))
            return true;
        const QJsonArray array = json.value(key).toArray();
        if (array.size() != kSpeakerSlots)
            return false;
        for (int s = 0; s < kSpeakerSlots; ++s) {
            const auto bytes = bytesFromJson(array.at(s));
            if (!bytes)
                return false;
            out[size_t(s)] = *bytes;
        }
        return true;
    };
    if (!loadSlots(QStringLiteral("speakerPresets"), next.speakerPresets))
        return fail("speakerPresets");
    if (!loadSlots(QStringLiteral("speakerNames"), next.speakerNames))
        return fail("speakerNames");
    // Passwords cannot make loading fail: a missing or non-string value falls back to the current
    // one.
    next.keyboardPassword
        = json.value(QStringLiteral("keyboardPassword")).toString(keyboardPassword);
    next.userPassword = json.value(QStringLiteral("userPassword")).toString(userPassword);
    *this = next;
    return std::nullopt;
}

} // namespace sim
