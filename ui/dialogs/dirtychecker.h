#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <vector>

namespace device {
class SessionTrees;
}

namespace ui {

// Tells whether a dialog's settings differ from the last stored or read state: a baseline of the
// listed fields' values, retaken a short delay after each tree announcement (so the whole new
// tree has landed) and after a successful store; any change of a listed field compares again.
// One per dialog, a child of it; the trees must outlive it. UI thread only.
class DirtyChecker : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kBaselineDelay { 10 };

    // Takes its first baseline after `delay`, as after an announcement of the current tree.
    DirtyChecker(device::SessionTrees &trees, QStringList paths, QObject *parent = nullptr,
        std::chrono::milliseconds delay = kBaselineDelay);

    [[nodiscard]] bool isDirty() const { return m_isDirty; }
    [[nodiscard]] const QStringList &paths() const { return m_paths; }

    // Copies each listed field's present value into the baseline; no longer dirty.
    void resetInitialValues();
    // Dirty when any listed field differs from its baseline.
    void checkDirty();

Q_SIGNALS:
    void dirtyChanged(bool dirty);
    // A baseline was taken after a tree announcement (not after resetInitialValues() alone).
    void baselineRetaken();

private:
    void setDirty(bool dirty);
    [[nodiscard]] std::vector<int> currentValues() const;

    QPointer<device::SessionTrees> m_trees;
    QStringList m_paths;
    std::vector<int> m_baseline;
    QTimer m_retake;
    bool m_isDirty = false;
};

} // namespace ui
