// trellum-bench-print: the PDF of a report's sheet against the workbook of the same sheet. See --help.

#include "BenchPart.h"
#include "ExportGrids.h"
#include "LedgerReport.h"
#include "MonthEndReport.h"
#include "PdfExport.h"
#include "SampleSet.h"
#include "UnattendedExport.h"
#include "SheetPainter.h"
#include "SpreadsheetExport.h"
#include "XlsxWorkbook.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>

#include <chrono>
#include <cstdio>
#include <functional>

using namespace trellum;
using namespace trellum::bench;

namespace {

// A case is met only when its PDF median is at most this many times its workbook median. The
// target texts in the figure and in the table row spell out 2 on their own, so they must change
// along with this value.
constexpr double kRatioTarget = 2;

// One sheet to time. `grid` is left empty when the case is built and is filled afterwards by
// ExportGrids, while `layout` comes from the report's own export layout.
struct Case {
    QString name;
    QString description;
    ReportKind kind;
    ExportLayout layout;
    ReportGrid grid;
};

// The medians of `n` timed runs of two writers, alternating which goes first, after one warm-up of each.
std::pair<SampleSet, SampleSet> alternate(int n, const std::function<bool()>& pdf, const std::function<bool()>& workbook,
                                          bool* ok)
{
    // One warm-up run of each writer; their times go into neither set, so first-run costs stay out
    // of the medians.
    timed(pdf, ok);
    timed(workbook, ok);
    SampleSet p, w;
    for (int i = 0; i < n; ++i) {
        // The order alternates so that neither writer always runs right after the other. With n =
        // 7, the PDF goes first on runs 0, 2, 4 and 6, and the workbook goes first on runs 1, 3
        // and 5.
        if (i % 2 == 0) {
            p.add(timed(pdf, ok));
            w.add(timed(workbook, ok));
        } else {
            w.add(timed(workbook, ok));
            p.add(timed(pdf, ok));
        }
    }
    return { p, w };
}

} // namespace

int main(int argc, char** argv)
{
    // the offscreen platform has the fonts and opens no window
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QLocale::setDefault(QLocale::c());
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times the PDF of a report against the workbook of the same sheet."));
    parser.addHelpOption();
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("folder for the files"), QStringLiteral("DIR"));
    const QCommandLineOption runs(QStringLiteral("runs"), QStringLiteral("timed runs of each (default 7)"), QStringLiteral("N"), QStringLiteral("7"));
    const QCommandLineOption offices(QStringLiteral("offices"), QStringLiteral("month-end offices of the region (default 15)"), QStringLiteral("N"), QStringLiteral("15"));
    const QCommandLineOption categories(QStringLiteral("categories"), QStringLiteral("month-end categories (default 15)"), QStringLiteral("N"), QStringLiteral("15"));
    const QCommandLineOption workers(QStringLiteral("workers"), QStringLiteral("ledger workers of the region (default 30)"), QStringLiteral("N"), QStringLiteral("30"));
    const QCommandLineOption most(QStringLiteral("most-workers"), QStringLiteral("the largest ledger (default 989)"), QStringLiteral("N"), QStringLiteral("989"));
    const QCommandLineOption partFile(QStringLiteral("part"), QStringLiteral("the results file to write"), QStringLiteral("FILE"));
    parser.addOptions({ out, runs, offices, categories, workers, most, partFile });
    parser.process(app);
    // Without --out the files go to the system temp folder. Each case writes under a fixed name,
    // so every run overwrites the files of the run before it.
    const QDir dir(parser.value(out).isEmpty() ? QDir::tempPath() : parser.value(out));
    QDir().mkpath(dir.path());
    // At least one run is taken; text that is not a number (toInt gives 0) also ends up as 1.
    const int n = std::max(1, parser.value(runs).toInt());

    // One category table serves both the month-end grid and every export context built below.
    const CategoryTable cats = ExportGrids::categories(parser.value(categories).toInt());
    // The three cases are assigned first and their grids filled right after, because each
    // initialiser leaves the grid empty.
    std::vector<Case> cases(3);
    cases[0] = { QStringLiteral("monthend"), QStringLiteral("month-end of a region, %1 offices").arg(parser.value(offices)),
                 ReportKind::MonthEnd, MonthEndReport().exportLayout(), {} };
    ExportGrids::monthEnd(cases[0].grid, parser.value(offices).toInt(), cats);
    cases[1] = { QStringLiteral("ledger"), QStringLiteral("ledger of a region for a year, %1 workers").arg(parser.value(workers)),
                 ReportKind::Ledger, LedgerReport().exportLayout(), {} };
    ExportGrids::ledger(cases[1].grid, parser.value(workers).toInt());
    cases[2] = { QStringLiteral("ledger_most"), QStringLiteral("ledger of the most workers a database holds, %1").arg(parser.value(most)),
                 ReportKind::Ledger, LedgerReport().exportLayout(), {} };
    ExportGrids::ledger(cases[2].grid, parser.value(most).toInt());

    BenchPart part(25, QStringLiteral("PDF"));
    QString rows;
    bool failed = false;
    for (const Case& c : cases) {
        const ExportContext context = ExportGrids::context(c.kind, c.grid, cats);
        const QString pdfPath = dir.filePath(c.name + QStringLiteral(".pdf"));
        const QString xlsxPath = dir.filePath(c.name + QStringLiteral(".xlsx"));
        // The same Unattended object is passed as both host arguments of WritePdf and
        // WriteWorkbook.
        Unattended host;
        bool ok = true;
        const auto pdf = [&] { return WritePdf(c.layout, context, pdfPath, host, host); };
        const auto workbook = [&] { return WriteWorkbook(c.layout, context, xlsxPath, host, host); };
        const auto [p, w] = alternate(n, pdf, workbook, &ok);
        SampleSet pages;
        // The sheet and its painter are built once, outside the timing, so `pages` measures the
        // page plan alone. pageCount keeps the page count of the last timed run.
        const Sheet sheet = BuildSheet(c.layout, context);
        const SheetPainter painter(sheet);
        int pageCount = 0;
        for (int i = 0; i < n; ++i)
            pages.add(timed([&] { return (pageCount = int(painter.pages(painter.pageLayout()).pages.size())) > 0; }, &ok));
        // The medians are compared, not the single runs. For example, a PDF median of 0.30 s
        // against a workbook median of 0.20 s gives 1.5, which is within 2.
        const double ratio = p.median() / w.median();
        // `failed` collects failed runs across all the cases. A missed ratio shows only in
        // figure.met and in the table.
        failed = failed || !ok;
        BenchFigure figure;
        figure.name = QStringLiteral("pdf.%1").arg(c.name);
        figure.medianSeconds = p.median();
        figure.floorSeconds = w.median();
        figure.ratio = ratio;
        figure.target = QStringLiteral("PDF <= 2 x workbook");
        figure.met = ok && ratio <= kRatioTarget;
        figure.extra.insert(QStringLiteral("rows"), c.grid.rows());
        figure.extra.insert(QStringLiteral("pages"), pageCount);
        figure.extra.insert(QStringLiteral("pagination_s"), pages.median());
        figure.extra.insert(QStringLiteral("runs"), n);
        // The size is read from the PDF left behind by the last timed run.
        figure.extra.insert(QStringLiteral("pdf_bytes"), double(QFileInfo(pdfPath).size()));
        part.add(figure);
        // Rows are gathered here and written only once every case is done, beneath the header that
        // names the run count.
        rows += QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | **%7** (≤ 2) | %8 |\n")
                    .arg(c.description)
                    .arg(c.grid.rows())
                    .arg(pageCount)
                    .arg(BenchPart::seconds(p.median()), BenchPart::seconds(pages.median()), BenchPart::seconds(w.median()),
                         BenchPart::ratio(ratio), figure.met ? QStringLiteral("yes") : QStringLiteral("**no**"));
        say(QStringLiteral("%1: %2 rows, %3 pages; PDF %4 s (pagination %5 s), workbook %6 s, ratio %7 (target 2: %8)")
                .arg(c.name)
                .arg(c.grid.rows())
                .arg(pageCount)
                .arg(BenchPart::seconds(p.median()), BenchPart::seconds(pages.median()), BenchPart::seconds(w.median()),
                     BenchPart::ratio(ratio), figure.met ? QStringLiteral("met") : QStringLiteral("missed")));
    }

    // What each file costs whatever the sheet holds: one figure, one page, one glyph of one font
    // embedded in the PDF, and the file written beside its target and moved over it.
    {
        // A sheet holding one figure at (1, 1) gives the fixed cost of writing any file, whatever
        // the sheet holds.
        Sheet one;
        one.setText(1, 1, QStringLiteral("0"));
        const QString pdfPath = dir.filePath(QStringLiteral("one_figure.pdf"));
        const QString xlsxPath = dir.filePath(QStringLiteral("one_figure.xlsx"));
        bool ok = true;
        // Both lambdas invert the writer's result with !, so a falsy result counts as success,
        // which is the bool that alternate expects.
        const auto [p, w] = alternate(
            n, [&] { return !writeSheetPdf(one, pdfPath, QStringLiteral("0")); },
            [&] { return !XlsxWorkbook(one).saveAs(xlsxPath); }, &ok);
        failed = failed || !ok;
        BenchFigure figure;
        figure.name = QStringLiteral("pdf.one_figure");
        figure.medianSeconds = p.median();
        figure.floorSeconds = w.median();
        // The ratio is stored in figure.ratio before the two dereferences of it below.
        figure.ratio = p.median() / w.median();
        // This figure has no target; it counts as met whenever every run succeeded.
        figure.target = QStringLiteral("–");
        figure.met = ok;
        figure.extra.insert(QStringLiteral("runs"), n);
        part.add(figure);
        rows += QStringLiteral("| a sheet of one figure (\"0\"): the cost of any file | 1 | 1 | %1 | – | %2 | %3 | – |\n")
                    .arg(BenchPart::seconds(p.median()), BenchPart::seconds(w.median()), BenchPart::ratio(*figure.ratio));
        say(QStringLiteral("one_figure: PDF %1 s, workbook %2 s, ratio %3 (no target: what any file costs)")
                .arg(BenchPart::seconds(p.median()), BenchPart::seconds(w.median()), BenchPart::ratio(*figure.ratio)));
    }
    // The header is written together with the gathered rows in a single write, after all the
    // figures have been added.
    part.write(QStringLiteral(
        "The PDF's time is the PDF button's work once the path is chosen (`WritePdf`): the sheet built from the grid, "
        "its pages planned and painted, the document written beside the target and moved over it. It is set against "
        "the export button's work for the same grid (`WriteWorkbook`). The grids are filled as the export benchmark's "
        "are; no statement is sent, so the database and its indexes play no part. Pagination times the page plan alone. "
        "%1 runs each, alternating, after one warm-up.\n\n"
        "| report | grid rows | pages | PDF (s) | of it, pagination (s) | workbook (s) | ratio | met |\n"
        "|---|---|---|---|---|---|---|---|\n")
                   .arg(n)
               + rows + QStringLiteral("\n"));
    // A failure to save the results file is only printed, and it does not change the exit code.
    if (parser.isSet(partFile))
        if (const QString e = part.save(parser.value(partFile)); !e.isEmpty())
            say(e);
    // The exit code is 1 only when a writer or pagination run reported failure; a ratio over its
    // target still exits with 0.
    return failed ? 1 : 0;
}
