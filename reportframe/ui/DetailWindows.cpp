/*
 * Keeps one list window per figure cell of a run, keyed by run, row and column, and opens new ones
 * beside their report window. open brings a visible window forward instead of reading the list
 * again. Otherwise it creates a DetailWindow, records it, and places it in the report's MDI area
 * or, when the report has no frame there, as a separate window owned by the report window.
 */
#include "DetailWindows.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace trellum {

DetailWindows::DetailWindows(Messenger& messenger, SaveDialog& dialog, QWidget* reportWindow)
    : QObject(reportWindow)
    , m_messenger(messenger)
    , m_dialog(dialog)
    , m_reportWindow(reportWindow)
{
}

DetailWindow* DetailWindows::find(int run, int row, int col) const
{
    const auto it = m_open.find({ run, row, col });
    // A key whose pointer is null, or whose window is hidden after closing, counts as not open, so
    // the next open builds a new window.
    if (it == m_open.end() || !it->second || it->second->isHidden())
        return nullptr;
    return it->second;
}

DetailWindow* DetailWindows::open(int run, int row, int col, DetailSubject subject, const DbConnection::Source& source)
{
    if (DetailWindow* shown = find(run, row, col)) {
        auto* frame = qobject_cast<QMdiSubWindow*>(shown->parentWidget());
        if (frame && frame->mdiArea())
            frame->mdiArea()->setActiveSubWindow(frame);
        shown->window()->raise();
        shown->activateWindow();
        return shown;
    }
    auto* window = new DetailWindow(std::move(subject), source, m_messenger, m_dialog);
    // A new window replaces whatever the key held before.
    m_open[{ run, row, col }] = window;
    auto* reportFrame = qobject_cast<QMdiSubWindow*>(m_reportWindow->parentWidget());
    QMdiArea* area = reportFrame ? reportFrame->mdiArea() : nullptr;
    if (!area) {
        // a report window on its own: the list is a window of its own that goes with it
        window->setParent(m_reportWindow, Qt::Window);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->resize(window->sizeHint());
        window->show();
        return window;
    }
    QMdiSubWindow* frame = area->addSubWindow(window);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setWindowTitle(window->windowTitle());
    frame->setWindowIcon(reportFrame->windowIcon());
    // beside a maximised report the list opens maximised too; else whole inside the area
    if (area->activeSubWindow() && area->activeSubWindow()->isMaximized()) {
        frame->showMaximized();
    } else {
        const QSize room = area->viewport()->size();
        // The frame takes its size hint, limited to the viewport, and sits at the bottom-right
        // corner: a 900×500 frame in a 1200×700 viewport lands at (300, 200).
        frame->resize(frame->sizeHint().boundedTo(room).expandedTo(frame->minimumSizeHint()));
        frame->move(std::max(0, room.width() - frame->width()), std::max(0, room.height() - frame->height()));
        frame->show();
    }
    area->setActiveSubWindow(frame);
    return window;
}

} // namespace trellum
