#pragma once

#include "model/params/paramfield.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace model {

// One node of a parameter subtree: a field, a list (members named by position) or a record
// (named members in declaration order). Copying a node copies the structure but shares the
// field objects, which is how two trees hold the same field. UI thread only.
class ParamNode
{
public:
    enum class Kind { Field, List, Record };

    // An empty record.
    ParamNode() = default;
    ParamNode(FieldPtr field);
    static ParamNode makeList(std::vector<ParamNode> items);

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] bool isField() const { return m_kind == Kind::Field; }
    [[nodiscard]] bool isList() const { return m_kind == Kind::List; }
    [[nodiscard]] bool isRecord() const { return m_kind == Kind::Record; }

    // The field of a field node, else null.
    [[nodiscard]] const FieldPtr &field() const { return m_field; }

    // Appends a named member to a record.
    void add(std::string name, ParamNode node);

    // Members of a list or record, in walk order.
    [[nodiscard]] std::size_t size() const { return m_children.size(); }
    ParamNode &at(std::size_t position) { return m_children[position]; }
    [[nodiscard]] const ParamNode &at(std::size_t position) const { return m_children[position]; }
    // The member name at a position: the record's name, or the decimal position in a list.
    [[nodiscard]] std::string nameAt(std::size_t position) const;

    // One step down: a record member by name, a list element by its decimal position.
    ParamNode *child(std::string_view step);
    [[nodiscard]] const ParamNode *child(std::string_view step) const;

    // A dotted path below this node ("eq.3", "music.hpfFreq"); an empty path is the node itself.
    ParamNode *find(std::string_view path);
    [[nodiscard]] const ParamNode *find(std::string_view path) const;
    // The field at a dotted path, or null when the path does not name a field.
    [[nodiscard]] FieldPtr fieldAt(std::string_view path) const;

private:
    Kind m_kind = Kind::Record;
    FieldPtr m_field;
    std::vector<ParamNode> m_children;
    std::vector<std::string> m_names; // records only, parallel to m_children
};

using FieldVisitor = std::function<void(const FieldPtr &field, const std::string &path)>;

// Calls the visitor for every field under the subtree in walk order: records by member order,
// lists from position 0 up. A path is the given name plus "." and each member name or position
// on the way down, so the empty name gives paths such as ".eq.3".
void forEachField(const ParamNode &subtree, const FieldVisitor &visit, std::string_view name = {});

} // namespace model
