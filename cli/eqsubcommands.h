#pragma once

#include "cli/devicesession.h"
#include "cli/subcommand.h"
#include "model/params/parametertree.h"
#include "model/params/paramfield.h"
#include "model/roomeq/roomeqfile.h"
#include "model/roomeq/roomeqmapping.h"
#include "model/roomeq/roomeqresponse.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace cli {

// The band fields of an equalizer channel of the tree, in band order, with their paths: a
// section with an `eq` list ("music", "lr") or a band list itself ("effect.revEq"). Empty when
// the name gives none.
struct ChannelBands
{
    std::vector<std::string> paths;
    std::vector<std::shared_ptr<model::EqField>> fields;
};
[[nodiscard]] ChannelBands channelBands(const model::ParameterTree &tree, const QString &channel);

// The mapping table (requested → stored), the preamp note, what stays of the other bands and the
// largest deviation between the requested and the achieved response, as `eq import` prints them.
void printMapping(std::ostream &out, const model::RoomEqFile &file,
    const model::RoomEqMapping &mapping, const model::RoomEqResponse::Comparison &comparison,
    bool keepRemaining);

struct EqImportOptions
{
    bool dryRun = false;
    bool keepRemaining = false;
    // Lines of the file that gave no band (unsupported, unreadable, not UTF-8) do not stop the
    // import; without it they do, and nothing is written.
    bool allowSkipped = false;
    // When set, the automatic backup of these options is saved just before the first write;
    // one that cannot be written stops the import with nothing sent.
    const GlobalOptions *backup = nullptr;
};

// Why a file cannot be imported at all (no filter the equalizer can take), or empty.
[[nodiscard]] QString importRefusal(const QString &fileName, const model::RoomEqFile &file);

// `eq import` on a session already open: refuses a file without a usable filter, maps the file
// onto the channel's bands, prints the table, refuses lines that gave no band unless allowed
// and, unless a dry run, stores every band of the channel and writes each one, awaiting the
// processor's acknowledgement. Exit status as the tool's.
[[nodiscard]] QCoro::Task<int> importEq(DeviceSession &session, QString channel,
    model::RoomEqFile file, EqImportOptions options, std::ostream &out);

// `eq export` on a session already open: the channel's bands as filter settings text.
[[nodiscard]] device::Result<std::string> exportEq(DeviceSession &session, const QString &channel);

} // namespace cli
