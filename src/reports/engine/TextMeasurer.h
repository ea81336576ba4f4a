#pragma once

#include "GlyphTable.h"
#include "RecentlyUsed.h"

#include <QFont>
#include <QImage>
#include <QStringList>
#include <memory>

// Measures text in points, the same on every machine whatever its screen: fonts are measured on
// a fixed 1200 dots-per-inch reference (the resolution PDF output is written at) and the results
// are scaled to points.
class TextMeasurer
{
public:
    static constexpr int kReferenceDpi = 1200;

    TextMeasurer();

    // Points from one line to the next.
    double lineHeight(const QFont &font);
    double width(const QString &text, const QFont &font);
    // Whether the text is no wider than that: width(text, font) <= width, without shaping the
    // text when its plain width leaves no doubt.
    bool fits(const QString &text, const QFont &font, double width);
    // The lines the text takes in a box of that width: broken at its own line ends, then between
    // words, and inside a word only when the word alone is wider than the box.
    QStringList wrap(const QString &text, const QFont &font, double width);

    // The text's own lines ("\r\n", "\r" and "\n" all end a line), not broken further. A text of
    // one line is its own only entry, sharing its characters.
    static QStringList paragraphs(const QString &text);

private:
    struct Measures
    {
        QFont resolved;     // resolved for the reference device
        double lineHeight;  // points
        std::unique_ptr<GlyphTable> glyphs;   // of the resolved font
    };
    Measures &measuresOf(const QFont &font);

    QImage m_reference;
    RecentlyUsed<QFont, Measures> m_measures;
};
