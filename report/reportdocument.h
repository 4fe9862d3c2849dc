#pragma once

#include "model/params/fieldtext.h"
#include "model/params/parametertree.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace report {

// What the installer writes on the cover.
struct ReportCover
{
    std::string venue;
    std::string room;
    std::string installer;
    std::string date; // as it is to be printed ("2027-01-05")
    std::string note;
};

// Which processor the report is of. There is deliberately no place for a password here: the
// report builder never sees one.
struct UnitIdentity
{
    std::string unit; // the processor's name, serial or address ("USB", "127.0.0.1:5000")
    std::string firmware; // empty when it was not read
    std::string build; // this program's version
    std::optional<int> runningMode; // the stored mode the processor runs (0 …), none for a file
};

// One stored mode as read from the processor: its number and both of its sets.
struct StoredMode
{
    int mode = 0;
    const model::ParameterTree *sing = nullptr;
    const model::ParameterTree *dance = nullptr;
};

// Everything the report is made from: both parameter trees, the family that runs (0 sing, 1
// dance: the value of system.singMode), the processor's speaker preset names as system.spk
// lists them (entry 0 "none", then slots 1 … 10; empty for a file).
struct ReportInput
{
    ReportCover cover;
    UnitIdentity identity;
    const model::ParameterTree *sing = nullptr;
    const model::ParameterTree *dance = nullptr;
    int runningFamily = 0;
    std::vector<std::string> speakerNames;
    // The processor's stored modes as read from it (none for a file): each is summed up where
    // it differs from a fresh processor's values.
    std::vector<StoredMode> storedModes;
};

// A caption and its value as the catalogue shows it.
struct ReportRow
{
    std::string caption;
    std::string value;
    bool operator==(const ReportRow &) const = default;
};

// One band of a band table, every cell as the screens write it.
struct ReportBandRow
{
    std::string band; // "EQ 3"
    std::string frequency;
    std::string gain;
    std::string q;
    std::string type;
    std::string bypass;
};

// The inputs of a curve in stored units: the bands (bypassed ones are drawn but not summed)
// and a channel's high- and low-pass filters.
struct CurveFilter
{
    std::int32_t frequency = 0; // tenths of a hertz
    std::int32_t slope = 0;
};

struct CurveInput
{
    std::vector<model::EqBand> bands;
    std::optional<CurveFilter> highPass;
    std::optional<CurveFilter> lowPass;
    bool isSub = false;
};

// One equalizer of a page: its title, band table and curve.
struct ReportEq
{
    std::string title;
    std::vector<ReportBandRow> bands;
    CurveInput curve;
};

// One page: a channel, the effect page, the record outputs or the system page.
struct ReportPage
{
    std::string section; // "music", "system", …
    std::string title; // the channel's caption in the report's language
    std::vector<ReportEq> eqs;
    std::vector<ReportRow> rows; // filters, levels, compressor, delays, polarity, options …
};

// One family's pages.
struct ReportFamily
{
    std::string title; // "Sing" / "Disco", with "(running)" for the one that runs
    std::vector<ReportPage> pages;
};

// How two sets differ: the number of differing fields per channel and each field as a row
// ("Main · EQ 4 · Gain: -3.0 dB → 1.5 dB").
struct ReportCompare
{
    std::string title; // "Disco against Sing", "Stored mode 3 against the defaults"
    std::vector<ReportRow> counts; // channel, count
    std::vector<std::string> fields;
    [[nodiscard]] bool equal() const { return fields.empty(); }
};

// The whole report, its words already in the chosen language.
struct ReportDocument
{
    std::string language; // "zh" or "en", for the page's lang attribute
    std::string title;
    std::vector<ReportRow> cover;
    std::vector<ReportRow> identity;
    std::vector<ReportFamily> families; // the running family first
    std::string unit; // the processor's name or the file's, for every printed page
    // The other family against the running one (after the families' pages, part of the
    // settings), and each stored mode that differs from the defaults (with the unit).
    std::string compareTitle;
    std::vector<ReportCompare> familyCompares;
    std::vector<ReportCompare> modeCompares;
    std::string sameCaption; // "No differences"
    std::string countHead; // "Differing fields"
    std::string channelHead; // "Channel"
    std::string pageCaption; // "{{page}} / {{pages}}", for the printed pages
    // Column heads of the band tables.
    std::vector<std::string> bandHeads;
    std::string coverTitle;
    std::string identityTitle;
    std::string sumCaption; // the summed response in the curves' legends
};

// Builds the report from `input`, every word from `text` (keys of the program's text table, see
// model::TextLookup) so that its language is the lookup's, not the window's. `language` is the
// code written into the page. Plain C++; any thread the lookup may be called on.
[[nodiscard]] ReportDocument buildReport(
    const ReportInput &input, const model::TextLookup &text, std::string language);

} // namespace report
