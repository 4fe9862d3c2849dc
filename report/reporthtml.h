#pragma once

#include "report/reportdocument.h"

#include <string>

namespace report {

// The report as one self-contained HTML page, UTF-8: inline CSS for screen and print, each
// equalizer's curve as inline SVG (see curveSvg), no script and nothing fetched.
[[nodiscard]] std::string reportHtml(const ReportDocument &document);

// The part of the page after the cover and the unit's identity: the families' pages. Two reports
// of the same settings give the same text here, wherever the settings were read from.
[[nodiscard]] std::string reportBodyHtml(const ReportDocument &document);

// Text for HTML and XML, in an element or a quoted attribute: & < > " ' escaped.
[[nodiscard]] std::string htmlEscaped(const std::string &text);

} // namespace report
