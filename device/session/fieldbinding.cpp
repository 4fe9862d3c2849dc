/*
 * Ties one path to whichever tree is active: reads and writes are passed to SessionTrees with that
 * path and no value is cached, so a switch of trees needs no update here.
 */
#include "device/session/fieldbinding.h"

#include "device/session/sessiontrees.h"

namespace device {

FieldBinding::FieldBinding(SessionTrees &trees, QString path, QObject *parent)
    : QObject(parent)
    , m_trees(&trees)
    , m_path(std::move(path))
    , m_pathText(m_path.toStdString())
{
    connect(&trees, &SessionTrees::fieldChanged, this, [this](const QString &changed) {
        if (changed == m_path)
            Q_EMIT this->changed();
    });
    // A replaced tree may differ at any path, so no path is compared.
    connect(&trees, &SessionTrees::treeReplaced, this, &FieldBinding::changed);
}

model::FieldPtr FieldBinding::field() const
{
    return m_trees ? m_trees->active().field(m_pathText) : nullptr;
}

int FieldBinding::value() const
{
    return m_trees ? m_trees->fieldValue(m_pathText) : 0;
}

void FieldBinding::setValue(int value)
{
    if (m_trees)
        m_trees->setFieldValue(m_pathText, value);
}

void FieldBinding::commit()
{
    if (m_trees)
        m_trees->writeField(m_pathText);
}

} // namespace device
