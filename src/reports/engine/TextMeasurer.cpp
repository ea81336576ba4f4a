/*
 * Measures and wraps text in points, resolving each font against a one-pixel image set to the
 * reference resolution and caching, per font, its resolved form, line height and glyph table.
 * Width checks and wrapping first try the glyph table's unshaped width and fall back to Qt's
 * shaped measurement only when that leaves doubt. Results are turned from reference dots to points
 * by kPointsPerDot.
 */
#include "TextMeasurer.h"

#include "PlainWordWrap.h"

#include <QFontMetricsF>
#include <QRawFont>
#include <QTextLayout>

namespace {

// At 1200 dpi, one dot is 72 / 1200 = 0.06 points.
constexpr double kPointsPerDot = 72.0 / TextMeasurer::kReferenceDpi;

// A paragraph whose plain width is this much narrower than its box certainly fits on one line,
// whatever kerning and ligatures the text engine would apply.
constexpr double kFitRatio = 0.98;
constexpr double kFitMargin = 1.0;   // points

QImage referenceDevice()
{
    QImage image(1, 1, QImage::Format_ARGB32);
    // Qt takes resolution per metre: 1200 / 0.0254 rounds to 47244 dots per metre.
    const int dotsPerMetre = qRound(TextMeasurer::kReferenceDpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    return image;
}

QString withoutTrailingBlanks(const QString &line)
{
    qsizetype end = line.size();
    while (end > 0 && line[end - 1].isSpace())
        --end;
    return line.left(end);
}

bool hasLineEnd(const QString &text)
{
    for (const QChar c : text)
        if (c == u'\n' || c == u'\r')
            return true;
    return false;
}

} // namespace

TextMeasurer::TextMeasurer() : m_reference(referenceDevice()) {}

TextMeasurer::Measures &TextMeasurer::measuresOf(const QFont &font)
{
    return m_measures.find(font, [&] {
        QFont resolved(font, &m_reference);
        // The font is resolved against the reference image and unhinted before its line spacing is
        // taken, so the line height is in reference dots until it is scaled to points.
        resolved.setHintingPreference(QFont::PreferNoHinting);
        const QFontMetricsF metrics(resolved, &m_reference);
        return Measures{resolved, metrics.lineSpacing() * kPointsPerDot,
                        std::make_unique<GlyphTable>(QRawFont::fromFont(resolved))};
    });
}

double TextMeasurer::lineHeight(const QFont &font) { return measuresOf(font).lineHeight; }

double TextMeasurer::width(const QString &text, const QFont &font)
{
    const QFontMetricsF metrics(measuresOf(font).resolved, &m_reference);
    return metrics.horizontalAdvance(text) * kPointsPerDot;
}

bool TextMeasurer::fits(const QString &text, const QFont &font, double width)
{
    // Compares in reference dots. For a 100-point box, room is about 1666.7 dots and the quick
    // test accepts a plain width up to 1666.7 × 0.98 − 16.7 ≈ 1616.7 dots; anything wider, or text
    // the glyph table cannot measure plainly, is shaped.
    const double room = width / kPointsPerDot;
    if (const auto plain = measuresOf(font).glyphs->plainWidth(text);
        plain && *plain <= room * kFitRatio - kFitMargin / kPointsPerDot)
        return true;
    return this->width(text, font) <= width;
}

QStringList TextMeasurer::paragraphs(const QString &text)
{
    // Text with no line end is returned unsplit, skipping the copy and both replacements.
    if (!hasLineEnd(text))
        return QStringList{text};
    QString t = text;
    // "\r\n" must become "\n" before a lone "\r" does, or each such pair would give an extra empty
    // paragraph.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    return t.split(u'\n');
}

QStringList TextMeasurer::wrap(const QString &text, const QFont &font, double width)
{
    Measures &measures = measuresOf(font);
    const QFont &resolved = measures.resolved;
    // Widths under one point count as one point, so a zero or negative box still yields lines.
    const double lineWidth = std::max(width, 1.0) / kPointsPerDot;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QStringList lines;
    for (const QString &paragraph : paragraphs(text)) {
        // An empty paragraph, such as the middle one of "a\n\nb", keeps its blank line.
        if (paragraph.isEmpty()) {
            lines << QString();
            continue;
        }
        // Plain text in a plain font breaks without being shaped; in any font, a paragraph
        // clearly narrower than its box is one line.
        if (const auto plain = PlainWordWrap::lines(paragraph, *measures.glyphs, lineWidth)) {
            for (const PlainWordWrap::Line &line : *plain)
                lines << withoutTrailingBlanks(paragraph.mid(line.start, line.length));
            continue;
        }
        if (const auto plain = measures.glyphs->plainWidth(paragraph);
            plain && *plain <= lineWidth * kFitRatio - kFitMargin / kPointsPerDot) {
            lines << withoutTrailingBlanks(paragraph);
            continue;
        }
        // Only here is the paragraph shaped: lines are made until the layout runs out of text,
        // each limited to the box width, breaking inside a word only where no word boundary fits.
        QTextLayout layout(paragraph, resolved, &m_reference);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(lineWidth);
            lines << withoutTrailingBlanks(paragraph.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
    }
    return lines;
}
