#pragma once

#include "DetailWindow.h"

#include <QObject>
#include <QPointer>

#include <map>
#include <tuple>

namespace trellum {

// The list windows a report window has opened: one per figure cell of one run. Inside the main
// window a list opens as a window of the main window's own, beside the report's; a report window
// on its own opens it as a window of its own.
class DetailWindows final : public QObject {
    Q_OBJECT
public:
    DetailWindows(Messenger& messenger, SaveDialog& dialog, QWidget* reportWindow);

    // Opens the list of the cell at `row`, `col` of run `run`, or raises the one open for it.
    DetailWindow* open(int run, int row, int col, DetailSubject subject, const DbConnection::Source& source);
    // The open list of that cell of that run, if any.
    DetailWindow* find(int run, int row, int col) const;

private:
    Messenger& m_messenger;
    SaveDialog& m_dialog;
    QWidget* m_reportWindow;
    std::map<std::tuple<int, int, int>, QPointer<DetailWindow>> m_open;
};

} // namespace trellum
