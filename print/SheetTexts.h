#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QString>

#include <map>
#include <tuple>
#include <unordered_map>
#include <utility>

class QPainter;

namespace trellum {

// A one-line text set in one font: its size as the painter's font metrics give it, and its glyphs
// as the painter would place them from the left end of its baseline's line box.
struct LaidText {
    double advance = 0;     // the font metrics' advance, as a cell's fit is judged
    double height = 0;      // the font metrics' line height
    double lineAdvance = 0; // the laid-out line's advance, as the painter aligns it
    double lineHeight = 0;  // the laid-out line's ascent and descent, as the painter centres it
    bool fromGlyphs = false; // false: a text the painter must lay out itself (line breaks, tabs)
    QList<QGlyphRun> glyphs;
};

// The fonts and texts of one painting, each font made once and each text laid out once per font
// on the painter's device, then drawn again from its glyphs wherever it appears: a form repeats
// the same figures ("0") and names in many cells, and laying a text out costs far more than
// placing its glyphs.
class SheetTexts {
public:
    // The texts of a painting on `painter`, which must outlive them and stay on its device.
    explicit SheetTexts(QPainter& painter) : m_painter(painter) {}

    // The font of `family` (empty: the default), bold or not, at `points`, resolved for the
    // painter's device as the painter itself would use it; made once.
    const QFont& font(const QString& family, bool bold, double points);
    // `text` laid out in `font`, which must be one this object made; laid out once.
    const LaidText& laid(const QFont& font, const QString& text);
    // Draws a laid text in `rect`, horizontally as `horizontal` says and centred vertically, where
    // painting it with QPainter::drawText and those flags on one line would put it.
    static void draw(QPainter& painter, const QRectF& rect, Qt::Alignment horizontal, const LaidText& text);

private:
    QPainter& m_painter;
    std::map<std::tuple<QString, bool, double>, QFont> m_fonts;
    struct KeyHash {
        std::size_t operator()(const std::pair<const QFont*, QString>& key) const { return qHash(key); }
    };
    // a node map: the laid texts stay where they are while more are added
    std::unordered_map<std::pair<const QFont*, QString>, LaidText, KeyHash> m_texts;
};

// The fonts a cell's text is set in: `family` when given, then the CJK fonts the program installs,
// so that a font the machine lacks ("微软雅黑") is stood in for by one that has every glyph.
QFont printFont(const QString& family, bool bold, double points);

} // namespace trellum
