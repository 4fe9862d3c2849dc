#pragma once

#include "core/result.h"
#include "host/json.h"

#include <QString>

#include <string_view>

namespace host {

// Deeper than any request or value the program exchanges; a document nested further is refused
// before it is parsed, since copying, comparing or printing one recurses once per level.
constexpr int kMaxJsonDepth = 64;

// Parses a whole JSON text that came from outside (a console line, a command-line value): the
// value, or the reason it was refused. Never throws.
core::Result<Json> parseJsonText(std::string_view text);

// The value as one line of JSON; text that is not UTF-8 is written with U+FFFD in its place
// instead of throwing.
[[nodiscard]] std::string jsonLine(const Json &value);

} // namespace host
