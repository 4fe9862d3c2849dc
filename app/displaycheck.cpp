/*
 * Deals with an unusable display in two stages. Before Qt starts, missingDisplayReason() looks
 * only at environment variables; while the application object is created, an installed message
 * handler replaces Qt's fatal error with a line naming the values that were tried. The guard calls
 * must therefore enclose that creation.
 */
#include "app/displaycheck.h"

#include <QStringList>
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
        const QByteArray line = unreachableDisplayLine().toLocal8Bit() + '\n';
        std::fputs(line.constData(), stderr);
        std::fflush(stderr);
        // _Exit() flushes no stdio buffers and runs no exit handlers, hence the fflush() before
        // it. Returning instead would let Qt abort the process.
        std::_Exit(1);
    }
}

} // namespace

QString unreachableDisplayLine()
{
    QStringList tried;
    const auto add = [&tried](const char *variable) {
        // A variable that is set but empty counts as not tried. DISPLAY set to :1 is listed as
        // DISPLAY=":1".
        if (!qEnvironmentVariableIsEmpty(variable)) {
            tried.push_back(QLatin1String(variable) + QLatin1String("=\"")
                + qEnvironmentVariable(variable) + QLatin1Char('"'));
        }
    };
    add("QT_QPA_PLATFORM");
    add("WAYLAND_DISPLAY");
    add("DISPLAY");
    if (tried.isEmpty())
        return QString::fromLatin1(kNoDisplayLine).trimmed();
    return QLatin1String("mz350: cannot open a window: the display could not be reached (")
        + tried.join(QLatin1String(", "))
        + QLatin1String("); check that it runs and this user may use it, or set "
                        "QT_QPA_PLATFORM=offscreen");
}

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
    // A null handler brings back Qt's default one, not a handler installed before the guard.
    qInstallMessageHandler(nullptr);
}

} // namespace app
