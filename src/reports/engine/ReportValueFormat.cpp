/*
 * Turns report values into printed text. format() dispatches on the value's type: date-times go to
 * a DateTimePattern (the caller's cached one when given), dates and times take defaults when no
 * format is set, and numbers go to formatNumber(). A DateTimePattern splits its format once into
 * Qt field parts and locale date parts, and caches the locale's date strings per day.
 */
#include "ReportValueFormat.h"

#include "Field.h"

#include <QLocale>
#include <cmath>

namespace ReportValueFormat {
namespace {

QString formatNumber(double value, const QString &format)
{
    if (format.isEmpty())
        return QString::number(value, 'g', QLocale::FloatingPointShortest);
    const qsizetype dot = format.indexOf(u'.');
    // Decimals are the characters after the first dot: "0.00" has its dot at 1 in a 4-character
    // format, giving 4 - 1 - 1 = 2.
    const int decimals = dot < 0 ? 0 : int(format.size() - dot - 1);
    return QString::number(value, 'f', decimals);
}

} // namespace

DateTimePattern::DateTimePattern(const QString &format)
{
    const QString f = format.isEmpty() ? QString::fromLatin1(kDefaultDateTimeFormat) : format;
    // The locale's date forms are runs of five or six d's; everything between them goes through
    // the field notation.
    QString pending;
    auto flush = [&] {
        if (!pending.isEmpty())
            m_parts.push_back({Part::Kind::Fields, qtDateTimeFormat(pending)});
        pending.clear();
    };
    for (qsizetype i = 0; i < f.size();) {
        qsizetype run = 1;
        if (f[i].toLower() == u'd') {
            while (i + run < f.size() && f[i + run].toLower() == u'd')
                ++run;
        }
        // Five d's are the short date, six or more the long; shorter runs stay whole in the field
        // notation. "ddddd hh:nn" becomes a ShortDate part, then a Fields part for " hh:nn".
        if (run >= 5) {
            flush();
            m_parts.push_back({run == 5 ? Part::Kind::ShortDate : Part::Kind::LongDate, QString()});
        } else {
            pending += f.mid(i, run);
        }
        i += run;
    }
    flush();
}

QString DateTimePattern::format(const QDateTime &value) const
{
    if (!value.isValid())
        return {};
    QString out;
    for (const Part &part : m_parts) {
        if (part.kind == Part::Kind::Fields) {
            out += value.toString(part.qtFormat);
            continue;
        }
        // A changed locale empties the cache, so no date prints in the old locale.
        if (const QLocale locale; locale != m_locale) {
            m_locale = locale;
            m_localeDates.clear();
        }
        const bool shortForm = part.kind == Part::Kind::ShortDate;
        // The key is the day's Julian number doubled, plus 0 for short or 1 for long, so both
        // forms of one day get separate slots.
        QString &date = m_localeDates[value.date().toJulianDay() * 2 + (shortForm ? 0 : 1)];
        if (date.isEmpty())
            date = m_locale.toString(value.date(), shortForm ? QLocale::ShortFormat : QLocale::LongFormat);
        out += date;
    }
    return out;
}

QString formatDateTime(const QDateTime &value, const QString &format)
{
    return DateTimePattern(format).format(value);
}

QString format(const QVariant &value, const QString &format, const DateTimePattern *pattern)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return pattern ? pattern->format(value.toDateTime()) : formatDateTime(value.toDateTime(), format);
    case QMetaType::QDate:
        return formatDateTime(value.toDate().startOfDay(),
                              format.isEmpty() ? QStringLiteral("ddddd") : format);
    case QMetaType::QTime:
        return value.toTime().toString(qtDateTimeFormat(format.isEmpty() ? QStringLiteral("hh:nn") : format));
    case QMetaType::Double:
    case QMetaType::Float:
        return formatNumber(value.toDouble(), format);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        // Whole numbers use the format only when it asks for decimals: 7 with "0.00" prints
        // "7.00", with "0" just "7".
        return format.contains(u'.') ? formatNumber(value.toDouble(), format) : value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

} // namespace ReportValueFormat
