#pragma once

#include "core/result.h"
#include "host/json.h"

#include <QByteArray>

namespace host {

// Exactly one per host command call: a JSON result (null for a command that returns nothing)
// or an error text. A transport failure replies with its IoError's rendering as the text.
using HostReply = core::Result<Json>;

// Byte arrays cross the bridge as arrays of numbers 0 … 255.
Json bytesToJson(const QByteArray &bytes);

} // namespace host
