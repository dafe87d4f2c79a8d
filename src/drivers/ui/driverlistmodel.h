#pragma once
// The Driver Library window's list as a model over the library's drivers, read once per change
// of the library: rows are made when the view asks for them (only the visible ones, unless a
// sort needs a column) and kept by driver id until the library changes. The search filters in
// the proxy, so a keystroke costs a pass over the drivers in memory and the rows on screen,
// not a query and a cell widget per value.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

#include "drivers/driver.h"
#include "drivers/driverlist.h"

namespace flarecal {

class DriverListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    /// What Qt::UserRole gives: the value a sort compares (a number, or the text folded to lower case).
    static constexpr int SortRole = Qt::UserRole;

    explicit DriverListModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}

    /// Shows `drivers` (a new query's answer). Rows already made are kept unless `changed`, which
    /// says the library was written since (a driver's values may differ under the same id).
    void Show(std::vector<Driver> drivers, bool changed);

    const std::vector<Driver> &Drivers() const { return m_drivers; }
    const Driver &At(int row) const { return m_drivers[static_cast<std::size_t>(row)]; }
    /// The row of the driver `id`, or -1.
    int RowOf(std::int64_t id) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    /// Whether row `a` comes before row `b` in `column` sorted ascending: numbers as numbers,
    /// an empty cell before any number, texts without regard to case.
    bool Less(int a, int b, int column) const;

private:
    const DriverListRow &Row(int row) const;

    std::vector<Driver> m_drivers;
    std::unordered_map<std::int64_t, int> m_rowOf;
    mutable std::unordered_map<std::int64_t, DriverListRow> m_made;  // by driver id, made on demand
    mutable std::vector<const DriverListRow *> m_rows;               // by row, into m_made
};

/// The list as the window shows it: the drivers DriverMatches finds for the search, sorted by the
/// column the user chose, comparing through DriverListModel::Less rather than a variant per cell.
class DriverListSorter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit DriverListSorter(DriverListModel *list, QObject *parent = nullptr);

    void SetSearch(std::string search);
    /// The drivers shown, in the library's order (what Export writes).
    std::vector<Driver> Shown() const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    DriverListModel *m_list;
    std::string m_search;
};

}  // namespace flarecal
