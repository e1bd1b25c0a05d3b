// trellum-bench-details: how long the list of the orders behind a figure takes to open. For each
// report of a region it runs the month as the program does, then reads the lists of a few cells as
// the detail window reads them (an office's or worker's row and the totals row; a count column and
// a sum column; the month-end's 合计 and a category column) on the file with the program's indexes
// and on the one without, with a year's totals cell besides. Per cell: the orders listed, the
// median time of the runs and whether the figure computed from the list is the cell's.
//   trellum-bench-details --db FILE [--plain-db FILE] [--region CODE] [--last-day D] [--runs N]
//                         [--budget S] [--only NAME] [--plans] [--part FILE]
// Exits with 1 when a list fails or does not give its cell back; a time over its target is told
// in the results.

#include "BenchPart.h"
#include "MonthEndReport.h"
#include "ReportScenario.h"
#include "SampleSet.h"
#include "SqliteFloor.h"

#include "CellText.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLocale>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

using namespace trellum;
using namespace trellum::bench;

namespace {

void print(const QString& text)
{
    std::printf("%s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

// A cell to list: in the first row of the run showing a figure in `col`, or in the totals row.
// A negative `col` stands for the first category column with orders in the totals row.
struct CellChoice {
    bool totals;
    int col;
};

// The month's cells of each report, and the year's one.
std::vector<CellChoice> monthCells(ReportKind kind)
{
    switch (kind) {
    case ReportKind::Completion: // both columns count
        return { { false, 2 }, { false, 6 }, { true, 2 }, { true, 6 } };
    case ReportKind::Ledger: // every column of orders sums
        return { { false, 4 }, { false, 11 }, { true, 4 }, { true, 15 } };
    case ReportKind::Performance: // 14 counts, 15 sums the man-hours
        return { { false, 14 }, { false, 15 }, { true, 14 }, { true, 15 } };
    case ReportKind::MonthEnd:
        return { { false, 2 }, { false, 10 }, { false, -1 }, { true, 2 }, { true, 10 }, { true, -1 } };
    }
    return {};
}

CellChoice yearCell(ReportKind kind)
{
    switch (kind) {
    case ReportKind::Completion: return { true, 2 };
    case ReportKind::Ledger: return { true, 4 };
    case ReportKind::Performance: return { true, 15 };
    case ReportKind::MonthEnd: return { true, 10 };
    }
    return { true, 2 };
}

// The grid cell a choice names, or none when the run shows no such figure.
std::optional<std::pair<int, int>> findCell(const ReportGrid& grid, const CellChoice& choice)
{
    const int last = grid.rows() - 1;
    if (last < grid.fixedRows())
        return std::nullopt;
    int col = choice.col;
    for (int c = MonthEndReport::kStandardColumns; col < 0 && c < grid.cols(); ++c)
        if (cellNumber(grid.text(last, c)) != 0)
            col = c;
    if (col < 0)
        return std::nullopt;
    if (choice.totals)
        return std::pair { last, col };
    for (int r = grid.fixedRows(); r < last; ++r)
        if (!grid.rowKey(r).isEmpty() && cellNumber(grid.text(r, col)) != 0)
            return std::pair { r, col };
    return std::nullopt;
}

// What the lists of one run read.
struct Measured {
    QString row;
    QString column;
    long long orders = 0;
    SampleSet seconds;
    SampleSet floorSeconds; // the same statement straight through SQLite
    bool agrees = false;
    QString error;
};

// Reads the cell's list `runs` times (fewer once `budget` seconds are spent, at least once), then
// replays its statement as often on the floor.
Measured measure(ReportScenario& scenario, SqliteFloor& floor, std::pair<int, int> cell, int runs, double budget, bool plans)
{
    Measured out;
    const ReportGrid& grid = scenario.grid();
    const std::optional<CellDetail> detail = scenario.report().cellDetail(scenario.input(), grid, cell.first, cell.second);
    if (!detail) {
        out.error = QStringLiteral("no list");
        return out;
    }
    out.row = detail->row;
    out.column = detail->column;
    if (plans)
        for (const QString& line : floor.queryPlan(detail->statement()))
            print(QStringLiteral("    ") + line);
    double spent = 0;
    DetailTable table;
    for (int k = 0; k < runs && (k == 0 || spent < budget); ++k) {
        const auto begin = std::chrono::steady_clock::now();
        if (const DbStatus s = readDetail(scenario.connection(), *detail, table)) {
            out.error = reportErrorText(*s);
            return out;
        }
        const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        out.seconds.add(t);
        spent += t;
    }
    const std::vector<std::string> statement = SqliteFloor::utf8({ detail->statement() });
    for (int k = 0; k < out.seconds.count(); ++k) {
        const auto begin = std::chrono::steady_clock::now();
        floor.replay(statement);
        out.floorSeconds.add(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    }
    out.orders = (long long)table.rows.size();
    // the list gives the cell back, as the property tests compare them; an empty cell is no orders
    const QString text = grid.text(cell.first, cell.second);
    const QString figure = detailFigure(*detail, table);
    out.agrees = text.isEmpty() ? table.rows.empty() || cellNumber(figure) == 0 : figure == text;
    return out;
}

QString loadAverage()
{
    double load[3] = {};
    return getloadavg(load, 3) == 3 ? QStringLiteral("%1 %2 %3").arg(load[0], 0, 'f', 2).arg(load[1], 0, 'f', 2).arg(load[2], 0, 'f', 2)
                                    : QStringLiteral("unknown");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale::c());
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times the lists of the orders behind a few cells of each report."));
    parser.addHelpOption();
    const QCommandLineOption db(QStringLiteral("db"), QStringLiteral("the database with its indexes"), QStringLiteral("FILE"));
    const QCommandLineOption plainDb(QStringLiteral("plain-db"), QStringLiteral("the same database without indexes"), QStringLiteral("FILE"));
    const QCommandLineOption region(QStringLiteral("region"), QStringLiteral("the region (default 03)"), QStringLiteral("CODE"), QStringLiteral("03"));
    const QCommandLineOption lastDay(QStringLiteral("last-day"), QStringLiteral("the month's last day, the year's too (default 2026-11-30)"), QStringLiteral("YYYY-MM-DD"), QStringLiteral("2026-11-30"));
    const QCommandLineOption runs(QStringLiteral("runs"), QStringLiteral("timed reads of each list (default 5)"), QStringLiteral("N"), QStringLiteral("5"));
    const QCommandLineOption budget(QStringLiteral("budget"), QStringLiteral("seconds for the reads of one list before fewer are taken (default 20)"), QStringLiteral("S"), QStringLiteral("20"));
    const QCommandLineOption only(QStringLiteral("only"), QStringLiteral("one report only"), QStringLiteral("NAME"));
    const QCommandLineOption plans(QStringLiteral("plans"), QStringLiteral("print each list statement's query plan"));
    const QCommandLineOption partFile(QStringLiteral("part"), QStringLiteral("the results file to write"), QStringLiteral("FILE"));
    parser.addOptions({ db, plainDb, region, lastDay, runs, budget, only, plans, partFile });
    parser.process(app);

    const QDate last = QDate::fromString(parser.value(lastDay), Qt::ISODate);
    if (!parser.isSet(db) || !last.isValid()) {
        print(QStringLiteral("--db FILE is required (see --help)"));
        return 2;
    }
    const int timedRuns = std::max(1, parser.value(runs).toInt());
    const double readBudget = parser.value(budget).toDouble();
    const QString load = loadAverage();

    struct File {
        QString label;
        QString path;
        double target; // seconds a region-month's list may take
    };
    std::vector<File> files = { { QStringLiteral("with the indexes"), parser.value(db), 1.0 } };
    if (parser.isSet(plainDb))
        files.push_back({ QStringLiteral("without them"), parser.value(plainDb), 3.0 });
    for (const File& f : files)
        SqliteFloor::warmFile(f.path);

    BenchPart part(15, QStringLiteral("The orders behind a figure"));
    part.write(QStringLiteral("The list of a cell's orders as the detail window reads it, region %1, %2 and the year to "
                              "its end; median of up to %3 reads (load average at the start: %4). Target: a "
                              "region-month's list in at most 1 s with the program's indexes, 3 s without them.\n\n"
                              "| file | report | period | row | column | orders listed | list | its statement through SQLite | figure from the list |\n"
                              "|---|---|---|---|---|---|---|---|---|\n")
                   .arg(parser.value(region), last.toString(QStringLiteral("yyyy-MM")))
                   .arg(timedRuns)
                   .arg(load));
    print(QStringLiteral("load average %1").arg(load));
    bool allMet = true;
    bool allRead = true; // every list read and giving its cell back
    for (const File& file : files) {
        SqliteFloor floor;
        if (const QString e = floor.open(file.path); !e.isEmpty()) {
            print(e);
            return 1;
        }
        for (ReportKind kind : { ReportKind::Completion, ReportKind::Ledger, ReportKind::Performance, ReportKind::MonthEnd }) {
            if (parser.isSet(only) && parser.value(only) != reportName(kind))
                continue;
            struct Period {
                QString name;
                QDate start;
                std::vector<CellChoice> cells;
            };
            for (const Period& period : { Period { QStringLiteral("month"), QDate(last.year(), last.month(), 1), monthCells(kind) },
                                          Period { QStringLiteral("year"), last.addYears(-1).addDays(1), { yearCell(kind) } } }) {
                ReportScenario scenario(kind, parser.value(region), period.start, last);
                QString error = scenario.prepare(file.path);
                if (error.isEmpty())
                    error = scenario.run().error;
                if (!error.isEmpty()) {
                    print(QStringLiteral("%1 %2 %3: %4").arg(file.label, reportName(kind), period.name, error));
                    allMet = allRead = false;
                    continue;
                }
                // the lists are read without the run's time-out, as a list that takes longer is still measured;
                // the floor builds automatic indexes as the program's connection does
                scenario.connection().setCommandTimeout(0);
                floor.setAutomaticIndexes(scenario.automaticIndexes());
                for (const CellChoice& choice : period.cells) {
                    const std::optional<std::pair<int, int>> cell = findCell(scenario.grid(), choice);
                    if (!cell)
                        continue;
                    const Measured m = measure(scenario, floor, *cell, timedRuns, readBudget, parser.isSet(plans));
                    const bool month = period.name == QStringLiteral("month");
                    const bool met = m.error.isEmpty() && m.agrees && (!month || m.seconds.median() <= file.target);
                    allMet = allMet && met;
                    allRead = allRead && m.error.isEmpty() && m.agrees;
                    const QString where = QStringLiteral("%1 | %2 | %3 | %4 | %5").arg(file.label, reportName(kind), period.name, m.row, m.column);
                    const QString time = m.error.isEmpty() ? BenchPart::seconds(m.seconds.median()) + QStringLiteral(" s") : m.error;
                    const QString floorTime = BenchPart::seconds(m.floorSeconds.median()) + QStringLiteral(" s");
                    print(QStringLiteral("%1 | %2 orders | %3 (%4 reads) | floor %5 | %6")
                              .arg(where).arg(m.orders).arg(time).arg(m.seconds.count()).arg(floorTime)
                              .arg(m.agrees ? QStringLiteral("agrees") : QStringLiteral("DIFFERS")));
                    part.write(QStringLiteral("| %1 | %2 | %3 | %4 | %5 |\n")
                                   .arg(where).arg(m.orders)
                                   .arg(time, floorTime, m.agrees ? QStringLiteral("equals the cell") : QStringLiteral("**differs**")));
                    BenchFigure figure;
                    figure.name = QStringLiteral("details %1 %2 %3, %4 (%5)").arg(reportName(kind), period.name, m.row, m.column, file.label);
                    figure.medianSeconds = m.seconds.median();
                    figure.floorSeconds = m.floorSeconds.median();
                    if (m.floorSeconds.median() > 0)
                        figure.ratio = m.seconds.median() / m.floorSeconds.median();
                    figure.target = month ? QStringLiteral("<= %1 s").arg(file.target) : QString();
                    figure.met = met;
                    figure.extra.insert(QStringLiteral("orders"), m.orders);
                    figure.extra.insert(QStringLiteral("runs"), m.seconds.count());
                    figure.extra.insert(QStringLiteral("figure_agrees"), m.agrees);
                    part.add(figure);
                }
            }
        }
    }
    part.write(allMet ? QStringLiteral("\nEvery region-month list within its target, every list giving its cell back.\n")
                      : QStringLiteral("\n**Not met**: a list over its target, failing or not giving its cell back.\n"));
    if (parser.isSet(partFile))
        if (const QString e = part.save(parser.value(partFile)); !e.isEmpty()) {
            print(e);
            return 1;
        }
    // a list over its target is told in the results; a list that fails or differs fails the run
    return allRead ? 0 : 1;
}
