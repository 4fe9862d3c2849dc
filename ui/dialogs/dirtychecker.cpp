/*
 * Keeps a copy of the listed fields' values and compares the present ones with it when one of them
 * changes. A replaced tree starts a timer, and the copy is retaken when it fires.
 */
#include "ui/dialogs/dirtychecker.h"

#include "device/session/sessiontrees.h"

namespace ui {

// The baseline is filled by currentValues(), which reads m_trees and m_paths, so both must stay
// declared before it.
DirtyChecker::DirtyChecker(device::SessionTrees &trees, QStringList paths, QObject *parent,
    std::chrono::milliseconds delay)
    : QObject(parent)
    , m_trees(&trees)
    , m_paths(std::move(paths))
    , m_baseline(currentValues())
{
    m_retake.setSingleShot(true);
    m_retake.setInterval(delay);
    connect(&m_retake, &QTimer::timeout, this, [this] {
        resetInitialValues();
        Q_EMIT baselineRetaken();
    });
    // start() restarts a running timer, so several replacements within the delay give one retake.
    connect(&trees, &device::SessionTrees::treeReplaced, this, [this] { m_retake.start(); });
    connect(&trees, &device::SessionTrees::fieldChanged, this, [this](const QString &path) {
        if (m_paths.contains(path))
            checkDirty();
    });
    m_retake.start();
}

void DirtyChecker::resetInitialValues()
{
    m_baseline = currentValues();
    setDirty(false);
}

void DirtyChecker::checkDirty()
{
    // Setting a field back to its baseline value clears the state again.
    setDirty(currentValues() != m_baseline);
}

void DirtyChecker::setDirty(bool dirty)
{
    if (dirty == m_isDirty)
        return;
    m_isDirty = dirty;
    Q_EMIT dirtyChanged(dirty);
}

std::vector<int> DirtyChecker::currentValues() const
{
    std::vector<int> values;
    values.reserve(std::size_t(m_paths.size()));
    for (const QString &path : m_paths)
        values.push_back(m_trees ? m_trees->fieldValue(path.toStdString()) : 0);
    return values;
}

} // namespace ui
