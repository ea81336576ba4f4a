#pragma once

#include "GlyphTable.h"

#include <QHash>
#include <QRawFont>
#include <QString>
#include <vector>

class PdfFile;

// A face as a PDF file prints with it: a composite font of two-byte glyph codes over a TrueType
// program holding only the glyphs the file prints, with the characters each glyph stands for,
// so that the file's text can be searched and copied.
//
// Codes are given in the order glyphs are first printed; code 0 is the face's missing glyph.
// Measures are in ems (multiply by the size in points).
class PdfFont
{
public:
    // The face of the raw font, whatever its size.
    explicit PdfFont(const QRawFont &face);

    // What tells faces apart: two raw fonts of one face at different sizes have the same key.
    static QString keyOf(const QRawFont &face);

    // The face's glyph for a character; 0 when it has none.
    quint32 glyphFor(QChar c) { return m_glyphs.glyphFor(c); }
    double advance(quint32 glyph) { return m_glyphs.advance(glyph) / kUnitsPerEm; }
    // The space the face's kerning puts between two glyphs (negative: closer).
    double kerning(quint32 left, quint32 right) const;
    bool kerns() const { return !m_kerning.isEmpty(); }

    // The code that prints the glyph, noting what the glyph stands for (if not yet known).
    quint16 code(quint32 glyph, QStringView text = {});
    // A character the face's character map draws with the glyph; null when there is none (a
    // glyph that shaping made of several characters, or of a character in another form).
    QChar characterOf(quint32 glyph);

    // The font's dictionary as object `fontObject`, with the objects it refers to.
    void write(PdfFile &file, int fontObject);

private:
    // Outlines and advances are read at this size: a font unit of a TrueType program.
    static constexpr int kUnitsPerEm = 2048;

    QByteArray toUnicode() const;
    QString postScriptName() const;

    GlyphTable m_glyphs;   // of the face sized at so many pixels per em that pixels are font units
    const QRawFont &m_design;
    double m_ascent;
    double m_descent;
    QHash<quint32, double> m_kerning;     // by pair (left << 16 | right)
    std::vector<quint16> m_codeOfGlyph;   // by glyph; 0 until printed (but for glyph 0)
    std::vector<quint32> m_glyphOfCode;
    std::vector<QString> m_textOfCode;
    QHash<quint32, QChar> m_characterOfGlyph;   // read from the character map at first need
};
