#pragma once

#include "device/connection/linkidentity.h"
#include "device/connection/netendpoint.h"
#include "device/engine/requestengine.h"
#include "device/io/applogger.h"
#include "device/io/deviceio.h"
#include "device/result.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace host {
class HostBridge;
}

namespace device {

// How to connect: the transport type of the candidate listing and whether to keep retrying.
struct ConnectOptions
{
    QString type = QStringLiteral("hid"); // "hid" (hid_io_list) or "net" (net_io_list)
    bool reconnect = false;
};

// Intervals of discovery; tests shorten them instead of sleeping.
struct ConnectionTiming
{
    // Wait before each reconnection attempt.
    std::chrono::milliseconds reconnectWait { 1000 };
    // Time a candidate has to answer the Identify probe.
    int probeReadTimeoutMs = 1000;
};

// What the last connection attempt looked at, for the troubleshooting dialog.
struct AttemptReport
{
    // "hid" or "net"; empty before the first attempt.
    QString type;
    // "vvvv:pppp" (hexadecimal) of every USB device the listing offered, in its order.
    QStringList usbIds;
    // "ADDR:PORT" of each network unit tried.
    QStringList addresses;
    // Why it failed (the attempt's error text); empty after a success.
    QString error;
};

// A transport that discovery may probe.
struct Candidate
{
    std::shared_ptr<DeviceIo> io;
    bool searchable = true;
};

// Finds the processor and keeps the link to it: lists the candidates the host offers, refuses
// to connect while a unit waits in firmware-update mode, identifies the candidates in
// parallel, hands the first match to the request engine, and runs the reconnection loop. Reacts
// to the host events "disconnected", "away_mode_on" and "away_mode_off". One per device page,
// UI thread only; the bridge and the engine must outlive it.
//
// Announcements: connectionEstablished() after a successful selection (the device service
// synchronises then); connectionLost() when the host reports the loss of the selected link
// (raised once per loss, never by disconnect()); linkClosed() whenever the selected link is let
// go, by disconnect(), by away mode or by a loss (the device service clears its password
// state then).
class DeviceConnection : public QObject
{
    Q_OBJECT

public:
    static constexpr int kProbePasses = 10;

    // logger may be null (it only receives the network transport's "connecting to" line).
    DeviceConnection(host::HostBridge *bridge, RequestEngine *engine, AppLogger *logger = nullptr,
        ConnectionTiming timing = {}, QObject *parent = nullptr);
    ~DeviceConnection() override;

    // Stores the options. With reconnect set, runs attemptReconnect and returns ok when that
    // first attempt has ended (at once when one is already running; later attempts go on in the
    // background). Without it, runs one connection attempt and returns its error:
    // "device in firmware update mode", "no io found", "failed to select device", or the
    // listing command's host error.
    QCoro::Task<Result<void>> connect(ConnectOptions options);
    // Stops the reconnection loop, closes the current link and stops the engine. An attempt
    // still probing when it is called ends with "no io found" and closes its candidates. Raises
    // no connectionLost().
    QCoro::Task<> disconnect();
    // One reconnection attempt after the wait; on failure the next one is started while
    // reconnecting is wanted. Returns at once when an attempt is already running.
    QCoro::Task<> attemptReconnect();
    // Probes one given transport (one pass) and makes it the link: for a known endpoint such as
    // the command-line tool's --net ADDR:PORT (std::make_shared<NetDeviceIo>(bridge, logger,
    // addr, port); the probe opens it with net_new). Same errors as a connection attempt.
    QCoro::Task<Result<void>> connectTo(std::shared_ptr<DeviceIo> io);

    // A processor at a known network address: the "net" listing then offers it instead of
    // what the host's discovery finds, so connecting and reconnecting reach it (the program's
    // --net ADDR:PORT). Nothing: the host's discovery.
    void setNetEndpoint(std::optional<NetEndpoint> endpoint)
    {
        m_netEndpoint = std::move(endpoint);
    }
    [[nodiscard]] const std::optional<NetEndpoint> &netEndpoint() const { return m_netEndpoint; }
    // The window edits a preset file offline: the built-in simulated processor it links to
    // holds the file's families, and the link is named after the file ("hall.sp") rather than
    // as a simulator. A real processor's link is never named so. Empty: no file. A link up now
    // takes the new name at once (Save As), announced by linkRenamed().
    void setOfflineFile(const QString &name);
    [[nodiscard]] const QString &offlineFile() const { return m_offlineFile; }

    [[nodiscard]] std::shared_ptr<DeviceIo> getCurrentIo() const { return m_current; }
    // What the selected link reaches; set before connectionEstablished(), cleared with the link.
    [[nodiscard]] const LinkIdentity &linkIdentity() const { return m_identity; }
    // A link is selected and its transport is open.
    [[nodiscard]] bool connected() const;
    [[nodiscard]] bool shouldReconnect() const { return m_shouldReconnect; }
    [[nodiscard]] const QString &selectedType() const { return m_selectedType; }
    [[nodiscard]] bool attemptInProgress() const { return m_attemptInProgress; }

    // Probe helpers, usable on their own: the candidates whose answer to the Identify text
    // contains one of the expected entries, in input order. Candidates that fail or answer
    // something else are closed. A candidate whose answer did not come in time is asked up to
    // `attempts` times.
    QCoro::Task<std::vector<Candidate>> probeCandidates(
        std::vector<Candidate> candidates, QString text, QStringList expected, int attempts = 1);
    // Why the last candidate that gave no answer at all failed its probe ("resp is null", the
    // host's read or write error); kept until another candidate fails.
    [[nodiscard]] const QString &lastProbeError() const { return m_lastProbeError; }
    // What the last attempt (a click's or the reconnection loop's) listed and how it ended.
    [[nodiscard]] const AttemptReport &lastAttempt() const { return m_lastAttempt; }

Q_SIGNALS:
    void connectionEstablished();
    void connectionLost();
    void linkClosed();
    // A reconnection attempt succeeded (the shell closes its loading overlay).
    void reconnected();
    // The offline file's link took another name (setOfflineFile); nothing else changed.
    void linkRenamed();

private:
    QCoro::Task<Result<std::vector<Candidate>>> listCandidates(QString type);
    QCoro::Task<Result<void>> attemptConnection();
    QCoro::Task<Result<void>> selectFrom(
        std::vector<Candidate> candidates, int passes, quint64 epoch);
    QCoro::Task<> handleLoss();
    void onHostEvent(const QString &name);
    void startReconnect();
    void initializeListeners();

    QPointer<host::HostBridge> m_bridge;
    QPointer<RequestEngine> m_engine;
    QPointer<AppLogger> m_logger;
    ConnectionTiming m_timing;
    QString m_lastProbeError;
    AttemptReport m_lastAttempt;
    std::shared_ptr<DeviceIo> m_current;
    LinkIdentity m_identity;
    QString m_offlineFile;
    // The answers of the candidates the last probes matched (checksum byte included).
    std::vector<std::pair<std::weak_ptr<DeviceIo>, QByteArray>> m_matchedAnswers;
    bool m_shouldReconnect = false;
    QString m_selectedType = QStringLiteral("hid");
    std::optional<NetEndpoint> m_netEndpoint;
    bool m_attemptInProgress = false;
    // Away mode began while the link was up or reconnecting was wanted: leaving it restores.
    bool m_resumeAfterAway = false;
    // The failure the reconnection loop last reported; empty while nothing failed since the
    // loop began or last recovered.
    std::optional<QString> m_reconnectFailure;
    // Counts disconnect() calls: an attempt that began before one never selects its match.
    quint64 m_epoch = 0;
};

} // namespace device
