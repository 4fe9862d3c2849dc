#include "device/session/unsavedchanges.h"

#include "device/session/sessiontrees.h"
#include "model/compare/setcompare.h"
#include "model/params/fieldcopy.h"

namespace device {

namespace {

// A tree of its own (copying a tree shares its fields) holding the values of `source`.
model::ParameterTree detachedCopy(const model::ParameterTree &source)
{
    model::ParameterTree copy = model::createParameterTree();
    model::copyFields(copy.root(), source.root());
    return copy;
}

// The field that holds a leaf: the leaf's own path, or that of the level or band it is a member
// of ("music.eq.3" for "music.eq.3.gain").
model::FieldPtr holderOf(const model::ParameterTree &tree, std::string_view leaf)
{
    for (;;) {
        if (model::FieldPtr field = tree.field(leaf))
            return field;
        const std::size_t dot = leaf.rfind('.');
        if (dot == std::string_view::npos)
            return nullptr;
        leaf = leaf.substr(0, dot);
    }
}

} // namespace

UnsavedChanges::UnsavedChanges(SessionTrees &trees, QObject *parent)
    : QObject(parent)
    , m_trees(trees)
    , m_storedSing(detachedCopy(trees.singTree()))
    , m_storedDance(detachedCopy(trees.danceTree()))
{
    connect(&trees, &SessionTrees::fieldChanged, this, &UnsavedChanges::noteChanged);
    connect(&trees, &SessionTrees::treeReplaced, this, &UnsavedChanges::noteChanged);
}

void UnsavedChanges::markStored()
{
    m_storedSing = detachedCopy(m_trees.singTree());
    m_storedDance = detachedCopy(m_trees.danceTree());
    m_count = 0;
    m_stale = false;
    Q_EMIT changed();
}

int UnsavedChanges::count() const
{
    if (m_stale) {
        const model::SetComparison comparison
            = model::compareSets({ &m_storedSing, &m_storedDance, nullptr },
                { &m_trees.singTree(), &m_trees.danceTree(), nullptr });
        // A field the dance tree shares with the sing tree is one field, counted once.
        const model::ParameterTree &sing = m_trees.singTree();
        const model::ParameterTree &dance = m_trees.danceTree();
        m_count = 0;
        for (const model::FieldDifference &difference : comparison.differences) {
            if (difference.family == model::Family::Dance) {
                const model::FieldPtr field = holderOf(dance, difference.path);
                if (field && field == holderOf(sing, difference.path))
                    continue;
            }
            ++m_count;
        }
        m_stale = false;
    }
    return m_count;
}

void UnsavedChanges::noteChanged()
{
    m_stale = true;
    Q_EMIT changed();
}

} // namespace device
