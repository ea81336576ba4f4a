/*
 * Builds the content stream of one PDF page in m_out. Text goes through glyphs(), which lays a
 * line out once for fits() and again serves it to drawText(). writeText then emits its runs inside
 * a BT/ET text object that stays open across texts until some other drawing ends it. m_state
 * mirrors the font, colours and line width already set, so repeated operators are skipped.
 * withOpacity and the clip pair wrap drawing in q/Q and put m_state back afterwards. finish()
 * closes any open text object and unbalanced clips, then hands over the stream.
 */
#include "PdfCanvas.h"

#include "PdfFont.h"
#include "PdfSyntax.h"

#include <QGlyphRun>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

using PdfSyntax::appendNumber;

namespace {

constexpr double kEpsilon = 1e-6;

} // namespace

PdfCanvas::PdfCanvas(PdfResources &resources, double pageHeight)
    : m_resources(resources), m_pageHeight(pageHeight)
{
    m_out.reserve(16 * 1024);
}

QByteArray PdfCanvas::finish()
{
    // Closes the text object and every clip still open, so that each BT has its ET and each q its
    // Q in the returned stream.
    endText();
    while (!m_saved.empty())
        popClip();
    return std::move(m_out);
}

// The cache hit compares the string's data pointer, not its contents: only the same QString, or a
// copy sharing its data, reuses the layout. Equal text held in another buffer is laid out again.
const PdfCanvas::Glyphs &PdfCanvas::glyphs(const QString &text, const QFont &font)
{
    // fits() and drawText() ask for the same line one after the other.
    if (text.constData() == m_glyphs.text.constData() && text.size() == m_glyphs.text.size() &&
        font == m_glyphs.font)
        return m_glyphs;
    m_glyphs.text = text;
    m_glyphs.font = font;
    // A line prints tabs as spaces, as QPainter does.
    m_glyphs.shown = text.contains(u'\t') ? QString(text).replace(u'\t', u' ') : text;
    if (!layOutDirectly(m_glyphs.shown, font))
        layOutShaped(m_glyphs.shown, font);
    return m_glyphs;
}

bool PdfCanvas::layOutDirectly(const QString &text, const QFont &font)
{
    const PdfResources::PrintFont &print = m_resources.printFont(font);
    PdfFont &face = *print.face->font;
    m_glyphs.runs.resize(1);
    Glyphs::Run &run = m_glyphs.runs.front();
    run.face = print.face;
    run.size = print.size;
    run.origin = QPointF();
    run.codes.clear();
    run.kerning.clear();
    // Kerning and advances are in ems and are scaled by the point size at the end. Each kern is
    // stored negated in thousandths for TJ, so a kern of -0.05 em, which pulls a glyph left, is
    // written as 50.
    const bool kerns = face.kerns();
    bool kerned = false;
    double width = 0;
    quint32 previous = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!GlyphTable::standsAlone(c.unicode()))
            return false;
        const quint32 glyph = face.glyphFor(c);
        if (glyph == 0)
            return false;   // another font has to stand in
        if (kerns) {
            const double kern = i > 0 ? face.kerning(previous, glyph) : 0.0;
            run.kerning.push_back(-kern * 1000);
            width += kern;
            kerned = kerned || kern != 0;
        }
        run.codes.push_back(face.code(glyph, QStringView(text).mid(i, 1)));
        width += face.advance(glyph);
        previous = glyph;
    }
    // With no kern at all the run is written with Tj instead of TJ.
    if (!kerned)
        run.kerning.clear();   // written as a plain string of codes
    m_glyphs.width = width * print.size;
    m_glyphs.ascent = print.ascent;
    m_glyphs.marked = false;
    return true;
}

void PdfCanvas::layOutShaped(const QString &text, const QFont &font)
{
    // Laid out in the device font, whose dots are points.
    QTextLayout layout(text, m_resources.printFont(font).device, &m_resources.layoutDevice());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    m_glyphs.runs.clear();
    m_glyphs.width = line.isValid() ? line.naturalTextWidth() : 0;
    m_glyphs.ascent = line.isValid() ? line.ascent() : 0;
    // The glyphs from left to right, whatever font each is in (Qt gives its runs in no set
    // order, and one font's run may go on past another's glyphs)...
    struct Placed
    {
        QPointF at;   // from the line's origin, y downwards
        const PdfResources::Face *face;
        double size;
        quint32 glyph;
    };
    std::vector<Placed> placed;
    for (const QGlyphRun &glyphRun : layout.glyphRuns()) {
        const QRawFont raw = glyphRun.rawFont();
        const PdfResources::Face *face = &m_resources.face(raw);
        const QList<quint32> indexes = glyphRun.glyphIndexes();
        const QList<QPointF> positions = glyphRun.positions();
        // Subtracting the line's ascent turns Qt's positions, measured from the top of the line,
        // into offsets from the baseline.
        for (qsizetype i = 0; i < indexes.size(); ++i)
            placed.push_back({QPointF(positions[i].x(), positions[i].y() - line.ascent()), face,
                              raw.pixelSize(), indexes[i]});
    }
    // The sort is stable, so glyphs at the same x keep Qt's order.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed &a, const Placed &b) { return a.at.x() < b.at.x(); });
    // ... in runs of one font on one baseline, each glyph after the one before by its advance
    // and moved where shaping put it.
    QString spelt;   // the characters the glyphs stand for
    double expected = 0;   // where the next glyph would go by the advances
    for (const Placed &p : placed) {
        Glyphs::Run *run = m_glyphs.runs.empty() ? nullptr : &m_glyphs.runs.back();
        // A change of face, size or baseline starts a new run, placed where its first glyph is,
        // with nothing yet to correct.
        if (!run || run->face != p.face || run->size != p.size || run->origin.y() != p.at.y()) {
            m_glyphs.runs.push_back({p.face, p.size, p.at, {}, {}});
            run = &m_glyphs.runs.back();
            expected = p.at.x();
        }
        // The difference between where the advances would put the glyph and where shaping put it,
        // in thousandths of an em, rounded to three decimals. At 10 pt, expected x 20 and actual
        // 20.5, it is -50, which TJ reads as a move 0.5 pt to the right.
        run->kerning.push_back(std::round((expected - p.at.x()) * 1000 / p.size * 1000) / 1000);
        const QChar c = p.face->font->characterOf(p.glyph);
        const QStringView standsFor = c.isNull() ? QStringView() : QStringView(&c, 1);
        run->codes.push_back(p.face->font->code(p.glyph, standsFor));
        expected = p.at.x() + p.face->font->advance(p.glyph) * p.size;
        if (!c.isNull())
            spelt += c;
    }
    for (Glyphs::Run &run : m_glyphs.runs)
        if (std::all_of(run.kerning.begin(), run.kerning.end(), [](double k) { return k == 0; }))
            run.kerning.clear();
    // Glyphs that stand for the text's characters one for one (right to left, say, or with
    // combining accents) let a reader put the text together as it would Qt's own output; any
    // others need the characters written with them.
    QString characters = text;
    std::sort(spelt.begin(), spelt.end());
    std::sort(characters.begin(), characters.end());
    // Sorting both strings compares them as multisets of characters, so a reordered right-to-left
    // line is not marked. A glyph with no single character leaves spelt short, and the line is
    // marked.
    m_glyphs.marked = spelt != characters;
}

bool PdfCanvas::fits(const QString &text, const QFont &font, double width)
{
    // The tolerance keeps a line whose measured width differs from the box by rounding alone from
    // counting as too wide.
    return glyphs(text, font).width <= width + kEpsilon;
}

void PdfCanvas::drawText(const QRectF &line, Qt::Alignment horizontal, const QString &text,
                         const QFont &font, const QColor &colour)
{
    if (text.isEmpty() || colour.alpha() == 0)
        return;
    const Glyphs &g = glyphs(text, font);
    double x = line.left();
    // The x of the line's origin for each alignment; the glyph width comes from the same layout
    // that fits() measured.
    if (horizontal & Qt::AlignRight)
        x = line.right() - g.width;
    else if (horizontal & Qt::AlignHCenter)
        x = line.left() + (line.width() - g.width) / 2;
    withOpacity(colour, [&] {
        beginText();
        setFill(colour);
        // The box is top-down, so the baseline lies one ascent below its top.
        writeText(g, x, line.top() + g.ascent);
    });
}

void PdfCanvas::writeText(const Glyphs &g, double x, double baseline)
{
    if (g.marked) {
        // Copied and searched as its characters, whatever glyphs shaping made of them.
        m_out += "/Span << /ActualText " + PdfSyntax::textString(g.shown) + " >> BDC\n";
    }
    for (const Glyphs::Run &run : g.runs) {
        setFont(run.face->name, run.size);
        // Td moves relative to the start of the previous text line, so moveTextTo keeps that
        // start; y is flipped because PDF measures upwards from the page's bottom.
        moveTextTo(x + run.origin.x(), m_pageHeight - baseline - run.origin.y());
        if (run.kerning.empty()) {
            m_out += '<';
            PdfSyntax::appendHex4(m_out, run.codes.data(), run.codes.size());
            m_out += "> Tj\n";
            continue;
        }
        m_out += "[<";
        for (size_t i = 0; i < run.codes.size(); ++i) {
            // Only codes whose kern is not zero break the hex string for a number, which keeps TJ
            // arrays short.
            if (run.kerning[i] != 0) {
                m_out += "> ";
                appendNumber(m_out, run.kerning[i]);
                m_out += " <";
            }
            PdfSyntax::appendHex4(m_out, run.codes[i]);
        }
        m_out += ">] TJ\n";
    }
    if (g.marked)
        m_out += "EMC\n";
}

void PdfCanvas::beginText()
{
    if (m_inText)
        return;
    // BT resets the text position to the origin, so the tracked start is reset with it.
    m_out += "BT\n";
    m_inText = true;
    m_textX = 0;
    m_textY = 0;
}

void PdfCanvas::endText()
{
    if (!m_inText)
        return;
    m_out += "ET\n";
    m_inText = false;
}

void PdfCanvas::moveTextTo(double x, double y)
{
    appendNumber(m_out, x - m_textX);
    m_out += ' ';
    appendNumber(m_out, y - m_textY);
    m_out += " Td\n";
    m_textX = x;
    m_textY = y;
}

void PdfCanvas::setFont(const QByteArray &name, double size)
{
    if (name == m_state.fontName && size == m_state.fontSize)
        return;
    m_out += name;
    m_out += ' ';
    appendNumber(m_out, size);
    m_out += " Tf\n";
    m_state.fontName = name;
    m_state.fontSize = size;
}

namespace {

void appendColour(QByteArray &out, QRgb rgb, const char *op)
{
    appendNumber(out, qRed(rgb) / 255.0);
    out += ' ';
    appendNumber(out, qGreen(rgb) / 255.0);
    out += ' ';
    appendNumber(out, qBlue(rgb) / 255.0);
    out += op;
}

} // namespace

void PdfCanvas::setFill(const QColor &colour)
{
    // Alpha is masked off because opacity goes through a graphics state of its own in withOpacity,
    // not through rg.
    const QRgb rgb = colour.rgb() & 0xFFFFFF;
    if (rgb == (m_state.fill & 0xFFFFFF))
        return;
    appendColour(m_out, rgb, " rg\n");
    m_state.fill = rgb;
}

void PdfCanvas::setStroke(const QColor &colour, double width)
{
    const QRgb rgb = colour.rgb() & 0xFFFFFF;
    if (rgb != (m_state.stroke & 0xFFFFFF)) {
        appendColour(m_out, rgb, " RG\n");
        m_state.stroke = rgb;
    }
    if (width != m_state.lineWidth) {
        appendNumber(m_out, width);
        m_out += " w\n";
        m_state.lineWidth = width;
    }
}

template <typename Draw> void PdfCanvas::withOpacity(const QColor &colour, Draw draw)
{
    const int alpha = colour.alpha();
    if (alpha >= 255) {
        draw();
        return;
    }
    // q and Q are not allowed inside a text object, so any open one is ended first. Q also undoes
    // every colour, font and width set inside the block, so m_state goes back to its saved copy.
    endText();
    m_out += "q " + m_resources.opacity(alpha) + " gs\n";
    const State saved = m_state;
    draw();
    endText();
    m_out += "Q\n";
    m_state = saved;
}

void PdfCanvas::point(double x, double y)
{
    appendNumber(m_out, x);
    m_out += ' ';
    appendNumber(m_out, m_pageHeight - y);
    m_out += ' ';
}

void PdfCanvas::rect(const QRectF &r)
{
    // A top-down rectangle becomes re with its lowest corner: with a page 800 high, (10, 20,
    // 30×40) is written "10 740 30 40 re".
    const QRectF n = r.normalized();
    point(n.left(), n.bottom());
    appendNumber(m_out, n.width());
    m_out += ' ';
    appendNumber(m_out, n.height());
    m_out += " re ";
}

void PdfCanvas::drawLine(const QLineF &line, const QColor &colour, double width)
{
    if (colour.alpha() == 0)
        return;
    endText();
    withOpacity(colour, [&] {
        setStroke(colour, width);
        point(line.x1(), line.y1());
        m_out += "m ";
        point(line.x2(), line.y2());
        m_out += "l S\n";
    });
}

void PdfCanvas::drawRect(const QRectF &box, const QColor &lineColour, double lineWidth,
                         const QColor &fill)
{
    const bool outlined = lineColour.isValid() && lineWidth > 0 && lineColour.alpha() > 0;
    const bool filled = fill.isValid() && fill.alpha() > 0;
    if (!outlined && !filled)
        return;
    endText();
    // The fill is painted before the outline so the stroke lies on top of it.
    if (filled)
        withOpacity(fill, [&] {
            setFill(fill);
            rect(box);
            m_out += "f\n";
        });
    if (outlined)
        withOpacity(lineColour, [&] {
            setStroke(lineColour, lineWidth);
            rect(box);
            m_out += "S\n";
        });
}

void PdfCanvas::pushClip(const QRectF &clip)
{
    endText();
    m_saved.push_back(m_state);
    // W n sets the rectangle as the clip without painting it; m_saved mirrors each q, so popClip
    // can put back the state that Q restores.
    m_out += "q ";
    rect(clip);
    m_out += "W n\n";
}

void PdfCanvas::popClip()
{
    endText();
    m_out += "Q\n";
    m_state = m_saved.back();
    m_saved.pop_back();
}
