#pragma once

#include <nlohmann/json.hpp>

namespace host {

// JSON values crossing the bridge. Ordered, because records keep their declared field order,
// and exact about integer kinds, because arguments are type-checked.
using Json = nlohmann::ordered_json;

} // namespace host
