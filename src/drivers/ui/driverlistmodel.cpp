/*
 * Supplies drivers to a Qt table view and to the proxy that filters and sorts them, working out a
 * row's cells and numbers on first use. Show replaces the drivers and rebuilds the row lookups;
 * data and Less then read maker and model straight from the driver and go through Row for the
 * other columns. The proxy passes source rows to DriverMatches and Less. References from Row point
 * into the cache, so they must not be held across a Show that clears it.
 */
#include "drivers/ui/driverlistmodel.h"

#include <algorithm>
#include <cctype>

#include "drivers/library.h"
#include "drivers/ui/utf8text.h"

namespace flarecal {

using utf8text::Utf8;

void DriverListModel::Show(std::vector<Driver> drivers, bool changed)
{
    beginResetModel();
    m_drivers = std::move(drivers);
    if (changed) {
        m_made.clear();
    }
    // Row pointers are reset even when the cache is kept, because a new answer can put another
    // driver at the same row; after a clear they would dangle.
    m_rows.assign(m_drivers.size(), nullptr);
    m_rowOf.clear();
    for (std::size_t r = 0; r < m_drivers.size(); ++r) {
        m_rowOf.emplace(m_drivers[r].id, static_cast<int>(r));
    }
    endResetModel();
}

int DriverListModel::RowOf(std::int64_t id) const
{
    // Gives a row of this model, not of the sorted proxy; a caller working with the view must map
    // it.
    const auto found = m_rowOf.find(id);
    return found == m_rowOf.end() ? -1 : found->second;
}

int DriverListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_drivers.size());
}

int DriverListModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : kDriverListColumns; }

// Looks by row first, then by driver id, and builds the row only if both miss. If driver 7 moves
// from row 3 to row 0 while the cache is kept, its built row is found again by id. `row` must be
// in range, as nothing checks it here.
const DriverListRow &DriverListModel::Row(int row) const
{
    const DriverListRow *&made = m_rows[static_cast<std::size_t>(row)];
    if (made == nullptr) {
        const Driver &driver = At(row);
        auto found = m_made.find(driver.id);
        if (found == m_made.end()) {
            found = m_made.emplace(driver.id, DriverListRowOf(driver)).first;
        }
        // Storing the address is sound because an unordered_map keeps its elements in place when
        // it grows.
        made = &found->second;
    }
    return *made;
}

bool DriverListModel::Less(int a, int b, int column) const
{
    if (!IsNumberColumn(column)) {
        const std::string &x = column == 0 ? At(a).maker : At(a).model;
        const std::string &y = column == 0 ? At(b).maker : At(b).model;
        return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(), [](char p, char q) {
            // The cast is needed because tolower is undefined for negative char values, which
            // bytes above 127 can be.
            return std::tolower(static_cast<unsigned char>(p)) < std::tolower(static_cast<unsigned char>(q));
        });
    }
    const auto c = static_cast<std::size_t>(column);
    const std::optional<double> &x = Row(a).numbers[c];
    const std::optional<double> &y = Row(b).numbers[c];
    // Empty against 5 is true, 5 against empty is false, and two empties are false both ways, so
    // they count as equal and the ordering stays consistent.
    return y && (!x || *x < *y);
}

DriverListSorter::DriverListSorter(DriverListModel *list, QObject *parent) : QSortFilterProxyModel(parent), m_list(list)
{
    setSourceModel(list);
}

void DriverListSorter::SetSearch(std::string search)
{
    m_search = std::move(search);
    // Must follow the assignment, since it makes the proxy test the rows again with m_search.
    invalidateFilter();
}

std::vector<Driver> DriverListSorter::Shown() const
{
    std::vector<Driver> shown;
    for (const Driver &driver : m_list->Drivers()) {
        // Uses the same test and search text as filterAcceptsRow, so both pick the same drivers;
        // walking the model's own list leaves the sort order out.
        if (DriverMatches(driver, m_search)) {
            shown.push_back(driver);
        }
    }
    return shown;
}

bool DriverListSorter::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    return DriverMatches(m_list->At(sourceRow), m_search);
}

bool DriverListSorter::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    return m_list->Less(left.row(), right.row(), left.column());
}

QVariant DriverListModel::data(const QModelIndex &index, int role) const
{
    // At and Row index without a check, so bad indexes are turned away here.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= kDriverListColumns) {
        return {};
    }
    const int column = index.column();
    const auto c = static_cast<std::size_t>(column);
    switch (role) {
    case Qt::DisplayRole:
        // Maker and model need no resolving: a sort by them leaves the numbers unmade.
        if (column == 0) {
            return Utf8(At(index.row()).maker);
        }
        if (column == 1) {
            return Utf8(At(index.row()).model);
        }
        return Utf8(Row(index.row()).cells[c]);
    case SortRole:
        if (!IsNumberColumn(column)) {
            return Utf8(column == 0 ? At(index.row()).maker : At(index.row()).model).toCaseFolded();
        }
        if (const auto &number = Row(index.row()).numbers[c]) {
            return *number;
        }
        return {};  // an empty cell: no number to compare
    case Qt::TextAlignmentRole:
        return IsNumberColumn(column) ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    default:
        return {};
    }
}

QVariant DriverListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kDriverListColumns) {
        // Row headings and other roles fall back to Qt's defaults.
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    return Utf8(DriverListHeading(section));
}

}  // namespace flarecal
