/*
 * Checks that ReportValueFormat::format prints dates, times, numbers, booleans, strings and nulls
 * as the table of cases expects, both with and without a pattern read in advance, and that one
 * pattern follows each change of default locale.
 */
#include "ReportValueFormat.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

TEST(ReportValueFormat, ValuesPrintInTheProgramsForms)
{
    const QDateTime when(QDate(2004, 2, 7), QTime(9, 5, 59));
    // The expected short date comes from the default locale, so the cases hold in whatever locale
    // the test runs under.
    const QString shortDate = QLocale().toString(when.date(), QLocale::ShortFormat);
    struct Case
    {
        QVariant value;
        QString format;
        QString text;
    } cases[] = {
        {when, "ddddd hh:nn", shortDate + " 09:05"},
        {when, "", shortDate + " 09:05"},
        {when, "dd/mm/yyyy hh:nn:ss", "07/02/2004 09:05:59"},
        {when, "hh:nn", "09:05"},
        {QTime(18, 0), "hh:nn", "18:00"},
        {QVariant(2.5), "", "2.5"},
        {QVariant(3.0), "", "3"},
        {QVariant(2.0 / 3.0), "0.00", "0.67"},
        {QVariant(qint64(12)), "", "12"},
        {QVariant(7), "0.0", "7.0"},
        {QVariant(true), "", "True"},
        {QVariant(QStringLiteral("text")), "0.00", "text"},
        {QVariant(), "ddddd", ""},
        {QVariant(QMetaType(QMetaType::QDateTime)), "ddddd hh:nn", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ReportValueFormat::format(c.value, c.format), c.text)
            << c.value.toString().toStdString() << " as " << c.format.toStdString();
        // A report reads its formats once and prints every value with the same reading.
        const ReportValueFormat::DateTimePattern pattern(c.format);
        EXPECT_EQ(ReportValueFormat::format(c.value, c.format, &pattern), c.text)
            << c.value.toString().toStdString() << " as " << c.format.toStdString();
    }
}

TEST(ReportValueFormat, APatternPrintsEachDayInEachOfTheLocalesFormsWhateverCameBefore)
{
    const ReportValueFormat::DateTimePattern pattern(QStringLiteral("ddddd|dddddd hh:nn"));
    const QDateTime days[] = {QDateTime(QDate(2004, 2, 7), QTime(9, 5)), QDateTime(QDate(2004, 2, 8), QTime(10, 0)),
                              QDateTime(QDate(2004, 2, 7), QTime(23, 59))};
    // The default locale is saved and restored, so later tests see the one they started with.
    const QLocale previous;
    for (const char *name : {"en_GB", "de_DE"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        const QLocale locale;
        // The third time falls on the first day, so each result must depend only on the value
        // being formatted.
        for (const QDateTime &when : days)
            EXPECT_EQ(pattern.format(when), locale.toString(when.date(), QLocale::ShortFormat) + u'|' +
                                                locale.toString(when.date(), QLocale::LongFormat) + u' ' +
                                                when.toString(QStringLiteral("hh:mm")))
                << name;
    }
    QLocale::setDefault(previous);
}

} // namespace
