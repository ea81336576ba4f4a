/*
 * Caches a raw font's lookups as they are first asked for: character to glyph in a table covering
 * all 65536 UTF-16 units, and glyph advance and overhang in vectors grown on demand. plainWidth()
 * sums advances only when every character passes standsAlone() and has a glyph; otherwise it
 * returns nullopt so the caller measures another way.
 */
#include "GlyphTable.h"

namespace {

// True only when none of the substitution, positioning or kerning tables listed are present.
bool hasNoLayoutTables(const QRawFont &font)
{
    for (const char *tag : {"GSUB", "GPOS", "kern", "morx", "kerx"})
        if (!font.fontTable(tag).isEmpty())
            return false;
    return true;
}

} // namespace

GlyphTable::GlyphTable(const QRawFont &font)
    : m_font(font), m_plain(hasNoLayoutTables(font)), m_glyphOfChar(0x10000, kUnknown)
{
}

quint32 GlyphTable::glyphFor(QChar c)
{
    quint32 &glyph = m_glyphOfChar[c.unicode()];
    if (glyph == kUnknown) {
        int count = 1;
        quint32 found = 0;
        // A failed lookup, or one giving other than a single glyph, stores 0, which is then cached
        // like any other result.
        if (!m_font.glyphIndexesForChars(&c, 1, &found, &count) || count != 1)
            found = 0;
        glyph = found;
    }
    return glyph;
}

double GlyphTable::advance(quint32 glyph)
{
    if (glyph >= m_advanceOfGlyph.size())
        m_advanceOfGlyph.resize(size_t(glyph) + 1, -1.0f);
    float &advance = m_advanceOfGlyph[glyph];
    if (advance < 0) {
        QPointF a;
        m_font.advancesForGlyphIndexes(&glyph, &a, 1, QRawFont::UseDesignMetrics);
        advance = float(std::max(0.0, a.x()));
    }
    return advance;
}

double GlyphTable::overhang(quint32 glyph)
{
    if (glyph >= m_overhangOfGlyph.size())
        m_overhangOfGlyph.resize(size_t(glyph) + 1, -1.0f);
    float &overhang = m_overhangOfGlyph[glyph];
    // Ink past the advance: for example, a bounding right of 11 with an advance of 10 gives 1, and
    // a negative result becomes 0.
    if (overhang < 0)
        overhang = float(std::max(0.0, m_font.boundingRect(glyph).right() - advance(glyph)));
    return overhang;
}

std::optional<double> GlyphTable::plainWidth(QStringView text)
{
    double width = 0;
    for (const QChar c : text) {
        if (!standsAlone(c.unicode()))
            return std::nullopt;
        const quint32 glyph = glyphFor(c);
        if (glyph == 0)
            return std::nullopt;
        width += advance(glyph);
    }
    return width;
}

bool GlyphTable::standsAlone(char16_t c)
{
    if (c >= 0x20 && c <= 0x7E)
        return true;
    if (c < 0xA0)
        return false;
    if (c <= 0x2FF)
        return c != 0xAD;   // a soft hyphen shows only where a line breaks
    if (c >= 0x370 && c <= 0x52F)
        return c < 0x483 || c > 0x489;   // Cyrillic combining marks
    if (c >= 0x1E00 && c <= 0x1FFF)
        return true;
    if (c >= 0x2010 && c <= 0x2027)
        return true;
    if (c >= 0x2030 && c <= 0x205E)
        return true;
    if (c >= 0x2070 && c <= 0x20CF)
        return true;
    return c >= 0x2100 && c <= 0x2BFF;
}
