#include "PlainWordWrap.h"

#include "GlyphTable.h"

#include <QTextBoundaryFinder>
#include <vector>

namespace PlainWordWrap {
namespace {

// Widths closer than this to the line's end are left to the text layout: its sums are of the
// same advances, so this only has to cover rounding.
constexpr double kTolerance = 2.0;

// Where the line breaking rules let a line begin (position 0 and the end left out).
std::vector<bool> breakOpportunities(QStringView paragraph)
{
    std::vector<bool> before(size_t(paragraph.size()) + 1, false);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, paragraph.data(), paragraph.size());
    for (qsizetype p = finder.toNextBoundary(); p > 0; p = finder.toNextBoundary())
        before[size_t(p)] = true;
    return before;
}

} // namespace

std::optional<std::vector<Line>> lines(QStringView paragraph, GlyphTable &glyphs, double width)
{
    if (!glyphs.isPlain())
        return std::nullopt;
    const qsizetype n = paragraph.size();
    double whole = 0;
    double overhang = 0;
    for (const QChar c : paragraph) {
        if (!GlyphTable::standsAlone(c.unicode()) || (c != u' ' && c.isSpace()))
            return std::nullopt;
        const quint32 glyph = glyphs.glyphFor(c);
        if (glyph == 0)
            return std::nullopt;
        whole += glyphs.advance(glyph);
        overhang = std::max(overhang, glyphs.overhang(glyph));
    }
    if (whole + overhang + kTolerance <= width)
        return std::vector<Line>{{0, n}};   // no word reaches the end

    const std::vector<bool> breakBefore = breakOpportunities(paragraph);
    const double space = glyphs.advance(glyphs.glyphFor(u' '));

    std::vector<Line> out;
    qsizetype lineFrom = 0;
    qsizetype lineLength = 0;   // characters placed on the line, before any pending spaces
    double lineWidth = 0;
    qsizetype spaces = 0;       // spaces after the line's last word, not yet placed
    double spacesWidth = 0;
    for (qsizetype pos = 0; pos < n;) {
        if (paragraph[pos] == u' ') {
            for (; pos < n && paragraph[pos] == u' '; ++pos) {
                ++spaces;
                spacesWidth += space;
            }
            if (spacesWidth > width)
                return std::nullopt;
            continue;
        }
        // The next word: up to a space or the next place a line may begin.
        const qsizetype wordFrom = pos;
        double wordWidth = 0;
        quint32 last = 0;
        do {
            last = glyphs.glyphFor(paragraph[pos]);
            wordWidth += glyphs.advance(last);
            ++pos;
        } while (pos < n && paragraph[pos] != u' ' && !breakBefore[size_t(pos)]);
        const double reach = glyphs.overhang(last);
        const double needed = lineWidth + spacesWidth + wordWidth;
        if (lineLength > 0 && needed > width + kTolerance) {
            // The line ends before the word, its spaces hanging past the end.
            out.push_back({lineFrom, lineLength + spaces});
            lineFrom = wordFrom;
            lineLength = 0;
            lineWidth = 0;
            spaces = 0;
            spacesWidth = 0;
        }
        const double neededNow = lineWidth + spacesWidth + wordWidth;
        if (neededNow + reach + kTolerance > width)
            return std::nullopt;   // too close to call, or a word wider than the line
        lineLength += spaces + (pos - wordFrom);
        lineWidth = neededNow;
        spaces = 0;
        spacesWidth = 0;
    }
    out.push_back({lineFrom, n - lineFrom});
    return out;
}

} // namespace PlainWordWrap
