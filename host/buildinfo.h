#pragma once

#include "host/json.h"

#include <QString>

namespace host {

// Constants fixed when the program is built, answered by build_version_info.
struct BuildVersionInfo
{
    QString hash; // 7 lower-case hex digits of the source revision
    QString timestamp; // build time, milliseconds since 1970 UTC, decimal
    QString version; // "0.0.1"
    QString enabledFeatures; // a JSON array written as text, not an array
    bool prod = true;

    [[nodiscard]] Json toJson() const;
};

const BuildVersionInfo &buildVersionInfo();

} // namespace host
