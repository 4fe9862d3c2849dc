#include "device/session/deviceservice.h"

#include "device/commands/devicecommands.h"
#include "device/connection/deviceconnection.h"
#include "device/engine/requestengine.h"
#include "device/logging.h"
#include "device/session/fieldwrites.h"
#include "device/session/fileaccess.h"
#include "host/hostbridge.h"
#include "model/blockcodec.h"
#include "model/paramschema.h"

#include <QDateTime>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <unordered_set>

namespace device {

namespace {

constexpr int kWrittenBlocks = 10; // music … rec2; the system block is never written
constexpr int kTreeBlocks = 11;

QString notAnswered()
{
    return QStringLiteral("bytes is null");
}
QString notConnected()
{
    return QStringLiteral("not connected");
}

bool endsWith(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Filter frequencies, types and slopes stay each tree's own.
bool isFilterMember(std::string_view path)
{
    return endsWith(path, "pfFreq") || endsWith(path, "pfType") || endsWith(path, "pfSlope");
}

QByteArray toQBytes(const model::Bytes &bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

model::Bytes toBytes(const QByteArray &bytes)
{
    return model::Bytes(bytes.cbegin(), bytes.cend());
}

std::span<const std::uint8_t> spanOf(const QByteArray &bytes)
{
    return { reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size()) };
}

QString fromStd(const std::string &text)
{
    return QString::fromStdString(text);
}

// A model result as the device layer carries it.
template<typename T> Result<T> fromModel(model::Result<T> result)
{
    if (!result)
        return Result<T>::fail(fromStd(result.error()));
    return Result<T>::ok(std::move(result.value()));
}

// Calls visit(section node, section name) for each section of the tree in block order.
template<typename Visit> void forEachSection(model::ParameterTree &tree, Visit visit)
{
    for (const model::SectionSchema &schema : model::treeSchema()) {
        if (model::ParamNode *section = tree.section(schema.name))
            visit(*section, schema);
    }
}

} // namespace

DeviceService::DeviceService(host::HostBridge *bridge, RequestEngine *engine,
    DeviceConnection *connection, FileAccess *files, QObject *parent)
    : QObject(parent)
    , m_bridge(bridge)
    , m_engine(engine)
    , m_connection(connection)
    , m_files(files)
    , m_sing(model::createParameterTree())
    , m_speakerNames { noSpeakerName() }
{
    installDanceTree(model::createParameterTree());
    setSingMode(0);
    if (m_connection) {
        QObject::connect(m_connection, &DeviceConnection::connectionEstablished, this,
            &DeviceService::onConnected);
        QObject::connect(
            m_connection, &DeviceConnection::linkClosed, this, &DeviceService::onLinkClosed);
        QObject::connect(
            m_connection, &DeviceConnection::connectionLost, this, &DeviceService::onLost);
    }
}

DeviceService::~DeviceService() = default;

// --- start-up ---------------------------------------------------------------------------

BuildVersionInfo DeviceService::parseBuildVersionInfo(const QByteArray &json)
{
    BuildVersionInfo info;
    const auto record = nlohmann::json::parse(json.constBegin(), json.constEnd(), nullptr, false);
    if (!record.is_object())
        return info;
    const auto text = [&record](const char *key) {
        const auto it = record.find(key);
        return it != record.end() && it->is_string() ? fromStd(it->get<std::string>()) : QString();
    };
    info.hash = text("hash");
    info.version = text("version");
    if (const auto prod = record.find("prod"); prod != record.end() && prod->is_boolean())
        info.prod = prod->get<bool>();
    bool isNumber = false;
    const qint64 ms = text("timestamp").toLongLong(&isNumber);
    if (isNumber) {
        const QDate date = QDateTime::fromMSecsSinceEpoch(ms).date();
        info.buildDate = QString::number(date.year()) + QLatin1Char('-')
            + QString::number(date.month()) + QLatin1Char('-') + QString::number(date.day());
    }
    const std::string features = text("enabled_features").toStdString();
    const auto list = nlohmann::json::parse(features, nullptr, false);
    if (list.is_array()) {
        for (const auto &name : list) {
            if (name.is_string())
                info.enabledFeatures.append(fromStd(name.get<std::string>()));
        }
    }
    return info;
}

QCoro::Task<> DeviceService::initialize()
{
    QPointer<DeviceService> self(this);
    QPointer<host::HostBridge> bridge = m_bridge;
    if (!bridge)
        co_return;
    const host::HostReply reply = co_await bridge->call(QStringLiteral("build_version_info"));
    if (!self || !bridge)
        co_return;
    if (reply.isOk())
        m_buildVersionInfo = parseBuildVersionInfo(QByteArray::fromStdString(reply.value().dump()));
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

// --- trees ------------------------------------------------------------------------------

void DeviceService::installDanceTree(model::ParameterTree tree)
{
    forEachSection(m_sing, [&tree](model::ParamNode &section, const model::SectionSchema &schema) {
        model::forEachField(
            section,
            [&tree](const model::FieldPtr &field, const std::string &path) {
                if (!model::asValueField(field.get()) || isFilterMember(path))
                    return;
                if (model::ParamNode *node = tree.root().find(path))
                    *node = model::ParamNode(field);
            },
            schema.name);
    });
    for (const std::string_view name : kSharedSections) {
        model::ParamNode *target = tree.section(name);
        const model::ParamNode *source = m_sing.section(name);
        if (target && source)
            *target = *source;
    }
    m_dance = std::move(tree);
}

bool DeviceService::connected() const
{
    return m_connection && m_connection->connected();
}

void DeviceService::updateSpeakerName(int index, QString name)
{
    if (index >= 1 && index < m_speakerNames.size())
        m_speakerNames[index] = std::move(name);
}

int DeviceService::fieldValue(std::string_view path) const
{
    const model::ParameterTree &tree = m_singMode == 0 ? m_sing : m_dance;
    const model::FieldPtr field = tree.field(path);
    const model::ValueField *value = model::asValueField(field.get());
    return value ? int(value->value) : 0;
}

void DeviceService::setFieldValue(std::string_view path, int value)
{
    const model::FieldPtr field = info().field(path);
    if (model::ValueField *plain = model::asValueField(field.get())) {
        plain->value = value;
        writeField(path);
    }
}

void DeviceService::writeField(std::string_view path)
{
    std::optional<FieldWrite> write = FieldWrites::at(info(), path);
    if (write && m_engine)
        m_engine->writeField(std::move(*write));
}

void DeviceService::setSingMode(int v)
{
    m_singMode = v;
    setFieldValue("system.singMode", v);
    Q_EMIT singModeChanged(v);
    Q_EMIT deviceInfoChanged();
    setSubControlMode(v > 1 ? 1 : 0);
}

void DeviceService::setSubControlMode(int v)
{
    m_subControlMode = v;
    setFieldValue("system.subCtrlMode", v);
    Q_EMIT subControlModeChanged(v);
}

void DeviceService::refreshCustomReverb()
{
    model::ParamNode &custom = m_reverbPresets.custom();
    if (const model::ParamNode *effect = info().section("effect"))
        model::copyFields(custom, *effect, model::acceptMembersOf(custom));
}

// --- processor modes --------------------------------------------------------------------

QCoro::Task<Result<bool>> DeviceService::loadMode(int mode)
{
    QPointer<DeviceService> self(this);
    QPointer<RequestEngine> engine = m_engine;
    m_currentMode = mode;
    HeartbeatSuspension suspension = engine ? engine->suspendHeartbeat() : HeartbeatSuspension();

    // Reads block after block of one set and decodes each into the tree as it arrives; the
    // first block without an answer ends the read.
    // The tree belongs to the service or to the caller's frame; owner is checked after each
    // wait so a service destroyed meanwhile is never written to.
    const auto readInto = [](QPointer<RequestEngine> eng, QPointer<DeviceService> owner, int set,
                              model::ParameterTree *tree) -> QCoro::Task<Result<void>> {
        for (int block = 0; block < kTreeBlocks; ++block) {
            const DeviceCommands::Payload reply
                = co_await DeviceCommands::readModeBlock(eng, set, block);
            if (!owner)
                co_return Result<void>::fail(notAnswered());
            if (!reply)
                co_return Result<void>::fail(reply.error());
            if (!reply.value())
                co_return Result<void>::fail(notAnswered());
            model::decodeFields(spanOf(*reply.value()), tree->root().at(std::size_t(block)));
        }
        co_return Result<void>::ok();
    };

    const Result<void> sing = co_await readInto(engine, self, singModeNumOf(mode), &m_sing);
    if (!self)
        co_return Result<bool>::fail(notAnswered());
    if (!sing)
        co_return Result<bool>::fail(sing.error());
    auto fresh = std::make_unique<model::ParameterTree>(model::createParameterTree());
    const Result<void> dance = co_await readInto(engine, self, danceModeNumOf(mode), fresh.get());
    if (!self)
        co_return Result<bool>::fail(notAnswered());
    if (!dance)
        co_return Result<bool>::fail(dance.error());
    installDanceTree(std::move(*fresh));
    // The flags are taken before the announcement, so it names the tree that is now active.
    m_singMode = fieldValue("system.singMode");
    m_subControlMode = fieldValue("system.subCtrlMode");
    Q_EMIT deviceInfoChanged();
    co_return Result<bool>::ok(true);
}

QCoro::Task<bool> DeviceService::saveMode(int mode)
{
    if (!connected())
        co_return false;
    m_currentMode = mode;
    const Result<bool> saved = co_await DeviceCommands::saveMode(m_engine, mode);
    if (!saved)
        qCWarning(lcDevice).noquote() << "SaveMode failed:" << saved.error();
    co_return saved &&saved.value();
}

QCoro::Task<Result<void>> DeviceService::sendSingModeValue(int value)
{
    const model::FieldPtr field = m_sing.field("system.singMode");
    if (model::ValueField *plain = model::asValueField(field.get()))
        plain->value = value;
    std::optional<FieldWrite> write = FieldWrites::at(m_sing, "system.singMode");
    QPointer<RequestEngine> engine = m_engine;
    if (!engine || !write)
        co_return Result<void>::fail(notConnected());
    const DeviceCommands::Payload reply
        = co_await engine->sendFieldWrite(std::move(*write), engine->deviceMode());
    if (!reply)
        co_return Result<void>::fail(reply.error());
    co_return Result<void>::ok();
}

QCoro::Task<Result<void>> DeviceService::copyMode()
{
    QPointer<DeviceService> self(this);
    // Nothing can be copied on the processor without a link; saying so beats a false success.
    if (!connected())
        co_return Result<void>::fail(notConnected());
    const bool fromSing = m_singMode == 0;
    model::ParameterTree &active = info();
    model::ParameterTree &other = fromSing ? m_dance : m_sing;
    const model::Bytes bytes = model::encodeFields(active.root());
    model::decodeFields(bytes, other.root());
    const int targetMode = fromSing ? danceModeNum() : singModeNum();

    Result<void> outcome = co_await sendSingModeValue(fromSing ? 1 : 0);
    if (!self)
        co_return outcome;
    if (outcome)
        outcome = co_await writeAllBlocks(other, targetMode);
    if (!self)
        co_return outcome;
    // The processor is always put back on the family the screens show, even after a failure.
    const Result<void> restored = co_await sendSingModeValue(fromSing ? 0 : 1);
    if (!outcome)
        co_return outcome;
    co_return restored;
}

QCoro::Task<Result<void>> DeviceService::writeAllBlocks(model::ParameterTree tree, int mode)
{
    QPointer<RequestEngine> engine = m_engine;
    HeartbeatSuspension suspension = engine ? engine->suspendHeartbeat() : HeartbeatSuspension();
    std::vector<QByteArray> blocks;
    for (int block = 0; block < kWrittenBlocks; ++block)
        blocks.push_back(toQBytes(model::encodeFields(tree.root().at(std::size_t(block)))));
    for (int block = 0; block < kWrittenBlocks; ++block) {
        const DeviceCommands::Payload reply = co_await DeviceCommands::writeModeBlock(
            engine, mode, block, blocks[std::size_t(block)]);
        if (!reply)
            co_return Result<void>::fail(reply.error());
    }
    co_return Result<void>::ok();
}

QCoro::Task<Result<void>> DeviceService::writeFieldList(
    model::ParamNode subtree, std::string name, model::WriteSelection selection)
{
    const std::vector<model::FieldPtr> fields = model::listWriteFields(subtree, selection);
    const std::unordered_set<const model::ParamField *> wanted = [&fields] {
        std::unordered_set<const model::ParamField *> set;
        for (const model::FieldPtr &field : fields)
            set.insert(field.get());
        return set;
    }();
    std::vector<FieldWrite> writes;
    model::forEachField(
        subtree,
        [&writes, &wanted](const model::FieldPtr &field, const std::string &path) {
            if (wanted.count(field.get()))
                writes.push_back(FieldWrites::of(*field, QString::fromStdString(path)));
        },
        name);
    QPointer<RequestEngine> engine = m_engine;
    for (FieldWrite &write : writes) {
        if (!engine)
            co_return Result<void>::fail(notConnected());
        const DeviceCommands::Payload reply
            = co_await engine->sendFieldWrite(std::move(write), engine->deviceMode());
        if (!reply)
            co_return Result<void>::fail(reply.error());
    }
    co_return Result<void>::ok();
}

QCoro::Task<bool> DeviceService::synchronize()
{
    QPointer<DeviceService> self(this);
    QPointer<RequestEngine> engine = m_engine;
    Q_EMIT synchoronizeState(QStringLiteral("begin"));
    m_speakerNames = QStringList { noSpeakerName() };
    QString error;
    const Result<std::optional<int>> mode = co_await DeviceCommands::readCurrentMode(engine);
    if (!self)
        co_return false;
    if (!mode) {
        error = mode.error();
    } else if (!mode.value()) {
        error = QStringLiteral("模式读取失败");
    } else {
        const Result<bool> loaded = co_await loadMode(*mode.value());
        if (!self)
            co_return false;
        if (!loaded) {
            error = loaded.error();
        } else {
            m_subControlMode = fieldValue("system.subCtrlMode");
            Q_EMIT subControlModeChanged(m_subControlMode);
            const Result<QStringList> names = co_await DeviceCommands::readSpeakerNames(engine);
            if (!self)
                co_return false;
            if (!names) {
                error = names.error();
            } else {
                m_speakerNames.append(names.value());
                refreshCustomReverb();
            }
        }
    }
    if (error.isEmpty()) {
        Q_EMIT synchoronizeState(QStringLiteral("success"));
    } else {
        qCWarning(lcDevice).noquote() << "synchronisation failed:" << error;
        Q_EMIT synchoronizeState(QStringLiteral("fail"));
    }
    Q_EMIT synchoronizeState(QStringLiteral("complete"));
    co_return error.isEmpty();
}

QCoro::Task<QString> DeviceService::handleReadMode(int mode)
{
    const Result<bool> loaded = co_await loadMode(mode);
    if (!loaded)
        qCWarning(lcDevice).noquote() << "mode read failed:" << loaded.error();
    co_return loaded ? QStringLiteral("msg.readProfile.success")
                     : QStringLiteral("msg.readProfile.fail");
}

QCoro::Task<QString> DeviceService::handleWriteMode(int mode)
{
    if (sysAuthorityCtrl() == 0)
        co_return QStringLiteral("msg.guestSave");
    const bool saved = co_await saveMode(mode);
    co_return saved ? QStringLiteral("msg.writeProfile.success")
                    : QStringLiteral("msg.writeProfile.fail");
}

// --- preset files -----------------------------------------------------------------------

QCoro::Task<Result<void>> DeviceService::saveProfile(QString path)
{
    const model::Result<model::Bytes> bytes = model::writePresetFile(m_sing, m_dance);
    if (!bytes)
        co_return Result<void>::fail(fromStd(bytes.error()));
    if (!m_files)
        co_return Result<void>::fail(QStringLiteral("no file access"));
    co_return co_await m_files->saveFile(std::move(path), toQBytes(bytes.value()));
}

QCoro::Task<Result<model::Bytes>> DeviceService::readUserFile(QString path)
{
    if (!m_files)
        co_return Result<model::Bytes>::fail(QStringLiteral("no file access"));
    const Result<QByteArray> bytes
        = co_await m_files->readFile(std::move(path), qint64(model::kMaxPresetFile));
    if (!bytes)
        co_return Result<model::Bytes>::fail(bytes.error());
    co_return Result<model::Bytes>::ok(toBytes(bytes.value()));
}

QCoro::Task<Result<model::PresetTrees>> DeviceService::openProfile(QString path)
{
    const Result<model::Bytes> bytes = co_await readUserFile(std::move(path));
    if (!bytes)
        co_return Result<model::PresetTrees>::fail(bytes.error());
    co_return fromModel(model::readPresetFile(bytes.value()));
}

QCoro::Task<Result<bool>> DeviceService::afterProfileOpened(model::PresetTrees opened)
{
    QPointer<DeviceService> self(this);
    model::copyFields(m_sing.root(), opened.sing.root());
    model::copyFields(m_dance.root(), opened.dance.root());
    refreshCustomReverb();
    Q_EMIT deviceInfoChanged();
    if (!connected())
        co_return Result<bool>::ok(false);
    const int singSet = singModeNum();
    const int danceSet = danceModeNum();
    const Result<void> sing = co_await writeAllBlocks(opened.sing, singSet);
    if (!self || !sing)
        co_return Result<bool>::fail(sing ? notConnected() : sing.error());
    const Result<void> dance = co_await writeAllBlocks(opened.dance, danceSet);
    if (!dance)
        co_return Result<bool>::fail(dance.error());
    co_return Result<bool>::ok(true);
}

QCoro::Task<QString> DeviceService::handleSaveProfile(QString path)
{
    const Result<void> saved = co_await saveProfile(std::move(path));
    if (!saved)
        qCWarning(lcDevice).noquote() << "preset save failed:" << saved.error();
    co_return saved ? QStringLiteral("msg.saveProfile.success")
                    : QStringLiteral("msg.saveProfile.fail");
}

QCoro::Task<QString> DeviceService::handleOpenProfile(QString path)
{
    QPointer<DeviceService> self(this);
    Result<model::PresetTrees> opened = co_await openProfile(std::move(path));
    if (!opened) {
        qCWarning(lcDevice).noquote() << "preset open failed:" << opened.error();
        co_return QStringLiteral("msg.openProfile.fail");
    }
    if (!self)
        co_return QStringLiteral("msg.openProfile.fail");
    const Result<bool> applied = co_await afterProfileOpened(std::move(opened.value()));
    if (!applied) {
        qCWarning(lcDevice).noquote() << "preset send failed:" << applied.error();
        co_return QStringLiteral("msg.openProfile.fail");
    }
    co_return QStringLiteral("msg.openProfile.success");
}

QCoro::Task<Result<model::ParamNode>> DeviceService::openSpeakerEffect(QString path)
{
    const Result<model::Bytes> bytes = co_await readUserFile(std::move(path));
    if (!bytes)
        co_return Result<model::ParamNode>::fail(bytes.error());
    co_return fromModel(model::readSpeakerPresetFile(bytes.value()));
}

QCoro::Task<Result<void>> DeviceService::saveSpeakerEffect(QString path, model::ParamNode section)
{
    const model::Result<model::Bytes> bytes = model::writeSpeakerPresetFile(section);
    if (!bytes)
        co_return Result<void>::fail(fromStd(bytes.error()));
    if (!m_files)
        co_return Result<void>::fail(QStringLiteral("no file access"));
    co_return co_await m_files->saveFile(std::move(path), toQBytes(bytes.value()));
}

// --- speaker presets --------------------------------------------------------------------

QCoro::Task<Result<std::optional<model::ParamNode>>> DeviceService::readSpeakerPreset(int slot)
{
    using Read = Result<std::optional<model::ParamNode>>;
    const DeviceCommands::Payload reply
        = co_await DeviceCommands::readSpeakerPreset(m_engine, slot);
    if (!reply)
        co_return Read::fail(reply.error());
    if (!reply.value())
        co_return Read::ok(std::nullopt);
    model::ParamNode section = model::createSpeakerPresetSection();
    model::decodeFields(spanOf(*reply.value()), section);
    co_return Read::ok(std::move(section));
}

QCoro::Task<Result<void>> DeviceService::writeSpeakerPreset(int slot, QString name)
{
    QPointer<DeviceService> self(this);
    QPointer<RequestEngine> engine = m_engine;
    const Result<bool> named = co_await DeviceCommands::writeSpeakerName(engine, slot, name);
    if (!named)
        co_return Result<void>::fail(named.error());
    if (!named.value())
        co_return Result<void>::fail(notAnswered());
    if (self)
        updateSpeakerName(slot, name);
    const DeviceCommands::Payload stored
        = co_await DeviceCommands::storeSpeakerPreset(engine, slot);
    if (!stored)
        co_return Result<void>::fail(stored.error());
    if (!stored.value())
        co_return Result<void>::fail(notAnswered());
    co_return Result<void>::ok();
}

QCoro::Task<Result<void>> DeviceService::applySpeakerPreset(model::ParamNode section, int slot)
{
    QPointer<RequestEngine> engine = m_engine;
    if (!engine)
        co_return Result<void>::fail(notConnected());
    HeartbeatSuspension suspension = engine->suspendHeartbeat();
    std::vector<FieldWrite> writes;
    model::forEachField(
        section,
        [&writes](const model::FieldPtr &field, const std::string &path) {
            writes.push_back(FieldWrites::of(*field, QString::fromStdString(path)));
        },
        "speaker");
    for (FieldWrite &write : writes) {
        if (!engine)
            co_return Result<void>::fail(notConnected());
        const DeviceCommands::Payload reply
            = co_await engine->sendFieldWrite(std::move(write), slot);
        if (!reply)
            co_return Result<void>::fail(reply.error());
    }
    co_return Result<void>::ok();
}

// --- installer passwords ----------------------------------------------------------------

QCoro::Task<Result<bool>> DeviceService::verifyPassword(int role, QString password)
{
    QPointer<DeviceService> self(this);
    const int length = PasswordForm::lengthOfRole(role);
    if (length == 0 || !PasswordForm::isDigits(password, length))
        co_return Result<bool>::ok(false);
    const Result<bool> verified = co_await DeviceCommands::verifyPassword(m_engine, role, password);
    if (!verified)
        co_return verified;
    // A link lost meanwhile cleared the flags; an answer that arrives after it must not set them.
    if (self && verified.value() && connected()) {
        if (role == PasswordForm::kKeyboardLockRole)
            m_isAuthenticated = true;
        else
            m_isRoleAuthenticated = true;
    }
    co_return verified;
}

QCoro::Task<Result<QString>> DeviceService::verifyWithMessage(int role, QString password)
{
    const Result<bool> verified = co_await verifyPassword(role, std::move(password));
    if (!verified)
        co_return Result<QString>::fail(verified.error());
    co_return Result<QString>::ok(verified.value() ? QString() : PasswordForm::invalidPassword());
}

QCoro::Task<Result<QString>> DeviceService::submitPasswordChange(PasswordModification form)
{
    if (const std::optional<QString> refused = PasswordForm::checkChange(form))
        co_return Result<QString>::ok(*refused);
    const Result<bool> changed = co_await DeviceCommands::changePassword(
        m_engine, PasswordForm::roleOf(form.type), form.oldPassword, form.newPassword);
    if (!changed)
        co_return Result<QString>::fail(changed.error());
    co_return Result<QString>::ok(
        changed.value() ? PasswordForm::changeSucceeded() : PasswordForm::changeFailed());
}

// --- link -------------------------------------------------------------------------------

void DeviceService::clearInstallerState()
{
    m_isAuthenticated = false;
    m_isRoleAuthenticated = false;
}

QCoro::Task<> DeviceService::disconnect()
{
    QPointer<DeviceService> self(this);
    if (m_connection)
        co_await m_connection->disconnect();
    if (self)
        clearInstallerState();
}

void DeviceService::onConnected()
{
    QCoro::connect(synchronize(), this, [] {});
}

void DeviceService::onLinkClosed()
{
    clearInstallerState();
}

void DeviceService::onLost()
{
    // The connection has already let the link go; the reconnection the shell starts on this
    // announcement is left alone.
    clearInstallerState();
    Q_EMIT deviceLost(QStringLiteral("msg.device_disconnected"));
}

} // namespace device
