/*
 * Runs a period-end close: every chosen report for every chosen region, saved as a workbook and,
 * if asked, a PDF in a folder per region, with a close.json record in each folder. run lists the
 * items in the calling thread, then starts worker threads that update the shared m_items under
 * m_mutex and take the next index from m_next. Each worker opens its own connection on its first
 * item and registers it, so stop can interrupt it. An output failure sets m_fatal and stops the
 * workers. Items still waiting when the workers end are marked not done, and the records are
 * written last.
 */
#include "CloseJob.h"

#include "AppSession.h"
#include "FilterQueries.h"
#include "OutputFile.h"
#include "PdfExport.h"
#include "ReportCatalog.h"
#include "ReportRun.h"
#include "SpreadsheetExport.h"
#include "XlsxWorkbook.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <algorithm>
#include <map>
#include <set>
#include <thread>

namespace trellum {

namespace {

// Keeps the first message of a connection that could not be opened.
class CapturingMessenger : public Messenger {
public:
    MessageAnswer show(const Message& message) override
    {
        // Keeps only the first message, the one that says why the open failed.
        if (text.isEmpty())
            text = message.text;
        // Yes/no questions are answered No and anything else Ok, so opening never waits on a
        // prompt.
        return message.buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
    }
    QString text;
};

// Opens the close's database on `session` in the calling thread: the message of a failure, if any.
std::optional<QString> openDatabase(AppSession& session, const DbSettings& settings)
{
    CapturingMessenger messenger;
    if (OpenDatabase(session, messenger, settings))
        return std::nullopt;
    // A failure that showed no message gets a generic connection-failure text.
    return messenger.text.isEmpty() ? QStringLiteral("数据库连接失败!") : messenger.text;
}

// PDF pages are painted with the program's fonts one document at a time.
std::mutex g_pdfMutex;

QString stateName(CloseItemState state)
{
    switch (state) {
    case CloseItemState::Waiting:
        return QStringLiteral("waiting");
    case CloseItemState::Running:
        return QStringLiteral("running");
    case CloseItemState::Done:
        return QStringLiteral("done");
    case CloseItemState::Failed:
        return QStringLiteral("failed");
    case CloseItemState::NotDone:
        // NotDone falls through to the shared return below the switch.
        break;
    }
    return QStringLiteral("not done");
}

QString dayText(const QDate& day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

int defaultCloseJobs()
{
    // Uses the machine's thread count kept between 1 and 4; for example, 8 threads give 4 jobs.
    return std::clamp(QThread::idealThreadCount(), 1, 4);
}

CloseJob::CloseJob(CloseOptions options)
    : m_options(std::move(options))
{
}

void CloseJob::stop()
{
    // The flag is set before the lock is taken, so a connection attached after this loop sees it
    // and is interrupted in attach.
    m_stop = true;
    std::lock_guard lock(m_liveMutex);
    for (DbConnection* connection : m_live)
        connection->interrupt();
}

void CloseJob::attach(DbConnection* connection)
{
    std::lock_guard lock(m_liveMutex);
    m_live.push_back(connection);
    if (m_stop) // stopped while the connection was being opened
        connection->interrupt();
}

void CloseJob::detach(DbConnection* connection)
{
    std::lock_guard lock(m_liveMutex);
    // Removes every entry for this connection from the live list.
    m_live.erase(std::remove(m_live.begin(), m_live.end(), connection), m_live.end());
}

std::vector<CloseItem> CloseJob::items() const
{
    std::lock_guard lock(m_mutex);
    // Returns a copy taken under the lock, so the caller gets a consistent list while workers keep
    // updating theirs.
    return m_items;
}

std::optional<CloseStop> CloseJob::listItems()
{
    // The period is checked before any database is opened.
    if (m_options.startDate > m_options.endDate)
        return CloseStop { CloseStop::Kind::Refused, QStringLiteral("开始日期不能大于结束日期,请重新设定!") };
    // This connection is used only for listing and is local to this call; each worker opens its
    // own.
    AppSession session;
    if (auto refused = openDatabase(session, m_options.settings))
        return CloseStop { CloseStop::Kind::Database, *refused };
    std::vector<RegionEntry> regions;
    CategoryTable categories;
    // Categories load only when the regions loaded, so the first error is the one reported.
    DbStatus status = loadRegions(*session.connection, regions);
    if (!status)
        status = loadCategories(*session.connection, categories);
    if (status)
        return CloseStop { CloseStop::Kind::Database, reportErrorText(*status) };
    // With no category codes (nullopt) every category is used and nothing is checked; otherwise
    // each given code must exist.
    for (const QString& code : m_options.categoryCodes.value_or(QStringList()))
        if (std::none_of(categories.begin(), categories.end(), [&](const CategoryEntry& c) { return c.code == code; }))
            return CloseStop { CloseStop::Kind::Refused, QStringLiteral("报修类别 %1 不在类别列表中。").arg(code) };
    std::vector<RegionEntry> chosen;
    // An empty list means every region. Otherwise regions follow the order given, and the first
    // unknown code refuses the close; a code given twice is listed twice and gets a second folder
    // below.
    if (m_options.regionCodes.isEmpty())
        chosen = regions;
    for (const QString& code : m_options.regionCodes) {
        const auto found = std::find_if(regions.begin(), regions.end(), [&](const RegionEntry& r) { return r.code == code; });
        if (found == regions.end())
            return CloseStop { CloseStop::Kind::Refused, QStringLiteral("区域 %1 不存在。").arg(code) };
        chosen.push_back(*found);
    }
    if (!QDir().mkpath(m_options.outputFolder))
        return CloseStop { CloseStop::Kind::Output, QStringLiteral("无法建立输出文件夹 %1。").arg(m_options.outputFolder) };

    // two regions whose names differ only in characters a file name cannot hold get folders of their own
    std::set<QString> used;
    for (const RegionEntry& region : chosen) {
        const QString base = safeFileName(region.code + QLatin1Char(' ') + region.name);
        QString name = base;
        // Names are compared case-folded. If two regions both give "03 North", the second folder
        // becomes "03 North (2)", and a third would become "03 North (3)".
        for (int n = 2; used.count(name.toCaseFolded()); ++n)
            name = base + QStringLiteral(" (%1)").arg(n);
        used.insert(name.toCaseFolded());
        // One item is made per report per region, in region order, then in report order.
        for (ReportKind kind : m_options.reports) {
            CloseItem item;
            item.region = region;
            item.kind = kind;
            item.folder = QDir(m_options.outputFolder).filePath(name);
            m_items.push_back(item);
        }
    }
    return std::nullopt;
}

std::optional<CloseStop> CloseJob::run(const CloseCallbacks& callbacks)
{
    m_callbacks = callbacks;
    if (auto refused = listItems())
        return refused;
    // The callback sees the full list under the lock, before any worker starts.
    if (m_callbacks.listed) {
        std::lock_guard lock(m_mutex);
        m_callbacks.listed(m_items);
    }
    // With jobs 0 on an 8-thread machine and 3 items, min(4, 3) gives 3 workers. With no items at
    // all, one worker still starts and finds nothing to do.
    const int jobs = std::clamp(m_options.jobs > 0 ? m_options.jobs : defaultCloseJobs(), 1,
                                std::max(1, int(m_items.size())));
    std::vector<std::thread> workers;
    for (int i = 0; i < jobs; ++i)
        workers.emplace_back([this] { work(); });
    for (std::thread& t : workers)
        t.join();

    // Items still waiting were never taken, because of a stop. Their message tells a fatal output
    // error apart from a stop by the user.
    const QString why = m_fatal ? QStringLiteral("未做：导出已中止。") : QStringLiteral("未做：已停止。");
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        // Items that were taken keep the state their run gave them.
        if (m_items[i].state != CloseItemState::Waiting)
            continue;
        CloseItem item = m_items[i];
        item.state = CloseItemState::NotDone;
        item.message = why;
        setState(i, item);
    }
    // Records are written even after a stop, so each folder's record shows what was and was not
    // done.
    writeRecords();
    // Returns nullopt for a close that finished or was stopped by the user. Otherwise it returns
    // the fatal output error, including one raised while writing the records.
    return m_fatal;
}

void CloseJob::work()
{
    AppSession session;
    bool opened = false;
    for (;;) {
        // Checked before each item, so after a stop no new item is taken.
        if (m_stop)
            break;
        // Each worker takes the next index; once the index passes the end, the worker ends.
        const std::size_t index = m_next++;
        if (index >= m_items.size())
            break;
        CloseItem item = items()[index];
        item.state = CloseItemState::Running;
        setState(index, item);
        // The connection is opened on the worker's first item. A failure marks only that item
        // failed, and the next item tries to open again.
        if (!opened) {
            if (const auto refused = openDatabase(session, m_options.settings)) {
                item.state = CloseItemState::Failed;
                item.message = *refused;
                setState(index, item);
                continue;
            }
            opened = true;
            // The timeout is held for every command on this connection.
            if (m_options.timeout)
                session.connection->holdCommandTimeout(*m_options.timeout);
            // Registered only once open, so stop can interrupt it.
            attach(session.connection.get());
        }
        // runItem fills in the copy, and setState stores it back under the lock.
        runItem(*session.connection, item);
        setState(index, item);
    }
    // Unregistered before the session is destroyed, so stop never reaches this worker's connection
    // after it ends.
    if (opened)
        detach(session.connection.get());
}

void CloseJob::runItem(DbConnection& db, CloseItem& item)
{
    const Report& report = findReport(item.kind);
    // No office or worker filter (nullopt), and the close's own categories.
    const HeadlessRequest request { m_options.startDate, m_options.endDate, item.region.code, std::nullopt,
                               m_options.categoryCodes };
    HeadlessRun result;
    const std::optional<HeadlessFailure> failed = runHeadlessReport(db, report, request, result);
    // A failure caused by stop's interrupt counts as not done rather than failed.
    if (failed && db.interrupted()) {
        item.state = CloseItemState::NotDone;
        item.message = QStringLiteral("未做：已停止。");
        return;
    }
    if (failed) {
        // the period and the categories were checked before the close began: what is refused
        // now is a region without offices or workers, which has nothing to report
        item.state = failed->kind == HeadlessFailure::Kind::Refused ? CloseItemState::Done : CloseItemState::Failed;
        item.message = failed->kind == HeadlessFailure::Kind::Refused ? QStringLiteral("未写出文件：") + failed->message
                                                                 : failed->message;
        return;
    }
    const ExportLayout layout = report.exportLayout();
    const ReportGrid& grid = result.grid;
    item.state = CloseItemState::Done;
    // Counts the data rows, without the header rows and the totals row; for example, 12 rows with
    // 2 header rows give 9. The count never goes below 0.
    item.rows = std::max(0, grid.rows() - layout.headerRows - 1);
    // A grid holding only its guard rows is done, with nothing written.
    if (grid.rows() == layout.guardRowCount) {
        item.message = QStringLiteral("表格中没有可导出的行，未写出工作簿。");
        return;
    }
    // The last row holds the totals, and its texts are kept for the record.
    for (int c = 0; c < grid.cols(); ++c)
        item.totals << grid.text(grid.rows() - 1, c);

    const ExportContext context = headlessExportContext(report, result, m_options.today);
    const Sheet sheet = BuildSheet(layout, context);
    // The file name comes from the layout, the period and the day of the close, inside the
    // region's folder.
    const QString base = QDir(item.folder).filePath(
        layout.defaultFileName(m_options.startDate, m_options.endDate, m_options.today));
    DbStatus written;
    QString target;
    // listItems created only the output folder, so each region folder is created here.
    if (!QDir().mkpath(item.folder)) {
        target = item.folder;
        written = DbError { kUnspecifiedError, QStringLiteral("无法建立文件夹") };
    } else {
        target = base + QStringLiteral(".xlsx");
        written = XlsxWorkbook(sheet).saveAs(target);
        // Each file is listed once it is written. The PDF is tried only when the workbook was
        // written.
        if (!written)
            item.files << target;
        if (!written && m_options.pdf) {
            target = base + QStringLiteral(".pdf");
            // The lock is held only while this PDF is written.
            std::lock_guard lock(g_pdfMutex);
            written = writeSheetPdf(sheet, target, context.title);
            if (!written)
                item.files << target;
        }
    }
    if (written) {
        // a file that cannot be written here will not be written for the next region either
        item.state = CloseItemState::Failed;
        item.message = QStringLiteral("无法写入 %1: %2").arg(target, written->description);
        // Stops every worker; m_fatal keeps only the first message.
        fail(item.message);
    }
}

void CloseJob::setState(std::size_t index, const CloseItem& item)
{
    std::lock_guard lock(m_mutex);
    m_items[index] = item;
    // The callback runs while the lock is held, so updates reach it one at a time and in order.
    if (m_callbacks.changed)
        m_callbacks.changed(int(index), item);
}

void CloseJob::fail(const QString& message)
{
    std::lock_guard lock(m_mutex);
    // Only the first fatal error is kept.
    if (!m_fatal)
        m_fatal = CloseStop { CloseStop::Kind::Output, message };
    // Only the flag is set, and no connection is interrupted, so other workers finish their
    // current item before stopping.
    m_stop = true;
}

void CloseJob::writeRecords()
{
    // The std::map keeps folders sorted, and each folder collects the entries of all its reports.
    std::map<QString, QJsonArray> byFolder;
    std::map<QString, RegionEntry> regionOf;
    for (const CloseItem& item : m_items) {
        QJsonObject entry;
        entry[QStringLiteral("report")] = reportName(item.kind);
        entry[QStringLiteral("title")] = findReport(item.kind).info().title;
        entry[QStringLiteral("region")] = item.region.text();
        entry[QStringLiteral("from")] = dayText(m_options.startDate);
        entry[QStringLiteral("to")] = dayText(m_options.endDate);
        // No category codes is written as "all"; given codes are written as an array.
        entry[QStringLiteral("categories")] = m_options.categoryCodes
            ? QJsonValue(QJsonArray::fromStringList(*m_options.categoryCodes))
            : QJsonValue(QStringLiteral("all"));
        QJsonArray files;
        for (const QString& file : item.files)
            files.append(QFileInfo(file).fileName());
        entry[QStringLiteral("files")] = files;
        // A negative row count is written as null.
        entry[QStringLiteral("rows")] = item.rows >= 0 ? QJsonValue(item.rows) : QJsonValue();
        entry[QStringLiteral("totals")] = QJsonArray::fromStringList(item.totals);
        entry[QStringLiteral("status")] = stateName(item.state);
        if (!item.message.isEmpty())
            entry[QStringLiteral("message")] = item.message;
        byFolder[item.folder].append(entry);
        regionOf[item.folder] = item.region;
    }
    for (const auto& [folder, entries] : byFolder) {
        QJsonObject record;
        // All items of a folder share one region, so the last stored region serves for the whole
        // folder.
        record[QStringLiteral("region")] = regionOf[folder].text();
        record[QStringLiteral("from")] = dayText(m_options.startDate);
        record[QStringLiteral("to")] = dayText(m_options.endDate);
        record[QStringLiteral("made")] = dayText(m_options.today);
        record[QStringLiteral("items")] = entries;
        const QString target = QDir(folder).filePath(QStringLiteral("close.json"));
        OutputFile file;
        // Each step runs only if every earlier step succeeded: make the folder, open, write, then
        // commit.
        DbStatus written;
        if (!QDir().mkpath(folder))
            written = DbError { kUnspecifiedError, QStringLiteral("无法建立文件夹") };
        if (!written)
            written = file.open(target);
        if (!written)
            written = file.write(QJsonDocument(record).toJson());
        if (!written)
            written = file.commit();
        // A record that cannot be written becomes the fatal error only when no earlier fatal error
        // is kept.
        if (written && !m_fatal)
            m_fatal = CloseStop { CloseStop::Kind::Output, QStringLiteral("无法写入 %1: %2").arg(target, written->description) };
    }
}

} // namespace trellum
