#pragma once

#include "CellDetail.h"
#include "Criteria.h"
#include "DbConnection.h"
#include "Messenger.h"
#include "SpreadsheetExport.h"

#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class QTableView;

namespace trellum {

class DetailModel;
class ElidedLabel;
class ReportRunner;
struct RunResult;

// What the list window says while the list is read.
inline const QString kReadingMessage = QStringLiteral("正在读取…");
// The save dialog's file-type filter of a list's CSV file.
inline const QString kCsvFileFilter = QStringLiteral("CSV文件|*.csv");
// The message after a list's file was written.
inline const QString kDetailExportedMessage = QStringLiteral("明细导出成功!");

// The figure cell a list is of: its detail, the criteria of the run that filled the grid and the
// cell's text as the grid shows it.
struct DetailSubject {
    CellDetail detail;
    ReportCriteria criteria;
    QString cellText;
};

// The work orders behind one figure (查看明细): read on a thread and a connection of the window's
// own (the window stays usable and can be closed meanwhile, which stops the read), shown in a
// table sorted by any column, the closing line 合计 with the count and, for a sum, the figure
// computed from the list as the report computes the cell (said plainly when it differs from the
// cell), the selected orders copied with Ctrl+C, and the list exported to a workbook or a CSV file
// as every output is written.
class DetailWindow final : public QWidget, public ExportHost {
    Q_OBJECT
public:
    // The list of `subject`, read at once from the database `source` names.
    DetailWindow(DetailSubject subject, DbConnection::Source source, Messenger& messenger, SaveDialog& dialog,
                 QWidget* parent = nullptr);
    ~DetailWindow() override;

    // Whether the list is still being read.
    bool reading() const { return m_runner != nullptr; }
    // Whether the list was read to its end.
    bool listed() const { return m_listed; }
    const DetailSubject& subject() const { return m_subject; }
    DetailModel* model() const { return m_model; }
    QTableView* table() const { return m_table; }
    // The closing line as shown: the count, the figure and whether it agrees with the cell.
    QString closingLine() const;
    // Whether the figure computed from the list is the one the cell shows.
    bool figureAgrees() const { return m_agrees; }
    // The file name the save dialog offers: report, row and column made a safe name.
    QString offeredFileName() const;
    // 导出Excel: the list as shown to a workbook through the save dialog.
    void exportWorkbook();
    // 导出CSV: the list as shown to a CSV file (UTF-8 with a byte-order mark) through the save dialog.
    void exportCsv();
    // The selected orders as tab-separated lines in the shown order, as a spreadsheet pastes them.
    QString selectionText() const;

    QSize sizeHint() const override;

    // The export frame's hold on the window: the buttons wait while a file is written.
    void setCommandButtonsVisible(bool visible) override;
    void showProgress(int, int) override {}
    void setProgress(int) override {}
    void hideProgress() override {}
    // Shows the written path under the list.
    void exported(const QString& path) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void read(DbConnection::Source source);
    void readEnded(RunResult result, std::shared_ptr<DetailTable> read);
    void stopReading();
    ReportGrid shownGrid() const;
    bool refusedWhileReading();

    DetailSubject m_subject;
    Messenger& m_messenger;
    SaveDialog& m_dialog;
    std::unique_ptr<ReportRunner> m_runner; // while the list is read
    bool m_listed = false;
    bool m_agrees = true;

    ElidedLabel* m_title = nullptr;
    QTableView* m_table = nullptr;
    DetailModel* m_model = nullptr;
    QLabel* m_closing = nullptr;
    ElidedLabel* m_status = nullptr;
    QPushButton* m_exportXlsx = nullptr;
    QPushButton* m_exportCsv = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace trellum
