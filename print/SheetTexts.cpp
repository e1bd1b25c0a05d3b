#include "SheetTexts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace trellum {

namespace {

const QStringList kStandInFonts = { QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC") };

// Characters the painter turns into blanks or line breaks before laying a text out.
bool hasLayoutControls(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() < 0x20 || c.unicode() == 0x9c || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    });
}

} // namespace

QFont printFont(const QString& family, bool bold, double points)
{
    QFont font;
    QStringList families;
    if (!family.isEmpty())
        families << family;
    families << kStandInFonts;
    font.setFamilies(families);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting); // paper needs no fitting of glyphs to pixels
    return font;
}

const QFont& SheetTexts::font(const QString& family, bool bold, double points)
{
    const auto key = std::make_tuple(family, bold, points);
    auto it = m_fonts.find(key);
    if (it == m_fonts.end()) {
        // the font as the painter holds it once set: resolved against its device's font
        const QFont previous = m_painter.font();
        m_painter.setFont(printFont(family, bold, points));
        it = m_fonts.emplace(key, m_painter.font()).first;
        m_painter.setFont(previous);
    }
    return it->second;
}

const LaidText& SheetTexts::laid(const QFont& font, const QString& text)
{
    const auto key = std::make_pair(&font, text);
    auto it = m_texts.find(key);
    if (it != m_texts.end())
        return it->second;
    LaidText t;
    const QFontMetricsF metrics(font, m_painter.device());
    t.height = metrics.height();
    if (!hasLayoutControls(text)) {
        // laid out as the painter lays out a one-line text in a rectangle
        QTextLayout layout(text, font, m_painter.device());
        QTextOption option;
        option.setTextDirection(m_painter.layoutDirection());
        option.setFlags(QTextOption::IncludeTrailingSpaces);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid()) {
            line.setLineWidth(0x01000000);
            line.setPosition(QPointF(0, 0));
            t.lineAdvance = line.horizontalAdvance();
            t.lineHeight = line.ascent() + line.descent();
            t.fromGlyphs = !layout.createLine().isValid();
        }
        layout.endLayout();
        if (t.fromGlyphs)
            t.glyphs = layout.glyphRuns();
    }
    // one unbroken line is shaped as the font metrics shape it: its advance is theirs
    t.advance = t.fromGlyphs ? t.lineAdvance : metrics.horizontalAdvance(text);
    return m_texts.emplace(key, std::move(t)).first->second;
}

void SheetTexts::draw(QPainter& painter, const QRectF& rect, Qt::Alignment horizontal, const LaidText& text)
{
    double x = rect.left();
    if (horizontal & Qt::AlignRight)
        x += rect.width() - text.lineAdvance;
    else if (horizontal & Qt::AlignHCenter)
        x += (rect.width() - text.lineAdvance) / 2;
    const QPointF origin(x, rect.top() + (rect.height() - text.lineHeight) / 2);
    for (const QGlyphRun& run : text.glyphs)
        painter.drawGlyphRun(origin, run);
}

} // namespace trellum
