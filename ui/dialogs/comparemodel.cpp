/*
 * Presents a comparison as a two-level tree, channels on top and their fields below, with check
 * boxes on what differs. setComparison stores the rows and retranslate gives them their texts,
 * while rebuildShown makes the lists of positions that the filter lets through. View rows go
 * through these lists, whereas counts and checkedDifferences use the stored rows, so hiding a row
 * changes neither. An index carries 0 for a channel, or its channel's view row plus one for a
 * field.
 */
#include "ui/dialogs/comparemodel.h"

#include "model/params/fieldtext.h"
#include "ui/text/text.h"

namespace ui {

namespace {

std::string lookUp(std::string_view key)
{
    return text::text(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())))
        .toStdString();
}

// The field's sentence without its value: "Main · EQ 4 · Gain".
std::string captionOf(const std::string &path, std::int32_t stored)
{
    // Answers "field.value" with a pattern that holds the name alone, so the finished sentence has
    // no value in it; other keys are looked up as usual.
    const model::TextLookup withoutValue = [](std::string_view key) {
        return key == "field.value" ? std::string("{{name}}") : lookUp(key);
    };
    return model::fieldValueText(path, stored, withoutValue);
}

} // namespace

CompareModel::CompareModel(QObject *parent)
    : QAbstractItemModel(parent)
{ }

// Starts a new channel whenever the family or section differs from the one before, so the fields
// of a channel must be adjacent in the input; a section that came back later would get a second
// group. Earlier rows and their checks are dropped.
void CompareModel::setComparison(const model::SetComparison &all)
{
    beginResetModel();
    m_channels.clear();
    for (const model::FieldDifference &difference : all.differences) {
        const std::string_view section = difference.section();
        if (m_channels.empty() || m_channels.back().family != difference.family
            || m_channels.back().section != section)
            m_channels.push_back({ difference.family, std::string(section), 0, {}, {}, {} });
        // Taken after push_back, which may move the channels in memory and leave an older
        // reference dangling.
        Channel &channel = m_channels.back();
        // A row starts checked exactly when its two values differ.
        Row row { difference, {}, {}, {}, difference.a != difference.b };
        if (row.differs())
            ++channel.count;
        channel.rows.push_back(std::move(row));
    }
    rebuildShown();
    endResetModel();
    // Runs after the reset has ended because it sends dataChanged, which needs the new rows in
    // place.
    retranslate();
}

// Renews the texts of hidden rows too, so switching the filter needs no lookup.
void CompareModel::retranslate()
{
    for (Channel &channel : m_channels) {
        channel.title = text::text(u"cmp.channel",
            { { QStringLiteral("family"),
                  QString::fromStdString(model::familyText(channel.family, lookUp)) },
                { QStringLiteral("channel"),
                    QString::fromStdString(model::channelText(channel.section, lookUp)) },
                { QStringLiteral("count"), QString::number(channel.count) } });
        for (Row &row : channel.rows) {
            const std::string &path = row.difference.path;
            row.caption = QString::fromStdString(captionOf(path, row.difference.a));
            row.a = QString::fromStdString(model::fieldShownText(path, row.difference.a, lookUp));
            row.b = QString::fromStdString(model::fieldShownText(path, row.difference.b, lookUp));
        }
    }
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

// Fills m_shown with positions in m_channels and each channel's shown with positions in its rows.
// If of channels 0, 1 and 2 only 0 and 2 have rows to show, m_shown is {0, 2} and view row 1 is
// channel 2. Existing indexes lose their meaning, so callers wrap this in a model reset.
void CompareModel::rebuildShown()
{
    m_shown.clear();
    for (std::size_t c = 0; c < m_channels.size(); ++c) {
        Channel &channel = m_channels[c];
        channel.shown.clear();
        for (std::size_t r = 0; r < channel.rows.size(); ++r) {
            if (!m_differencesOnly || channel.rows[r].differs())
                channel.shown.push_back(int(r));
        }
        if (!channel.shown.empty())
            m_shown.push_back(int(c));
    }
}

// A change can add or remove rows on both levels, so the model is reset as a whole; setting the
// same value again keeps the view's state.
void CompareModel::setDifferencesOnly(bool only)
{
    if (only == m_differencesOnly)
        return;
    beginResetModel();
    m_differencesOnly = only;
    rebuildShown();
    endResetModel();
}

// Goes through the stored rows in input order, so a checked row counts whether or not the filter
// shows it.
std::vector<model::FieldDifference> CompareModel::checkedDifferences() const
{
    std::vector<model::FieldDifference> out;
    for (const Channel &channel : m_channels) {
        for (const Row &row : channel.rows) {
            if (row.checked && row.differs())
                out.push_back(row.difference);
        }
    }
    return out;
}

int CompareModel::differingFields() const
{
    int count = 0;
    for (const Channel &channel : m_channels)
        count += channel.count;
    return count;
}

int CompareModel::differingChannels() const
{
    return int(std::count_if(m_channels.begin(), m_channels.end(),
        [](const Channel &channel) { return channel.count > 0; }));
}

// Rows with equal values stay unchecked even when checked is true, as there is nothing to write
// for them.
void CompareModel::setAllChecked(bool checked)
{
    for (Channel &channel : m_channels) {
        for (Row &row : channel.rows)
            row.checked = checked && row.differs();
    }
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
    // One dataChanged range must lie under one parent, so the fields are announced channel by
    // channel.
    for (int c = 0; c < rowCount(); ++c) {
        const QModelIndex channel = index(c, 0);
        if (rowCount(channel) > 0)
            Q_EMIT dataChanged(index(0, 0, channel), index(rowCount(channel) - 1, 0, channel));
    }
    Q_EMIT checksChanged();
}

// Only differing rows count: 2 checked of 3 is partly checked, 3 of 3 is checked. A channel
// without differences is unchecked.
Qt::CheckState CompareModel::channelState(const Channel &channel) const
{
    int checked = 0;
    int differing = 0;
    for (const Row &row : channel.rows) {
        if (!row.differs())
            continue;
        ++differing;
        checked += row.checked ? 1 : 0;
    }
    if (checked == 0)
        return Qt::Unchecked;
    return checked == differing ? Qt::Checked : Qt::PartiallyChecked;
}

QModelIndex CompareModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0 || column >= ColumnCount || row >= rowCount(parent))
        return {};
    if (!parent.isValid())
        return createIndex(row, column, quintptr(0));
    // The parent's view row is stored plus one because 0 marks a channel: a field under view row 1
    // carries 2, and parent gets row 1 back as 2 - 1.
    return createIndex(row, column, quintptr(parent.row()) + 1);
}

QModelIndex CompareModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return {};
    return createIndex(int(child.internalId() - 1), 0, quintptr(0));
}

int CompareModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_shown.size());
    // Fields have no children, and a channel has them only under its first column, as Qt's tree
    // models do by convention.
    if (parent.internalId() != 0 || parent.column() != 0)
        return 0;
    return int(m_channels[std::size_t(m_shown[std::size_t(parent.row())])].shown.size());
}

int CompareModel::columnCount(const QModelIndex &) const
{
    return ColumnCount;
}

// Gives null for a channel or an invalid index. Otherwise two steps lead to the row: the id finds
// the channel through m_shown, and the view row finds the field through the channel's shown list.
const CompareModel::Row *CompareModel::rowOf(const QModelIndex &index) const
{
    if (!index.isValid() || index.internalId() == 0)
        return nullptr;
    const Channel &channel = m_channels[std::size_t(m_shown[index.internalId() - 1])];
    return &channel.rows[std::size_t(channel.shown[std::size_t(index.row())])];
}

CompareModel::Row *CompareModel::rowOf(const QModelIndex &index)
{
    // Casting const away is allowed here, since this overload runs on a non-const model.
    return const_cast<Row *>(std::as_const(*this).rowOf(index));
}

QVariant CompareModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (index.internalId() == 0) {
        const Channel &channel = m_channels[std::size_t(m_shown[std::size_t(index.row())])];
        if (index.column() != FieldColumn)
            return {};
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return channel.title;
        // Without a check state the view draws no box, so a channel with no differences offers
        // none; the same holds for equal fields below.
        if (role == Qt::CheckStateRole && channel.count > 0)
            return channelState(channel);
        return {};
    }
    // Not null here: the index is valid and channels were handled above.
    const Row *row = rowOf(index);
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        switch (index.column()) {
        case FieldColumn:
            return row->caption;
        case AColumn:
            return row->a;
        case BColumn:
            return row->b;
        default:
            return {};
        }
    }
    if (role == Qt::CheckStateRole && index.column() == FieldColumn && row->differs())
        return row->checked ? Qt::Checked : Qt::Unchecked;
    return {};
}

bool CompareModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid() || index.column() != FieldColumn)
        return false;
    const bool checked = value.toInt() != Qt::Unchecked;
    // For a channel the value sent by the view is not used; the new state follows from the present
    // one. With 2 of 5 checked a click checks all 5, and with 5 of 5 it clears them.
    if (index.internalId() == 0) {
        Channel &channel = m_channels[std::size_t(m_shown[std::size_t(index.row())])];
        if (channel.count == 0)
            return false;
        // A partly checked channel is checked whole by a click.
        const bool all = channelState(channel) != Qt::Checked;
        for (Row &row : channel.rows)
            row.checked = all && row.differs();
        Q_EMIT dataChanged(index, index);
        if (rowCount(index) > 0)
            Q_EMIT dataChanged(
                this->index(0, 0, index), this->index(rowCount(index) - 1, 0, index));
        Q_EMIT checksChanged();
        return true;
    }
    Row *row = rowOf(index);
    if (!row->differs())
        return false;
    row->checked = checked;
    Q_EMIT dataChanged(index, index);
    // The channel's own box is worked out from its fields, so it has to be redrawn when one of
    // them changes.
    const QModelIndex channel = parent(index);
    Q_EMIT dataChanged(channel, channel);
    Q_EMIT checksChanged();
    return true;
}

Qt::ItemFlags CompareModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Set for equal rows as well; they still show no box, because data gives no check state, and
    // setData refuses them.
    if (index.column() == FieldColumn)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

// The titles are looked up on each call, so after a language switch headerDataChanged is enough to
// renew them.
QVariant CompareModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case FieldColumn:
        return text::text(u"cmp.column.field");
    case AColumn:
        return text::text(u"cmp.column.a");
    case BColumn:
        return text::text(u"cmp.column.b");
    default:
        return {};
    }
}

} // namespace ui
