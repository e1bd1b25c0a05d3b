#pragma once

#include "CellDetail.h"

#include <QAbstractTableModel>

#include <map>
#include <vector>

namespace trellum {

// The orders of a figure's list for a table view: the rows held in memory and served as the
// list's texts, sorted by any column as its values are (numbers as numbers, dates as dates,
// texts in the Chinese order), without a widget or a query per row.
class DetailModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DetailModel(QObject* parent = nullptr);

    // Shows `table` in the order it was read.
    void setTable(DetailTable table);
    // The list as it is shown now: its rows in the shown order.
    DetailTable shownTable() const;
    // How a column's values compare when it is sorted.
    enum class ColumnKind { Number, Date, Text };
    // Numbers when every value the column has is a number, dates when every one is a date.
    ColumnKind columnKind(int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Orders the rows by `column`; rows without a value come first going up, last going down,
    // and rows of equal values keep the order they were read in.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    ColumnKind findKind(int column) const;

    DetailTable m_table;
    std::vector<int> m_order;                     // the shown row's index into m_table.rows
    mutable std::map<int, ColumnKind> m_kinds;    // found at a column's first sort
};

} // namespace trellum
