/*
 * Builds, reads and recomputes the list of work orders behind one figure cell of a report grid.
 * partStatement turns each DetailPart into one Select with the fixed columns named as in kFields
 * plus numbered contribution columns, and statement() joins the parts with Union All. readDetail
 * runs that statement into a DetailTable, finding the columns by those same names. detailFigure
 * recomputes the cell's figure from the table, and detailGrid lays the table out with a closing 合计
 * line. keysBehind picks the keyed rows a cell counts for, and officeRowsPart joins them into a
 * part so each order is marked with its row.
 */
#include "CellDetail.h"

#include "CellText.h"
#include "SqlText.h"

#include <QDateTime>

#include <cmath>
#include <map>

namespace trellum {

namespace {

// The names the list's columns have in its statement, in the order of detailColumns().
const char16_t* const kFields[] = { u"编号", u"小区名称", u"报修时间", u"销单日期", u"报修类别",
                                    u"维修人", u"维修情况", u"维修项目", u"房屋性质" };

// The housing type of an order's room, when the part does not join it itself.
const QString kHousingOfRoom = QStringLiteral(
    "(Select Max(F.FWXZ_xz) From 室表 S Inner Join fwxzk F On S.房屋性质 = F.fwxz_dh Where S.S_ID = PG派工单.室ID)");

// The aliases here must match kFields and the names readDetail looks up; a part without its own
// housing expression falls back to the per-room subquery kHousingOfRoom.
QString partStatement(const DetailPart& part)
{
    QString sql = QStringLiteral("Select ") + part.group
        + QStringLiteral(" As 分组, PG派工单.编号 As 编号, (Select Max(M.gyd_name) From 设置管理处 M Where M.gyd_dh = "
                         "PG派工单.管理处) As 小区名称, PG派工单.报修时间 As 报修时间, PG派工单.销单日期 As 销单日期, "
                         "(Select Max(K.类别名称) From PG报修类别设置 K Where K.类别编号 = PG派工单.报修类别编号) As 报修类别, "
                         "PG派工单.维修人 As 维修人, PG派工单.维修情况 As 维修情况, PG派工单.维修项目 As 维修项目, ")
        + (part.housing.isEmpty() ? kHousingOfRoom : part.housing) + QStringLiteral(" As 房屋性质");
    // Contribution k is named 贡献k: two contributions give 贡献0 and 贡献1, the names readDetail
    // rebuilds with the same numbering.
    for (qsizetype k = 0; k < part.contributions.size(); ++k)
        sql += QStringLiteral(", ") + part.contributions[k] + QStringLiteral(" As 贡献") + QString::number(k);
    return sql + QStringLiteral(" From ") + part.from + QStringLiteral(" Where ") + part.where;
}

} // namespace

QString CellDetail::statement() const
{
    QString body;
    for (const DetailPart& part : parts) {
        // The separator goes only between parts, so a single part gives a plain Select with no
        // Union All.
        if (!body.isEmpty())
            body += QStringLiteral(" Union All ");
        body += partStatement(part);
    }
    // Wrapping the union in an outer Select lets one Order By sort the orders of all parts
    // together, by the aliases 编号 and 分组.
    return QStringLiteral("Select * From (") + body + QStringLiteral(") D Order By 编号, 分组");
}

CellDetail namedCell(const QString& report, const ReportGrid& grid, int row, int col, int nameCol)
{
    CellDetail out;
    out.report = report;
    out.row = grid.text(row, nameCol);
    QStringList caption;
    // The header rows are scanned top to bottom and blank or repeated texts are skipped. For
    // example, headers "维修", "维修", "工时" give the caption "维修 工时".
    for (int r = 0; r < grid.fixedRows(); ++r) {
        const QString text = grid.text(r, col).simplified();
        if (!text.isEmpty() && !caption.contains(text))
            caption << text;
    }
    out.column = caption.join(QLatin1Char(' '));
    return out;
}

QStringList detailColumns()
{
    QStringList out;
    for (const char16_t* f : kFields)
        out << QString::fromUtf16(f);
    return out;
}

DbStatus readDetail(DbConnection& db, const CellDetail& detail, DetailTable& table)
{
    // The table is reset first so nothing of an earlier list remains. The headers are set before
    // the empty check, so a detail without parts yields a headed, empty table and no error.
    table = DetailTable();
    table.headers = detailColumns() + detail.contributionNames;
    if (detail.parts.empty())
        return std::nullopt;
    DbCursor cur = db.select(detail.statement());
    // the fields are found by name once, then read by place: a long list reads many
    std::vector<int> fields;
    for (const QString& f : detailColumns())
        fields.push_back(cur.indexOf(f));
    std::vector<int> contributions;
    for (qsizetype k = 0; k < detail.contributionNames.size(); ++k)
        contributions.push_back(cur.indexOf(QStringLiteral("贡献") + QString::number(k)));
    const int group = cur.indexOf(QStringLiteral("分组"));
    // a field's value, NULL as an invalid value
    auto read = [&cur](int index) {
        const QVariant v = cur.valueAt(index);
        return v.isValid() && !v.isNull() ? v : QVariant();
    };
    while (cur.next()) {
        QVariantList row;
        row.reserve(qsizetype(fields.size() + contributions.size()));
        for (int f : fields)
            row << read(f);
        for (int f : contributions) {
            const QVariant v = read(f);
            bool ok = false;
            const double d = v.toDouble(&ok);
            // A NULL contribution stays an invalid value; a value that does not convert to a
            // number becomes 0.0.
            row << (v.isValid() ? QVariant(ok ? d : 0.0) : QVariant());
        }
        table.rows.push_back(row);
        bool ok = false;
        const double g = read(group).toDouble(&ok);
        // groups runs parallel to rows, one entry per order; a group that cannot be read as a
        // number counts for row 0.
        table.groups.push_back(ok ? (long long)g : 0);
    }
    // On a failed read, the rows gathered so far are dropped but the headers are kept, so the
    // caller still gets the column captions.
    if (cur.failed())
        table = DetailTable { table.headers, {}, {} };
    return cur.error();
}

QString detailFigure(const CellDetail& detail, const DetailTable& table)
{
    // A negative rule.summed means the figure is the number of listed orders.
    if (detail.rule.summed < 0)
        return formatNumber(double(table.rows.size()), detail.rule.pattern);
    // Contributions follow the fixed columns, so summed 0 reads column 9, the first column after
    // the nine of detailColumns().
    const int column = int(detailColumns().size()) + detail.rule.summed;
    std::map<long long, double> perRow;
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        const QVariant& v = table.rows[i].value(column);
        // The std::map gathers one sum per grid row; a missing value adds 0.
        perRow[table.groups[i]] += v.isNull() ? 0.0 : v.toDouble();
    }
    double total = 0;
    for (const auto& [group, sum] : perRow)
        total += cellNumber(formatNumber(sum, detail.rule.pattern));
    return formatNumber(total, detail.rule.pattern);
}

QString detailTitle(const CellDetail& detail, const ReportCriteria& c)
{
    // A row without a name is titled （无名）.
    QString title = detail.report + QStringLiteral(" · ") + (detail.row.isEmpty() ? QStringLiteral("（无名）") : detail.row)
        + QStringLiteral(" · ") + detail.column + QStringLiteral(" — ") + c.regionName + QLatin1Char(' ')
        + isoDate(c.startDate) + QStringLiteral(" 至 ") + isoDate(c.endDate);
    if (!c.categoryNames.isEmpty())
        title += QStringLiteral(" · ") + c.categoryNames;
    return title;
}

QString detailText(const QVariant& value)
{
    if (value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return plainNumber(value.toDouble());
    case QMetaType::QDateTime: {
        // a server's date-time value as the embedded file writes its days
        const QDateTime moment = value.toDateTime();
        // Milliseconds are written only when the time has them.
        return moment.toString(moment.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                                    : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    default:
        return value.toString();
    }
}

ReportGrid detailGrid(const CellDetail& detail, const DetailTable& table)
{
    ReportGrid grid;
    grid.setRedraw(false);
    grid.setCols(int(table.headers.size()));
    grid.setRows(1);
    grid.setFixedRows(1);
    grid.setFixedCols(0);
    for (int c = 0; c < grid.cols(); ++c)
        grid.setText(0, c, table.headers[c]);
    for (const QVariantList& values : table.rows) {
        const int r = grid.appendRow();
        for (int c = 0; c < grid.cols(); ++c)
            grid.setText(r, c, detailText(values.value(c)));
    }
    // the closing line: the figure as the report computes it from these orders
    const int t = grid.appendRow();
    grid.setText(t, 0, QStringLiteral("合计"));
    grid.setText(t, 1, QStringLiteral("%1 张").arg(table.rows.size()));
    // For a count, column 1 already holds "n 张", so only a summed figure is written into a column
    // of its own.
    const int figureColumn = detail.rule.summed < 0 ? 1 : int(detailColumns().size()) + detail.rule.summed;
    if (detail.rule.summed >= 0)
        grid.setText(t, figureColumn, detailFigure(detail, table));
    // The totals colour is applied to every column of the closing row, not only to the filled
    // ones.
    for (int c = 0; c < grid.cols(); ++c)
        grid.setBackground(t, c, kTotalColour);
    grid.setRedraw(true);
    return grid;
}

std::vector<QStringList> keyedRows(const ReportGrid& grid, int from, int to)
{
    std::vector<QStringList> out;
    // The range is clamped to the grid: a negative `from` starts at 0, and a `to` past the end
    // stops at the last row.
    for (int r = std::max(0, from); r < std::min(to, grid.rows()); ++r)
        if (!grid.rowKey(r).isEmpty())
            out.push_back(grid.rowKey(r));
    return out;
}

std::vector<QStringList> keysBehind(const ReportGrid& grid, int row, int nameCol, const QString& totalsName)
{
    // A cell counts for the whole grid only when its row is the last one and is named totalsName;
    // it then gets every keyed row from the first row below the headers up to it. Any other row
    // gets just its own key.
    const bool totals = row == grid.rows() - 1 && grid.text(row, nameCol) == totalsName;
    return totals ? keyedRows(grid, grid.fixedRows(), row) : keyedRows(grid, row, row + 1);
}

QString officeRowsTable(const std::vector<QStringList>& keys)
{
    // no office rows: a table without rows, so that the list is empty
    if (keys.empty())
        return QStringLiteral("Select 0 As 序, NULL As 管理处码 Where 1 = 0");
    // Only the first element of each key, the office code, is quoted into the literal rows table.
    std::vector<QStringList> rows;
    for (const QStringList& k : keys)
        rows.push_back({ sqlQuote(k.value(0)) });
    return sqlLiteralTable({ QStringLiteral("管理处码") }, rows);
}

DetailPart officeRowsPart(const QString& from, const QString& where, const std::vector<QStringList>& keys)
{
    // the rows joined after the orders and matched in the condition: the embedded database then
    // reads the orders once for all the rows, not once per row (a totals row has many)
    return { .from = from + QStringLiteral(" Cross Join (") + officeRowsTable(keys) + QStringLiteral(") R"),
             .where = QStringLiteral("(") + where + QStringLiteral(") And 管理处 = R.管理处码"),
             .group = QStringLiteral("R.序") };
}

} // namespace trellum
