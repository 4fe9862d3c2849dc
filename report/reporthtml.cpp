/*
 * Builds the HTML report by appending to one string. reportHtml writes the head, the cover, the
 * identity and the stored mode comparisons, then leaves the families' pages and the comparison
 * between them to reportBodyHtml. The append helpers share no state: they read the document and
 * add to the string they are given. Document text written here goes through htmlEscaped, while the
 * style sheet and the result of curveSvg go in as markup.
 */
#include "report/reporthtml.h"

#include "report/reportcurve.h"

namespace report {

namespace {

// Goes into the style element as it stands, unescaped. In print a section.page starts a new sheet,
// asked for under both the older and the newer property name. pre-wrap on td.value keeps the line
// breaks and runs of spaces a value contains.
constexpr const char *kStyle = R"(
body { font-family: "WenQuanYi Micro Hei", "Noto Sans CJK SC", "DejaVu Sans", sans-serif; color: #000;
  background: #fff; margin: 24px; font-size: 12px; }
h1 { font-size: 20px; margin: 0 0 12px; }
h2 { font-size: 16px; margin: 20px 0 8px; border-bottom: 1px solid #000; }
h3 { font-size: 14px; margin: 14px 0 6px; }
h4 { font-size: 12px; margin: 10px 0 4px; }
table { border-collapse: collapse; margin: 4px 0 8px; }
th, td { border: 1px solid #888; padding: 2px 6px; text-align: left; vertical-align: top; }
th { background: #eee; }
td.value { white-space: pre-wrap; }
section.page { page-break-before: always; break-before: page; }
svg.curve { display: block; max-width: 100%; height: auto; }
@media print { body { margin: 0; } }
)";

void appendRows(std::string &out, const std::vector<ReportRow> &rows)
{
    out += "<table class=\"rows\">";
    for (const ReportRow &row : rows) {
        out += "<tr><th>" + htmlEscaped(row.caption) + "</th><td class=\"value\">"
            + htmlEscaped(row.value) + "</td></tr>";
    }
    out += "</table>\n";
}

void appendEq(std::string &out, const ReportDocument &document, const ReportEq &eq)
{
    out += "<h4>" + htmlEscaped(eq.title) + "</h4>\n";
    out += curveSvg(eq.curve, document.sumCaption) + '\n';
    out += "<table class=\"bands\"><tr>";
    for (const std::string &head : document.bandHeads)
        out += "<th>" + htmlEscaped(head) + "</th>";
    out += "</tr>";
    for (const ReportBandRow &band : eq.bands) {
        out += "<tr>";
        // The cells have a fixed order, so bandHeads must list its captions in the same one.
        for (const std::string *cell :
            { &band.band, &band.frequency, &band.gain, &band.q, &band.type, &band.bypass })
            out += "<td>" + htmlEscaped(*cell) + "</td>";
        out += "</tr>";
    }
    out += "</table>\n";
}

void appendCompares(
    std::string &out, const ReportDocument &document, const std::vector<ReportCompare> &compares)
{
    for (const ReportCompare &compare : compares) {
        out += "<h3>" + htmlEscaped(compare.title) + "</h3>\n";
        // equal() looks at the fields alone: without any, the counts are left out too and one
        // sentence replaces both lists.
        if (compare.equal()) {
            out += "<p>" + htmlEscaped(document.sameCaption) + "</p>\n";
            continue;
        }
        appendRows(out, compare.counts);
        out += "<ul class=\"fields\">";
        for (const std::string &field : compare.fields)
            out += "<li>" + htmlEscaped(field) + "</li>";
        out += "</ul>\n";
    }
}

} // namespace

std::string htmlEscaped(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    // One pass over the bytes, so an ampersand put in here is not escaped again: "R&B" gives
    // "R&amp;B". Escaping that result a second time would give "R&amp;amp;B". Going byte by byte
    // suits UTF-8, whose multi-byte characters contain no ASCII bytes.
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Takes nothing from the cover, the identity or modeCompares, which depend on the unit; any of
// them here would make a file and a processor with the same settings give different text.
std::string reportBodyHtml(const ReportDocument &document)
{
    std::string out;
    for (const ReportFamily &family : document.families) {
        out += "<h2>" + htmlEscaped(family.title) + "</h2>\n";
        for (const ReportPage &page : family.pages) {
            // Each page is a sheet of its own in print, so its heading repeats the family's title.
            out += "<section class='page' data-section='" + htmlEscaped(page.section) + "'><h3>"
                + htmlEscaped(family.title) + " · " + htmlEscaped(page.title) + "</h3>\n";
            for (const ReportEq &eq : page.eqs)
                appendEq(out, document, eq);
            if (!page.rows.empty())
                appendRows(out, page.rows);
            out += "</section>\n";
        }
    }
    if (!document.familyCompares.empty()) {
        out += "<section class='page'><h2>" + htmlEscaped(document.compareTitle) + "</h2>\n";
        appendCompares(out, document, document.familyCompares);
        out += "</section>\n";
    }
    return out;
}

std::string reportHtml(const ReportDocument &document)
{
    std::string out = "<!DOCTYPE html>\n<html lang=\"" + htmlEscaped(document.language)
        + "\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + htmlEscaped(document.title)
        + "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n";
    out += "<h1>" + htmlEscaped(document.title) + "</h1>\n";
    out += "<h2>" + htmlEscaped(document.coverTitle) + "</h2>\n";
    appendRows(out, document.cover);
    out += "<h2>" + htmlEscaped(document.identityTitle) + "</h2>\n";
    appendRows(out, document.identity);
    appendCompares(out, document, document.modeCompares);
    out += "<!-- settings -->\n";
    out += reportBodyHtml(document);
    return out + "</body>\n</html>\n";
}

} // namespace report
