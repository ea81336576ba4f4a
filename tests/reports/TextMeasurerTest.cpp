/*
 * Checks TextMeasurer::wrap against QTextLayout on 400 random notes, in three fonts and at five
 * widths, and checks that line breaks already in a text stay as line breaks.
 */
#include "ReportText.h"
#include "TextMeasurer.h"

#include <QFontMetricsF>
#include <QRandomGenerator>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

// The lines Qt's text layout breaks a text into on the measurer's reference device: what
// TextMeasurer::wrap must give, however it gets there.
QStringList laidOutLines(const QString &text, const QFont &font, double width)
{
    QImage device(1, 1, QImage::Format_ARGB32);
    // Dots per metre are the reference dots per inch divided by 0.0254 metres per inch.
    const int dotsPerMetre = qRound(TextMeasurer::kReferenceDpi / 0.0254);
    device.setDotsPerMeterX(dotsPerMetre);
    device.setDotsPerMeterY(dotsPerMetre);
    QFont resolved(font, &device);
    // Without hinting, glyph advances are not snapped to device pixels.
    resolved.setHintingPreference(QFont::PreferNoHinting);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QStringList lines;
    for (const QString &paragraph : TextMeasurer::paragraphs(text)) {
        // An empty paragraph, such as the one between "\n\n", becomes an empty line.
        if (paragraph.isEmpty()) {
            lines << QString();
            continue;
        }
        QTextLayout layout(paragraph, resolved, &device);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width is given in points, 1/72 inch, so it is scaled to device pixels at the
            // reference resolution.
            line.setLineWidth(width * TextMeasurer::kReferenceDpi / 72.0);
            QString part = paragraph.mid(line.textStart(), line.textLength());
            // QTextLayout leaves the spaces at a break on the line; they are dropped, so "fifth
            // " gives "fifth".
            while (!part.isEmpty() && part.back().isSpace())
                part.chop(1);
            lines << part;
        }
        layout.endLayout();
    }
    return lines;
}

// Notes as people type them: words of any length, punctuation, numbers, runs of spaces, and
// now and then a word longer than a line.
QString note(QRandomGenerator &random)
{
    static const QStringList pieces = {"the", "printer", "on", "floor", "3", "jams", "-", "re-installed", "e-mail",
                                       "(urgent)", "09:30", "50%", "£20", "user/group", "a", "I", "won't", "\"quoted\"",
                                       "x", "supercalifragilisticexpialidociousandthensomemoreletters", "ok.",
                                       "Zürich", "naïve", "—", "1,234.56", "http://example.org/a/long/path"};
    QString text;
    // Between 1 and 60 words.
    const int words = 1 + int(random.bounded(60));
    for (int w = 0; w < words; ++w) {
        // One gap in eight is two spaces.
        if (w > 0)
            text += random.bounded(8) == 0 ? QStringLiteral("  ") : QStringLiteral(" ");
        text += pieces[random.bounded(int(pieces.size()))];
    }
    // One note in four ends with a space.
    if (random.bounded(4) == 0)
        text += u' ';
    return text;
}

TEST(TextMeasurerTest, NotesWrapOnTheLinesQtsTextLayoutGives)
{
    // A fixed seed makes any failing note appear again on every run.
    QRandomGenerator random(20240601);
    QFont bold = ReportText::defaultFont();
    bold.setBold(true);
    QFont small = ReportText::defaultFont();
    small.setPointSizeF(8);
    const QFont fonts[] = {ReportText::defaultFont(), bold, small};
    const double widths[] = {40, 75, 173.5, 300, 538};
    TextMeasurer measurer;
    int multiLine = 0;
    for (int i = 0; i < 400; ++i) {
        const QString text = note(random);
        for (const QFont &font : fonts)
            for (const double width : widths) {
                const QStringList want = laidOutLines(text, font, width);
                ASSERT_EQ(measurer.wrap(text, font, width), want)
                    << text.toStdString() << " at " << width << " points in " << font.toString().toStdString();
                multiLine += want.size() > 1;
            }
    }
    // There are 400 notes × 3 fonts × 5 widths, giving 6000 cases, and more than 1000 of them must
    // need more than one line.
    EXPECT_GT(multiLine, 1000);   // the notes did have to be broken
}

TEST(TextMeasurerTest, LinesOfTheTextItselfStayLines)
{
    // "\r\n", a lone "\r" and "\n" each end a line, a blank line stays as an empty entry, and
    // trailing spaces go.
    const QString text = QStringLiteral("first\r\nsecond\rthird\n\nfifth   ");
    EXPECT_EQ(TextMeasurer().wrap(text, ReportText::defaultFont(), 300),
              (QStringList{"first", "second", "third", "", "fifth"}));
    EXPECT_EQ(TextMeasurer::paragraphs(QStringLiteral("one line")), QStringList{"one line"});
}

} // namespace
