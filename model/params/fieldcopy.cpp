/*
 * Copies values between two parameter trees and picks the fields that a list write sends.
 * copyFields() descends both trees together, pairing members by name, and hands each pair of
 * fields to the accept test and then to copyOne(). listWriteFields() walks a single tree and
 * filters by path and kind, using a WriteSelection such as those built at the end. Both return
 * pointers to the fields already in the tree, so a caller sees the live values.
 */
#include "model/params/fieldcopy.h"

namespace model {

namespace {

// Returns true only when the values were taken, which is what puts a field into the copied list.
// The kinds must match before the casts, since both sides are cast to the class that the source's
// kind names.
bool copyOne(ParamField &destination, const ParamField &source)
{
    if (destination.ftype() != source.ftype())
        return false;
    switch (source.ftype()) {
    case FieldType::Byte:
    case FieldType::Word:
        static_cast<ValueField &>(destination).value
            = static_cast<const ValueField &>(source).value;
        return true;
    case FieldType::Level: {
        auto &to = static_cast<LevelField &>(destination);
        const auto &from = static_cast<const LevelField &>(source);
        to.num = from.num;
        to.phase = from.phase;
        return true;
    }
    case FieldType::Eq: {
        EqBand &to = static_cast<EqField &>(destination).value;
        const EqBand &from = static_cast<const EqField &>(source).value;
        to.type = from.type;
        to.frequency = from.frequency;
        to.gain = from.gain;
        to.q = from.q;
        to.sq = from.sq;
        // The flag goes in while the destination may still change it, then the source's
        // canBypass follows, so a locked source does not stop the copy of its flag.
        to.canBypass = true;
        to.setBypassed(from.isBypassed());
        to.canBypass = from.canBypass;
        return true;
    }
    }
    return false;
}

// The destination leads: its order sets the order of the result, and members found only in the
// source are never looked at. The member name is handed down so that a band at "revEq.2" is tested
// as "revEq", not as "2".
void copyNode(const ParamNode &destination, const ParamNode &source, std::string_view member,
    const CopyAcceptTest &accept, std::vector<FieldPtr> &copied)
{
    if (destination.isField() && source.isField()) {
        if (accept && !accept(*source.field(), member))
            return;
        if (copyOne(*destination.field(), *source.field()))
            copied.push_back(destination.field());
        return;
    }
    // A field facing a record or list has no counterpart to copy, so the whole branch is left as
    // it is.
    if (destination.isField() || source.isField())
        return;
    for (std::size_t i = 0; i < destination.size(); ++i) {
        const std::string name = destination.nameAt(i);
        const ParamNode *from = source.child(name);
        if (!from)
            continue;
        // Inside a list the innermost named member stays the list's own name.
        const bool named = destination.isRecord();
        // The view points into this loop's own string, which outlives the recursive call but not
        // the iteration, so an accept test must not keep it.
        copyNode(destination.at(i), *from, named ? std::string_view(name) : member, accept, copied);
    }
}

bool endsWith(const std::string &text, std::string_view tail)
{
    // The size test comes first because the unsigned subtraction would wrap for a text shorter
    // than the tail.
    return text.size() >= tail.size()
        && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool contains(const std::string &text, std::string_view part)
{
    return text.find(part) != std::string::npos;
}

bool isFilterPath(const std::string &path)
{
    return endsWith(path, "pfFreq") || endsWith(path, "pfType") || endsWith(path, "pfSlope");
}

} // namespace

std::vector<FieldPtr> copyFields(
    const ParamNode &destination, const ParamNode &source, const CopyAcceptTest &accept)
{
    std::vector<FieldPtr> copied;
    copyNode(destination, source, {}, accept, copied);
    return copied;
}

CopyAcceptTest acceptMembersOf(const ParamNode &record)
{
    // The names are copied into the test, so it stays usable after the record is gone and does not
    // follow later changes to it. Only direct members are listed; a list's bands pass through the
    // list's name.
    std::vector<std::string> names;
    for (std::size_t i = 0; i < record.size(); ++i)
        names.push_back(record.nameAt(i));
    return [names = std::move(names)](const ParamField &, std::string_view member) {
        for (const std::string &name : names) {
            if (name == member)
                return true;
        }
        return false;
    };
}

std::vector<FieldPtr> listWriteFields(const ParamNode &subtree, const WriteSelection &selection)
{
    // Each empty test gets its default separately, so a selection may set one and leave the other.
    const PathTest number = selection.number ? selection.number : PathTest(isFilterPath);
    const PathTest eq
        = selection.eq ? selection.eq : PathTest([](const std::string &) { return true; });
    std::vector<FieldPtr> fields;
    forEachField(subtree, [&](const FieldPtr &field, const std::string &path) {
        switch (field->ftype()) {
        case FieldType::Byte:
        case FieldType::Word:
            if (number(path))
                fields.push_back(field);
            break;
        case FieldType::Eq:
            if (eq(path))
                fields.push_back(field);
            break;
        case FieldType::Level:
            break;
        }
    });
    return fields;
}

WriteSelection reverbWriteSelection()
{
    // The names are searched for anywhere in the path because a band's path continues after its
    // list's name, as in "revEq.2".
    return { [](const std::string &path) {
                return contains(path, "revHpf") || contains(path, "revLpf");
            },
        [](const std::string &path) { return contains(path, "revEq"); } };
}

WriteSelection echoWriteSelection()
{
    return { [](const std::string &path) {
                return contains(path, "echoHpf") || contains(path, "echoLpf");
            },
        [](const std::string &path) { return contains(path, "echoEq"); } };
}

WriteSelection effectWriteSelection()
{
    // The empty number test falls back to isFilterPath in listWriteFields(), so filter types and
    // slopes pass as well as frequencies.
    return { {}, [](const std::string &path) { return contains(path, "effEq"); } };
}

} // namespace model
