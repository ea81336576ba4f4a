#pragma once

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QString>
#include <QVariant>
#include <vector>

// The text a report prints for a value.
//
// Date-times take a format in the "dd/mm/yyyy hh:nn" notation of the program's fields (m after h
// is minutes, n is always minutes), where "ddddd" is the locale's short date and "dddddd" its long
// date: "ddddd hh:nn" is the usual report form. Numbers take a form such as "0.00" (that many
// decimals). Without a format, date-times print as "ddddd hh:nn" and numbers in their shortest
// exact form. Null prints as nothing.
namespace ReportValueFormat {

inline constexpr auto kDefaultDateTimeFormat = "ddddd hh:nn";

// A date-time format read once for printing many values. The locale's date forms it holds are
// asked of the locale once for each day printed (and afresh should the locale change).
class DateTimePattern
{
public:
    explicit DateTimePattern(const QString &format = QString());

    QString format(const QDateTime &value) const;

private:
    struct Part
    {
        enum class Kind { Fields, ShortDate, LongDate } kind;
        QString qtFormat;   // the fields, in Qt's notation
    };
    std::vector<Part> m_parts;
    mutable QLocale m_locale;
    mutable QHash<qint64, QString> m_localeDates;   // in m_locale, by day and form
};

// The pattern, when given, is the format's own, read once.
QString format(const QVariant &value, const QString &format = QString(),
               const DateTimePattern *pattern = nullptr);
QString formatDateTime(const QDateTime &value, const QString &format);

} // namespace ReportValueFormat
