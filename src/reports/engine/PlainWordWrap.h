#pragma once

#include <QStringView>
#include <optional>
#include <vector>

class GlyphTable;

// Breaks a paragraph into lines between words the way Qt's text layout does
// (QTextOption::WrapAtWordBoundaryOrAnywhere), without shaping it: for a plain font (see
// GlyphTable::isPlain) and characters that stand alone, a word's width is the sum of its
// advances. Break opportunities come from Qt's own line breaking rules.
//
// Wherever its decision could differ from the text layout's (a word within a hair of the line's
// end, a word wider than the line, spaces other than U+0020) it gives up and answers nullopt.
namespace PlainWordWrap {

// A line of the paragraph as the text layout gives it (QTextLine's textStart() and
// textLength()): the spaces it ends with included.
struct Line
{
    qsizetype start;
    qsizetype length;
};

// The paragraph's lines in a width of the glyph table's pixels.
std::optional<std::vector<Line>> lines(QStringView paragraph, GlyphTable &glyphs, double width);

} // namespace PlainWordWrap
