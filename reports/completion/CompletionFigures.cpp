/*
 * Builds the completion report for one region's offices. One statement left-joins each office of
 * the region to three per-office counts of completed orders: all completed, revisited, and
 * revisited and accepted. The run turns each result row into a grid row with these counts and two
 * percentage rates, then appends a totals row. A cell's list reuses the same order conditions as
 * its count, so the orders listed are the ones counted.
 */
#include "CompletionReport.h"

#include "CellText.h"
#include "RedrawPause.h"
#include "SqlText.h"

namespace trellum {

namespace {

// The completed orders of the run's offices, region and categories, transfers to plans left
// out; `extra` narrows them to one column's orders. Both a column's count and its list use it.
QString completedOrders(const ReportCriteria& c, const QString& extra)
{
    // `extra` must be empty or begin with " And", as every value of columnCondition does, because
    // it is pasted between the completion and office conditions.
    return QStringLiteral("CONVERT(char(8),销单日期,112) Between ") + sqlQuote(sqlDate(c.startDate))
        + QStringLiteral(" And ") + sqlQuote(sqlDate(c.endDate))
        + QStringLiteral(" and 是否销单=1 And 维修完成 =1 And 撤消时间 Is Null") + extra
        + QStringLiteral(" And 管理处 In (") + c.officeCodes + QStringLiteral(") And 区域DH=") + sqlQuote(c.regionCode)
        + QStringLiteral(" And 维修情况 Not like '%转计划%'  And 报修类别编号 In(") + c.categoryCodes + QStringLiteral(")");
}

// What narrows the completed orders to each count column's orders; the other columns count nothing.
std::optional<QString> columnCondition(int col)
{
    // Column 2 takes every completed order, columns 3 and 5 the revisited ones (5 repeats 3 as the
    // base of the acceptance rate), and column 6 the accepted ones. The rate columns 4 and 7 and
    // the number, name and remark columns get nullopt, so they have no list.
    switch (col) {
    case 2:
        return QString();
    case 3:
    case 5:
        return QStringLiteral(" And 是否回访=1");
    case 6:
        return QStringLiteral(" And 是否回访=1 And 回访验收结果=1");
    default:
        return std::nullopt;
    }
}

// One per-office count statement of a column's orders.
QString countStatement(const ReportCriteria& c, const QString& head, int col)
{
    // `col` must be one that columnCondition answers; statement passes only 2, 3 and 6.
    return head + QStringLiteral(" From PG派工单 Where ") + completedOrders(c, *columnCondition(col))
        + QStringLiteral(" Group by 管理处");
}

QString countText(const DbCursor& cur, const QString& field)
{
    // An office the left join finds no orders for comes back NULL and shows an empty cell, not 0.
    return cur.isNull(field) ? QString() : formatNumber(cur.number(field), QStringLiteral("0"));
}

// column `to` := `num` / `den` × 100 as "0.00" when the base is not 0; else it stays empty
void writeRate(ReportGrid& grid, int row, int num, int den, int to)
{
    // With "40" in column 2 and "30" in column 3, 30 / 40 × 100 writes "75.00" to column 4; a base
    // that reads as 0 leaves the target as it was.
    const double base = cellNumber(grid.text(row, den));
    if (base != 0)
        grid.setText(row, to, formatNumber(cellNumber(grid.text(row, num)) / base * 100, QStringLiteral("0.00")));
}

} // namespace

QString CompletionReport::statement(const ReportCriteria& c)
{
    const QString a = countStatement(c, QStringLiteral("Select Count (编号) as 本月完成,管理处"), 2);
    const QString b = countStatement(c, QStringLiteral("Select count (编号) as 本月回访,管理处"), 3);
    const QString cc = countStatement(c, QStringLiteral("Select count (编号) as 验收合格,管理处"), 6);
    // The left joins keep every office of the region, even one with no completed orders.
    return QStringLiteral("Select gyd_dh, gyd_name, A.本月完成, B.本月回访, C.验收合格  From 区域对应管理处 "
                          "Left Join 设置管理处 On 管理处码=gyd_dh Left Join (")
        + a + QStringLiteral(") A On GYD_DH = A.管理处 left Join (") + b + QStringLiteral(") B On GYD_DH = B.管理处 left Join (")
        + cc + QStringLiteral(") C On GYD_DH = C.管理处 Where 区域码= ") + sqlQuote(c.regionCode);
}

void CompletionReport::layoutGrid(ReportGrid& grid, const CategoryTable&) const
{
    const RedrawPause pause(grid);
    grid.setCols(kCols);
    grid.setRows(kHeaderRows);
    grid.setFixedRows(kHeaderRows);
    grid.setFixedCols(1);
    grid.setFormatString(QStringLiteral("^|< |> |> |> |> |> |> |> "));
    grid.setMergeCells(true);
    for (int c = 0; c < kCols; ++c)
        grid.setHeaderAlign(c, CellAlign::Centre);
    const QString row0[kCols] = { QStringLiteral("序"), QStringLiteral("小区名称"), QStringLiteral("回访率"),
                                  QStringLiteral("回访率"), QStringLiteral("回访率"), QStringLiteral("质量合格率"),
                                  QStringLiteral("质量合格率"), QStringLiteral("质量合格率"), QStringLiteral("备注") };
    const QString row1[kCols] = { QStringLiteral("序"), QStringLiteral("小区名称"), QStringLiteral("任务单完成数(张)"),
                                  QStringLiteral("任务单回访数(张)"), QStringLiteral("任务单回访率 %"),
                                  QStringLiteral("任务单回访数(张)"), QStringLiteral("维修合格数(张)"),
                                  QStringLiteral("维修合格率 %"), QStringLiteral("备注") };
    for (int c = 0; c < kCols; ++c) {
        grid.setText(0, c, row0[c]);
        // This pass's widths hold only for column 0 (600); the second pass sets columns 1 to 8
        // again, e.g. column 2 ends at 1700 and column 8 at 3800.
        grid.setColWidth(c, c == 0 ? 600 : c == 1 ? 3000 : 500);
    }
    for (int c = 0; c < kCols; ++c) {
        grid.setText(1, c, row1[c]);
        if (c >= 1)
            grid.setColWidth(c, c == 1 ? 3000 : c == 8 ? 3800 : 1700);
    }
    // Row 0 merges the repeated group captions across columns 2–4 and 5–7, and columns 0, 1 and 8
    // merge their two equal header cells vertically.
    grid.setMergeRow(0, true);
    for (int c : { 0, 1, 8 })
        grid.setMergeCol(c, true);
}

DbStatus CompletionReport::run(DbConnection& db, const RunInput& input, ReportGrid& grid, TypeAnalysis&) const
{
    const ReportCriteria& c = input.criteria;
    db.setCommandTimeout(0);
    DbCursor cur = db.select(statement(c));
    RedrawPause pause(grid);
    grid.setRows(kHeaderRows);
    // a failing statement leaves the header rows only, drawn again when the pause ends
    auto fail = [&](const DbError& e) -> DbStatus {
        grid.setRows(kHeaderRows);
        return e;
    };
    if (cur.failed())
        return fail(*cur.error());
    while (cur.next()) {
        const int r = grid.appendRow();
        grid.setRow(r);
        // The sequence number is the row index less 1, so the first data row after the two header
        // rows gets 1.
        grid.setText(r, 0, QString::number(r - 1));
        grid.setText(r, 1, cur.text(QStringLiteral("gyd_name")));
        // Only rows with an office code get a key; keysBehind reads these keys to find an office's
        // orders.
        if (!cur.isNull(QStringLiteral("gyd_dh")))
            grid.setRowKey(r, { cur.text(QStringLiteral("gyd_dh")) });
        grid.setText(r, 2, countText(cur, QStringLiteral("本月完成")));
        grid.setText(r, 3, countText(cur, QStringLiteral("本月回访")));
        grid.setText(r, 5, countText(cur, QStringLiteral("本月回访")));
        grid.setText(r, 6, countText(cur, QStringLiteral("验收合格")));
        writeRate(grid, r, 3, 2, 4);
        writeRate(grid, r, 6, 5, 7);
    }
    // The cursor is checked again because reading can fail part-way; fail then drops the rows
    // already appended.
    if (cur.failed())
        return fail(*cur.error());

    // The sums are taken before the totals row is appended, so it does not count itself.
    double sums[kCols] = {};
    for (int r = kHeaderRows; r < grid.rows(); ++r)
        for (int col : { 2, 3, 5, 6 })
            sums[col] += cellNumber(grid.text(r, col));
    const int t = grid.appendRow();
    grid.setRow(t);
    grid.setText(t, 0, QString::number(t - 1));
    grid.setText(t, 1, QStringLiteral("合计"));
    for (int col : { 2, 3, 5, 6 })
        grid.setText(t, col, plainNumber(sums[col]));
    writeRate(grid, t, 3, 2, 4);
    writeRate(grid, t, 6, 5, 7);
    // Column 0 is left as it is, so the totals colour starts at the name column.
    for (int col = 1; col < kCols; ++col)
        grid.setBackground(t, col, kTotalColour);
    return std::nullopt;
}

std::optional<CellDetail> CompletionReport::cellDetail(const RunInput& input, const ReportGrid& grid, int row, int col) const
{
    const std::optional<QString> extra = columnCondition(col);
    // Header rows, rows past the grid and columns without an order condition have no list.
    if (!extra || row < kHeaderRows || row >= grid.rows())
        return std::nullopt;
    const std::vector<QStringList> keys = keysBehind(grid, row, 1, QStringLiteral("合计"));
    // The list adds "编号 Is Not Null" because the counts use Count(编号), which skips NULL numbers,
    // so the list holds exactly the orders counted.
    CellDetail detail = namedCell(info().title, grid, row, col, 1);
    // each office row counts the orders of its own office, the totals row those of every office row
    detail.parts.push_back(
        officeRowsPart(QStringLiteral("PG派工单"), completedOrders(input.criteria, *extra) + QStringLiteral(" And 编号 Is Not Null"), keys));
    return detail;
}

} // namespace trellum
