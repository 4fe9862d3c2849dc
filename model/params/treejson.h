#pragma once

#include "model/params/parametertree.h"
#include "model/result.h"

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace model {

using Json = nlohmann::ordered_json;

// The JSON form of parameters, for the headless tool and for logs. Members keep table order.
//   byte/word fields: the stored integer (frequencies in tenths of a hertz, thresholds <= 0)
//   level fields:     {"num": n, "phase": p}
//   band fields:      {"type", "frequency", "gain", "q", "sq", "bypassed"}
//   records:          objects of their members; lists: arrays
Json toJson(const ParamNode &node);
Json toJson(const ParameterTree &tree);

// Sets what lies at a path below the node from its JSON form ("music.eq.3", "system.mode",
// "music.eq.3.gain", or a whole section). Objects may name only some members; arrays must be
// complete. The whole value is checked before anything changes, so an error leaves every field
// as it was. Frequencies and Q values are stored as the table entries they travel as.
Result<void> setFromJson(ParamNode &node, std::string_view path, const Json &value);

// Every number of a value given for a path that lies outside its field's limits (fieldcatalogue.h),
// one refusal each ("music.eq.3.frequency: 1 is outside the allowed range 197 to 202000"); empty
// when all are allowed. Objects and arrays are walked member by member.
std::vector<std::string> outOfRange(std::string_view path, const Json &value);

} // namespace model
