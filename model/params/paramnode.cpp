/*
 * Holds the parameter structure and resolves dotted paths in it. find splits a path at its dots
 * and lets child take each step, by name in a record or by number in a list; fieldAt accepts the
 * result only if it is a field. forEachField works the other way, building the path of each field
 * as it descends.
 */
#include "model/params/paramnode.h"

#include <charconv>
#include <utility>

namespace model {

ParamNode::ParamNode(FieldPtr field)
    : m_kind(Kind::Field)
    , m_field(std::move(field))
{ }

ParamNode ParamNode::makeList(std::vector<ParamNode> items)
{
    ParamNode node;
    node.m_kind = Kind::List;
    node.m_children = std::move(items);
    return node;
}

// Names are not checked for duplicates; child returns the first match. Growing the vector can move
// the members, so pointers taken earlier from child or at may dangle.
void ParamNode::add(std::string name, ParamNode node)
{
    m_children.push_back(std::move(node));
    m_names.push_back(std::move(name));
}

std::string ParamNode::nameAt(std::size_t position) const
{
    return m_kind == Kind::Record ? m_names[position] : std::to_string(position);
}

const ParamNode *ParamNode::child(std::string_view step) const
{
    if (m_kind == Kind::Record) {
        for (std::size_t i = 0; i < m_names.size(); ++i) {
            if (m_names[i] == step)
                return &m_children[i];
        }
        return nullptr;
    }
    if (m_kind == Kind::List) {
        std::size_t position = 0;
        const char *end = step.data() + step.size();
        const auto [last, error] = std::from_chars(step.data(), end, position);
        // The whole step must be a number in range: "3x" stops before the end and "-1" does not
        // parse as unsigned.
        if (step.empty() || error != std::errc() || last != end || position >= m_children.size())
            return nullptr;
        return &m_children[position];
    }
    return nullptr;
}

ParamNode *ParamNode::child(std::string_view step)
{
    // as_const selects the const overload; without it this would call itself without end.
    return const_cast<ParamNode *>(std::as_const(*this).child(step));
}

const ParamNode *ParamNode::find(std::string_view path) const
{
    const ParamNode *node = this;
    while (node && !path.empty()) {
        const std::size_t dot = path.find('.');
        node = node->child(path.substr(0, dot));
        path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
        // A trailing dot names nothing.
        if (dot != std::string_view::npos && path.empty())
            return nullptr;
    }
    return node;
}

ParamNode *ParamNode::find(std::string_view path)
{
    return const_cast<ParamNode *>(std::as_const(*this).find(path));
}

FieldPtr ParamNode::fieldAt(std::string_view path) const
{
    const ParamNode *node = find(path);
    return node && node->isField() ? node->field() : nullptr;
}

namespace {

void walk(const ParamNode &node, const FieldVisitor &visit, std::string &path)
{
    if (node.isField()) {
        visit(node.field(), path);
        return;
    }
    const std::size_t length = path.size();
    for (std::size_t i = 0; i < node.size(); ++i) {
        path += '.';
        path += node.nameAt(i);
        walk(node.at(i), visit, path);
        // One string serves the whole walk, so it is cut back before the next sibling:
        // "music.eq.0" becomes "music.eq" again. A visitor must copy the path to keep it.
        path.resize(length);
    }
}

} // namespace

void forEachField(const ParamNode &subtree, const FieldVisitor &visit, std::string_view name)
{
    std::string path(name);
    walk(subtree, visit, path);
}

} // namespace model
