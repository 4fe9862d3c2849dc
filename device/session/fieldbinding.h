#pragma once

#include "model/params/paramfield.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <string>

namespace device {

class SessionTrees;

// One control's hold on a field path ("music.hpfFreq", "system.mscBypassed") of the active
// tree. changed() fires whenever the field may show another value: a change of that field by
// anyone, a reloaded tree, a sing/dance switch. A control reads the value afresh on each, so
// every control bound to one path shows the same. Owned by its control; UI thread only.
class FieldBinding : public QObject
{
    Q_OBJECT

public:
    FieldBinding(SessionTrees &trees, QString path, QObject *parent = nullptr);

    [[nodiscard]] const QString &path() const { return m_path; }
    // The field in the active tree, or null when the path names none (or the trees are gone).
    [[nodiscard]] model::FieldPtr field() const;
    // A plain field's value; 0 for any other field.
    [[nodiscard]] int value() const;
    // A user change of a plain field: stores the value and writes the field.
    void setValue(int value);
    // A user change made in place on field() (a band, a level): writes the field.
    void commit();

Q_SIGNALS:
    void changed();

private:
    QPointer<SessionTrees> m_trees;
    QString m_path;
    std::string m_pathText;
};

} // namespace device
