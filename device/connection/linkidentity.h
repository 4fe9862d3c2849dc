#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace device {

class DeviceIo;

// What the program is linked to: a unit on USB, a unit at a network address, or one of the
// simulators. A simulator is told by what it says of itself: its answer to the Identify probe
// names it ("MZ-350 SIM 1.0", the word "SIM" after the model), whichever transport carries it.
// Over USB that is the built-in simulated processor, over the network the separate mz350-sim.
struct LinkIdentity
{
    enum class Kind {
        None, // nothing linked
        Usb, // a unit on USB
        Network, // a unit at a network address
        BuiltInSimulator, // the simulated processor inside this program (over its USB seam)
        SimulatorTool, // mz350-sim, reached over the network
        // A preset file edited without a processor: the built-in simulated processor holding
        // the file's two families, and only that (DeviceConnection::setOfflineFile).
        OfflineFile,
    };

    Kind kind = Kind::None;
    // The unit's answer to Identify, without the frame's checksum byte: "MZ-350 SIM 1.0".
    QString answer;
    // The network unit's "ADDR:PORT"; empty over USB.
    QString address;
    // The offline file's name ("hall-large.sp"); empty for every other kind.
    QString file;
    quint16 vendorId = 0;
    quint16 productId = 0;

    // The answer's payload as the probe reads it (answer bytes, then the checksum byte) and the
    // transport that carried it.
    static LinkIdentity of(const DeviceIo *io, const QByteArray &answerPayload);

    [[nodiscard]] bool linked() const { return kind != Kind::None; }
    [[nodiscard]] bool isSimulator() const
    {
        return kind == Kind::BuiltInSimulator || kind == Kind::SimulatorTool;
    }
    [[nodiscard]] bool isOfflineFile() const { return kind == Kind::OfflineFile; }
    // Which unit a backup belongs to: "offline" for a file edited offline, "simulator" for either
    // simulator, the address of a network unit, the Identify answer of a USB unit (the host reads
    // no USB string descriptors, so there is no serial to take); empty when nothing is linked.
    [[nodiscard]] QString backupUnit() const;

    friend bool operator==(const LinkIdentity &, const LinkIdentity &) = default;
};

// True when an Identify answer is a simulator's: the word "SIM" among its words.
[[nodiscard]] bool answersAsSimulator(const QString &answer);

} // namespace device
