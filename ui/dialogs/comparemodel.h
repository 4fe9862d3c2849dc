#pragma once

#include "model/compare/setcompare.h"

#include <QAbstractItemModel>

#include <vector>

namespace ui {

// The Compare dialog's table: one row per channel of a family ("Sing · Main", with how many of
// its fields differ and a tri-state check box), and under it one row per field (the catalogue
// caption, the value on side A and on side B in shown units, a check box). Texts are those of
// the language in force when the comparison is set; retranslate() writes them again. With
// "differences only" the equal fields and the channels without a difference are left out.
// UI thread only.
class CompareModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Column { FieldColumn, AColumn, BColumn, ColumnCount };

    explicit CompareModel(QObject *parent = nullptr);

    // Every leaf of both sides (model::listSets): the differing rows start checked.
    void setComparison(const model::SetComparison &all);
    void setDifferencesOnly(bool only);
    [[nodiscard]] bool differencesOnly() const { return m_differencesOnly; }
    void retranslate();

    // The differing rows checked, in table order.
    [[nodiscard]] std::vector<model::FieldDifference> checkedDifferences() const;
    [[nodiscard]] int differingFields() const;
    [[nodiscard]] int differingChannels() const;
    void setAllChecked(bool checked);

    [[nodiscard]] QModelIndex index(
        int row, int column, const QModelIndex &parent = {}) const override;
    [[nodiscard]] QModelIndex parent(const QModelIndex &child) const override;
    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex &index) const override;
    [[nodiscard]] QVariant headerData(
        int section, Qt::Orientation orientation, int role) const override;

Q_SIGNALS:
    void checksChanged();

private:
    struct Row
    {
        model::FieldDifference difference;
        QString caption;
        QString a;
        QString b;
        bool checked = false;
        [[nodiscard]] bool differs() const { return difference.a != difference.b; }
    };
    struct Channel
    {
        model::Family family = model::Family::Sing;
        std::string section;
        int count = 0;
        QString title;
        std::vector<Row> rows;
        std::vector<int> shown; // indices of rows shown
    };

    void rebuildShown();
    [[nodiscard]] Qt::CheckState channelState(const Channel &channel) const;
    [[nodiscard]] Row *rowOf(const QModelIndex &index);
    [[nodiscard]] const Row *rowOf(const QModelIndex &index) const;

    std::vector<Channel> m_channels;
    std::vector<int> m_shown; // indices of channels shown
    bool m_differencesOnly = true;
};

} // namespace ui
