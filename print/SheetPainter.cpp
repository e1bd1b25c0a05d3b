#include "SheetPainter.h"

#include "CellText.h"
#include "PageGeometry.h"
#include "SheetTexts.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <map>

namespace trellum {

namespace {

constexpr double kDefaultFontPoints = 11;
constexpr double kPadding = 2; // points between a text and its cell's sides
constexpr double kLinePoints = 0.5;

QColor colourOf(BgrColour c)
{
    return QColor(int(c & 0xFFu), int((c >> 8) & 0xFFu), int((c >> 16) & 0xFFu));
}

// The text a cell shows: a number in its format ("General" shows it plainly), a text as it is.
QString shownText(const CellValue& value, const CellStyle& style)
{
    switch (value.kind) {
    case CellValue::Kind::Number:
        return style.numberFormat.isEmpty() ? plainNumber(value.number) : formatNumber(value.number, style.numberFormat);
    case CellValue::Kind::Text: return value.text;
    case CellValue::Kind::Empty: break;
    }
    return {};
}

Qt::Alignment horizontal(const CellStyle& style, const CellValue& value)
{
    switch (style.align) {
    case SheetAlign::Left: return Qt::AlignLeft;
    case SheetAlign::Centre: return Qt::AlignHCenter;
    case SheetAlign::Right: return Qt::AlignRight;
    case SheetAlign::General: break;
    }
    return value.kind == CellValue::Kind::Number ? Qt::AlignRight : Qt::AlignLeft;
}

} // namespace

QPageLayout SheetPainter::pageLayout() const
{
    using namespace PageGeometry;
    return QPageLayout(QPageSize(QPageSize::A4), landscape(m_sheet) ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(kMarginSide, kMarginTop, kMarginSide, kMarginBottom - kPageNumberBand),
                       QPageLayout::Point);
}

SheetPages SheetPainter::pages(const QPageLayout& layout) const
{
    const QRectF area = layout.paintRect(QPageLayout::Point);
    return SheetPages::plan(m_sheet, area.width(), std::max(area.height() - kPageNumberBand, 1.0));
}

bool SheetPainter::paint(QPagedPaintDevice& device) const
{
    const QPageLayout layout = device.pageLayout();
    const SheetPages plan = pages(layout);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.setRenderHint(QPainter::Antialiasing, false);
    SheetTexts texts(painter);
    // painter units per point; the painter's origin is the top-left corner of the printable area
    const double unit = device.logicalDpiY() / 72.0;
    const QRectF area = layout.paintRect(QPageLayout::Point);
    const double formWidth = plan.columnLeft.back() * plan.scale;
    const double left = std::max(0.0, (area.width() - formWidth) / 2);
    const int count = int(plan.pages.size());
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !device.newPage())
            return false;
        const PageRows& page = plan.pages[std::size_t(i)];
        double top = 0;
        if (page.titleFirst > 0) {
            paintRows(painter, texts, plan, page.titleFirst, page.titleLast, top, left, unit);
            top += plan.height(page.titleFirst, page.titleLast) * plan.scale;
        }
        paintRows(painter, texts, plan, page.first, page.last, top, left, unit);

        painter.setPen(Qt::black);
        painter.setFont(texts.font(QString(), false, 9));
        const QRectF band(0, (area.height() - kPageNumberBand) * unit, area.width() * unit, kPageNumberBand * unit);
        painter.drawText(band, Qt::AlignHCenter | Qt::AlignBottom,
                         QStringLiteral("第 %1 页 共 %2 页").arg(i + 1).arg(count));
    }
    return painter.end();
}

namespace {

// The fills of a band, a run of cells of one colour side by side in a row painted as one rectangle.
class Fills {
public:
    void add(const QRectF& rect, BgrColour colour)
    {
        if (m_open && colour == m_colour && rect.top() == m_rect.top() && rect.bottom() == m_rect.bottom()
            && rect.left() == m_rect.right()) {
            m_rect.setRight(rect.right());
            return;
        }
        close();
        m_rect = rect;
        m_colour = colour;
        m_open = true;
    }
    void paint(QPainter& painter)
    {
        close();
        for (const auto& [rect, colour] : m_runs)
            painter.fillRect(rect, colourOf(colour));
    }

private:
    void close()
    {
        if (m_open)
            m_runs.emplace_back(m_rect, m_colour);
        m_open = false;
    }

    std::vector<std::pair<QRectF, BgrColour>> m_runs;
    QRectF m_rect;
    BgrColour m_colour = 0;
    bool m_open = false;
};

// The cell borders of a band as the few long lines they make: every edge that cells share, or
// that runs on from cell to cell, drawn once.
class BorderLines {
public:
    void add(const QRectF& r)
    {
        m_across[r.top()].emplace_back(r.left(), r.right());
        m_across[r.bottom()].emplace_back(r.left(), r.right());
        m_down[r.left()].emplace_back(r.top(), r.bottom());
        m_down[r.right()].emplace_back(r.top(), r.bottom());
    }
    void paint(QPainter& painter, const QPen& pen) const
    {
        std::vector<QLineF> lines;
        join(m_across, lines, [](double y, double from, double to) { return QLineF(from, y, to, y); });
        join(m_down, lines, [](double x, double from, double to) { return QLineF(x, from, x, to); });
        if (lines.empty())
            return;
        painter.setPen(pen);
        painter.drawLines(lines.data(), int(lines.size()));
    }

private:
    using Edges = std::map<double, std::vector<std::pair<double, double>>>;
    template <typename Line>
    static void join(const Edges& edges, std::vector<QLineF>& lines, Line line)
    {
        for (auto [at, spans] : edges) {
            std::sort(spans.begin(), spans.end());
            auto [from, to] = spans.front();
            for (const auto& [a, b] : spans) {
                if (a > to) {
                    lines.push_back(line(at, from, to));
                    from = a;
                }
                to = std::max(to, b);
            }
            lines.push_back(line(at, from, to));
        }
    }

    Edges m_across; // horizontal edges by their height
    Edges m_down;   // vertical edges by their x
};

// A cell's text ready to be drawn once the band's fills are down.
struct CellText {
    QRectF rect;
    Qt::Alignment align;
    const LaidText* laid = nullptr; // drawn from its glyphs when set
    const QFont* font = nullptr;    // otherwise drawn by the painter in this font
    int flags = 0;
    QString text;
};

} // namespace

void SheetPainter::paintRows(QPainter& painter, SheetTexts& texts, const SheetPages& plan, int first, int last,
                             double top, double left, double unit) const
{
    const int columns = int(plan.columnLeft.size()) - 1;
    if (columns <= 0 || last < first)
        return;
    const double k = unit * plan.scale; // painter units per sheet point
    auto x = [&](int col) { return (left / plan.scale + plan.columnLeft[std::size_t(col - 1)]) * k; };
    std::vector<double> y; // top edge of each row of the band, and its bottom
    y.reserve(std::size_t(last - first + 2));
    double edge = top * unit;
    for (int r = first; r <= last; ++r) {
        y.push_back(edge);
        edge += plan.rowHeights[std::size_t(r - 1)] * k;
    }
    y.push_back(edge);
    auto rowTop = [&](int r) { return y[std::size_t(r - first)]; };

    // the merged areas that reach into the band, by their first cell in it, and the cells they cover
    const auto at = [&](int r, int c) { return std::size_t(r - first) * std::size_t(columns) + std::size_t(c - 1); };
    std::vector<const SheetRange*> areas(at(last, columns) + 1, nullptr);
    std::vector<char> covered(areas.size(), 0);
    for (const SheetRange& m : m_sheet.merges()) {
        if (m.bottom < first || m.top > last || m.left > columns)
            continue;
        const SheetRange inBand { std::max(m.top, first), m.left, std::min(m.bottom, last), std::min(m.right, columns) };
        areas[at(inBand.top, inBand.left)] = &m;
        for (int r = inBand.top; r <= inBand.bottom; ++r)
            for (int c = inBand.left; c <= inBand.right; ++c)
                covered[at(r, c)] = 1;
    }
    auto occupied = [&](int r, int c) {
        return covered[at(r, c)] || m_sheet.value(r, c).kind != CellValue::Kind::Empty;
    };

    Fills fills;
    BorderLines borders;
    std::vector<CellText> cellTexts;
    for (int r = first; r <= last; ++r) {
        for (int c = 1; c <= columns; ++c) {
            const SheetRange* area = areas[at(r, c)];
            if (!area && covered[at(r, c)])
                continue;
            SheetRange span = SheetRange::cell(r, c);
            if (area)
                span = { r, c, std::min(area->bottom, last), std::min(area->right, columns) };
            const int valueRow = area ? area->top : r;
            const CellStyle style = m_sheet.style(valueRow, c);
            const CellValue value = m_sheet.value(valueRow, c);
            const QRectF rect(QPointF(x(span.left), rowTop(span.top)),
                              QPointF(x(span.right + 1), rowTop(span.bottom + 1)));
            if (style.fill)
                fills.add(rect, *style.fill);
            if (style.border)
                borders.add(rect);
            const QString text = shownText(value, style);
            if (text.isEmpty())
                continue;

            const Qt::Alignment align = horizontal(style, value);
            double points = std::max((style.fontSize > 0 ? style.fontSize : kDefaultFontPoints) * plan.scale, 1.0);
            const QFont* font = &texts.font(style.fontName, style.bold, points);
            const LaidText* laid = &texts.laid(*font, text);
            const double pad = kPadding * k;
            QRectF textRect = rect.adjusted(pad, 0, -pad, 0);
            const int flags = int(align) | Qt::AlignVCenter | (style.wrap ? Qt::TextWordWrap : Qt::TextSingleLine);
            auto needed = [&] {
                if (!style.wrap)
                    return QSizeF(laid->advance, laid->height);
                painter.setFont(*font);
                return painter.boundingRect(textRect, flags, text).size();
            };
            QSizeF size = needed();
            // a text wider than a single cell runs over the empty cells beside it
            if (!style.wrap && !area && size.width() > textRect.width()) {
                int from = c, to = c;
                const bool right = align != Qt::AlignRight, leftward = align != Qt::AlignLeft;
                while (right && to < columns && !occupied(r, to + 1) && size.width() > x(to + 1) - x(from) - 2 * pad)
                    ++to;
                while (leftward && from > 1 && !occupied(r, from - 1) && size.width() > x(to + 1) - x(from) - 2 * pad)
                    --from;
                textRect = QRectF(QPointF(x(from) + pad, rect.top()), QPointF(x(to + 1) - pad, rect.bottom()));
            }
            // what still does not fit is set smaller
            bool fits = false;
            for (int shrink = 0; shrink <= 12; ++shrink) {
                fits = size.width() <= textRect.width() + 0.5 && size.height() <= textRect.height() + 0.5;
                if (fits || shrink == 12)
                    break;
                points *= 0.9;
                font = &texts.font(style.fontName, style.bold, points);
                laid = &texts.laid(*font, text);
                size = needed();
            }
            // a text that fits on one line is drawn from its glyphs; the painter lays out the rest
            if (!style.wrap && fits && laid->fromGlyphs)
                cellTexts.push_back({ textRect, align, laid, nullptr, 0, {} });
            else
                cellTexts.push_back({ textRect, align, nullptr, font, flags, text });
        }
    }

    // the fills first, so that a text running over a filled neighbour stays in sight
    fills.paint(painter);
    painter.setPen(Qt::black);
    for (const CellText& t : cellTexts) {
        if (t.laid) {
            SheetTexts::draw(painter, t.rect, t.align, *t.laid);
        } else {
            painter.setFont(*t.font);
            painter.drawText(t.rect, t.flags, t.text);
        }
    }
    borders.paint(painter, QPen(Qt::black, kLinePoints * unit));
}

} // namespace trellum
