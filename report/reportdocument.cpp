/*
 * Turns parameter trees, unit data and cover texts into a ReportDocument of finished captions and
 * values. buildReport fills the cover and the identity, then lets Builder make a page per section
 * of the schema for each family given, and last adds the comparisons. Builder walks a section's
 * members: band members become tables with the input of their curve, the others rows of caption
 * and value. Paths of the form "section.member" tie the schema, the tree and the field texts
 * together. The curves are not computed here, only their bands and filters collected.
 */
#include "report/reportdocument.h"

#include "model/compare/setcompare.h"
#include "model/params/fieldcatalogue.h"
#include "model/params/fieldtext.h"

#include <array>
#include <map>
#include <utility>

namespace report {

namespace {

// The caption each section's page carries: its tab's, or the processor's own name of a record
// output, never translated.
struct PageTitle
{
    // `section` is matched against the schema's section name. `key` is looked up as a text key,
    // unless `fixed` is set, in which case it is the title itself.
    std::string_view section;
    std::string_view key;
    bool fixed = false;
};

// A schema section without an entry here gets a page with an empty title, so a new section needs a
// line in this table.
constexpr std::array<PageTitle, 11> kPageTitles { {
    { "music", "tab.msc" },
    { "mic1", "tab.mic" },
    { "mic3", "tab.mic3" },
    { "effect", "tab.effect" },
    { "lr", "tab.lr" },
    { "surround", "tab.surround" },
    { "center", "tab.center" },
    { "subwoofer", "tab.subwoofer" },
    { "rec1", "Rec.L", true },
    { "rec2", "Rec.R", true },
    { "system", "tab.sys" },
} };

// The titles of the band lists; a channel's single list is its "EQ".
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kEffectEqs { {
    { "echoEq", "eff.eqType.echo" },
    { "revEq", "eff.eqType.reverb" },
    { "effEq", "eff.eqType.eff" },
} };

// Fills one marker and returns the text, so calls are nested to fill several.
std::string fill(std::string text, std::string_view name, std::string_view value)
{
    return model::fillMarker(std::move(text), name, value);
}

// Makes pages in one language. It keeps a reference to the text lookup and no other state, so the
// lookup has to outlive it and one Builder serves both families.
class Builder
{
public:
    explicit Builder(const model::TextLookup &text)
        : m_text(text)
    { }

    [[nodiscard]] std::string word(std::string_view key) const { return m_text(key); }

    [[nodiscard]] std::string shown(const std::string &path, std::int32_t stored) const
    {
        return model::fieldShownText(path, stored, m_text);
    }

    // A field's caption as the catalogue names it, else its member name.
    [[nodiscard]] std::string caption(const std::string &path, std::string_view member) const
    {
        const auto entry = model::findField(path);
        return entry && !entry->captionKey.empty() ? word(entry->captionKey) : std::string(member);
    }

    // Both parts go into a translated pattern instead of being joined here, so each language sets
    // their order and punctuation.
    [[nodiscard]] std::string within(const std::string &outer, const std::string &inner) const
    {
        return fill(fill(word("field.within"), "outer", outer), "inner", inner);
    }

    [[nodiscard]] ReportPage page(
        const model::ParameterTree &tree, const model::SectionSchema &schema) const;

private:
    [[nodiscard]] ReportEq bandList(const model::ParameterTree &tree, const std::string &section,
        const model::MemberSchema &member) const;
    void addRows(const model::ParameterTree &tree, const std::string &section,
        const model::MemberSchema &member, std::vector<ReportRow> &rows) const;

    const model::TextLookup &m_text;
};

// Empty when the tree has no plain value at the path, which callers use to leave out a row or a
// filter the section does not have.
std::optional<std::int32_t> valueAt(const model::ParameterTree &tree, const std::string &path)
{
    const auto field = tree.fieldAs<model::ValueField>(path);
    if (!field)
        return std::nullopt;
    return field->value;
}

ReportEq Builder::bandList(const model::ParameterTree &tree, const std::string &section,
    const model::MemberSchema &member) const
{
    ReportEq eq;
    eq.title = word("report.eq");
    // A section with a single list needs just the band's number. The effect section's lists take
    // the other pattern, which gets the list's title as well, so that bands of the same number can
    // be told apart.
    std::string bandKey = "field.band";
    for (const auto &[name, key] : kEffectEqs) {
        if (name == member.name) {
            eq.title = word(key);
            bandKey = "field.bandOf";
        }
    }
    for (int position = 0; position < member.count; ++position) {
        const std::string path
            = section + '.' + std::string(member.name) + '.' + std::to_string(position);
        // A position the tree does not hold is skipped in the table and the curve alike, so the
        // two keep the same bands in the same order.
        const auto field = tree.fieldAs<model::EqField>(path);
        if (!field)
            continue;
        const model::EqBand &band = field->value;
        ReportBandRow row;
        // Paths count bands from 0, readers from 1: the band at "….0" is shown as 1.
        row.band = fill(fill(word(bandKey), "eq", eq.title), "band", std::to_string(position + 1));
        row.frequency = shown(path + ".frequency", band.frequency);
        row.gain = shown(path + ".gain", band.gain);
        // Shows the Q that applies to the band's type, by the same test computeCurve uses, so
        // table and curve agree.
        row.q = band.isPeq() ? shown(path + ".q", band.q) : shown(path + ".sq", band.sq);
        row.type = shown(path + ".type", band.type);
        row.bypass = shown(path + ".bypassed", band.isBypassed() ? 1 : 0);
        eq.bands.push_back(std::move(row));
        // The curve gets the stored band, not the texts above, since its math needs the numbers.
        eq.curve.bands.push_back(band);
    }
    return eq;
}

// Adds two rows for a level, one for a plain value and none when the tree has no such field. The
// caller therefore measures how many rows came instead of assuming one per member.
void Builder::addRows(const model::ParameterTree &tree, const std::string &section,
    const model::MemberSchema &member, std::vector<ReportRow> &rows) const
{
    // Underscored members only keep the block's layout; nothing shows them.
    if (member.name.starts_with('_'))
        return;
    const std::string path = section + '.' + std::string(member.name);
    if (member.kind == model::MemberKind::Level) {
        const auto level = tree.fieldAs<model::LevelField>(path);
        if (!level)
            return;
        // Level and polarity share one caption, taken from the level's number; the polarity row
        // sets it into the "within" pattern, so that the two rows differ.
        const std::string name = caption(path + ".num", member.name);
        rows.push_back({ name, shown(path + ".num", level->num) });
        rows.push_back(
            { within(name, word("a11y.polarity")), shown(path + ".phase", level->phase) });
        return;
    }
    if (const auto value = valueAt(tree, path))
        rows.push_back({ caption(path, member.name), shown(path, *value) });
}

ReportPage Builder::page(const model::ParameterTree &tree, const model::SectionSchema &schema) const
{
    ReportPage page;
    page.section = std::string(schema.name);
    for (const PageTitle &title : kPageTitles) {
        if (title.section == schema.name)
            page.title = title.fixed ? std::string(title.key) : word(title.key);
    }
    const std::string section(schema.name);
    // Runs parallel to page.rows, entry r naming the member behind row r. It is needed after the
    // loop, when captions that occur twice get that name added.
    std::vector<std::string> members; // the member of each row
    for (const model::MemberSchema &member : schema.members) {
        if (member.kind == model::MemberKind::Band)
            page.eqs.push_back(bandList(tree, section, member));
        else {
            const std::size_t before = page.rows.size();
            addRows(tree, section, member, page.rows);
            // Adds the member's name once for each row addRows has just made, be it none, one or
            // two, which keeps both lists the same length.
            members.insert(members.end(), page.rows.size() - before, std::string(member.name));
        }
    }
    // A caption that names several rows of the page (the system page's "Mute" of each channel)
    // gets the processor's name of each field beside it, so that no two rows read alike.
    std::map<std::string, int> uses;
    // All captions are counted before the first is changed, because the first of two equal rows
    // cannot know of the second. Each row is looked up under its old caption and changed once at
    // most: two rows "Mute" of members x and y become "Mute (x)" and "Mute (y)".
    for (const ReportRow &row : page.rows)
        ++uses[row.caption];
    for (std::size_t r = 0; r < page.rows.size(); ++r) {
        if (uses[page.rows[r].caption] > 1)
            page.rows[r].caption += " (" + members[r] + ')';
    }
    // Builds the member names from a prefix: "hpf" reads "hpfFreq" and "hpfSlope" of this section.
    // Without a frequency there is no filter; a missing slope alone counts as 0.
    const auto filter = [&](const std::string &member) -> std::optional<CurveFilter> {
        const auto frequency = valueAt(tree, section + '.' + member + "Freq");
        if (!frequency)
            return std::nullopt;
        return CurveFilter { *frequency,
            valueAt(tree, section + '.' + member + "Slope").value_or(0) };
    };
    // A channel's own equalizer is drawn with its filters, as on its panel; of the effect's,
    // the echo's with the echo's filters, the reverb's with the reverb's, the effect's alone.
    if (page.eqs.size() == 1 && schema.members.front().name != "echoEq") {
        CurveInput &curve = page.eqs.front().curve;
        // Passed through to the EQ math, which takes it for both filters.
        curve.isSub = section == "subwoofer";
        curve.highPass = filter("hpf");
        curve.lowPass = filter("lpf");
    }
    if (section == "effect") {
        // Counts band members only, in schema order, which is the order the lists were added to
        // page.eqs above. So `eq` names the list of the member at hand even when other members
        // stand between.
        std::size_t eq = 0;
        for (const model::MemberSchema &member : schema.members) {
            if (member.kind != model::MemberKind::Band || eq >= page.eqs.size())
                continue;
            const std::string prefix = member.name == "echoEq" ? "echo"
                : member.name == "revEq"                       ? "rev"
                                                               : "";
            // With "echo" the fields read are "effect.echoHpfFreq" and its siblings. The effect's
            // own list has an empty prefix and keeps a curve without filters.
            if (!prefix.empty()) {
                page.eqs[eq].curve.highPass = filter(prefix + "Hpf");
                page.eqs[eq].curve.lowPass = filter(prefix + "Lpf");
            }
            ++eq;
        }
    }
    return page;
}

// How `b` differs from `a`, every row in the language of `text`.
ReportCompare compareOf(std::string title, const model::ParameterSet &a,
    const model::ParameterSet &b, const model::TextLookup &text)
{
    // Compares once; both the counts per channel and the lines per field are made from this
    // result.
    const model::SetComparison comparison = model::compareSets(a, b);
    ReportCompare out;
    out.title = std::move(title);
    for (const model::ChannelDifferences &channel : comparison.channels) {
        std::string caption = model::channelText(channel.section, text);
        // The family's name goes in front only if the second set has a dance tree. With one family
        // on each side it would say nothing, as the title already names both.
        if (b.dance)
            caption.insert(0, model::familyText(channel.family, text) + " · ");
        out.counts.push_back({ std::move(caption), std::to_string(channel.count) });
    }
    for (const model::FieldDifference &difference : comparison.differences) {
        std::string row = model::differenceText(difference, text);
        if (b.dance)
            row.insert(0, model::familyText(difference.family, text) + " · ");
        out.fields.push_back(std::move(row));
    }
    return out;
}

} // namespace

// Needs neither family: a tree that is null leaves out its pages and what is compared with it. The
// texts are all looked up here, so the document holds strings ready to be written.
ReportDocument buildReport(
    const ReportInput &input, const model::TextLookup &text, std::string language)
{
    const Builder builder(text);
    ReportDocument document;
    document.language = std::move(language);
    document.title = builder.word("report.title");
    document.coverTitle = builder.word("report.cover");
    document.identityTitle = builder.word("report.identity");
    document.sumCaption = builder.word("report.sum");
    document.bandHeads
        = { builder.word("report.band"), builder.word("eq.freq"), builder.word("eq.gain"),
              builder.word("eq.q"), builder.word("eq.type"), builder.word("eq.bypass") };

    const ReportCover &cover = input.cover;
    document.cover = { { builder.word("report.venue"), cover.venue },
        { builder.word("report.room"), cover.room },
        { builder.word("report.installer"), cover.installer },
        { builder.word("report.date"), cover.date }, { builder.word("report.note"), cover.note } };

    // Zero stands for the sing family and any other value for dance. This choice sets the family's
    // name, the tree the lock state is read from and the order of the pages.
    const bool danceRuns = input.runningFamily != 0;
    const std::string familyName = builder.word(danceRuns ? "dance" : "sing");
    const UnitIdentity &identity = input.identity;
    document.identity.push_back({ builder.word("report.unit"), identity.unit });
    // An empty firmware text is replaced by the words for "not read", so the row does not look
    // blank.
    document.identity.push_back({ builder.word("report.firmware"),
        identity.firmware.empty() ? builder.word("report.notRead") : identity.firmware });
    document.identity.push_back({ builder.word("report.build"), identity.build });
    // Left out altogether when the mode is not known, instead of showing a made-up number.
    if (identity.runningMode)
        document.identity.push_back(
            { builder.word("report.runningMode"), std::to_string(*identity.runningMode) });
    document.identity.push_back({ builder.word("report.family"), familyName });
    // The lock state as the running family's system page holds it; the passwords themselves
    // never reach this function.
    const model::ParameterTree *running = danceRuns ? input.dance : input.sing;
    // The running family's tree may be missing; the lock rows are then left out and not taken from
    // the other family, whose values need not be the same.
    if (running) {
        for (const char *member : { "autoLock", "sysAuthorityCtrl" }) {
            const std::string path = std::string("system.") + member;
            if (const auto value = valueAt(*running, path))
                document.identity.push_back(
                    { builder.caption(path, member), builder.shown(path, *value) });
        }
    }

    if (!input.storedModes.empty())
        document.identity.push_back(
            { builder.word("report.modesRead"), std::to_string(input.storedModes.size()) });
    // The speaker presets live on the processor, not in a preset file: they belong with the
    // unit, so that the pages of a file and of a processor loaded with it read the same.
    for (std::size_t slot = 1; slot < input.speakerNames.size(); ++slot) {
        // The position is the number shown, without adding one, because the loop starts at 1 and
        // passes over entry 0.
        document.identity.push_back(
            { fill(builder.word("report.speakerSlot"), "slot", std::to_string(slot)),
                input.speakerNames[slot] });
    }

    // The running family comes first. The flag beside each tree tells which family it is, since
    // the position no longer does.
    const std::array<std::pair<const model::ParameterTree *, bool>, 2> families { {
        { danceRuns ? input.dance : input.sing, danceRuns },
        { danceRuns ? input.sing : input.dance, !danceRuns },
    } };
    bool first = true;
    for (const auto &[tree, dance] : families) {
        if (!tree)
            continue;
        ReportFamily family;
        family.title = builder.word(dance ? "dance" : "sing");
        if (first)
            family.title += ' ' + builder.word("report.running");
        first = false;
        for (const model::SectionSchema &schema : model::treeSchema())
            family.pages.push_back(builder.page(*tree, schema));
        document.families.push_back(std::move(family));
    }

    document.unit = identity.unit;
    document.compareTitle = builder.word("report.compare");
    document.sameCaption = builder.word("report.same");
    document.countHead = builder.word("report.count");
    document.channelHead = builder.word("report.channel");
    document.pageCaption = builder.word("report.page");
    // The other family as a set of its own, compared field by field with the running one.
    if (families[0].first && families[1].first) {
        // Reached only with both trees present. "a" is the running family and "b" the other, in
        // the same order as the two sets below.
        std::string title = fill(fill(builder.word("report.against"), "b",
                                     builder.word(families[1].second ? "dance" : "sing")),
            "a", familyName);
        // Each tree is put in the first place of its set, so that they are matched with each other
        // field by field. The dance place stays null on both sides, which also keeps compareOf
        // from adding family names.
        document.familyCompares.push_back(
            compareOf(std::move(title), { families[0].first, nullptr, nullptr },
                { families[1].first, nullptr, nullptr }, text));
    }
    if (!input.storedModes.empty()) {
        // Built once for all stored modes and only if there are any. The comparisons hold strings
        // of their own, so nothing refers to it after this block.
        const model::ParameterTree defaults = model::createParameterTree();
        for (const StoredMode &stored : input.storedModes) {
            // The defaults fill both family places, so a mode's sing and dance trees are each
            // compared with the same values, and the differences listed are what the mode changes.
            ReportCompare compare = compareOf(
                fill(builder.word("report.modeAgainst"), "mode", std::to_string(stored.mode)),
                { &defaults, &defaults, nullptr }, { stored.sing, stored.dance, nullptr }, text);
            // A mode that equals the defaults is left out, so there can be fewer comparisons than
            // modes read; the identity gives the full count.
            if (!compare.equal())
                document.modeCompares.push_back(std::move(compare));
        }
    }
    return document;
}

} // namespace report
