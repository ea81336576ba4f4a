#include "CalculatedValues.h"
#include "FieldValues.h"

#include <QDateTime>
#include <gtest/gtest.h>

// Lookups find rows through an index keyed by hashKey(), then trust same(): the two must agree.
TEST(FieldValuesTest, EqualValuesHashAlikeAndUnequalOnesDoNot)
{
    const QDateTime noon(QDate(2004, 1, 31), QTime(12, 0));
    struct Case
    {
        QVariant a, b;
        bool same;
    };
    const Case cases[] = {
        {QVariant(5), QVariant(5.0), true},
        {QVariant(5), QVariant(QStringLiteral("5")), true},
        {QVariant(qint64(7)), QVariant(7), true},
        {QVariant(noon), QVariant(noon), true},
        {QVariant(), QVariant(), true},
        {QVariant(), QVariant(QString()), false},
        {QVariant(), QVariant(0), false},
        {QVariant(5), QVariant(5.5), false},
        {QVariant(QStringLiteral("Smith")), QVariant(QStringLiteral("smith")), false},
        {QVariant(noon), QVariant(noon.addSecs(1)), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.a.toString() + QStringLiteral(" / ") + c.b.toString()).toStdString());
        EXPECT_EQ(FieldValues::same(c.a, c.b), c.same);
        EXPECT_EQ(FieldValues::same(c.b, c.a), c.same);
        if (c.same)
            EXPECT_EQ(FieldValues::hashKey(c.a), FieldValues::hashKey(c.b));
        else
            EXPECT_NE(FieldValues::hashKey(c.a), FieldValues::hashKey(c.b));
    }
}

// A row inserted or removed moves the values worked out for the rows after it along with them.
TEST(CalculatedValuesTest, KeptValuesFollowTheirRowsWhenRowsComeAndGo)
{
    CalculatedValues values;
    const auto keepRow = [&](int row) {
        const CalculatedValues::Calculation calculation(values, row, 1);
        values.setValue(0, row * 10);
        values.keep(row);
    };
    for (int row = 0; row < 3; ++row)
        keepRow(row);
    const auto keptAt = [&](int row) {
        const std::vector<QVariant> *kept = values.kept(row);
        return kept ? kept->at(0) : QVariant(QStringLiteral("none"));
    };

    values.shift(1, +1);   // a new row at 1
    EXPECT_EQ(keptAt(0), QVariant(0));
    EXPECT_EQ(keptAt(1), QVariant(QStringLiteral("none")));
    EXPECT_EQ(keptAt(2), QVariant(10));
    EXPECT_EQ(keptAt(3), QVariant(20));

    values.shift(2, -1);   // row 2 removed
    EXPECT_EQ(keptAt(0), QVariant(0));
    EXPECT_EQ(keptAt(1), QVariant(QStringLiteral("none")));
    EXPECT_EQ(keptAt(2), QVariant(20));
    EXPECT_EQ(keptAt(3), QVariant(QStringLiteral("none")));
}

// A calculation may read another row's calculated value; when that one ends, the row it
// interrupted is worked on again with its values so far.
TEST(CalculatedValuesTest, ANestedCalculationRestoresTheOneItInterrupted)
{
    CalculatedValues values;
    EXPECT_EQ(values.row(), -1);
    {
        const CalculatedValues::Calculation outer(values, 4, 2);
        values.setValue(0, QStringLiteral("outer"));
        {
            const CalculatedValues::Calculation inner(values, 9, 2);
            EXPECT_EQ(values.row(), 9);
            EXPECT_TRUE(values.value(0).isNull());
            values.setValue(0, QStringLiteral("inner"));
        }
        EXPECT_EQ(values.row(), 4);
        EXPECT_EQ(values.value(0), QVariant(QStringLiteral("outer")));
    }
    EXPECT_EQ(values.row(), -1);
}
