#pragma once

#include "device/engine/fieldwrite.h"
#include "model/params/blockcodec.h"
#include "model/params/paramnode.h"
#include "model/params/treejson.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace device {

class RequestEngine;

// Checks that what an operation meant to store in the processor's stored sets (or in a speaker
// preset slot) is what they hold: reads the touched blocks back, compares each field as the block
// codec encodes it (a one-byte field sent as a word is compared by the byte the block keeps), sends
// what differs once more, reads back again and names every path that still differs. UI thread only;
// plain functions over the engine, which may vanish meanwhile (every block then counts as unread).
namespace BlockVerifier {

// One block as the operation meant it: values snapshotted when it is built, so later edits of
// the trees do not move the target.
struct IntendedBlock
{
    struct Field
    {
        std::string path; // as the tool prints it ("dance.music.eq.3")
        std::size_t index = 0; // position in the block's walk order
        std::size_t offset = 0; // byte offset in the block
        model::Bytes bytes; // the field's block encoding
        model::Json json; // its value in the tree's JSON form, to name differing members
        FieldWrite write; // the WriteParameter that sends it again
    };

    int mode = 0; // stored set (mode number) the block belongs to, or the speaker preset slot
    int block = 0; // 0 … 10, or 11 for a speaker preset slot (read with ReadSlotBlock)
    std::string name; // the section's path ("music", "sing.music")
    model::Bytes bytes; // the whole block as written
    std::vector<Field> fields; // the fields compared
};

// How differences are sent again: the whole block (WriteModeBlock, for operations that wrote
// blocks) or each differing field (WriteParameter, for operations that wrote fields). A speaker
// preset slot has no block write: its fields are always sent one by one.
enum class Resend { WholeBlock, Fields };

// Snapshot of a section meant for block b of a stored set. With onlyPaths, only the fields at
// those paths (as named under name, "music.eq.3") are compared; all of them otherwise.
IntendedBlock intended(int mode, int block, const model::ParamNode &section, std::string name,
    const std::vector<std::string> &onlyPaths = {});

// What the read-back found.
struct WriteCheck
{
    std::vector<std::string> equalSections; // read back equal (after the resend, if one was due)
    std::vector<std::string> differingSections; // still differing or never read back
    std::vector<std::string> differingPaths; // every path still differing, member paths for
                                             // bands and levels ("music.eq.3.gain")
    std::vector<std::string> unreadSections; // could not be read back at all
    int resent = 0; // blocks or fields sent again

    [[nodiscard]] bool equal() const { return differingSections.empty(); }
    // "written: …; not written: …; differs: …; not read back: …" for a failed check.
    [[nodiscard]] QString failureText() const;
};

// Reads back (an unanswered read is asked once more), compares, resends what differs once,
// reads back those blocks again and reports.
[[nodiscard]] QCoro::Task<WriteCheck> verify(
    QPointer<RequestEngine> engine, std::vector<IntendedBlock> blocks, Resend resend);

} // namespace BlockVerifier

} // namespace device
