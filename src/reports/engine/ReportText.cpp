/*
 * Builds and prints the report's text controls. The named constructors fix a Source and what
 * m_text holds for it. The setters return the control so calls chain; setFormat() also reads the
 * format once into a DateTimePattern and notes whether it shows a date. textFor() picks the string
 * by Source, and exportText()/exportTextFor() rewrite date-time fields into a fixed form for CSV.
 * layOutText() turns a string into a TextItem, wrapping or eliding each line and stretching the
 * box when the text grows.
 */
#include "ReportText.h"

#include "ReportValueFormat.h"
#include "TextMeasurer.h"

ReportText::ReportText(Source source, const QString &text, const QRectF &rect)
    : ReportControlOf<ReportText>(rect), m_source(source), m_text(text)
{
}

std::unique_ptr<ReportText> ReportText::label(const QString &text, const QRectF &rect)
{
    return std::unique_ptr<ReportText>(new ReportText(Source::Label, text, rect));
}

std::unique_ptr<ReportText> ReportText::field(const QString &fieldName, const QRectF &rect)
{
    return std::unique_ptr<ReportText>(new ReportText(Source::Field, fieldName, rect));
}

std::unique_ptr<ReportText> ReportText::memo(const QString &fieldName, const QRectF &rect)
{
    // Builds on field() so the field name and source stay the same; only growing differs, and
    // growing also turns wrapping on through wordWrap().
    auto text = field(fieldName, rect);
    text->setGrows(true);
    return text;
}

std::unique_ptr<ReportText> ReportText::computed(ReportValue value, const QRectF &rect)
{
    // A computed text has no name to keep, so m_text stays empty and the value comes from
    // m_compute alone.
    std::unique_ptr<ReportText> text(new ReportText(Source::Computed, QString(), rect));
    text->m_compute = std::move(value);
    return text;
}

std::unique_ptr<ReportText> ReportText::aggregate(const QString &aggregateName, const QRectF &rect)
{
    return std::unique_ptr<ReportText>(new ReportText(Source::Aggregate, aggregateName, rect));
}

std::unique_ptr<ReportText> ReportText::pageNumber(const QRectF &rect, const QString &pattern)
{
    return std::unique_ptr<ReportText>(new ReportText(Source::PageNumber, pattern, rect));
}

std::unique_ptr<ReportText> ReportText::runDateTime(const QRectF &rect, const QString &format)
{
    // Goes through setFormat() so m_format, the pattern read from it and m_showsDate are set
    // together.
    std::unique_ptr<ReportText> text(new ReportText(Source::RunDateTime, QString(), rect));
    text->setFormat(format);
    return text;
}

QFont ReportText::defaultFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(10);
    return font;
}

ReportText &ReportText::setText(const QString &text)
{
    m_text = text;
    return *this;
}

ReportText &ReportText::setFormat(const QString &format)
{
    m_format = format;
    // Read once here so each printed row reuses it instead of parsing the format again.
    m_pattern = ReportValueFormat::DateTimePattern(format);
    // Only formats that print a day or year count as dates for export; "hh:nn", say, leaves
    // m_showsDate false so a time-only field keeps its printed text.
    m_showsDate = format.isEmpty() || format.contains(u'd', Qt::CaseInsensitive) ||
                  format.contains(u'y', Qt::CaseInsensitive);
    return *this;
}

ReportText &ReportText::setFont(const QFont &font)
{
    m_font = font;
    // Qt gives a pixel-sized font a point size of -1; copying the pixel count over keeps m_font
    // sized in points, so 12 pixels become 12 points.
    if (m_font.pointSizeF() <= 0 && m_font.pixelSize() > 0)
        m_font.setPointSizeF(m_font.pixelSize());
    return *this;
}

ReportText &ReportText::setColour(const QColor &colour)
{
    m_colour = colour;
    return *this;
}

ReportText &ReportText::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    return *this;
}

ReportText &ReportText::setWordWrap(bool wrap)
{
    m_wordWrap = wrap;
    return *this;
}

ReportText &ReportText::setGrows(bool grows)
{
    m_grows = grows;
    return *this;
}

QString ReportText::textFor(const ReportContext &context) const
{
    switch (m_source) {
    case Source::Label:
        return m_text;
    case Source::Field:
        // Without a format of its own a field prints the context's display text; with one, the raw
        // value goes through the cached pattern.
        return m_format.isEmpty() ? context.displayText(m_text)
                                  : ReportValueFormat::format(context.value(m_text), m_format, &m_pattern);
    case Source::Computed:
        return m_compute ? ReportValueFormat::format(m_compute(context), m_format, &m_pattern) : QString();
    case Source::Aggregate:
        return ReportValueFormat::format(context.aggregate(m_text), m_format, &m_pattern);
    case Source::PageNumber:
        // The page count is passed as 0, so at this stage "%2" comes out empty.
        return pageText(context.pageNumber(), 0);
    case Source::RunDateTime:
        return m_pattern.format(context.runDateTime());
    }
    return {};
}

namespace {

// YYYY-MM-DD HH:MM:SS, as a CSV export writes date-times.
QString exportDateTime(const QDateTime &when)
{
    const QDate d = when.date();
    const QTime t = when.time();
    // Years beyond four digits, or negative ones, would not fit the fixed 19-character buffer
    // below, so Qt writes those.
    if (d.year() < 0 || d.year() > 9999)
        return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Written digit by digit: a large export writes millions of them.
    char16_t text[19];
    // Fills `digits` places from the right, padding with zeros: a month of 3 at position 5 writes
    // "03" into places 5 and 6.
    auto put = [&text](int at, int value, int digits) {
        for (int i = at + digits - 1; i >= at; --i, value /= 10)
            text[i] = char16_t(u'0' + value % 10);
    };
    put(0, d.year(), 4);
    put(5, d.month(), 2);
    put(8, d.day(), 2);
    put(11, t.hour(), 2);
    put(14, t.minute(), 2);
    put(17, t.second(), 2);
    // Separators sit at fixed places: dashes at 4 and 7, the space at 10, colons at 13 and 16.
    text[4] = text[7] = u'-';
    text[10] = u' ';
    text[13] = text[16] = u':';
    return QString(reinterpret_cast<const QChar *>(text), 19);
}

} // namespace

QString ReportText::exportTextFor(const ReportContext &context) const
{
    // Checks the value before printing it, so a valid date-time skips the formatting that
    // exportText() would discard.
    if (m_source == Source::Field && m_showsDate) {
        const QVariant value = context.value(m_text);
        if (value.typeId() == QMetaType::QDateTime && value.toDateTime().isValid())
            return exportDateTime(value.toDateTime());
    }
    return exportText(context, textFor(context));
}

QString ReportText::exportText(const ReportContext &context, const QString &printed) const
{
    // Empty printed text stays empty even when the field holds a date-time.
    if (m_source != Source::Field || printed.isEmpty() || !m_showsDate)
        return printed;
    const QVariant value = context.value(m_text);
    if (value.typeId() != QMetaType::QDateTime)
        return printed;
    const QDateTime when = value.toDateTime();
    return when.isValid() ? exportDateTime(when) : printed;
}

QString ReportText::pageText(int page, int pageCount) const
{
    QString text = m_text;
    text.replace(QStringLiteral("%1"), QString::number(page));
    text.replace(QStringLiteral("%2"), pageCount > 0 ? QString::number(pageCount) : QString());
    return text;
}

QString ReportText::elided(const QString &line, TextMeasurer &measurer) const
{
    const double room = m_rect.width();
    // A box of zero or negative width is left unclipped.
    if (room <= 0 || measurer.fits(line, m_font, room))
        return line;
    static const QString ellipsis(QChar(0x2026));
    // The longest start that fits with the ellipsis after it.
    qsizetype fits = 0;
    qsizetype tooLong = line.size();
    while (tooLong - fits > 1) {
        const qsizetype middle = (fits + tooLong) / 2;
        if (measurer.width(line.left(middle) + ellipsis, m_font) <= room)
            fits = middle;
        else
            tooLong = middle;
    }
    // Never half of a surrogate pair.
    if (fits > 0 && line.at(fits - 1).isHighSurrogate())
        --fits;
    return line.left(fits) + ellipsis;
}

TextItem ReportText::layOutText(const QString &text, TextMeasurer &measurer) const
{
    TextItem item;
    item.box = m_rect;
    item.text = text;
    item.font = m_font;
    item.colour = m_colour;
    item.alignment = m_alignment;
    item.lineHeight = measurer.lineHeight(m_font);
    if (wordWrap()) {
        item.lines = measurer.wrap(text, m_font, m_rect.width());
    } else {
        // A line too long for its column ends in an ellipsis, never in half a letter.
        item.lines = TextMeasurer::paragraphs(text);
        for (QString &line : item.lines)
            line = elided(line, measurer);
    }
    // A growing text stretches its box only downward: three lines at 12 points in a 20-point box
    // make it 36 points tall, while one line keeps the 20.
    if (m_grows)
        item.box.setHeight(std::max(m_rect.height(), item.lineHeight * double(item.lines.size())));
    return item;
}

PagePrimitive ReportText::layOut(const ReportContext &context, TextMeasurer &measurer) const
{
    return layOutText(textFor(context), measurer);
}
