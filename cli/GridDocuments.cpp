/*
 * Writes a report grid, and a figure's list of orders, as JSON text built by hand.
 * appendJsonString quotes and escapes one text. appendRows writes a grid as an array of row
 * arrays, taking each cell's text from a callback, so the same loop serves both the cell texts and
 * the background colours. Rows are put on lines of their own so the documents can be read as text.
 */
#include "GridDocuments.h"


namespace trellum {

namespace {

// The JSON escape of a character that needs a short one, else nullptr.
const char* shortEscape(char16_t u)
{
    // Only these five characters get a two-character escape.
    switch (u) {
    case '"': return "\\\"";
    case '\\': return "\\\\";
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    default: return nullptr;
    }
}

void appendJsonString(QByteArray& out, const QString& text)
{
    // Escapes go in as ASCII; every other run of the text is converted whole, so that a character
    // beyond the BMP (two UTF-16 units) keeps its 4-byte UTF-8 form.
    out += '"';
    // `plain` marks the start of the run not yet written. Each flush writes up to `end` and then
    // skips the character at `end`, which is the one being escaped.
    qsizetype plain = 0;
    auto flush = [&](qsizetype end) {
        out += QStringView(text).mid(plain, end - plain).toUtf8();
        plain = end + 1;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        const char* escape = shortEscape(u);
        // Any character at 0x20 or above that has no short escape, including each half of a
        // surrogate pair, stays in the pending run.
        if (!escape && u >= 0x20)
            continue;
        flush(i);
        if (escape)
            out += escape;
        else
            out += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0')).toLatin1();
    }
    // Writes the tail of the text after the last escape, or the whole text when nothing needed
    // escaping.
    flush(text.size());
    out += '"';
}

template <typename Cell>
void appendRows(QByteArray& out, const ReportGrid& grid, Cell cell)
{
    out += '[';
    for (int r = 0; r < grid.rows(); ++r) {
        // Each row opens on a new indented line. A grid with no rows gives a bare [].
        out += r ? ",\n  [" : "\n  [";
        for (int c = 0; c < grid.cols(); ++c) {
            if (c)
                out += ", ";
            appendJsonString(out, cell(r, c));
        }
        out += ']';
    }
    out += grid.rows() ? "\n ]" : "]";
}

} // namespace

QByteArray gridJson(const QString& report, const ReportGrid& grid, const std::optional<TypeAnalysis>& boxes)
{
    QByteArray out = "{\"report\": ";
    appendJsonString(out, report);
    out += ",\n \"fixedRows\": " + QByteArray::number(grid.fixedRows());
    out += ",\n \"rows\": ";
    appendRows(out, grid, [&](int r, int c) { return grid.text(r, c); });
    out += ",\n \"backgrounds\": ";
    appendRows(out, grid, [&](int r, int c) {
        const auto colour = grid.background(r, c);
        // The colour is written as six upper-case hex digits, so 0xff00 gives "00FF00". A cell
        // with no colour gives "".
        return colour ? QStringLiteral("%1").arg(*colour, 6, 16, QLatin1Char('0')).toUpper() : QString();
    });
    if (boxes) {
        out += ",\n \"typeAnalysis\": [";
        for (std::size_t i = 0; i < boxes->size(); ++i) {
            if (i)
                out += ", ";
            appendJsonString(out, (*boxes)[i]);
        }
        out += ']';
    }
    out += "}\n";
    return out;
}

QByteArray detailJson(const QString& title, const QString& figure, const ReportGrid& list)
{
    QByteArray out = "{\"title\": ";
    appendJsonString(out, title);
    out += ",\n \"figure\": ";
    appendJsonString(out, figure);
    out += ",\n \"columns\": [";
    for (int c = 0; c < list.cols(); ++c) {
        if (c)
            out += ", ";
        appendJsonString(out, list.text(0, c));
    }
    out += "],\n \"orders\": [";
    // the rows between the captions and the closing line
    for (int r = 1; r + 1 < list.rows(); ++r) {
        out += r > 1 ? ",\n  [" : "\n  [";
        for (int c = 0; c < list.cols(); ++c) {
            if (c)
                out += ", ";
            appendJsonString(out, list.text(r, c));
        }
        out += ']';
    }
    // Puts the closing bracket on its own line only when at least one order was written above.
    out += list.rows() > 2 ? "\n ]}\n" : "]}\n";
    return out;
}

} // namespace trellum
