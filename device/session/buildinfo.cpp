/*
 * Fetches the build record from the host, parses it and labels the window from the outcome.
 * parseBuildVersionInfo() touches no members, so a record is stored in initialize() alone, which
 * then announces the engineer flag and last sends the title built from that same flag.
 */
#include "device/session/buildinfo.h"

#include "device/logging.h"
#include "host/bridge/hostbridge.h"

#include <QDateTime>

#include <nlohmann/json.hpp>

namespace device {

BuildInfo::BuildInfo(host::HostBridge *bridge, QObject *parent)
    : QObject(parent)
    , m_bridge(bridge)
{ }

BuildVersionInfo BuildInfo::parseBuildVersionInfo(const QByteArray &json)
{
    BuildVersionInfo info;
    // The false turns exceptions off, so malformed text gives a discarded value; that is no
    // object, and the defaults are returned with prod still true.
    const auto record = nlohmann::json::parse(json.constBegin(), json.constEnd(), nullptr, false);
    if (!record.is_object())
        return info;
    const auto text = [&record](const char *key) {
        const auto it = record.find(key);
        return it != record.end() && it->is_string()
            ? QString::fromStdString(it->get<std::string>())
            : QString();
    };
    info.hash = text("hash");
    info.version = text("version");
    if (const auto prod = record.find("prod"); prod != record.end() && prod->is_boolean())
        info.prod = prod->get<bool>();
    bool isNumber = false;
    const qint64 ms = text("timestamp").toLongLong(&isNumber);
    // The date is taken in local time: in UTC, "0" becomes 1970-1-1. Text that is no number, the
    // empty one of a missing key included, leaves buildDate empty.
    if (isNumber) {
        const QDate date = QDateTime::fromMSecsSinceEpoch(ms).date();
        info.buildDate = QString::number(date.year()) + QLatin1Char('-')
            + QString::number(date.month()) + QLatin1Char('-') + QString::number(date.day());
    }
    // The list is JSON inside a JSON string, hence the second parse; an empty text parses to no
    // array and so adds no feature.
    const std::string features = text("enabled_features").toStdString();
    const auto list = nlohmann::json::parse(features, nullptr, false);
    if (list.is_array()) {
        for (const auto &name : list) {
            if (name.is_string())
                info.enabledFeatures.append(QString::fromStdString(name.get<std::string>()));
        }
    }
    return info;
}

QCoro::Task<> BuildInfo::initialize()
{
    QPointer<BuildInfo> self(this);
    QPointer<host::HostBridge> bridge = m_bridge;
    if (!bridge)
        co_return;
    const host::HostReply reply = co_await bridge->call(QStringLiteral("build_version_info"));
    if (!self || !bridge)
        co_return;
    if (reply.isOk())
        m_buildVersionInfo = parseBuildVersionInfo(QByteArray::fromStdString(reply.value().dump()));
    // A failed reply leaves the record as it was, at first without features, so the signal and the
    // title still go out, as for a plain build.
    m_engineer = m_buildVersionInfo.enabledFeatures.contains(QStringLiteral("engineer"));
    Q_EMIT isEngineerModeChanged(m_engineer);
    host::Json args = host::Json::object();
    const QString title
        = m_engineer ? QString(productName() + QStringLiteral("-ENG")) : productName();
    args["title"] = title.toStdString();
    const host::HostReply titled = co_await bridge->call(QStringLiteral("dev_set_title"), args);
    if (!titled.isOk())
        qCWarning(lcDevice).noquote() << "dev_set_title failed:" << titled.error();
}

} // namespace device
