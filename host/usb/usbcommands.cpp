/*
 * Connects bridge commands to a HidDeviceTable and turns its results into HostReply values. Lists
 * and reads come back as a variant that is tested for an IoError first, a write yields an error or
 * nothing, and a close yields a bool. Failed writes and reads pass through failTransfer, which can
 * also raise an event.
 */
#include "host/usb/usbcommands.h"

#include "host/bridge/consoleout.h"
#include "host/ioerror.h"
#include "host/usb/hiddevicetable.h"

namespace host {

namespace {

// A lost link is announced before the failing call replies, so the UI's reconnection starts
// from the event rather than from each caller's error handling.
HostReply failTransfer(const IoError &error, const EventSink &events)
{
    // An empty sink is skipped, and the caller still gets its failure reply.
    if (error.kind() == IoError::Kind::Disconnected && events)
        events(QStringLiteral("disconnected"));
    return HostReply::fail(error.render());
}

} // namespace

void addUsbCommands(CommandTable &table, std::shared_ptr<UsbBackend> backend,
    const EventSink &events, const ConsoleSink &console)
{
    // The handlers outlive this call, so each captures a share of the table and its own copy of
    // the sinks it uses, not the references passed in.
    auto devices = std::make_shared<HidDeviceTable>(std::move(backend));

    table.add(QStringLiteral("hid_io_list"), {}, [devices](const CommandArgs &) {
        auto listed = devices->list();
        if (const auto *error = std::get_if<IoError>(&listed))
            return HostReply::fail(error->render());
        Json result = Json::array();
        for (const HidIoDevice &device : std::get<std::vector<HidIoDevice>>(listed))
            result.push_back(device.toJson());
        return HostReply::ok(std::move(result));
    });

    table.add(QStringLiteral("hid_write"), { ArgKind::Id, ArgKind::Data },
        [devices, events](const CommandArgs &args) {
            if (const auto error = devices->write(args.id, args.data))
                return failTransfer(*error, events);
            return HostReply::ok(nullptr);
        });

    table.add(QStringLiteral("hid_read"), { ArgKind::Id, ArgKind::Timeout },
        [devices, events](const CommandArgs &args) {
            auto read = devices->read(args.id, args.timeout);
            if (const auto *error = std::get_if<IoError>(&read))
                return failTransfer(*error, events);
            return HostReply::ok(bytesToJson(std::get<QByteArray>(read)));
        });

    table.add(
        QStringLiteral("hid_close"), { ArgKind::Id }, [devices, console](const CommandArgs &args) {
            // A false result carries no reason, so the error is built here, and the same text goes
            // to the console and into the reply.
            if (devices->close(args.id))
                return HostReply::ok(nullptr);
            const IoError error = IoError::deviceNotFound();
            console(QLatin1String("hid close error: ") + error.render());
            return HostReply::fail(error.render());
        });
}

} // namespace host
