#include "DetailModel.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QDateTime>

#include <algorithm>
#include <functional>
#include <numeric>
#include <optional>

namespace trellum {

namespace {

// The columns before the contributions.
const int kListedColumns = int(detailColumns().size());

bool blank(const QVariant& v)
{
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

// A number, or a text that is one (a driver may hand numbers over as texts).
std::optional<double> numberOf(const QVariant& v)
{
    const QVariant value = v.typeId() == QMetaType::QString ? QVariant(v.toString().trimmed()) : v;
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

// The digits of `text` from `from` on, `count` of them, as a number; -1 when one is no digit.
int digits(QStringView text, qsizetype from, qsizetype count)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t u = text[i].unicode();
        if (u < u'0' || u > u'9')
            return -1;
        value = value * 10 + (u - u'0');
    }
    return value;
}

// A moment as a number that orders as the moments do: a date or date-time value, or a text in the
// database's written forms ("2026-11-01 08:24:48", "2026-11-01T08:24:48.500", "2026-11-01"),
// read digit by digit (a list of tens of thousands sorts at once).
std::optional<qint64> momentOf(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toMSecsSinceEpoch();
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = v.toString().trimmed();
    const QStringView t(text);
    if (t.size() < 10 || t[4] != u'-' || t[7] != u'-')
        return std::nullopt;
    const int year = digits(t, 0, 4), month = digits(t, 5, 2), day = digits(t, 8, 2);
    const QDate date(year, month, day);
    if (year < 0 || month < 0 || day < 0 || !date.isValid())
        return std::nullopt;
    QTime time(0, 0);
    if (t.size() > 10) {
        if ((t[10] != u' ' && t[10] != u'T') || t.size() < 19 || t[13] != u':' || t[16] != u':')
            return std::nullopt;
        // the fraction's first three digits are the milliseconds (".5" is 500)
        const qsizetype places = t.size() > 20 && t[19] == u'.' ? std::min<qsizetype>(3, t.size() - 20) : 0;
        int ms = places > 0 ? digits(t, 20, places) : 0;
        for (qsizetype p = places; p < 3; ++p)
            ms *= 10;
        time = QTime(digits(t, 11, 2), digits(t, 14, 2), digits(t, 17, 2), std::max(ms, 0));
        if (!time.isValid() || (t.size() > 19 && t[19] != u'.'))
            return std::nullopt;
    }
    return QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
}

// The rows 0 .. n - 1 ordered by `less` going up, or going down; equal rows keep their order.
template <typename Less>
std::vector<int> orderedRows(std::size_t n, Less less, Qt::SortOrder order)
{
    std::vector<int> rows(n);
    std::iota(rows.begin(), rows.end(), 0);
    // the sort copies its comparator as it goes: it gets a reference, never the keys
    if (order == Qt::AscendingOrder)
        std::stable_sort(rows.begin(), rows.end(), std::cref(less));
    else
        std::stable_sort(rows.begin(), rows.end(), [&less](int a, int b) { return less(b, a); });
    return rows;
}

// The key of each row's value in `column` (none for a blank value).
template <typename Key>
std::vector<std::optional<Key>> keysOf(const std::vector<QVariantList>& rows, int column,
                                       std::optional<Key> (*key)(const QVariant&))
{
    std::vector<std::optional<Key>> keys(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (!blank(rows[i].value(column)))
            keys[i] = key(rows[i].value(column));
    return keys;
}

// Orders rows by their optional keys, the missing ones first.
template <typename Key>
auto missingFirst(std::vector<std::optional<Key>> keys)
{
    return [keys = std::move(keys)](int a, int b) {
        const auto& ka = keys[std::size_t(a)];
        const auto& kb = keys[std::size_t(b)];
        return ka.has_value() && kb.has_value() ? *ka < *kb : !ka && kb;
    };
}

} // namespace

DetailModel::DetailModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void DetailModel::setTable(DetailTable table)
{
    beginResetModel();
    m_table = std::move(table);
    m_order.resize(m_table.rows.size());
    std::iota(m_order.begin(), m_order.end(), 0);
    m_kinds.clear();
    endResetModel();
}

DetailTable DetailModel::shownTable() const
{
    DetailTable out { m_table.headers, {}, {} };
    out.rows.reserve(m_order.size());
    out.groups.reserve(m_order.size());
    for (const int i : m_order) {
        out.rows.push_back(m_table.rows[std::size_t(i)]);
        out.groups.push_back(m_table.groups[std::size_t(i)]);
    }
    return out;
}

DetailModel::ColumnKind DetailModel::columnKind(int column) const
{
    if (const auto known = m_kinds.find(column); known != m_kinds.end())
        return known->second;
    const ColumnKind kind = findKind(column);
    m_kinds[column] = kind;
    return kind;
}

DetailModel::ColumnKind DetailModel::findKind(int column) const
{
    // A column is of numbers, or of dates, when every value it has is one.
    bool numbers = true;
    bool dates = true;
    for (const QVariantList& row : m_table.rows) {
        const QVariant& v = row.value(column);
        if (blank(v))
            continue;
        numbers = numbers && numberOf(v).has_value();
        dates = dates && momentOf(v).has_value();
        if (!numbers && !dates)
            return ColumnKind::Text;
    }
    return numbers ? ColumnKind::Number : ColumnKind::Date;
}

int DetailModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_order.size());
}

int DetailModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_table.headers.size());
}

QVariant DetailModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return QVariant();
    const QVariantList& row = m_table.rows[std::size_t(m_order[std::size_t(index.row())])];
    if (index.column() >= row.size())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return detailText(row[index.column()]);
    case Qt::TextAlignmentRole:
        // the contributions are figures, aligned as figures are
        return index.column() >= kListedColumns ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                        : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant DetailModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    return m_table.headers.value(section);
}

void DetailModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= columnCount())
        return;
    const std::size_t n = m_table.rows.size();
    std::vector<int> rows;
    switch (columnKind(column)) {
    case ColumnKind::Number:
        rows = orderedRows(n, missingFirst(keysOf(m_table.rows, column, numberOf)), order);
        break;
    case ColumnKind::Date:
        rows = orderedRows(n, missingFirst(keysOf(m_table.rows, column, momentOf)), order);
        break;
    case ColumnKind::Text: {
        // names in the order a Chinese reader looks them up (by their reading), not by code point
        QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
        collator.setNumericMode(true);
        std::vector<QCollatorSortKey> keys;
        keys.reserve(n);
        for (std::size_t i = 0; i < n; ++i)
            keys.push_back(collator.sortKey(detailText(m_table.rows[i].value(column))));
        std::vector<bool> missing(n);
        for (std::size_t i = 0; i < n; ++i)
            missing[i] = blank(m_table.rows[i].value(column));
        rows = orderedRows(n, [&](int a, int b) {
            if (missing[std::size_t(a)] || missing[std::size_t(b)])
                return missing[std::size_t(a)] && !missing[std::size_t(b)];
            return keys[std::size_t(a)].compare(keys[std::size_t(b)]) < 0;
        }, order);
        break;
    }
    }
    beginResetModel();
    m_order = std::move(rows);
    endResetModel();
}

} // namespace trellum
