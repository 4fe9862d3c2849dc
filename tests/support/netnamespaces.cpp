/*
 * Drives the ip command to build small virtual networks for tests. A caller first asks
 * unavailableReason, then adds namespaces, connects pairs of them and starts threads inside. Names
 * carry this process's id, which lets a later run tell abandoned namespaces from those of a live
 * process. Failures while building, entering or removing are reported as test failures.
 */
#include "tests/support/netnamespaces.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

namespace {

const std::string kPrefix = "mz350t-";

struct Run
{
    // Stays -1 when ip did not finish or crashed, so callers need only compare with 0.
    int exitCode = -1;
    std::string output;
};

// Runs ip with the arguments and at most ten seconds to finish.
Run ip(const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("ip"), arguments);
    Run run;
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(1000);
        run.output = "ip did not finish: " + process.errorString().toStdString();
        // Returns with exitCode still -1, so a hung or unstartable ip counts as a failed step.
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = process.readAll().trimmed().toStdString();
    return run;
}

QStringList args(std::initializer_list<std::string> parts)
{
    QStringList list;
    for (const std::string &part : parts)
        list.append(QString::fromStdString(part));
    return list;
}

// Namespaces of earlier runs whose process is gone.
void removeStaleNamespaces()
{
    const Run list = ip({ QStringLiteral("netns"), QStringLiteral("list") });
    if (list.exitCode != 0)
        return;
    for (const QString &line : QString::fromStdString(list.output).split(QLatin1Char('\n'))) {
        // ip may print an id after the name, as in "name (id: 0)", so only the first word is kept.
        const QString name = line.section(QLatin1Char(' '), 0, 0);
        if (!name.startsWith(QString::fromStdString(kPrefix)))
            continue;
        bool isNumber = false;
        // The middle part is the process id: "mz350t-4242-a" gives 4242.
        const int pid = name.section(QLatin1Char('-'), 1, 1).toInt(&isNumber);
        // Signal 0 delivers nothing and only tests whether the process exists. Only ESRCH proves
        // it is gone; any other error leaves the namespace alone.
        if (isNumber && pid > 0 && kill(pid, 0) != 0 && errno == ESRCH)
            ip({ QStringLiteral("netns"), QStringLiteral("del"), name });
    }
}

} // namespace

std::optional<std::string> NetNamespaces::unavailableReason()
{
    if (geteuid() != 0)
        return "creating network namespaces needs root, and this test runs as another user";
    if (QStandardPaths::findExecutable(QStringLiteral("ip")).isEmpty())
        return "the ip tool (iproute2) is not installed";
    // The cheap checks come first; the last one makes a real namespace, since being root with ip
    // installed does not guarantee permission.
    const std::string probe = kPrefix + std::to_string(getpid()) + "-probe";
    const Run made = ip(args({ "netns", "add", probe }));
    if (made.exitCode != 0)
        return "this machine does not allow creating network namespaces: " + made.output;
    ip(args({ "netns", "del", probe }));
    return std::nullopt;
}

NetNamespaces::NetNamespaces()
{
    removeStaleNamespaces();
}

NetNamespaces::~NetNamespaces()
{
    // Deleting a namespace removes the veth ends inside it, and so both ends of each pair.
    for (const std::string &name : m_names) {
        const Run removed = ip(args({ "netns", "del", name }));
        if (removed.exitCode != 0)
            ADD_FAILURE() << "could not remove namespace " << name << ": " << removed.output;
    }
}

std::string NetNamespaces::add(const std::string &suffix)
{
    const std::string name = kPrefix + std::to_string(getpid()) + "-" + suffix;
    const Run made = ip(args({ "netns", "add", name }));
    if (made.exitCode != 0) {
        ADD_FAILURE() << "ip netns add " << name << ": " << made.output;
        return {};
    }
    // Recorded before the loopback step, so the destructor still removes the namespace if that
    // step fails.
    m_names.push_back(name);
    const Run up = ip(args({ "-n", name, "link", "set", "lo", "up" }));
    if (up.exitCode != 0) {
        ADD_FAILURE() << "loopback of " << name << ": " << up.output;
        return {};
    }
    return name;
}

bool NetNamespaces::connect(const std::string &a, const std::string &interfaceA,
    const std::string &addressA, const std::string &b, const std::string &interfaceB,
    const std::string &addressB)
{
    // The order matters: the pair must exist before its ends can be given addresses and brought
    // up. Each end is created directly inside its namespace.
    const std::vector<QStringList> steps {
        args({ "link", "add", interfaceA, "netns", a, "type", "veth", "peer", "name", interfaceB,
            "netns", b }),
        args({ "-n", a, "addr", "add", addressA, "dev", interfaceA }),
        args({ "-n", b, "addr", "add", addressB, "dev", interfaceB }),
        args({ "-n", a, "link", "set", interfaceA, "up" }),
        args({ "-n", b, "link", "set", interfaceB, "up" }),
    };
    for (const QStringList &step : steps) {
        const Run run = ip(step);
        if (run.exitCode != 0) {
            ADD_FAILURE() << "ip " << step.join(QLatin1Char(' ')).toStdString() << ": "
                          << run.output;
            // Nothing is undone here; what the earlier steps made goes with the namespaces in the
            // destructor.
            return false;
        }
    }
    return true;
}

std::thread NetNamespaces::startIn(const std::string &ns, std::function<void()> work)
{
    // The name and the work are held by the thread itself, so the caller's arguments may go out of
    // scope. The caller must join or detach the returned thread.
    return std::thread([ns, work = std::move(work)] {
        const std::string path = "/run/netns/" + ns;
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            ADD_FAILURE() << "cannot open " << path;
            return;
        }
        // setns moves only the calling thread, which is why this runs on the new one. The
        // descriptor is not needed once the call returns.
        const int entered = setns(fd, CLONE_NEWNET);
        close(fd);
        // The work is skipped if entry fails, so it does not run in the original namespace.
        if (entered != 0) {
            ADD_FAILURE() << "cannot enter namespace " << ns;
            return;
        }
        work();
    });
}
