#include "ui/dialogs/fleettablemodel.h"

#include "device/session/modeoperations.h"
#include "ui/text/text.h"

#include <QColor>

namespace ui {

namespace {

const char16_t *const kHeadingKeys[FleetTableModel::ColumnCount] = {
    u"fleet.column.key",
    u"fleet.column.name",
    u"fleet.column.build",
    u"fleet.column.mode",
    u"fleet.column.family",
    u"fleet.column.lock",
    u"fleet.column.link",
    u"fleet.column.job",
};

QString modeText(int mode)
{
    const int number = device::ModeOperations::singModeNumOf(mode);
    if (number >= 0 && std::size_t(number) < device::ModeOperations::kModes.size()) {
        const std::string_view known = device::ModeOperations::kModes[std::size_t(number)];
        return QString::fromLatin1(known.data(), qsizetype(known.size()));
    }
    return QString::number(mode);
}

QString linkText(const FleetUnitRow &row)
{
    if (row.inEditor)
        return text::text(u"fleet.link.editor");
    if (!row.reachable)
        return text::text(u"fleet.link.lost");
    if (row.failures == 0)
        return text::text(u"fleet.link.ok");
    return text::text(
        u"fleet.link.failures", { { QStringLiteral("count"), QString::number(row.failures) } });
}

QString jobText(const FleetUnitRow &row)
{
    switch (row.job) {
    case FleetUnitRow::JobState::None:
        return {};
    case FleetUnitRow::JobState::Waiting:
        return text::text(u"fleet.job.waiting");
    case FleetUnitRow::JobState::Running:
        return text::text(u"fleet.job.running",
            { { QStringLiteral("stage"), row.stage },
                { QStringLiteral("percent"), QString::number(row.percent) } });
    case FleetUnitRow::JobState::Succeeded:
        if (row.detail.isEmpty())
            return text::text(u"fleet.job.backedUp");
        return text::text(u"fleet.job.succeeded", { { QStringLiteral("detail"), row.detail } });
    case FleetUnitRow::JobState::Failed:
        return text::text(u"fleet.job.failed", { { QStringLiteral("detail"), row.detail } });
    case FleetUnitRow::JobState::Cancelled:
        return text::text(u"fleet.job.cancelled");
    }
    return {};
}

QString csvField(const QString &field)
{
    static const QString kSpecial = QStringLiteral(",\"\r\n");
    bool quoted = false;
    for (const QChar c : field)
        quoted = quoted || kSpecial.contains(c);
    if (!quoted)
        return field;
    QString doubled = field;
    doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

} // namespace

FleetTableModel::FleetTableModel(FleetSource *source, QObject *parent)
    : QAbstractTableModel(parent)
    , m_source(source)
{
    if (source)
        connect(source, &FleetSource::unitsChanged, this, &FleetTableModel::reload);
    reload();
}

int FleetTableModel::rowOf(const QString &key) const
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).key == key)
            return int(i);
    }
    return -1;
}

void FleetTableModel::reload()
{
    QList<FleetUnitRow> fresh = m_source ? m_source->units() : QList<FleetUnitRow>();
    bool sameKeys = fresh.size() == m_rows.size();
    for (qsizetype i = 0; sameKeys && i < fresh.size(); ++i)
        sameKeys = fresh.at(i).key == m_rows.at(i).key;
    if (!sameKeys) {
        // Processors came or went: the view's selection follows the keys (see the view).
        beginResetModel();
        m_rows = std::move(fresh);
        endResetModel();
        return;
    }
    m_rows = std::move(fresh);
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(int(m_rows.size()) - 1, ColumnCount - 1));
}

void FleetTableModel::retranslate()
{
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(int(m_rows.size()) - 1, ColumnCount - 1));
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

QString FleetTableModel::cellText(const FleetUnitRow &row, int column)
{
    switch (column) {
    case KeyColumn:
        // The USB unit without a serial of its own is keyed "usb": shown as USB alone.
        if (row.transport == FleetUnitRow::Transport::Usb)
            return row.key.compare(u"usb", Qt::CaseInsensitive) == 0
                ? QStringLiteral("USB")
                : text::text(u"fleet.usbKey", { { QStringLiteral("key"), row.key } });
        return row.key;
    case NameColumn:
        return row.name;
    case BuildColumn:
        return row.build;
    case ModeColumn:
        return row.mode ? modeText(*row.mode) : QString();
    case FamilyColumn:
        return row.family.isEmpty() ? QString() : text::text(row.family);
    case LockColumn:
        if (!row.locked)
            return {};
        return text::text(*row.locked ? u"fleet.locked" : u"fleet.unlocked");
    case LinkColumn:
        return linkText(row);
    case JobColumn:
        return jobText(row);
    default:
        return {};
    }
}

QString FleetTableModel::resultsCsv() const
{
    // The same columns and words as the tool's fleet results.
    QString csv = QStringLiteral("unit,ok,backup,verified,error\r\n");
    for (const FleetUnitRow &row : m_rows) {
        const bool ok = row.job == FleetUnitRow::JobState::Succeeded;
        if (!ok && row.job != FleetUnitRow::JobState::Failed
            && row.job != FleetUnitRow::JobState::Cancelled)
            continue;
        const QStringList fields { row.key, ok ? QStringLiteral("yes") : QStringLiteral("no"),
            row.backupPath, ok ? row.detail : QString(), ok ? QString() : row.detail };
        QStringList quoted;
        for (const QString &field : fields)
            quoted << csvField(field);
        csv += quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return csv;
}

int FleetTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int FleetTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FleetTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const FleetUnitRow &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return cellText(row, index.column());
    case Qt::ToolTipRole:
        if (index.column() == JobColumn && !row.backupPath.isEmpty())
            return QString(cellText(row, JobColumn) + QLatin1Char('\n')
                + text::text(u"fleet.backupAt", { { QStringLiteral("path"), row.backupPath } }));
        if (index.column() == LinkColumn && !row.error.isEmpty())
            return QString(cellText(row, LinkColumn) + QStringLiteral(": ") + row.error);
        return cellText(row, index.column());
    case Qt::ForegroundRole:
        if (index.column() == LinkColumn && !row.reachable && !row.inEditor)
            return QColor(0xc0, 0x20, 0x20);
        if (index.column() == JobColumn && row.job == FleetUnitRow::JobState::Failed)
            return QColor(0xc0, 0x20, 0x20);
        if (index.column() == JobColumn && row.job == FleetUnitRow::JobState::Succeeded)
            return QColor(0x10, 0x80, 0x30);
        return {};
    case kKeyRole:
        return row.key;
    default:
        return {};
    }
}

QVariant FleetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return text::text(kHeadingKeys[section]);
    return {};
}

} // namespace ui
