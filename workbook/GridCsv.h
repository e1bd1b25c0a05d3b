#pragma once

#include "ReportGrid.h"

#include <QByteArray>

namespace trellum {

// The grid rows as CSV (RFC 4180, UTF-8, CRLF line ends), after a UTF-8 byte-order mark when
// asked. A text cell a spreadsheet program would take for a formula (it begins with "=", "+",
// "-", "@", a tab or a carriage return) is written with an apostrophe before it; numbers never.
QByteArray gridCsv(const ReportGrid& grid, bool byteOrderMark);

} // namespace trellum
