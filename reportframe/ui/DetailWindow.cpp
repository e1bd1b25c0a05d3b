/*
 * Builds the window that lists the orders behind one report figure. The constructor lays out the
 * title, the table, the closing line, the buttons and the status line, then calls read, which runs
 * readDetail on a ReportRunner and keeps the export buttons disabled. readEnded receives the table
 * the job filled, compares the list's figure with the cell's text, hands the rows to the
 * DetailModel and enables exporting. Both exports refuse to run until m_listed is set, take the
 * rows in the model's shown order through shownGrid, and lay out the file by listLayout. Closing
 * or destroying the window stops a read that is still running.
 */
#include "DetailWindow.h"

#include "CellText.h"
#include "DetailModel.h"
#include "ElidedLabel.h"
#include "GridCsv.h"
#include "OutputFile.h"
#include "ReportRunner.h"
#include "SafeFileName.h"
#include "UiLook.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace trellum {

namespace {

// The list's column widths in pixels: 编号, 小区名称, 报修时间, 销单日期, 报修类别, 维修人, 维修情况,
// 维修项目, 房屋性质; each contribution gets the last.
constexpr int kColumnWidths[] = { 70, 110, 135, 135, 80, 110, 110, 200, 90, 80 };
// Converts the pixel widths to the grid's width unit in shownGrid, at 15 per pixel, so 70 pixels
// become 1050.
constexpr int kTwipsPerPixel = 15;

int columnWidth(int column)
{
    // Columns past the table's last entry take its last width: with ten widths, columns 9 and 14
    // both get 80.
    constexpr int last = int(std::size(kColumnWidths)) - 1;
    return kColumnWidths[std::min(column, last)];
}

// How the list's workbook is laid out: the list's title, one header row, the contributions as
// figures, the closing line filled as the reports' totals lines are.
ExportLayout listLayout(const CellDetail& detail)
{
    ExportLayout layout;
    layout.fileStem = safeFileName(detail.report + QLatin1Char('_') + detail.row + QLatin1Char('_') + detail.column)
        + QLatin1Char('_');
    layout.nameDates = ExportLayout::NameDates::Period;
    layout.guardRowCount = -1;
    layout.headerRows = 1;
    // Only a list with contributions gets numeric columns, starting right after the listed
    // columns; a rule pattern of "0" formats them as whole numbers (#0), and any other pattern as
    // two decimals (#0.00).
    if (!detail.contributionNames.isEmpty()) {
        layout.numericFromColumn = int(detailColumns().size());
        layout.numericTail = { detail.rule.pattern == QLatin1String("0") ? QStringLiteral("#0") : QStringLiteral("#0.00"),
                               false };
    }
    layout.successMessage = kDetailExportedMessage;
    return layout;
}

// Whether the figure from the list is the one the cell shows (an empty cell: no orders, or none
// that add up to anything).
bool agreesWithCell(const QString& figure, const QString& cell, std::size_t orders)
{
    // With an empty cell, the list agrees when it has no orders or when its figure reads as zero.
    // Otherwise the texts must match exactly, so "12.50" and "12.5" count as different.
    return cell.isEmpty() ? orders == 0 || cellNumber(figure) == 0 : figure == cell;
}

} // namespace

DetailWindow::DetailWindow(DetailSubject subject, DbConnection::Source source, Messenger& messenger,
                           SaveDialog& dialog, QWidget* parent)
    : QWidget(parent)
    , m_subject(std::move(subject))
    , m_messenger(messenger)
    , m_dialog(dialog)
{
    setObjectName(QStringLiteral("frmDetail"));
    setWindowTitle(detailTitle(m_subject.detail, m_subject.criteria));
    setFont(UiLook::yahei(9));

    m_title = new ElidedLabel(200, this);
    m_title->setObjectName(QStringLiteral("detailTitle"));
    m_title->setFont(UiLook::yahei(10, true));
    m_title->setFullText(windowTitle());

    m_model = new DetailModel(this);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("detailTable"));
    m_table->setModel(m_model);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setAlternatingRowColors(true);
    m_table->setWordWrap(false);
    // one height for every row, so that a list of any length scrolls without measuring its rows
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The row height is the font's line height plus 8 pixels.
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 8);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // setSortingEnabled sorts by the indicator's section, and DetailModel::sort ignores column -1,
    // so the rows first appear in the order they were read.
    m_table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_table->setSortingEnabled(true);
    auto* copy = new QAction(m_table);
    copy->setShortcut(QKeySequence::Copy);
    // Qt::WidgetShortcut limits Ctrl+C to the table while it has focus, so other widgets keep
    // their own copy shortcut.
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, [this] {
        // An empty selection leaves the clipboard as it was.
        if (const QString text = selectionText(); !text.isEmpty())
            QGuiApplication::clipboard()->setText(text);
    });
    m_table->addAction(copy);

    m_closing = new QLabel(this);
    m_closing->setObjectName(QStringLiteral("closingLine"));
    m_closing->setTextFormat(Qt::PlainText);
    m_closing->setFont(UiLook::yahei(9, true));
    m_status = new ElidedLabel(200, this);
    m_status->setObjectName(QStringLiteral("detailStatus"));

    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    m_exportXlsx = button("exportXlsx", QStringLiteral("导出Excel"));
    m_exportCsv = button("exportCsv", QStringLiteral("导出CSV"));
    m_close = button("closeButton", QStringLiteral("关闭"));
    connect(m_exportXlsx, &QPushButton::clicked, this, [this] { exportWorkbook(); });
    connect(m_exportCsv, &QPushButton::clicked, this, [this] { exportCsv(); });
    connect(m_close, &QPushButton::clicked, this, [this] {
        // inside the main window the frame around the list closes, and the list with it
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
            frame->close();
        else
            close();
    });

    auto* buttons = new QHBoxLayout;
    // The closing line takes the row's spare width, which pushes the buttons to the right.
    buttons->addWidget(m_closing, 1);
    buttons->addWidget(m_exportXlsx);
    buttons->addWidget(m_exportCsv);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);
    layout->addWidget(m_status);

    // Reading starts only after every widget exists, because read disables the buttons and sets
    // the cursor and the status.
    read(std::move(source));
}

DetailWindow::~DetailWindow()
{
    // A read still running when the window is destroyed is stopped, so its end is not handed to
    // this window.
    stopReading();
}

QSize DetailWindow::sizeHint() const
{
    return QSize(980, 520);
}

void DetailWindow::read(DbConnection::Source source)
{
    // The list is read on a runner of the window's own, on a connection of that runner's own.
    auto table = std::make_shared<DetailTable>();
    // Both the job on the runner's thread and the end callback hold the table through this shared
    // pointer; readEnded takes the rows only after the job has filled them.
    RunJob job;
    job.source = std::move(source);
    // The init-capture copies the detail into the job, so the job never touches m_subject from the
    // other thread.
    job.task = [detail = m_subject.detail, table](DbConnection& db) { return readDetail(db, detail, *table); };
    m_runner = std::make_unique<ReportRunner>(this);
    // Progress counts are ignored; the end callback passes the result and the filled table to
    // readEnded.
    m_runner->start(std::move(job), [](long long) {}, [this, table](RunResult result) { readEnded(std::move(result), table); });
    for (QPushButton* b : { m_exportXlsx, m_exportCsv })
        b->setEnabled(false);
    m_table->setCursor(Qt::BusyCursor);
    m_closing->clear();
    m_status->setFullText(kReadingMessage);
}

void DetailWindow::stopReading()
{
    // The statement under way is interrupted; its thread ends alone and hands nothing over.
    if (m_runner)
        ReportRunner::leave(std::move(m_runner));
}

void DetailWindow::readEnded(RunResult result, std::shared_ptr<DetailTable> read)
{
    // Dropping the runner first makes reading() false for everything that follows.
    m_runner.reset();
    m_table->unsetCursor();
    // A stopped read only shows the failure line; a message box appears only when there is a
    // database error.
    if (result.status || result.stopped) {
        m_status->setFullText(QStringLiteral("明细未能读取。"));
        if (result.status)
            inform(m_messenger, kReportMessageTitle, reportErrorText(*result.status));
        return;
    }
    const CellDetail& detail = m_subject.detail;
    // The figure and the count are taken before the rows are moved into the model.
    const QString figure = detailFigure(detail, *read);
    const std::size_t orders = read->rows.size();
    m_agrees = agreesWithCell(figure, m_subject.cellText, orders);
    m_model->setTable(std::move(*read));
    // Widths are set after setTable because the columns exist only once the model has been reset.
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_table->setColumnWidth(c, columnWidth(c));

    // The count is the number of rows read, for example 合计：37 张. A rule with a summed contribution
    // (summed of 0 or more) adds that contribution's name and the figure.
    QString line = QStringLiteral("合计：%1 张").arg(orders);
    if (detail.rule.summed >= 0)
        line += QStringLiteral("　%1：%2").arg(detail.contributionNames.value(detail.rule.summed), figure);
    if (!m_agrees) {
        // never hidden: a list that does not give the cell's figure back is said to
        line += QStringLiteral("　与报表中的“%1”不符！").arg(m_subject.cellText);
        QPalette pal = m_closing->palette();
        pal.setColor(QPalette::WindowText, Qt::red);
        m_closing->setPalette(pal);
    }
    m_closing->setText(line);
    m_status->setFullText(QString());
    // From here on m_listed stays set; refusedWhileReading and setCommandButtonsVisible both check
    // it.
    m_listed = true;
    for (QPushButton* b : { m_exportXlsx, m_exportCsv })
        b->setEnabled(true);
}

QString DetailWindow::selectionText() const
{
    // selectedRows returns rows in the order they were picked, so they are sorted by row: picking
    // row 5 and then row 2 copies row 2 first.
    QModelIndexList rows = m_table->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList lines;
    for (const QModelIndex& row : rows) {
        QStringList cells;
        for (int c = 0; c < m_model->columnCount(); ++c)
            cells << m_model->index(row.row(), c).data().toString();
        lines << cells.join(QLatin1Char('\t'));
    }
    // Every line, including the last, ends in a newline; nothing selected gives an empty text.
    return lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString DetailWindow::closingLine() const
{
    return m_closing->text();
}

QString DetailWindow::offeredFileName() const
{
    // The offered name uses the criteria's period and today's date, through the same layout the
    // exports use.
    return listLayout(m_subject.detail)
        .defaultFileName(m_subject.criteria.startDate, m_subject.criteria.endDate, QDate::currentDate());
}

ReportGrid DetailWindow::shownGrid() const
{
    // The grid follows the model's shown order, so an export keeps the user's sort.
    ReportGrid grid = detailGrid(m_subject.detail, m_model->shownTable());
    for (int c = 0; c < grid.cols(); ++c)
        grid.setColWidth(c, columnWidth(c) * kTwipsPerPixel);
    return grid;
}

bool DetailWindow::refusedWhileReading()
{
    // After a complete read, the export proceeds; otherwise the message tells apart a read still
    // running from one that failed or was stopped.
    if (m_listed)
        return false;
    inform(m_messenger, kReportMessageTitle,
           reading() ? QStringLiteral("正在读取明细，请读完后再导出。") : QStringLiteral("明细未能读取，没有可导出的内容。"));
    return true;
}

void DetailWindow::exportWorkbook()
{
    if (refusedWhileReading())
        return;
    // grid must outlive ExportCommand, since context keeps only its address.
    const ReportGrid grid = shownGrid();
    ExportContext context;
    context.grid = &grid;
    context.startDate = m_subject.criteria.startDate;
    context.endDate = m_subject.criteria.endDate;
    context.regionName = m_subject.criteria.regionName;
    context.categoryNames = m_subject.criteria.categoryNames;
    context.today = QDate::currentDate();
    context.title = windowTitle();
    ExportCommand(listLayout(m_subject.detail), context, *this, m_dialog, m_messenger);
}

void DetailWindow::exportCsv()
{
    if (refusedWhileReading())
        return;
    // The buttons stay disabled while the dialog is open and the file is written, and they are
    // enabled again on both ways out.
    setCommandButtonsVisible(false);
    const std::optional<QString> path = m_dialog.askSavePath(offeredFileName(), kCsvFileFilter);
    if (!path || path->isEmpty()) {
        inform(m_messenger, kReportMessageTitle, kExportCancelledMessage);
        setCommandButtonsVisible(true);
        return;
    }
    // the file written is always the chosen name with .csv, as the workbook's is with .xlsx
    const QString target = exportBasePath(*path) + QStringLiteral(".csv");
    const ReportGrid grid = shownGrid();
    OutputFile file;
    // Each step runs only if the previous one succeeded, and the first error goes to ReportOutcome
    // together with the target path.
    DbStatus error = file.open(target);
    if (!error)
        error = file.write(gridCsv(grid, true));
    if (!error)
        error = file.commit();
    ExportContext context;
    context.grid = &grid;
    ReportOutcome(listLayout(m_subject.detail), context, target, error, *this, m_messenger);
    setCommandButtonsVisible(true);
}

void DetailWindow::setCommandButtonsVisible(bool visible)
{
    // Passing false disables every button. Passing true always re-enables Close, but the exports
    // only once the list has been read, so after a failed read only Close comes back.
    for (QPushButton* b : { m_exportXlsx, m_exportCsv, m_close })
        b->setEnabled(visible && (b == m_close || m_listed));
}

void DetailWindow::exported(const QString& path)
{
    m_status->setFullText(QStringLiteral("已导出：") + QDir::toNativeSeparators(path));
}

void DetailWindow::closeEvent(QCloseEvent* event)
{
    // Closing the window stops its read.
    stopReading();
    QWidget::closeEvent(event);
}

} // namespace trellum
