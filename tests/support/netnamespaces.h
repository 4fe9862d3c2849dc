#pragma once

#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Network namespaces made for one test and joined by veth pairs; everything is removed again
// when the object goes, and namespaces left behind by a crashed run are removed on the next.
// Names carry the process id: "mz350t-<pid>-<suffix>".
class NetNamespaces
{
public:
    // Why namespaces cannot be made on this machine, or nothing when they can.
    static std::optional<std::string> unavailableReason();

    NetNamespaces();
    ~NetNamespaces();
    NetNamespaces(const NetNamespaces &) = delete;
    NetNamespaces &operator=(const NetNamespaces &) = delete;

    // Creates a namespace with its loopback up; returns its name (empty on failure).
    std::string add(const std::string &suffix);

    // A veth pair from namespace a to namespace b, each end with an address ("10.213.0.1/30"),
    // both ends up. False (with a test failure) when any step fails.
    bool connect(const std::string &a, const std::string &interfaceA, const std::string &addressA,
        const std::string &b, const std::string &interfaceB, const std::string &addressB);

    // Runs work on a new thread that has entered the namespace; only that thread is inside it.
    static std::thread startIn(const std::string &ns, std::function<void()> work);

private:
    std::vector<std::string> m_names;
};
