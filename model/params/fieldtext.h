#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace model {

// The text of a key of the text table in the language in force, as UTF-8, its {{markers}} left
// in ("EQ {{band}}"); the key itself for a key the table lacks.
using TextLookup = std::function<std::string(std::string_view key)>;

// A field's value as a sentence in the language of `text`: where the field is (channel, then the
// band or level it belongs to), its caption and its value with its unit, all as the screens
// write them: "Music · EQ 3 · Gain: -4.5 dB", "Mic 3 · Thrsh: -20.0 dBu", "Effect · Rev Model:
// Room". A path the catalogue does not know reads "<path>: <stored>". Plain C++ without widgets,
// for the screens, the report and the tool alike; any thread the lookup may be called on.
[[nodiscard]] std::string fieldValueText(
    std::string_view path, std::int32_t stored, const TextLookup &text);

// Where a field is and what it is called, without its value: "Music · EQ 3" for a band as a
// whole (music.eq.2), "Music · EQ 3 · Gain", "Main · Music" for a level (lr.mscVol). A path the
// catalogue does not know reads as its channel and its last member.
[[nodiscard]] std::string fieldNameText(std::string_view path, const TextLookup &text);

// Only the value with its unit ("-4.5 dB", "Room", "OFF").
[[nodiscard]] std::string fieldShownText(
    std::string_view path, std::int32_t stored, const TextLookup &text);

// The channel a section of the tree is shown as ("Music", "Main", "Rec.L"); the member name
// itself for a section the program does not show.
[[nodiscard]] std::string fieldSectionText(std::string_view section, const TextLookup &text);

// `text` with each {{name}} in it replaced by `value`.
[[nodiscard]] std::string fillMarker(
    std::string text, std::string_view name, std::string_view value);

} // namespace model
