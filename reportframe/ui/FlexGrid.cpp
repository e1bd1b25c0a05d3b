/*
 * Draws a ReportGrid as a table view and lays three more table views over it on the same model,
 * holding the header rows, the header column and their shared corner in place while the data
 * scroll. setGrid hooks the grid's observer to gridChanged. gridChanged refreshes the model and
 * recomputes the merged cells, then pushes word wrap, sizes and spans into all four views, places
 * the overlays and moves the current cell to the grid's row and column. The overlays take no focus
 * or selection of their own; eventFilter turns their wheel, mouse and menu events into scrolling
 * of the data, column-edge drags, cell picks and the shared context menu. The user's moves of the
 * current cell are written back into the grid, while syncCurrent sets the view from the grid with
 * m_syncing raised so that write-back and scrolling are skipped.
 */
#include "FlexGrid.h"

#include "GridModel.h"
#include "Twips.h"
#include "UiLook.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

namespace trellum {

FlexGrid::FlexGrid(QWidget* parent)
    : QTableView(parent)
    , m_model(new GridModel(this))
{
    setObjectName(QStringLiteral("MSFlexGrid1"));
    setModel(m_model);
    setUpView(this);
    // This is set after setUpView, which turns selection off for every view, so only the scrolling
    // view selects.
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setFocusPolicy(Qt::StrongFocus);
    setStyleSheet(QStringLiteral("QTableView { gridline-color: %1; }").arg(UiLook::gridLines().name()));
    const char* names[3] = { "frozenRows", "frozenColumn", "frozenCorner" };
    for (int i = 0; i < 3; ++i) {
        // All three overlays share m_model, so they show the very cells of the scrolling view
        // beneath them and need no data of their own.
        auto* view = new QTableView(this);
        view->setObjectName(QString::fromLatin1(names[i]));
        view->setModel(m_model);
        setUpView(view);
        view->setFocusPolicy(Qt::NoFocus);
        // Their own scroll bars stay hidden: the scrolling view's bars drive them through the
        // connections below and placeOverlays.
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setFrameShape(QFrame::NoFrame);
        // This routes the overlay's input to eventFilter; mouse tracking makes moves arrive
        // without a pressed button, so the resize cursor can show over column edges.
        view->viewport()->installEventFilter(this);
        view->viewport()->setMouseTracking(true);
        m_overlays[std::size_t(i)] = view;
    }
    // The corner overlaps both other overlays where the header rows meet the header column, so it
    // must stay on top of them.
    frozenCorner()->raise();
    // Each overlay is linked on one axis only: the header rows follow horizontal scrolling, and
    // the header column follows vertical scrolling. Neither ever moves on the other axis.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, frozenRows()->horizontalScrollBar(), &QScrollBar::setValue);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, frozenColumn()->verticalScrollBar(), &QScrollBar::setValue);
    // A double-click emits nothing unless offersDetail agrees for that cell.
    connect(this, &QAbstractItemView::doubleClicked, this, &FlexGrid::requestDetail);
}

FlexGrid::~FlexGrid()
{
    // The observer lambda captures this, so it is cleared before the view goes and the grid cannot
    // call into a destroyed view.
    if (m_grid)
        m_grid->setObserver({});
}

// Every view gets identical headers, sizing and scroll modes. Any difference would let an overlay
// drift out of line with the data under it.
void FlexGrid::setUpView(QTableView* view) const
{
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    // A minimum of 0 lets a row or column sized 0 in the grid show as 0 pixels instead of being
    // raised to Qt's default minimum.
    view->horizontalHeader()->setMinimumSectionSize(0);
    view->verticalHeader()->setMinimumSectionSize(0);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->horizontalHeader()->setDefaultSectionSize(Twips::toPixels(ReportGrid::kDefaultColWidth));
    view->verticalHeader()->setDefaultSectionSize(Twips::toPixels(ReportGrid::kDefaultRowHeight));
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setTextElideMode(Qt::ElideNone);
    view->setCornerButtonEnabled(false);
    view->setFont(UiLook::gridFont());
}

void FlexGrid::setGrid(ReportGrid* grid)
{
    // The old grid is detached first so it can no longer call gridChanged on this view.
    if (m_grid)
        m_grid->setObserver({});
    m_grid = grid;
    m_model->setGrid(grid);
    m_spans.clear();
    // Dragged widths belong to the previous grid's columns, so they are dropped.
    m_userWidths.clear();
    if (m_grid) {
        m_grid->setObserver([this] { gridChanged(); });
        gridChanged();
    }
}

QRect FlexGrid::cellRect(int row, int col) const
{
    return visualRect(m_model->index(row, col));
}

void FlexGrid::gridChanged()
{
    // The model is told before the null check, so it also updates when the grid has been removed.
    const bool reset = m_model->gridChanged();
    if (!m_grid)
        return;
    std::vector<CellSpan> spans = GridSpans::compute(*m_grid);
    // Spans are reapplied only on a model reset or when the computed spans differ; otherwise each
    // view keeps the ones already set.
    const bool spansChanged = reset || spans != m_spans;
    m_spans = std::move(spans);
    const std::array<QTableView*, 4> views { this, m_overlays[0], m_overlays[1], m_overlays[2] };
    for (QTableView* view : views) {
        view->setWordWrap(m_grid->wordWrap());
        applySizes(view);
        if (spansChanged)
            applySpans(view);
    }
    setHidden(!m_grid->visible());
    // Sizes may have changed the header height and width, so the overlays are placed again before
    // the current cell is synced.
    placeOverlays();
    syncCurrent();
}

// Example: a row 40 px high with a line spacing of 18 gives max(1, 38/18) = 2 lines. A 7-character
// text then needs (7+1)/2 = 4 characters per line, and the width is the advance of its first 4
// characters plus half an average character plus 8.
int FlexGrid::headerFitWidth(int col) const
{
    // The width at which each header text of a column wraps into the lines its cell has room for
    // (never a character per line), for the cells that are the column's own (not merged across).
    if (!m_grid->wordWrap())
        return 0;
    const QFontMetrics metrics(UiLook::gridFont());
    const int padding = 8;
    int widest = 0;
    for (int r = 0; r < std::min(m_grid->fixedRows(), m_grid->rows()); ++r) {
        const QString text = m_grid->text(r, col);
        if (text.isEmpty())
            continue;
        int height = Twips::toPixels(m_grid->rowHeight(r));
        bool covered = false;
        for (const CellSpan& s : m_spans) {
            if (col < s.col || col >= s.col + s.colSpan || r < s.row || r >= s.row + s.rowSpan)
                continue;
            // A cell merged across columns, or lying below the top row of its span, is not the
            // column's own and is skipped. A span down rows only gives its top cell the summed
            // height of all its rows.
            covered = s.colSpan > 1 || r != s.row;
            height = 0;
            for (int k = s.row; k < s.row + s.rowSpan; ++k)
                height += Twips::toPixels(m_grid->rowHeight(k));
        }
        if (covered)
            continue;
        const int lines = std::max(1, (height - 2) / metrics.lineSpacing());
        const int characters = int(text.size());
        const int perLine = (characters + lines - 1) / lines;
        widest = std::max(widest, metrics.horizontalAdvance(text.left(perLine)) + metrics.averageCharWidth() / 2
                                      + padding);
    }
    return widest;
}

void FlexGrid::applySizes(QTableView* view) const
{
    QHeaderView* across = view->horizontalHeader();
    // The loop also stops at the header's count, in case the grid has more columns than the model
    // now shows.
    for (int c = 0; c < m_grid->cols() && c < across->count(); ++c) {
        const auto dragged = m_userWidths.find(c);
        // A width the user dragged wins. Otherwise the column takes the larger of its twips width
        // and the width its header text needs.
        const int px = dragged != m_userWidths.end()
            ? dragged->second
            : std::max(Twips::toPixels(m_grid->colWidth(c)), headerFitWidth(c));
        // A section is resized only when its size differs, which avoids needless relayout on each
        // change.
        if (across->sectionSize(c) != px)
            across->resizeSection(c, px);
    }
    QHeaderView* down = view->verticalHeader();
    for (int r = 0; r < m_grid->rows() && r < down->count(); ++r) {
        const int px = Twips::toPixels(m_grid->rowHeight(r));
        if (down->sectionSize(r) != px)
            down->resizeSection(r, px);
    }
}

void FlexGrid::applySpans(QTableView* view) const
{
    // Clearing first drops spans that are no longer computed.
    view->clearSpans();
    for (const CellSpan& s : m_spans)
        view->setSpan(s.row, s.col, s.rowSpan, s.colSpan);
}

int FlexGrid::fixedHeight() const
{
    if (!m_grid)
        return 0;
    int h = 0;
    // This reads the pixel heights that applySizes set, bounded by the rows the model has.
    for (int r = 0; r < std::min(m_grid->fixedRows(), m_model->rowCount()); ++r)
        h += rowHeight(r);
    return h;
}

int FlexGrid::fixedWidth() const
{
    if (!m_grid)
        return 0;
    int w = 0;
    for (int c = 0; c < std::min(frozenCols(), m_model->columnCount()); ++c)
        w += columnWidth(c);
    return w;
}

int FlexGrid::frozenCols() const
{
    if (!m_grid)
        return 0;
    // The names stay beside their numbers, as the header column does.
    const int names = m_grid->fixedCols() + 1;
    // Example: with fixedCols 1 and 5 columns, names = 2 and both columns stay frozen. With only 2
    // columns, min(1, 2) = 1, so the names column freezes only when at least one column follows
    // it.
    return m_grid->cols() > names ? names : std::min(m_grid->fixedCols(), m_grid->cols());
}

QString FlexGrid::selectionText() const
{
    if (!m_grid)
        return QString();
    // The result is the bounding rectangle of all selected cells, so a gap in the selection would
    // still be copied as a full rectangle.
    QModelIndexList cells = selectionModel()->selectedIndexes();
    if (cells.isEmpty() && currentIndex().isValid())
        cells << currentIndex();
    if (cells.isEmpty())
        return QString();
    int top = cells.front().row(), bottom = top, left = cells.front().column(), right = left;
    for (const QModelIndex& i : cells) {
        top = std::min(top, i.row());
        bottom = std::max(bottom, i.row());
        left = std::min(left, i.column());
        right = std::max(right, i.column());
    }
    // A cell holding a tab, a line break or a quote is quoted, its quotes doubled, as spreadsheets
    // write and read them.
    auto cell = [](const QString& text) {
        if (!text.contains(QLatin1Char('\t')) && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))
            && !text.contains(QLatin1Char('"')))
            return text;
        QString quoted = text;
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        return QLatin1Char('"') + quoted + QLatin1Char('"');
    };
    QStringList lines;
    for (int r = top; r <= bottom; ++r) {
        QStringList row;
        for (int c = left; c <= right; ++c)
            row << cell(m_grid->text(r, c));
        lines << row.join(QLatin1Char('\t'));
    }
    // Each line, including the last, ends with a line break.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void FlexGrid::copySelection()
{
    const QString text = selectionText();
    // The text is empty only without a grid or without any cell; the clipboard is then left as it
    // was.
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

void FlexGrid::keyPressEvent(QKeyEvent* event)
{
    // Copy is handled here before the base class gets the key.
    if (event == QKeySequence::Copy) {
        copySelection();
        event->accept();
        return;
    }
    // Enter opens the list only where one is offered; otherwise the key goes to the default
    // handling.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && offersDetail(currentIndex())) {
        requestDetail(currentIndex());
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void FlexGrid::setDetailOffer(std::function<bool(int row, int col)> offered)
{
    m_detailOffered = std::move(offered);
}

bool FlexGrid::offersDetail(const QModelIndex& cell) const
{
    // With no offer function set, no cell offers a list.
    return cell.isValid() && m_detailOffered && m_detailOffered(cell.row(), cell.column());
}

void FlexGrid::requestDetail(const QModelIndex& cell)
{
    if (offersDetail(cell))
        Q_EMIT detailRequested(cell.row(), cell.column());
}

void FlexGrid::contextMenuEvent(QContextMenuEvent* event)
{
    // The list behind the cell under the pointer (none for a frozen header or name cell), or
    // behind the current cell when the menu comes from the keyboard.
    QModelIndex cell = currentIndex();
    // Over a frozen part, childAt finds that overlay's viewport rather than the scrolling one, so
    // the cell is left invalid and 查看明细 is disabled.
    if (event->reason() == QContextMenuEvent::Mouse)
        cell = childAt(mapFromGlobal(event->globalPos())) == viewport() ? indexAt(viewport()->mapFromGlobal(event->globalPos()))
                                                                         : QModelIndex();
    QMenu menu(this);
    // The cell is captured by value, so the action acts on the cell the menu was opened for.
    QAction* detail = menu.addAction(QStringLiteral("查看明细"), this, [this, cell] { requestDetail(cell); });
    detail->setObjectName(QStringLiteral("查看明细"));
    detail->setEnabled(offersDetail(cell));
    menu.addSeparator();
    QAction* copy = menu.addAction(QStringLiteral("复制"), this, &FlexGrid::copySelection);
    copy->setObjectName(QStringLiteral("复制"));
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(!selectionText().isEmpty());
    QAction* save = menu.addAction(QStringLiteral("导出Excel"), this, &FlexGrid::exportRequested);
    save->setObjectName(QStringLiteral("导出Excel"));
    // exec blocks until the menu closes, which keeps the stack-allocated menu and its actions
    // alive while they are in use.
    menu.exec(event->globalPos());
}

int FlexGrid::edgeAt(const QTableView* view, int x) const
{
    // The right edge of a column within a few pixels of x, in the view's viewport; -1 for none.
    constexpr int kGrip = 3;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        // Hidden and zero-width columns are skipped, so they cannot put a grip on a neighbour's
        // edge.
        if (view->isColumnHidden(c) || view->columnWidth(c) <= 0)
            continue;
        const int right = view->columnViewportPosition(c) + view->columnWidth(c);
        // Example: a column at 100 that is 80 wide has its right edge at 180, so any x from 177 to
        // 183 returns it.
        if (std::abs(x - right) <= kGrip)
            return c;
    }
    return -1;
}

void FlexGrid::setColumnWidthEverywhere(int col, int px)
{
    // The width is stored so that later calls to gridChanged keep it. It is set on all four views
    // so the overlays stay aligned, and placeOverlays runs because the frozen width may change.
    m_userWidths[col] = px;
    for (QTableView* view : { static_cast<QTableView*>(this), m_overlays[0], m_overlays[1], m_overlays[2] })
        view->setColumnWidth(col, px);
    placeOverlays();
}

bool FlexGrid::resizeFromHeader(QTableView* view, QEvent* event)
{
    // In the header rows a column's right edge is a grip: the pointer shows it, and a drag moves it.
    auto* mouse = static_cast<QMouseEvent*>(event);
    const int x = int(mouse->position().x());
    switch (event->type()) {
    case QEvent::MouseMove:
        if (m_resizing >= 0) {
            // Global x keeps the measure steady as the pointer leaves the viewport. Example: from
            // width 80 pressed at 500, moving to 470 gives 50; moving to 400 gives the minimum of
            // 8.
            const int width = std::max(8, m_resizeWidth + int(mouse->globalPosition().x()) - m_resizeFrom);
            setColumnWidthEverywhere(m_resizing, width);
        } else {
            view->viewport()->setCursor(edgeAt(view, x) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
        }
        return true;
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::LeftButton) {
            // A press away from any edge leaves m_resizing at -1, so no drag starts.
            m_resizing = edgeAt(view, x);
            if (m_resizing >= 0) {
                m_resizeFrom = int(mouse->globalPosition().x());
                m_resizeWidth = view->columnWidth(m_resizing);
            }
        }
        return true;
    case QEvent::MouseButtonRelease:
        // Any button's release ends a drag.
        m_resizing = -1;
        return true;
    default:
        // Every case returns true, so the overlay never acts on these mouse events itself (no
        // selection and no current cell).
        return true;
    }
}

void FlexGrid::placeOverlays()
{
    // The base class can ask for geometry updates before the overlays exist.
    if (!m_overlays[2])
        return; // still being made
    const QRect vp = viewport()->geometry();
    // The overlays are clipped to the viewport, so a header larger than the view never spills
    // outside it.
    const int fh = std::min(fixedHeight(), vp.height());
    const int fw = std::min(fixedWidth(), vp.width());
    frozenRows()->setGeometry(vp.x(), vp.y(), vp.width(), fh);
    frozenColumn()->setGeometry(vp.x(), vp.y(), fw, vp.height());
    frozenCorner()->setGeometry(vp.x(), vp.y(), fw, fh);
    frozenRows()->setVisible(fh > 0);
    frozenColumn()->setVisible(fw > 0);
    frozenCorner()->setVisible(fh > 0 && fw > 0);
    // The scroll bar connections fire only on change, so a freshly placed overlay is given the
    // current offsets here.
    frozenRows()->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
    frozenColumn()->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void FlexGrid::syncCurrent()
{
    QModelIndex target;
    // Only a data cell (past the fixed rows and fixed columns) becomes current; anything else
    // clears the current cell.
    if (m_grid && m_grid->row() >= m_grid->fixedRows() && m_grid->col() >= m_grid->fixedCols())
        target = m_model->index(m_grid->row(), m_grid->col());
    if (target == currentIndex())
        return;
    m_syncing = true;
    if (target.isValid())
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
    else
        selectionModel()->clearCurrentIndex();
    m_syncing = false;
}

void FlexGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    placeOverlays();
}

void FlexGrid::updateGeometries()
{
    QTableView::updateGeometries();
    placeOverlays();
}

QModelIndex FlexGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex moved = QTableView::moveCursor(action, modifiers);
    if (!m_grid || !moved.isValid())
        return moved;
    const int fr = m_grid->fixedRows();
    const int fc = m_grid->fixedCols();
    // With no data rows or no data columns there is nowhere to go, so the cursor does not move.
    if (m_model->rowCount() <= fr || m_model->columnCount() <= fc)
        return QModelIndex();
    // Example: with 2 fixed rows, moving up from row 2 gives row 1, which is held at row 2.
    return m_model->index(std::max(moved.row(), fr), std::max(moved.column(), fc));
}

void FlexGrid::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    // A sync from the grid must not scroll the view.
    if (m_syncing || !index.isValid())
        return;
    QTableView::scrollTo(index, hint);
    if (!m_grid)
        return;
    // Keep the cell out from under the frozen header rows and column.
    const QRect r = visualRect(index);
    const int fh = fixedHeight();
    const int fw = fixedWidth();
    if (index.row() >= m_grid->fixedRows() && r.top() < fh)
        verticalScrollBar()->setValue(verticalScrollBar()->value() - (fh - r.top()));
    if (index.column() >= frozenCols() && r.left() < fw)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (fw - r.left()));
}

void FlexGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // When the change came from syncCurrent, it is not written back to the grid.
    if (m_syncing || !m_grid || !current.isValid())
        return;
    m_grid->setRow(current.row());
    m_grid->setCol(current.column());
    Q_EMIT currentCellChanged(current.row(), current.column());
}

bool FlexGrid::eventFilter(QObject* watched, QEvent* event)
{
    // Only the frozen views' viewports are ours to filter; the view itself is a filter on its own
    // scroll bars and viewport too, and what reaches it from there goes on as usual.
    const bool frozen = std::any_of(m_overlays.begin(), m_overlays.end(),
                                    [watched](const QTableView* view) { return view && watched == view->viewport(); });
    if (!frozen)
        return QTableView::eventFilter(watched, event);
    // The frozen views do not scroll or take the current cell of their own: the wheel scrolls the
    // data (once, as over the data themselves); in the header rows the mouse moves column edges;
    // a click on a name in the frozen names column picks its cell, as a click on the data does.
    const bool headerRows = watched == frozenRows()->viewport() || watched == frozenCorner()->viewport();
    // A viewport's parent is its table view, and that view is the one edges and cells are measured
    // in.
    auto* view = static_cast<QTableView*>(watched->parent());
    switch (event->type()) {
    case QEvent::Wheel:
        // The wheel goes to the scrolling view. Returning true keeps the overlay from scrolling
        // too, so each turn scrolls only once.
        wheelEvent(static_cast<QWheelEvent*>(event));
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        // While a drag is in progress, moves over any overlay continue it.
        if (headerRows || m_resizing >= 0)
            return resizeFromHeader(view, event);
        if (event->type() == QEvent::MouseButtonPress && m_grid
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            const QModelIndex at = view->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            if (at.isValid() && at.row() >= m_grid->fixedRows() && at.column() >= m_grid->fixedCols()) {
                setFocus(Qt::MouseFocusReason);
                // The pick goes through the scrolling view's selection model, so it behaves like a
                // click on the data and triggers currentChanged.
                selectionModel()->setCurrentIndex(m_model->index(at.row(), at.column()),
                                                  QItemSelectionModel::ClearAndSelect);
            }
        }
        return true;
    case QEvent::ContextMenu:
        contextMenuEvent(static_cast<QContextMenuEvent*>(event));
        return true;
    case QEvent::MouseButtonDblClick:
        // A double-click is swallowed, so it does nothing in the frozen parts.
        return true;
    default:
        return QTableView::eventFilter(watched, event);
    }
}

} // namespace trellum
