#include "host/bridge/shellcommands.h"

#include "host/buildinfo.h"

namespace host {

void addShellCommands(CommandTable &table, WindowShell shell)
{
    table.add(QStringLiteral("device_model"), {},
        [](const CommandArgs &) { return HostReply::ok("mz350"); });
    table.add(QStringLiteral("dev_set_title"), { ArgKind::Title },
        [shell = std::move(shell)](const CommandArgs &args) {
            // Without a window (the console tool) there is nothing to title.
            if (shell.setMainWindowTitle)
                shell.setMainWindowTitle(args.title);
            return HostReply::ok(nullptr);
        });
    // The UI composes its log lines itself; the host deliberately keeps no record of them.
    table.add(QStringLiteral("app_log"), { ArgKind::Msg },
        [](const CommandArgs &) { return HostReply::ok(nullptr); });
    table.add(QStringLiteral("build_version_info"), {},
        [](const CommandArgs &) { return HostReply::ok(buildVersionInfo().toJson()); });
}

} // namespace host
