#include "app/displaycheck.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace app {

namespace {

constexpr const char *kNoDisplayLine
    = "mz350: cannot open a window: no display is available (set DISPLAY or WAYLAND_DISPLAY, "
      "or QT_QPA_PLATFORM=offscreen)\n";

// Only installed while the application object is being created: the platform plugin's
// warnings ("could not connect to display") would otherwise precede our own line.
void startupMessageHandler(QtMsgType type, const QMessageLogContext &, const QString &)
{
    if (type == QtFatalMsg) {
        std::fputs(kNoDisplayLine, stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
}

} // namespace

std::optional<QString> missingDisplayReason()
{
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        return QString::fromLatin1(kNoDisplayLine).trimmed();
    }
#endif
    return std::nullopt;
}

void guardPlatformStartup()
{
    qInstallMessageHandler(startupMessageHandler);
}

void endPlatformStartupGuard()
{
    qInstallMessageHandler(nullptr);
}

} // namespace app
