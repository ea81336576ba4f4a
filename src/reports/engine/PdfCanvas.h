#pragma once

#include "PageCanvas.h"
#include "PdfResources.h"

#include <QByteArray>
#include <vector>

// A page canvas that writes the content of one page of a PDF file: text as glyph codes of the
// file's fonts, lines and rectangles as PDF operators.
//
// A line of text in characters that need no shaping (Latin, Greek, Cyrillic, punctuation and
// symbols) that the font itself has goes straight from characters to glyphs, kerned as the font
// says. Any other is laid out by Qt's text engine, in the fonts it falls back on, and written
// with its characters when its glyphs do not spell them one for one, so that it still copies
// as written.
class PdfCanvas final : public PageCanvas
{
public:
    PdfCanvas(PdfResources &resources, double pageHeight);

    // The page's content stream.
    QByteArray finish();

    bool fits(const QString &text, const QFont &font, double width) override;
    void drawText(const QRectF &line, Qt::Alignment horizontal, const QString &text, const QFont &font,
                  const QColor &colour) override;
    void drawLine(const QLineF &line, const QColor &colour, double width) override;
    void drawRect(const QRectF &rect, const QColor &lineColour, double lineWidth,
                  const QColor &fill) override;
    void pushClip(const QRectF &rect) override;
    void popClip() override;

private:
    // A line of text as glyph codes, in points from its origin on the baseline.
    struct Glyphs
    {
        // Glyphs of one face on one baseline.
        struct Run
        {
            const PdfResources::Face *face = nullptr;
            double size = 0;
            QPointF origin;              // of the first glyph, from the line's (y downwards)
            std::vector<quint16> codes;
            std::vector<double> kerning; // before each code, in thousandths of an em; empty: none
        };
        QString text;    // as asked for
        QString shown;   // as printed
        QFont font;
        double width = 0;
        double ascent = 0;
        bool marked = false;   // its glyphs do not spell its characters: they go with it
        std::vector<Run> runs;
    };
    // What the graphics state holds, as far as the content has set it.
    struct State
    {
        QByteArray fontName;
        double fontSize = 0;
        QRgb fill = qRgb(0, 0, 0);
        QRgb stroke = qRgb(0, 0, 0);
        double lineWidth = 1;
    };

    const Glyphs &glyphs(const QString &text, const QFont &font);
    bool layOutDirectly(const QString &text, const QFont &font);
    void layOutShaped(const QString &text, const QFont &font);

    void writeText(const Glyphs &g, double x, double baseline);
    void beginText();
    void endText();
    void moveTextTo(double x, double y);
    void setFont(const QByteArray &name, double size);
    void setFill(const QColor &colour);
    void setStroke(const QColor &colour, double width);
    // Runs the drawing with the colour's opacity, when it has one.
    template <typename Draw> void withOpacity(const QColor &colour, Draw draw);
    void point(double x, double y);   // "x y " in the page's coordinates (y upwards)
    void rect(const QRectF &r);

    PdfResources &m_resources;
    double m_pageHeight;
    QByteArray m_out;
    Glyphs m_glyphs;   // the last line laid out: measured, then drawn
    State m_state;
    std::vector<State> m_saved;
    bool m_inText = false;
    double m_textX = 0;   // where the current text line starts
    double m_textY = 0;
};
