#pragma once

#include <QRawFont>
#include <QStringView>
#include <optional>
#include <vector>

// The glyphs a raw font has for characters, and the glyphs' advances, each looked up from the
// font once: laying out text in characters that need no shaping is then a matter of adding up.
class GlyphTable
{
public:
    // Advances are in the raw font's pixels, without hinting.
    explicit GlyphTable(const QRawFont &font);

    const QRawFont &font() const { return m_font; }
    // The font's glyph for the character; 0 when it has none.
    quint32 glyphFor(QChar c);
    double advance(quint32 glyph);
    // How far the glyph's ink reaches past its advance (0 for most glyphs).
    double overhang(quint32 glyph);
    // The width of the text without kerning, when every character stands alone and the font has
    // it; nullopt when the text needs Qt's text engine.
    std::optional<double> plainWidth(QStringView text);
    // Whether the font's glyphs simply follow one another: it has no tables that substitute,
    // kern or move them, so a text's width is the sum of its characters' advances.
    bool isPlain() const { return m_plain; }

    // Characters whose glyphs sit one after the other as the font draws them alone: no joining,
    // reordering, combining marks, tabs or invisible controls.
    static bool standsAlone(char16_t c);

private:
    static constexpr quint32 kUnknown = 0xFFFFFFFF;

    QRawFont m_font;
    bool m_plain;
    std::vector<quint32> m_glyphOfChar;    // by UTF-16 unit; kUnknown until asked
    std::vector<float> m_advanceOfGlyph;   // by glyph; negative until asked
    std::vector<float> m_overhangOfGlyph;  // by glyph; negative until asked
};
