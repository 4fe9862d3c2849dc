#pragma once

#include "model/params/parametertree.h"

#include <QObject>
#include <QPointer>

namespace device {

class SessionTrees;

// How many fields of the trees differ from what was last stored to a mode (Write), loaded from
// one (a synchronisation, a Read) or sent from a preset file. Every field of both families
// counts, level and band members one by one ("music.eq.3.gain"), so an edit undone by hand
// counts no more. The stored state is kept as a copy of both trees taken at markStored();
// the count is worked out when asked after a change. UI thread only; the trees outlive it.
class UnsavedChanges : public QObject
{
    Q_OBJECT

public:
    explicit UnsavedChanges(SessionTrees &trees, QObject *parent = nullptr);

    // The trees as they stand are what the mode holds: the count falls to 0.
    void markStored();
    // Fields that differ from the stored copy.
    [[nodiscard]] int count() const;
    // Values of the trees changed without the trees' announcement (a field list sent whole):
    // the count is worked out again.
    void noteChanged();

Q_SIGNALS:
    // A field or a whole tree was announced as changed, or the stored copy was taken: the
    // count may be another.
    void changed();

private:
    SessionTrees &m_trees;
    model::ParameterTree m_storedSing;
    model::ParameterTree m_storedDance;
    mutable int m_count = 0;
    mutable bool m_stale = false;
};

} // namespace device
