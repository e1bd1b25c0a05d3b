// trellum-bench-reports: each report's run against the database floor, the embedded database's
// indexes against none and against plain column indexes, and the query plans. See --help.

#include "ColumnIndexDatabase.h"
#include "ReportBench.h"
#include "SqliteFloor.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>

#include <cstdio>

using namespace trellum;
using namespace trellum::bench;

namespace {

// Writes one line to standard error and flushes it at once, so each progress or error line appears
// before the next long run starts.
void say(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    std::fflush(stderr);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Uses the C locale as the default, so any number the bench formats through the default locale
    // reads the same on every machine.
    QLocale::setDefault(QLocale::c());
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times each report's run against the database floor (the same "
                                                    "statements straight through SQLite), and the indexes against none."));
    parser.addHelpOption();
    const QCommandLineOption db(QStringLiteral("db"), QStringLiteral("the database with its indexes"), QStringLiteral("FILE"));
    const QCommandLineOption plainDb(QStringLiteral("plain-db"), QStringLiteral("the same database without indexes"), QStringLiteral("FILE"));
    const QCommandLineOption columnDb(QStringLiteral("column-db"), QStringLiteral("the same with column indexes (built from --plain-db when missing)"), QStringLiteral("FILE"));
    const QCommandLineOption region(QStringLiteral("region"), QStringLiteral("the region (default 03)"), QStringLiteral("CODE"), QStringLiteral("03"));
    const QCommandLineOption lastDay(QStringLiteral("last-day"), QStringLiteral("the last day of the data (default 2026-11-30)"), QStringLiteral("YYYY-MM-DD"), QStringLiteral("2026-11-30"));
    const QCommandLineOption runs(QStringLiteral("runs"), QStringLiteral("timed runs of each (default 7)"), QStringLiteral("N"), QStringLiteral("7"));
    // This is a time limit in seconds for the runs of one figure on a slower database, not a run
    // count; its default is 30.
    const QCommandLineOption budget(QStringLiteral("slow-budget"), QStringLiteral("seconds for the runs of one figure on a slower database (default 30)"), QStringLiteral("S"), QStringLiteral("30"));
    const QCommandLineOption only(QStringLiteral("only"), QStringLiteral("one report only"), QStringLiteral("NAME"));
    const QCommandLineOption manyOffices(QStringLiteral("many-offices-db"), QStringLiteral("the region of 20,000 offices (built when missing)"), QStringLiteral("FILE"));
    const QCommandLineOption partFile(QStringLiteral("part"), QStringLiteral("the results file to write"), QStringLiteral("FILE"));
    parser.addOptions({ db, plainDb, columnDb, region, lastDay, runs, budget, only, manyOffices, partFile });
    parser.process(app);

    ReportBench::Options o;
    o.db = parser.value(db);
    o.plainDb = parser.value(plainDb);
    o.columnDb = parser.value(columnDb);
    o.region = parser.value(region);
    // toInt gives 0 for text it cannot parse, so a missing, zero, negative or unparseable --runs
    // still gives one timed run.
    o.runs = std::max(1, parser.value(runs).toInt());
    // Unparseable text gives a budget of 0.
    o.slowBudget = parser.value(budget).toDouble();
    const QDate last = QDate::fromString(parser.value(lastDay), Qt::ISODate);
    // The --last-day default is valid, so this stops on a missing --db or a --last-day that is not
    // an ISO day, such as "2026-13-01". Exit code 2 sets these apart from a failed run, which
    // exits with 1.
    if (o.db.isEmpty() || !last.isValid()) {
        say(QStringLiteral("--db FILE is required (see --help)"));
        return 2;
    }
    // A column database that does not exist yet is built from the plain one. On any failure the
    // message is shown and --column-db is dropped, so the bench goes on without that comparison.
    if (!o.columnDb.isEmpty() && !QFileInfo::exists(o.columnDb)) {
        say(QStringLiteral("building %1").arg(o.columnDb));
        if (const QString e = o.plainDb.isEmpty() ? QStringLiteral("--plain-db is needed") : ColumnIndexDatabase::build(o.plainDb, o.columnDb);
            !e.isEmpty()) {
            say(e);
            o.columnDb.clear();
        }
    }
    // With the default last day 2026-11-30, the month is 2026-11-01..2026-11-30. The year goes
    // back one year to 2025-11-30, then forward one day, giving 2025-12-01..2026-11-30.
    const ReportBench::Period month { QStringLiteral("month"), QDate(last.year(), last.month(), 1), last };
    const ReportBench::Period year { QStringLiteral("year"), last.addYears(-1).addDays(1), last };
    // Each given file is read once before any timing. Entries that are empty, because the option
    // was not given or was cleared above, are skipped.
    for (const QString& file : { o.db, o.plainDb, o.columnDb })
        if (!file.isEmpty())
            SqliteFloor::warmFile(file);

    ReportBench bench(o);
    bool failed = false;
    // Runs each report for the month, then for the year. An --only naming no report skips all
    // four.
    for (ReportKind kind : { ReportKind::Completion, ReportKind::Ledger, ReportKind::Performance, ReportKind::MonthEnd }) {
        if (parser.isSet(only) && parser.value(only) != reportName(kind))
            continue;
        for (const ReportBench::Period& p : { month, year }) {
            const std::optional<ReportBench::Measured> m = bench.run(kind, p);
            // A failed run sets the exit status and skips its comparisons, but the other periods
            // and reports still run.
            failed = failed || !m;
            if (!m)
                continue;
            // All the comparisons need the plain database. The index comparison and the plans are
            // done for the month period only, so once per report.
            if (!o.plainDb.isEmpty())
                bench.compareForms(kind, p);
            if (p.name == month.name && !o.plainDb.isEmpty()) {
                bench.compareIndexes(*m);
                bench.plans(*m);
            }
        }
    }
    // The many-offices run belongs to the completion report, so an --only naming another report
    // skips it.
    if (parser.isSet(manyOffices) && (!parser.isSet(only) || parser.value(only) == reportName(ReportKind::Completion)))
        bench.manyOffices(parser.value(manyOffices));
    // The section is written whether or not a run failed. A results file that cannot be saved
    // exits with 1 before the run status is looked at.
    bench.writeSection();
    if (parser.isSet(partFile))
        if (const QString e = bench.part().save(parser.value(partFile)); !e.isEmpty()) {
            say(e);
            return 1;
        }
    return failed ? 1 : 0;
}
