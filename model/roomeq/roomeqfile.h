#pragma once

#include <optional>
#include <string>
#include <vector>

namespace model {

// The filter kinds a channel band can take over from a measurement program's file.
enum class RoomEqFilterType { Peaking, LowShelf, HighShelf };

// One usable filter of a file, in the file's own units: hertz, decibels and plain Q.
struct RoomEqFilter
{
    int line = 0; // 1-based line of the file
    RoomEqFilterType type = RoomEqFilterType::Peaking;
    bool enabled = true; // OFF in the file: the band is taken but bypassed
    double frequencyHz = 0.0;
    double gainDb = 0.0;
    double q = 1.0;
    // A shelf without a Q takes the default slope; kept so the table can say so.
    bool qGiven = true;
};

// A line that gives no band.
struct RoomEqIssue
{
    enum class Kind {
        Unsupported, // a filter type the processor has no band for (LP, HP, NO, AP, …)
        Unreadable, // a filter or preamp line whose words or numbers cannot be read
        NotApplied, // an instruction of the equalizer program that is not a filter (GraphicEQ: …)
        NotUtf8, // a line with bytes that are not UTF-8 text
        Utf16, // the whole file is UTF-16 text (line 1): nothing of it is read
    };
    int line = 0;
    Kind kind = Kind::Unreadable;
    // The filter type as written ("LP", "LS 6dB") or the instruction's name; empty for an
    // unreadable line.
    std::string detail;
};

// What a room-measurement or equalizer program's text file holds for a channel.
struct RoomEqFile
{
    std::vector<RoomEqFilter> filters;
    std::vector<RoomEqIssue> issues;
    std::optional<double> preampDb;
    // Padding entries ("Filter 14: ON None") seen; they take no band.
    int noneEntries = 0;
};

} // namespace model
