#pragma once

#include <QByteArray>
#include <QPainterPath>
#include <QRect>
#include <QString>
#include <vector>

// Builds a TrueType font program out of glyph outlines: what a PDF file embeds for a font, made
// of just the glyphs the file prints, whatever the kind of the installed font file. Curves
// become the quadratic splines TrueType draws with.
class TrueTypeProgram
{
public:
    struct Names
    {
        QString family;
        QString style;
        QString postScript;
    };

    // Outlines and advances are in font units of `unitsPerEm`; ascent and descent are distances
    // from the baseline (both positive).
    TrueTypeProgram(int unitsPerEm, double ascent, double descent, Names names);

    // The next glyph (glyph numbers follow the order of adding, from 0): its outline with y
    // growing downwards, as QRawFont gives it, and its advance.
    void addGlyph(const QPainterPath &outline, double advance);

    int glyphCount() const { return int(m_glyphs.size()); }
    // Of every glyph added, y growing upwards.
    QRect boundingBox() const;
    QByteArray build() const;

private:
    struct Glyph
    {
        QByteArray data;   // the glyph's entry in the glyf table; empty for a blank glyph
        int advance = 0;
        int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
        int points = 0, contours = 0;
    };

    QByteArray head() const;
    QByteArray hhea() const;
    QByteArray maxp() const;
    QByteArray name() const;

    int m_unitsPerEm;
    int m_ascent;
    int m_descent;
    Names m_names;
    std::vector<Glyph> m_glyphs;
};
