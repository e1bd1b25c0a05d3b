// A cell's list must open quickly on a database the program cannot index. Its statement may look up
// an order's names by key, but never reads a table again for each order (the labour items scanned
// per order made the ledger's lists take half a minute on a million orders), and it reads the
// orders in one pass for all the grid rows behind the cell, never once per row (a totals row has
// many). The embedded database's query plans of every list show how each statement reads.

#include "DemoDatabase.h"
#include "ItemwiseFigures.h"
#include "ReportCatalog.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <map>

using namespace trellum;
using namespace trellum::test;

namespace {

// One step of a query plan: its parent step and what it does.
struct PlanStep {
    int id;
    int parent;
    QString detail;
};

std::vector<PlanStep> planOf(DbConnection& db, const QString& statement)
{
    std::vector<PlanStep> steps;
    DbCursor cur = db.select(QStringLiteral("EXPLAIN QUERY PLAN ") + statement);
    while (cur.next())
        steps.push_back({ int(cur.number(QStringLiteral("id"))), int(cur.number(QStringLiteral("parent"))),
                          cur.text(QStringLiteral("detail")) });
    return steps;
}

// What is wrong with a plan: a table read whole inside a subquery run per order, or the rows
// table (R, or the workers W) read outside the orders' loop; empty when neither.
QString planFault(const std::vector<PlanStep>& steps)
{
    static const QRegularExpression orders(QStringLiteral("^(SCAN|SEARCH) PG派工单( |$)"));
    static const QRegularExpression rows(QStringLiteral("^(SCAN|SEARCH) [RW]( |$)"));
    std::map<int, int> parentOf;
    std::map<int, QString> detailOf;
    for (const PlanStep& s : steps) {
        parentOf[s.id] = s.parent;
        detailOf[s.id] = s.detail;
    }
    auto insideCorrelated = [&](int id) {
        for (int p = parentOf[id]; p != 0; p = parentOf.count(p) ? parentOf[p] : 0)
            if (detailOf[p].startsWith(QStringLiteral("CORRELATED")))
                return true;
        return false;
    };
    std::map<int, bool> ordersRead; // per parent step: whether a loop over the orders came yet
    for (const PlanStep& s : steps) {
        if (s.detail.startsWith(QStringLiteral("SCAN ")) && insideCorrelated(s.id))
            return QStringLiteral("read whole for each order: ") + s.detail;
        if (orders.match(s.detail).hasMatch())
            ordersRead[s.parent] = true;
        if (rows.match(s.detail).hasMatch() && !ordersRead[s.parent])
            return QStringLiteral("the orders read once per row of ") + s.detail;
    }
    return QString();
}

} // namespace

class TestDetailPlans : public QObject {
    Q_OBJECT
private slots:
    void listsReadEachTableOnce_data();
    void listsReadEachTableOnce();
};

void TestDetailPlans::listsReadEachTableOnce_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("indexes");
    for (ReportKind kind : { ReportKind::Completion, ReportKind::Ledger, ReportKind::Performance, ReportKind::MonthEnd })
        for (bool indexes : { true, false })
            QTest::newRow(qPrintable(reportName(kind) + (indexes ? QStringLiteral(", indexed") : QStringLiteral(", no index"))))
                << int(kind) << indexes;
}

// Every cell with a list, on a demo database with the program's indexes and on one without any.
void TestDetailPlans::listsReadEachTableOnce()
{
    QFETCH(int, kind);
    QFETCH(bool, indexes);
    QTemporaryDir dir;
    DemoDatabase::Options options;
    options.outPath = dir.filePath(QStringLiteral("demo.db"));
    options.indexes = indexes;
    DemoDatabase generated(options);
    QVERIFY2(generated.write().isEmpty(), "demo database");
    DbConnection db;
    QVERIFY(!db.openSqlite(options.outPath));
    const Report& report = findReport(ReportKind(kind));
    const RunInput input = everythingTicked(ReportKind(kind), db, QStringLiteral("01"), QDate(2026, 11, 1), QDate(2026, 11, 30));
    ReportGrid grid;
    report.layoutGrid(grid, input.categories);
    TypeAnalysis boxes;
    QVERIFY(!report.run(db, input, grid, boxes));
    int lists = 0;
    for (int row = grid.fixedRows(); row < grid.rows(); ++row) {
        for (int col = 0; col < grid.cols(); ++col) {
            const std::optional<CellDetail> detail = report.cellDetail(input, grid, row, col);
            if (!detail || detail->parts.empty())
                continue;
            const std::vector<PlanStep> plan = planOf(db, detail->statement());
            QVERIFY2(!plan.empty(), "a plan");
            const QString fault = planFault(plan);
            QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("row %1 (%2) column %3: %4").arg(row).arg(grid.text(row, 1)).arg(col).arg(fault)));
            ++lists;
        }
    }
    QVERIFY2(lists > 2, "the run has lists");
}

QTEST_GUILESS_MAIN(TestDetailPlans)
#include "test_detail_plans.moc"
