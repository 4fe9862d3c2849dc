#pragma once

#include "model/params/fieldtext.h"
#include "ui/text/language.h"

namespace report {

// The words of the program's text table, and the report's own ("report.title"), in one
// language, independent of the language the window shows: a key missing in English falls back
// to Chinese, a key missing in both comes back as itself. Any thread (the tables are built once and
// never change).
[[nodiscard]] model::TextLookup textLookup(ui::text::Language language);

} // namespace report
