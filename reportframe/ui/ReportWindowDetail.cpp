// The report window's lists of the orders behind its figures (查看明细).
#include "ReportWindow.h"

#include "DetailWindows.h"
#include "FilterPanel.h"

namespace trellum {

// No list before the first completed run, since there are no criteria to rebuild the cell's orders
// from, and none while a run goes.
std::optional<CellDetail> ReportWindow::cellDetail(int row, int col) const
{
    if (!m_lastRun || m_running)
        return std::nullopt;
    // The criteria are those of the run that filled the grid, but the working-day choice and the
    // category table are read from the filter panel as it is now.
    const RunInput input { *m_lastRun, m_filter->calendarWorkingDays(), m_filter->categories() };
    return m_report->cellDetail(input, m_grid, row, col);
}

DetailWindow* ReportWindow::openDetail(int row, int col)
{
    std::optional<CellDetail> detail = cellDetail(row, col);
    if (!detail)
        return nullptr;
    // The detail windows' owner is made at the first list and parented to this window.
    if (!m_details)
        m_details = new DetailWindows(m_messenger, m_dialog, this);
    // m_filledRuns tells which filled grid the list belongs to.
    return m_details->open(m_filledRuns, row, col, DetailSubject { std::move(*detail), *m_lastRun, m_grid.text(row, col) },
                           m_inputs.connection().source());
}

} // namespace trellum
