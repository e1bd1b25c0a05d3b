// The list of the orders behind a figure, as the user meets it in a report window: opened from a
// figure cell of each report by double-click, Enter or 查看明细, one window per cell of a run; the
// closing line gives the cell's figure back and says so plainly when it does not; sorted by any
// column as numbers, dates or texts; exported to a workbook and CSV through the save dialog;
// refused for cells without a list; read on a thread of its own that closing the window stops;
// a failed read told in the program's own form.

#include "CategoryBox.h"
#include "DemoDatabase.h"
#include "DetailModel.h"
#include "DetailWindow.h"
#include "ElidedLabel.h"
#include "FilterPanel.h"
#include "FixtureDb.h"
#include "FlexGrid.h"
#include "MainWindow.h"
#include "RecordingMessenger.h"
#include "ReportWindow.h"
#include "RunWait.h"
#include "SessionInputs.h"
#include "UiFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace trellum;
using namespace trellum::test;

namespace {

// A small demo database of the generator's, made once for the whole test and only read.
const QString& demoPath()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        DemoDatabase::Options o;
        o.outPath = dir.filePath(QStringLiteral("demo.db"));
        o.orders = 3000;
        o.regions = 1;
        o.offices = 4;
        o.workers = 6;
        if (!DemoDatabase(o).write().isEmpty())
            qFatal("cannot write the demo database");
        return o.outPath;
    }();
    return path;
}

// A save dialog that answers a path in a folder of its own and remembers what it was offered.
class FolderSaveDialog final : public SaveDialog {
public:
    std::optional<QString> askSavePath(const QString& defaultName, const QString& filter) override
    {
        offered << defaultName;
        filters << filter;
        return folder.filePath(QStringLiteral("明细"));
    }
    QTemporaryDir folder;
    QStringList offered;
    QStringList filters;
};

// Runs the window again with the criteria as they stand.
bool runAgain(ReportWindow& window)
{
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("Command5")), Qt::LeftButton);
    return waitForRun(window) && window.lastRun().has_value();
}

// Runs the window on November 2026 with the first region and everything in it ticked.
bool runNovember(ReportWindow& window)
{
    window.findChild<QDateEdit*>(QStringLiteral("DTPicker1"))->setDate(QDate(2026, 11, 1));
    window.findChild<QDateEdit*>(QStringLiteral("DTPicker2"))->setDate(QDate(2026, 11, 30));
    pickEntry(window.findChild<QComboBox*>(QStringLiteral("Combo1")), 0);
    FilterPanel* panel = window.filterPanel();
    toggle(panel->tree(), panel->tree()->topLevelItem(0));
    for (int i = 0; i < panel->categoryBox()->list()->count(); ++i)
        toggle(panel->categoryBox()->list(), i);
    return runAgain(window);
}

// A report window on the demo database, run for November 2026 with everything ticked.
struct Scene {
    AppSession session;
    RecordingMessenger messenger;
    FolderSaveDialog dialog;
    std::unique_ptr<ReportWindow> window;

    explicit Scene(ReportKind kind)
    {
        if (session.connection->openSqlite(demoPath()))
            qFatal("cannot open the demo database");
        window = std::make_unique<ReportWindow>(sessionInputs(session, kind), messenger, dialog);
        window->resize(1200, 700);
        activate(window.get());
    }
    FlexGrid* view() const { return window->gridView(); }
    bool run() { return runNovember(*window); }
    // Runs again with the criteria as they stand.
    bool rerun() { return runAgain(*window); }
    // The first data row whose cell in `col` shows a figure other than 0 with a list behind it.
    int figureRow(int col) const
    {
        const ReportGrid& g = window->grid();
        for (int r = g.fixedRows(); r < g.rows(); ++r)
            if (!g.text(r, col).isEmpty() && g.text(r, col) != QLatin1String("0") && window->cellDetail(r, col))
                return r;
        return -1;
    }
    QList<DetailWindow*> lists() const { return window->findChildren<DetailWindow*>(); }
    // Where a cell shows in the grid's viewport, scrolled into view first.
    QPoint cellCentre(int row, int col) const
    {
        view()->scrollTo(view()->model()->index(row, col));
        return view()->cellRect(row, col).center();
    }
    // The context menu over a cell: its items (" (off)" after a disabled one); `choose` triggers one.
    QStringList menuAt(int row, int col, const QString& choose = QString())
    {
        const QPoint at = cellCentre(row, col);
        QStringList items;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* a : menu->actions())
                if (!a->isSeparator())
                    items << a->text() + (a->isEnabled() ? QString() : QStringLiteral(" (off)"));
            if (!choose.isEmpty())
                menu->findChild<QAction*>(choose)->trigger();
            menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view()->viewport(), &event);
        return items;
    }
    // Asks for the list of a cell the way the user does.
    void ask(const QString& way, int row, int col)
    {
        if (way == QLatin1String("double-click")) {
            // a real double-click: the press and release of the first click, then the second
            const QPoint at = cellCentre(row, col);
            QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(view()->viewport(), Qt::LeftButton, {}, at);
        } else if (way == QLatin1String("Enter")) {
            QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, cellCentre(row, col));
            QTest::keyClick(view(), Qt::Key_Return);
        } else {
            menuAt(row, col, QStringLiteral("查看明细"));
        }
    }
};

bool waitForList(const DetailWindow& list, int ms = 30000)
{
    QElapsedTimer clock;
    clock.start();
    while (list.reading() && clock.elapsed() < ms)
        QTest::qWait(5);
    return !list.reading();
}

// A list of the fixture's orders with its own condition and, when `summed`, the labour cost summed.
CellDetail fixtureDetail(const QString& where, bool summed = false)
{
    CellDetail d;
    d.report = QStringLiteral("维修完成情况一览表");
    d.row = QStringLiteral("阳光花园/东区");
    d.column = QStringLiteral("完成数");
    d.parts.push_back({ .from = QStringLiteral("PG派工单"), .where = where });
    if (summed) {
        d.contributionNames = { QStringLiteral("人工费") };
        d.parts.back().contributions = { QStringLiteral("PG派工单.人工费") };
        d.rule = { 0, QStringLiteral("0.00") };
    }
    return d;
}

ReportCriteria november()
{
    ReportCriteria c;
    c.regionName = QStringLiteral("东区");
    c.startDate = QDate(2026, 11, 1);
    c.endDate = QDate(2026, 11, 30);
    return c;
}

DbConnection::Source fileSource(const QString& path)
{
    return { DbConnection::Backend::Sqlite, path, 0, 30 };
}

// A fixture of five orders of differing numbers, dates, texts and labour costs.
void addFiveOrders(FixtureDb& db)
{
    auto order = [&](const char* reported, const char* item, std::optional<double> labour) {
        FixtureDb::Order o;
        o.office = QStringLiteral("0101");
        o.region = QStringLiteral("01");
        o.reported = QString::fromUtf8(reported);
        o.closed = QStringLiteral("2026-11-20 10:00:00");
        o.item = QString::fromUtf8(item);
        o.labour = labour;
        db.addOrder(o);
    };
    order("2026-11-09 08:00:00", "水管", 100);
    order("2026-11-10 08:00:00", "电灯", 9.5);
    order("2026-10-31 23:00:00", "阀门", std::nullopt);
    order("2026-11-01 07:00:00", "=HYPERLINK(\"x\")", 12);
    order("2026-11-01 06:00:00", "门锁", 20);
}

// The five orders' fixture with the message recorder and a save dialog, and a list window on it.
template <typename Dialog = CancellingSaveDialog>
struct ListScene {
    FixtureDb db;
    RecordingMessenger messenger;
    Dialog dialog;
    std::unique_ptr<DetailWindow> list;

    ListScene() { addFiveOrders(db); }
    // Opens the list of the orders meeting `where` (their labour cost summed when `summed`) for a
    // cell that shows `cell`, read from `path` (the fixture when empty).
    DetailWindow& open(const QString& where, bool summed, const QString& cell, const QString& path = QString())
    {
        list = std::make_unique<DetailWindow>(DetailSubject { fixtureDetail(where, summed), november(), cell },
                                              fileSource(path.isEmpty() ? db.path() : path), messenger, dialog);
        return *list;
    }
};

} // namespace

class DetailWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opensFromEachReport_data()
    {
        QTest::addColumn<ReportKind>("kind");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("way");
        const std::pair<const char*, std::pair<ReportKind, int>> cells[] = {
            { "completion 完成数", { ReportKind::Completion, 2 } },
            { "ledger 定额工时 (a sum)", { ReportKind::Ledger, 4 } },
            { "performance 考核工时 (a sum)", { ReportKind::Performance, 15 } },
            { "month-end 本月报修", { ReportKind::MonthEnd, 3 } },
        };
        for (const auto& [name, cell] : cells)
            for (const char* way : { "double-click", "Enter", "menu" })
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QString::fromUtf8(name), QString::fromUtf8(way))))
                    << cell.first << cell.second << QString::fromUtf8(way);
    }

    void opensFromEachReport()
    {
        QFETCH(ReportKind, kind);
        QFETCH(int, col);
        QFETCH(QString, way);
        Scene s(kind);
        QVERIFY(s.run());
        const int row = s.figureRow(col);
        QVERIFY2(row > 0, "a figure cell with a list");
        s.ask(way, row, col);
        QCOMPARE(s.lists().size(), 1);
        DetailWindow* list = s.lists().front();
        QVERIFY(waitForList(*list));
        QVERIFY(list->listed());
        QVERIFY(list->isVisible());
        const ReportGrid& g = s.window->grid();
        QCOMPARE(list->windowTitle(), detailTitle(*s.window->cellDetail(row, col), *s.window->lastRun()));
        QVERIFY(list->windowTitle().contains(g.text(row, 1)));
        // the closing line gives the cell's figure back: the count, or the sum with the count
        QVERIFY2(list->figureAgrees(), qPrintable(list->closingLine()));
        const QString cell = g.text(row, col);
        const int orders = list->model()->rowCount();
        QVERIFY(orders > 0);
        QVERIFY(list->closingLine().startsWith(QStringLiteral("合计：%1 张").arg(orders)));
        if (kind == ReportKind::Completion || kind == ReportKind::MonthEnd)
            QCOMPARE(QString::number(orders), cell);
        else
            QVERIFY2(list->closingLine().endsWith(QStringLiteral("：") + cell), qPrintable(list->closingLine()));
        QVERIFY(!list->closingLine().contains(QStringLiteral("不符")));
        QVERIFY(s.messenger.messages.isEmpty());
    }

    void oneWindowPerCellOfARun()
    {
        Scene s(ReportKind::MonthEnd);
        QVERIFY(s.run());
        const int row = s.figureRow(3);
        DetailWindow* first = s.window->openDetail(row, 3);
        QVERIFY(first);
        QCOMPARE(s.window->openDetail(row, 3), first);
        s.ask(QStringLiteral("double-click"), row, 3);
        QCOMPARE(s.lists().size(), 1);
        // another cell, then the same cell of a new run, each get a window of their own
        QVERIFY(s.window->openDetail(s.window->grid().rows() - 1, 3) != first);
        QVERIFY(s.rerun());
        DetailWindow* again = s.window->openDetail(row, 3);
        QVERIFY(again && again != first);
        QCOMPARE(s.lists().size(), 3);
        // once closed, the cell opens a new one
        first->close();
        QVERIFY(QTest::qWaitFor([&] { return s.lists().size() == 2; }));
    }

    void opensInsideTheMainWindow()
    {
        AppSession session;
        QVERIFY(!session.connection->openSqlite(demoPath()));
        RecordingMessenger messenger;
        FolderSaveDialog dialog;
        QTemporaryDir folder;
        MainWindow main(session, messenger, dialog, [] {}, folder.path());
        main.resize(1366, 768);
        activate(&main);
        ReportWindow* report = main.openReport(ReportKind::MonthEnd);
        QVERIFY(runNovember(*report));
        const int row = report->grid().rows() - 1; // the totals row
        DetailWindow* list = report->openDetail(row, 3);
        QVERIFY(list);
        // a window of the main window's own, beside its report, whole inside the area and active
        auto* frame = qobject_cast<QMdiSubWindow*>(list->parentWidget());
        QVERIFY(frame && frame->mdiArea() == main.clientArea());
        QCOMPARE(main.clientArea()->activeSubWindow(), frame);
        QVERIFY(main.clientArea()->viewport()->rect().contains(frame->geometry()));
        QVERIFY(waitForList(*list));
        QVERIFY2(list->figureAgrees(), qPrintable(list->closingLine()));
        // asked again, the open one comes forward; 关闭 closes its frame
        main.clientArea()->setActiveSubWindow(main.clientArea()->subWindowList().front());
        QCOMPARE(report->openDetail(row, 3), list);
        QCOMPARE(main.clientArea()->activeSubWindow(), frame);
        QPointer<QMdiSubWindow> gone = frame;
        QTest::mouseClick(list->findChild<QPushButton*>(QStringLiteral("closeButton")), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return gone.isNull(); }));
    }

    void cellsWithoutAListOfferNothing_data()
    {
        QTest::addColumn<ReportKind>("kind");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::newRow("a name") << ReportKind::Completion << 2 << 1;
        QTest::newRow("the 序 column") << ReportKind::Completion << 2 << 0;
        QTest::newRow("a header cell") << ReportKind::Completion << 1 << 2;
        QTest::newRow("a rate (完成率)") << ReportKind::Completion << 2 << 4;
        QTest::newRow("the calendar's hours (ledger)") << ReportKind::Ledger << 3 << 7;
        QTest::newRow("working days (performance)") << ReportKind::Performance << 3 << 3;
        QTest::newRow("never filled: 本月外转") << ReportKind::MonthEnd << 3 << 5;
        QTest::newRow("never filled: 及时率") << ReportKind::MonthEnd << 3 << 17;
    }

    void cellsWithoutAListOfferNothing()
    {
        QFETCH(ReportKind, kind);
        QFETCH(int, row);
        QFETCH(int, col);
        Scene s(kind);
        QVERIFY(s.run());
        QVERIFY(row < s.window->grid().rows());
        QVERIFY(!s.window->cellDetail(row, col));
        QVERIFY(s.menuAt(row, col).contains(QStringLiteral("查看明细 (off)")));
        s.ask(QStringLiteral("double-click"), row, col);
        s.ask(QStringLiteral("Enter"), row, col);
        QVERIFY(s.lists().isEmpty());
    }

    void nothingBeforeOrDuringARun()
    {
        Scene s(ReportKind::MonthEnd);
        // before a run the grid holds its header rows only: no cell offers a list
        const ReportGrid& g = s.window->grid();
        for (int r = 0; r < g.rows(); ++r)
            for (int c = 0; c < g.cols(); ++c)
                QVERIFY(!s.window->cellDetail(r, c));
        QVERIFY(s.run());
        const int row = s.figureRow(3);
        QVERIFY(s.window->cellDetail(row, 3));
        // while a run goes, the grid's figures are on their way out: nothing is offered
        QTest::mouseClick(s.window->findChild<QPushButton*>(QStringLiteral("Command5")), Qt::LeftButton);
        QVERIFY(s.window->running());
        QVERIFY(!s.window->cellDetail(row, 3));
        QVERIFY(!s.window->openDetail(row, 3));
        QVERIFY(waitForRun(*s.window));
        QVERIFY(s.lists().isEmpty());
    }

    void sortsByAnyColumn_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QStringList>("ascending");
        // 编号 as numbers, 报修时间 as dates, 维修项目 as texts (an empty one first), 人工费 as figures
        QTest::newRow("编号") << 0 << QStringList { "1", "2", "3", "4", "5" };
        QTest::newRow("报修时间") << 2
                              << QStringList { "2026-10-31 23:00:00", "2026-11-01 06:00:00", "2026-11-01 07:00:00",
                                               "2026-11-09 08:00:00", "2026-11-10 08:00:00" };
        QTest::newRow("人工费") << 9 << QStringList { "", "9.5", "12", "20", "100" };
    }

    void sortsByAnyColumn()
    {
        QFETCH(int, column);
        QFETCH(QStringList, ascending);
        ListScene s;
        DetailWindow& list = s.open(QStringLiteral("1 = 1"), true, QStringLiteral("141.50"));
        list.show();
        QVERIFY(waitForList(list));
        QVERIFY2(list.figureAgrees(), qPrintable(list.closingLine()));
        QTableView* table = list.table();
        auto shown = [&] {
            QStringList out;
            for (int r = 0; r < table->model()->rowCount(); ++r)
                out << table->model()->index(r, column).data().toString();
            return out;
        };
        QHeaderView* header = table->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2));
        QCOMPARE(shown(), ascending);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2));
        QStringList descending = ascending;
        std::reverse(descending.begin(), descending.end());
        QCOMPARE(shown(), descending);
    }

    void sortsAsTheValuesAre_data()
    {
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("ascending");
        // texts: 阿 (a) before 波 (bo) before 茶 (cha), whatever their code points; 楼10 after 楼9
        QTest::newRow("texts") << QVariantList { "茶", "阿", QVariant(), "波", "楼10", "楼9" } << int(DetailModel::ColumnKind::Text)
                               << QStringList { "", "阿", "波", "茶", "楼9", "楼10" };
        // numbers written as texts, as a driver may hand them over
        QTest::newRow("numbers as texts") << QVariantList { "10", "9", "-1", "100", " 2.5" } << int(DetailModel::ColumnKind::Number)
                                          << QStringList { "-1", " 2.5", "9", "10", "100" };
        // days in the forms a database writes them, a fraction of a second and a day alone among them;
        // a server's date-time value shows as the embedded file's texts do
        QTest::newRow("days in several forms")
            << QVariantList { "2026-11-01T08:00:00.5", "2026-11-01 08:00:00", "2026-10-31", "2026-11-01 08:00:00.49",
                              QVariant(QDateTime(QDate(2026, 11, 1), QTime(7, 0), Qt::UTC)) }
            << int(DetailModel::ColumnKind::Date)
            << QStringList { "2026-10-31", "2026-11-01 07:00:00", "2026-11-01 08:00:00", "2026-11-01 08:00:00.49",
                             "2026-11-01T08:00:00.5" };
        // one value that is no day makes the column a text column
        QTest::newRow("a day and a text") << QVariantList { "2026-11-01", "2026-13-01", "2026-10-31" }
                                          << int(DetailModel::ColumnKind::Text)
                                          << QStringList { "2026-10-31", "2026-11-01", "2026-13-01" };
    }

    void sortsAsTheValuesAre()
    {
        QFETCH(QVariantList, values);
        QFETCH(int, kind);
        QFETCH(QStringList, ascending);
        DetailTable t;
        t.headers = detailColumns();
        for (const QVariant& v : values) {
            QVariantList row;
            for (int c = 0; c < t.headers.size(); ++c)
                row << QVariant();
            row[2] = v;
            t.rows.push_back(row);
            t.groups.push_back(0);
        }
        DetailModel model;
        model.setTable(t);
        QCOMPARE(int(model.columnKind(2)), kind);
        model.sort(2);
        QStringList shown;
        for (int r = 0; r < model.rowCount(); ++r)
            shown << model.index(r, 2).data().toString();
        QCOMPARE(shown, ascending);
    }

    void exportsTheListAsShown()
    {
        ListScene<FolderSaveDialog> s;
        DetailWindow& list = s.open(QStringLiteral("1 = 1"), true, QStringLiteral("141.50"));
        FolderSaveDialog& dialog = s.dialog;
        RecordingMessenger& messenger = s.messenger;
        QVERIFY(waitForList(list));
        list.table()->sortByColumn(0, Qt::DescendingOrder);
        // the name offered: report, row and column made safe ("/" is no part of a file name), and the period
        const QString name = QStringLiteral("维修完成情况一览表_阳光花园_东区_完成数_20261101_20261130");
        QTest::mouseClick(list.findChild<QPushButton*>(QStringLiteral("exportXlsx")), Qt::LeftButton);
        QTest::mouseClick(list.findChild<QPushButton*>(QStringLiteral("exportCsv")), Qt::LeftButton);
        QCOMPARE(dialog.offered, (QStringList { name, name }));
        QCOMPARE(dialog.filters, (QStringList { kExportFileFilter, kCsvFileFilter }));
        QCOMPARE(messenger.texts(), (QStringList { kDetailExportedMessage, kDetailExportedMessage }));

        QFile workbook(dialog.folder.filePath(QStringLiteral("明细.xlsx")));
        QVERIFY(workbook.open(QIODevice::ReadOnly));
        QCOMPARE(workbook.read(2), QByteArray("PK"));
        QFile csv(dialog.folder.filePath(QStringLiteral("明细.csv")));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = csv.readAll().split('\n');
        QVERIFY(lines[0].startsWith("\xEF\xBB\xBF编号,小区名称,报修时间"));
        QVERIFY(lines[0].endsWith("房屋性质,人工费\r"));
        // in the order shown, a formula-like text neutralised, the closing line with the figure
        QVERIFY(lines[1].startsWith("5,"));
        QVERIFY(lines[2].contains(",\"'=HYPERLINK(\"\"x\"\")\","));
        QCOMPARE(lines[6], QByteArray("合计,5 张,,,,,,,,141.50\r"));
        QCOMPARE(QDir(dialog.folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // no part file left
    }

    void copiesTheSelectedOrders()
    {
        ListScene s;
        DetailWindow& list = s.open(QStringLiteral("1 = 1"), true, QStringLiteral("141.50"));
        list.show();
        QVERIFY(waitForList(list));
        list.table()->sortByColumn(9, Qt::DescendingOrder);
        list.table()->selectRow(1);
        list.table()->selectionModel()->select(list.table()->model()->index(0, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
        list.table()->setFocus();
        QTest::keySequence(list.table(), QKeySequence::Copy);
        // the rows in the shown order, the largest labour cost first
        const QStringList lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines[0].startsWith(QStringLiteral("1\t")) && lines[0].endsWith(QStringLiteral("\t100")), qPrintable(lines[0]));
        QVERIFY2(lines[1].startsWith(QStringLiteral("5\t")) && lines[1].endsWith(QStringLiteral("\t20")), qPrintable(lines[1]));
        QCOMPARE(lines[0].count(QLatin1Char('\t')), 9);
        QCOMPARE(lines[2], QString());
    }

    void aCancelledExportSaysSo()
    {
        ListScene s;
        DetailWindow& list = s.open(QStringLiteral("1 = 1"), false, QStringLiteral("5"));
        QVERIFY(waitForList(list));
        list.exportWorkbook();
        list.exportCsv();
        QCOMPARE(s.messenger.texts(), (QStringList { kExportCancelledMessage, kExportCancelledMessage }));
    }

    void aFigureThatDiffersIsSaidPlainly()
    {
        ListScene s;
        DetailWindow& list = s.open(QStringLiteral("1 = 1"), true, QStringLiteral("141.49"));
        QVERIFY(waitForList(list));
        QVERIFY(!list.figureAgrees());
        QCOMPARE(list.closingLine(), QStringLiteral("合计：5 张　人工费：141.50　与报表中的“141.49”不符！"));
        QVERIFY(list.findChild<QLabel*>(QStringLiteral("closingLine"))->isVisibleTo(&list));
    }

    void closingDuringTheReadStopsIt()
    {
        ListScene s;
        // a condition the database never finishes: only the interrupt ends it
        const QString endless = QStringLiteral(
            "PG派工单.编号 In (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x FROM c)");
        s.open(endless, false, QStringLiteral("5"));
        auto& list = s.list;
        list->show();
        QTest::qWait(200);
        QVERIFY(list->reading());
        QCOMPARE(list->findChild<ElidedLabel*>(QStringLiteral("detailStatus"))->fullText(), kReadingMessage);
        QVERIFY(!list->findChild<QPushButton*>(QStringLiteral("exportXlsx"))->isEnabled());
        list->exportCsv();
        QCOMPARE(s.dialog.asked, 0);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(list->close());
        list.reset();
        QVERIFY(clock.elapsed() < 500);
        QTest::qWait(300);
        QCOMPARE(s.messenger.texts(), QStringList { QStringLiteral("正在读取明细，请读完后再导出。") });
    }

    void aFailedReadIsToldInTheProgramsForm_data()
    {
        QTest::addColumn<bool>("fileGone");
        QTest::addColumn<QString>("where");
        QTest::newRow("the database gone") << true << QStringLiteral("1 = 1");
        QTest::newRow("a statement the database refuses") << false << QStringLiteral("没有的列 = 1");
    }

    void aFailedReadIsToldInTheProgramsForm()
    {
        QFETCH(bool, fileGone);
        QFETCH(QString, where);
        ListScene s;
        DetailWindow& list = s.open(where, false, QStringLiteral("5"), fileGone ? s.db.path() + QStringLiteral(".gone") : QString());
        RecordingMessenger& messenger = s.messenger;
        QVERIFY(waitForList(list));
        QVERIFY(!list.listed());
        QCOMPARE(messenger.messages.size(), 1);
        QCOMPARE(messenger.messages[0].title, kReportMessageTitle);
        QVERIFY2(messenger.messages[0].text.startsWith(QStringLiteral("错误码")), qPrintable(messenger.messages[0].text));
        QCOMPARE(list.model()->rowCount(), 0);
        list.exportWorkbook();
        QCOMPARE(messenger.texts().last(), QStringLiteral("明细未能读取，没有可导出的内容。"));
        QCOMPARE(s.dialog.asked, 0);
    }
};

QTEST_MAIN(DetailWindowTest)
#include "DetailWindowTest.moc"
