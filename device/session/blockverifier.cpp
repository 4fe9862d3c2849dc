#include "device/session/blockverifier.h"

#include "device/commands/devicecommands.h"
#include "device/engine/requestengine.h"
#include "device/session/fieldwrites.h"
#include "device/session/sessionbytes.h"
#include "model/params/parametertree.h"
#include "model/params/paramschema.h"

#include <algorithm>
#include <optional>

namespace device::BlockVerifier {

namespace {

using Readback = std::optional<model::Bytes>;

struct Walked
{
    model::FieldPtr field;
    std::string path;
};

// Keeps the visiting order, so a position in the result serves as a field's index and finds the
// same field in another tree of the same layout.
std::vector<Walked> walk(const model::ParamNode &section, std::string_view name)
{
    std::vector<Walked> fields;
    model::forEachField(
        section,
        [&fields](const model::FieldPtr &field, const std::string &path) {
            fields.push_back({ field, path });
        },
        name);
    return fields;
}

bool isSpeakerSlot(int block)
{
    return block == model::speakerPresetSchema().block;
}

// The read of one block: ReadSlotBlock for a speaker preset slot's block (its "mode" is the
// slot), ReadModeBlock for the blocks of a stored set. Picked here rather than in a conditional
// expression around two co_awaits, which GCC 12 turns into a result destroyed twice.
QCoro::Task<DeviceCommands::Payload> sendBlockRead(RequestEngine *engine, int mode, int block)
{
    if (isSpeakerSlot(block))
        return DeviceCommands::readSlotBlock(engine, mode, block);
    return DeviceCommands::readModeBlock(engine, mode, block);
}

// A section of defaults shaped as block b, to decode a read-back into.
model::ParamNode freshSection(int block)
{
    if (isSpeakerSlot(block))
        return model::createSpeakerPresetSection();
    const model::ParameterTree fresh = model::createParameterTree();
    return fresh.root().at(std::size_t(block));
}

// The block read, asked once more when it fails: a lost or spoilt reply says nothing about the
// block. Nothing when it stays unanswered.
QCoro::Task<Readback> readBlock(QPointer<RequestEngine> engine, int mode, int block)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!engine || !engine->hasLink())
            co_return std::nullopt;
        const DeviceCommands::Payload reply = co_await sendBlockRead(engine, mode, block);
        if (reply && reply.value())
            co_return SessionBytes::toBytes(*reply.value());
    }
    co_return std::nullopt;
}

bool fieldEqual(const IntendedBlock::Field &field, const model::Bytes &readback)
{
    // A readback too short for the field counts as a difference, which also keeps the comparison
    // inside the bytes: offset 10 with 2 bytes needs at least 12.
    if (readback.size() < field.offset + field.bytes.size())
        return false;
    return std::equal(
        field.bytes.begin(), field.bytes.end(), readback.begin() + std::ptrdiff_t(field.offset));
}

// The returned pointers lead into block.fields, so the block must outlive them and its field list
// must not change meanwhile.
std::vector<const IntendedBlock::Field *> differing(
    const IntendedBlock &block, const model::Bytes &readback)
{
    std::vector<const IntendedBlock::Field *> out;
    for (const IntendedBlock::Field &field : block.fields) {
        if (!fieldEqual(field, readback))
            out.push_back(&field);
    }
    return out;
}

// The paths that name a difference: the members of a band or level that differ, or the field.
void namePaths(const IntendedBlock &block, const model::Bytes &readback,
    const std::vector<const IntendedBlock::Field *> &fields, std::vector<std::string> &paths)
{
    const model::ParamNode section = freshSection(block.block);
    model::decodeFields(readback, section);
    const std::vector<Walked> stored = walk(section, block.name);
    for (const IntendedBlock::Field *field : fields) {
        const std::size_t before = paths.size();
        if (field->index < stored.size() && field->json.is_object()) {
            const model::Json got = model::toJson(model::ParamNode(stored[field->index].field));
            for (auto it = field->json.begin(); it != field->json.end(); ++it) {
                if (!got.contains(it.key()) || got.at(it.key()) != it.value())
                    paths.push_back(field->path + '.' + it.key());
            }
        }
        if (paths.size() == before)
            paths.push_back(field->path);
    }
}

QString joined(const std::vector<std::string> &items)
{
    QStringList list;
    for (const std::string &item : items)
        list << QString::fromStdString(item);
    return list.join(QStringLiteral(", "));
}

} // namespace

// An empty onlyPaths compares the whole section. Otherwise only the listed paths are recorded for
// comparison, while bytes still holds the full section, as a whole-block resend needs it.
IntendedBlock intended(int mode, int block, const model::ParamNode &section, std::string name,
    const std::vector<std::string> &onlyPaths)
{
    IntendedBlock out;
    out.mode = mode;
    out.block = block;
    out.bytes = model::encodeFields(section);
    std::size_t offset = 0;
    std::size_t index = 0;
    for (const Walked &walked : walk(section, name)) {
        model::Bytes bytes = model::encodeField(*walked.field);
        const bool wanted = onlyPaths.empty()
            || std::find(onlyPaths.begin(), onlyPaths.end(), walked.path) != onlyPaths.end();
        // A layout filler (index -1) is never sent on its own, so it is not compared either.
        if (wanted && walked.field->menuIdx() >= 0) {
            out.fields.push_back(
                { walked.path, index, offset, bytes, model::toJson(model::ParamNode(walked.field)),
                    FieldWrites::of(*walked.field, QString::fromStdString(walked.path)) });
        }
        // Offset and index advance past skipped fields as well. With sizes 2, 1 and 2 and only the
        // third wanted, it is recorded at offset 3 with index 2.
        offset += bytes.size();
        ++index;
    }
    // Moved last because the walk above still reads name.
    out.name = std::move(name);
    return out;
}

// Empty lists are left out, but equal blocks are listed, so a non-empty text does not by itself
// mean failure. An unread block shows up both as not written and as not read back, since verify()
// enters it in both lists.
QString WriteCheck::failureText() const
{
    QStringList parts;
    if (!equalSections.empty())
        parts << QStringLiteral("written: ") + joined(equalSections);
    if (!differingSections.empty())
        parts << QStringLiteral("not written: ") + joined(differingSections);
    if (!differingPaths.empty())
        parts << QStringLiteral("differs: ") + joined(differingPaths);
    if (!unreadSections.empty())
        parts << QStringLiteral("not read back: ") + joined(unreadSections);
    return parts.join(QStringLiteral("; "));
}

QCoro::Task<WriteCheck> verify(
    QPointer<RequestEngine> engine, std::vector<IntendedBlock> blocks, Resend resend)
{
    HeartbeatSuspension suspension = engine ? engine->suspendHeartbeat() : HeartbeatSuspension();
    WriteCheck check;
    std::vector<Readback> readbacks;
    readbacks.reserve(blocks.size());
    for (const IntendedBlock &block : blocks)
        readbacks.push_back(co_await readBlock(engine, block.mode, block.block));

    // One resend of what differs (or what could not be read), then one more read of it.
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const IntendedBlock &block = blocks[i];
        std::vector<const IntendedBlock::Field *> wrong;
        if (readbacks[i]) {
            wrong = differing(block, *readbacks[i]);
            if (wrong.empty())
                continue;
        }
        // Without a link there is nothing to resend to.
        if (!engine || !engine->hasLink())
            break;
        // A speaker preset slot takes no block write: its fields go one by one.
        const bool wholeBlock = resend == Resend::WholeBlock && !isSpeakerSlot(block.block);
        if (wholeBlock || !readbacks[i]) {
            if (wholeBlock) {
                (void)co_await DeviceCommands::writeModeBlock(
                    engine, block.mode, block.block, SessionBytes::toQBytes(block.bytes));
                ++check.resent;
            } else {
                for (const IntendedBlock::Field &field : block.fields) {
                    if (!engine)
                        break;
                    (void)co_await engine->writeFieldConfirmed(field.write, block.mode);
                    ++check.resent;
                }
            }
        } else {
            for (const IntendedBlock::Field *field : wrong) {
                if (!engine)
                    break;
                (void)co_await engine->writeFieldConfirmed(field->write, block.mode);
                ++check.resent;
            }
        }
        readbacks[i] = co_await readBlock(engine, block.mode, block.block);
    }

    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const IntendedBlock &block = blocks[i];
        if (!readbacks[i]) {
            check.unreadSections.push_back(block.name);
            check.differingSections.push_back(block.name);
            continue;
        }
        const auto wrong = differing(block, *readbacks[i]);
        if (wrong.empty()) {
            check.equalSections.push_back(block.name);
            continue;
        }
        check.differingSections.push_back(block.name);
        namePaths(block, *readbacks[i], wrong, check.differingPaths);
    }
    co_return check;
}

} // namespace device::BlockVerifier
