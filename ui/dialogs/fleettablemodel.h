#pragma once

#include "ui/dialogs/fleetsource.h"

#include <QAbstractTableModel>
#include <QPointer>

namespace ui {

// The Processors view's table: one row per processor of the source (its key, name, firmware
// build, running mode, family, lock state and link health) and, while a batch has chosen it,
// where the job stands on it or how it ended. It follows the source's announcements and keeps
// the selection's rows where they are (rows are replaced in place when the keys stay). The texts
// are those of the language in force; retranslate() writes them again. UI thread.
class FleetTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        KeyColumn,
        NameColumn,
        BuildColumn,
        ModeColumn,
        FamilyColumn,
        LockColumn,
        LinkColumn,
        JobColumn,
        ColumnCount
    };
    // The row's key, for the view's selection.
    static constexpr int kKeyRole = Qt::UserRole + 1;

    explicit FleetTableModel(FleetSource *source, QObject *parent = nullptr);

    [[nodiscard]] const QList<FleetUnitRow> &rows() const { return m_rows; }
    // The row of a key; -1 when the source has no such processor.
    [[nodiscard]] int rowOf(const QString &key) const;
    void retranslate();

    // The shown words of one cell, as the table and the CSV file give them.
    [[nodiscard]] static QString cellText(const FleetUnitRow &row, int column);
    // The results of the processors the last batch ended on, as the tool gives them: a heading
    // "unit,ok,backup,verified,error", then one line a processor, ok as "yes" or "no", quoted
    // where a field needs it (RFC 4180).
    [[nodiscard]] QString resultsCsv() const;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QVariant headerData(
        int section, Qt::Orientation orientation, int role) const override;

private:
    void reload();

    QPointer<FleetSource> m_source;
    QList<FleetUnitRow> m_rows;
};

} // namespace ui
