/*
 * Keeps the sing and dance trees in step by letting both hold the same field objects, so an edit
 * through one shows in the other without copying. A control's edit is stored in the active tree,
 * announced, then handed to the engine; storeValue stops after the announcement. Mode changes take
 * the same path, while adoptReplacedTrees works the other way round and sets the mode members from
 * the values in the tree.
 */
#include "device/session/sessiontrees.h"

#include "device/engine/requestengine.h"
#include "device/session/fieldwrites.h"
#include "model/params/fieldcopy.h"
#include "model/params/paramschema.h"

namespace device {

namespace {

bool endsWith(std::string_view text, std::string_view suffix)
{
    // The size test must come first: for "eq" against "pfFreq", 2 - 6 would wrap around and substr
    // would throw.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Filter frequencies, types and slopes stay each tree's own.
bool isFilterMember(std::string_view path)
{
    return endsWith(path, "pfFreq") || endsWith(path, "pfType") || endsWith(path, "pfSlope");
}

} // namespace

SessionTrees::SessionTrees(RequestEngine *engine, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_sing(model::createParameterTree())
{
    installDanceTree(model::createParameterTree());
    // Runs after the dance tree is installed, so the system section it writes to is already shared
    // by both trees.
    setSingMode(0);
}

void SessionTrees::installDanceTree(model::ParameterTree tree)
{
    shareWithSing(m_sing, tree);
    m_dance = std::move(tree);
}

void SessionTrees::shareWithSing(const model::ParameterTree &sing, model::ParameterTree &dance)
{
    for (const model::SectionSchema &schema : model::treeSchema()) {
        const model::ParamNode *section = sing.section(schema.name);
        if (!section)
            continue;
        model::forEachField(
            *section,
            [&dance](const model::FieldPtr &field, const std::string &path) {
                // Levels and bands are not plain fields, so this pass leaves them to each tree.
                if (!model::asValueField(field.get()) || isFilterMember(path))
                    return;
                // The node takes sing's field pointer, not its value; from here on both trees edit
                // one object.
                if (model::ParamNode *node = dance.root().find(path))
                    *node = model::ParamNode(field);
            },
            schema.name);
    }
    // Inside these sections the exceptions above do not hold: bands, levels and filter members
    // become shared too.
    for (const std::string_view name : kSharedSections) {
        model::ParamNode *target = dance.section(name);
        const model::ParamNode *source = sing.section(name);
        if (target && source)
            *target = *source;
    }
}

int SessionTrees::fieldValue(std::string_view path) const
{
    const model::FieldPtr field = active().field(path);
    const model::ValueField *value = model::asValueField(field.get());
    return value ? int(value->value) : 0;
}

bool SessionTrees::store(std::string_view path, int value)
{
    const model::FieldPtr field = active().field(path);
    model::ValueField *plain = model::asValueField(field.get());
    if (!plain)
        return false;
    plain->value = value;
    return true;
}

void SessionTrees::setFieldValue(std::string_view path, int value)
{
    if (store(path, value))
        writeField(path);
}

void SessionTrees::storeValue(std::string_view path, int value)
{
    if (store(path, value))
        Q_EMIT fieldChanged(QString::fromUtf8(path.data(), qsizetype(path.size())), &active());
}

void SessionTrees::writeField(std::string_view path)
{
    std::optional<FieldWrite> write = FieldWrites::at(active(), path);
    if (!write)
        return;
    // Announced before the write leaves, so a control's own refresh never waits on the link.
    Q_EMIT fieldChanged(write->key, &active());
    if (m_engine)
        m_engine->writeField(std::move(*write));
}

void SessionTrees::setSingMode(int v)
{
    // Set first because active() depends on it: the store and both announcements must reach the
    // newly active tree. For example, 2 selects dance with sub control mode 1, 1 selects dance
    // with 0, and 0 selects sing with 0.
    m_singMode = v;
    setFieldValue("system.singMode", v);
    Q_EMIT singModeChanged(v);
    Q_EMIT treeReplaced(&active());
    setSubControlMode(v > 1 ? 1 : 0);
}

void SessionTrees::setSubControlMode(int v)
{
    m_subControlMode = v;
    setFieldValue("system.subCtrlMode", v);
    Q_EMIT subControlModeChanged(v);
}

void SessionTrees::adoptReplacedTrees()
{
    // The system section is shared, so either tree tells which one is active.
    const auto flag = [this](std::string_view path) {
        const model::ValueField *value = model::asValueField(m_sing.field(path).get());
        return value ? int(value->value) : 0;
    };
    // Assigned directly, since setSingMode would send the flag back and overwrite the sub control
    // mode just loaded. A missing field counts as 0, the sing tree.
    m_singMode = flag("system.singMode");
    m_subControlMode = flag("system.subCtrlMode");
    Q_EMIT treeReplaced(&active());
}

void SessionTrees::announceTreeReplaced()
{
    Q_EMIT treeReplaced(&active());
}

void SessionTrees::announceSubControlMode()
{
    Q_EMIT subControlModeChanged(m_subControlMode);
}

void SessionTrees::refreshCustomReverb()
{
    model::ParamNode &custom = m_reverbPresets.custom();
    // Copies values only for members CUSTOM itself has, so later effect edits do not move the
    // preset until the next call.
    if (const model::ParamNode *effect = active().section("effect"))
        model::copyFields(custom, *effect, model::acceptMembersOf(custom));
}

} // namespace device
