#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace host {
class HostBridge;
}

namespace device {

// The build's identity as the host reports it, with the date made readable.
struct BuildVersionInfo
{
    QString hash;
    QString buildDate; // year-month-day of the build, numbers without leading zeros
    QString version;
    bool prod = true;
    QStringList enabledFeatures;
};

// What the program was built as: asks the host once at start-up, announces whether it is an
// engineer build and names the window after it. UI thread only; the bridge may go first.
class BuildInfo : public QObject
{
    Q_OBJECT

public:
    static QString productName() { return QStringLiteral("MZ350"); }

    explicit BuildInfo(host::HostBridge *bridge, QObject *parent = nullptr);

    // Asks the host for build_version_info, announces the engineer feature and sets the window
    // title ("MZ350", or "MZ350-ENG" with the "engineer" feature).
    QCoro::Task<> initialize();
    [[nodiscard]] const BuildVersionInfo &buildVersionInfo() const { return m_buildVersionInfo; }
    [[nodiscard]] bool isEngineerMode() const { return m_engineer; }
    // The record from the host's JSON (timestamp in milliseconds, given as text, and
    // enabled_features as a JSON list written as text).
    [[nodiscard]] static BuildVersionInfo parseBuildVersionInfo(const QByteArray &json);

Q_SIGNALS:
    void isEngineerModeChanged(bool engineer);

private:
    QPointer<host::HostBridge> m_bridge;
    BuildVersionInfo m_buildVersionInfo;
    bool m_engineer = false;
};

} // namespace device
