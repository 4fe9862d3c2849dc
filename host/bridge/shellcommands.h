#pragma once

#include "host/bridge/commandtable.h"

#include <functional>

namespace host {

// What the window layer offers the host: setting the main window's title. Called on the host
// thread; the implementation hands the title over to the window's thread.
struct WindowShell
{
    std::function<void(const QString &title)> setMainWindowTitle;
};

// device_model, dev_set_title, app_log and build_version_info.
void addShellCommands(CommandTable &table, WindowShell shell);

} // namespace host
