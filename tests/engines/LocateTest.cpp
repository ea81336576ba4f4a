#include "Dataset.h"
#include "EngineFixture.h"

#include <QSet>

namespace
{

class Locate : public EngineTest
{
};

// A large ordered result is located by counting the rows that sort before the match, which
// must follow where the order puts missing values (below every value on both engines): the
// list starts or ends with them, and locate lands where a walk over the rows finds the value
// first, in few statements.
TEST_P(Locate, LandsOnTheFirstRowHoldingTheValueWhereTheOrderPutsMissingValues)
{
    static const char *const names[] = {"acme", "ACME", "Bravo", "bravo", "Charlie", "Delta"};
    {
        Engine::Transaction t(*e);
        for (int i = 0; i < 300; ++i)
            e->execute(QStringLiteral("INSERT INTO tblOrganization (OrganizationName, Phone) "
                                      "VALUES (:n, :p)"),
                       {{QStringLiteral("n"), QString::fromLatin1(names[i % 6])},
                        {QStringLiteral("p"), i % 7 == 0 ? QVariant(QMetaType::fromType<QString>())
                                                         : QVariant(QString::number(i % 13))}});
        t.commit();
    }
    const int noPhone = scalar(QStringLiteral("SELECT max(OrgID) FROM tblOrganization "
                                              "WHERE Phone IS NULL")).toInt();
    const int withPhone = scalar(QStringLiteral("SELECT min(OrgID) FROM tblOrganization "
                                                "WHERE Phone = '5'")).toInt();
    const QString byPhone = QStringLiteral("SELECT OrgID, Phone, OrganizationName FROM "
                                           "tblOrganization ORDER BY Phone");
    const struct
    {
        QString sql;
        const char *field;
        QVariant value;
        bool missingFirst;
    } cases[] = {
        {byPhone, "OrgID", noPhone, true},
        {byPhone + QStringLiteral(" DESC"), "OrgID", noPhone, false},
        {byPhone, "OrgID", withPhone, true},
        {byPhone + QStringLiteral(" DESC"), "OrgID", withPhone, false},
        {byPhone + QStringLiteral(" DESC, OrganizationName"), "OrganizationName",
         QStringLiteral("ACME"), false},
        {byPhone + QStringLiteral(" NULLS LAST"), "OrgID", noPhone, false},
        {byPhone + QStringLiteral(" DESC NULLS FIRST"), "OrgID", withPhone, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql.toStdString() + " / " + c.field);
        Dataset ds(e.get());
        ds.setSql(c.sql);
        EXPECT_NO_DB_ERROR(ds.open());
        ASSERT_GT(ds.recordCount(), Dataset::kWholeReadRows);
        EXPECT_EQ(ds.field(QStringLiteral("Phone")).isNull(), c.missingFirst);
        const int before = ds.statementCount();
        ASSERT_TRUE(ds.locate(QLatin1String(c.field), c.value));
        EXPECT_LE(ds.statementCount() - before, 3);   // no second reading of the list
        const int landed = ds.recNo();
        int firstHolding = 0;
        for (ds.first(); !ds.eof() && firstHolding == 0; ds.next())
            if (ds.field(QLatin1String(c.field)).value() == c.value)
                firstHolding = ds.recNo();
        EXPECT_EQ(landed, firstHolding);
    }
}

// A statement without an ORDER BY: the engine may read its blocks and number its rows by
// different plans (a covering index for one, the table for the other). Every row is read once
// and every row is found where the list has it, with or without a key among the columns.
TEST_P(Locate, FindsEveryRowOfAnUnorderedList)
{
    std::vector<int> orgs;
    for (const char *name : {"Echo", "Alpha", "Delta", "Bravo", "Charlie"})
        orgs.push_back(addOrg(QString::fromLatin1(name)));
    const QDateTime start(QDate(2026, 3, 1), QTime(9, 0));
    {
        Engine::Transaction t(*e);
        for (int i = 0; i < 400; ++i)
            e->execute(QStringLiteral("INSERT INTO tblCall (OrgID, DueDate) VALUES (:o, :d)"),
                       {{QStringLiteral("o"), orgs[size_t(i * 7 % 5)]},
                        {QStringLiteral("d"), i % 11 == 0 ? QVariant(QMetaType::fromType<QDateTime>())
                                                          : QVariant(start.addSecs(i * 60))}});
        t.commit();
    }
    if (!isPostgres())
        e->execute(QStringLiteral("ANALYZE"));
    const struct
    {
        const char *sql;
        const char *field;
    } cases[] = {
        {"Select CallID, OrgID from tblCall", "CallID"},
        {"Select DueDate, OrgID from tblCall", "DueDate"},   // no key: every column orders
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        const QString field = QLatin1String(c.field);
        Dataset ds(e.get());
        ds.setSql(QString::fromLatin1(c.sql));
        EXPECT_NO_DB_ERROR(ds.open());
        ASSERT_EQ(ds.recordCount(), 400);
        QVariantList seen;
        QSet<QString> distinct;
        for (ds.first(); !ds.eof(); ds.next())
            if (!ds.field(field).isNull()) {
                seen << ds.field(field).value();
                distinct << ds.field(field).value().toString();
            }
        EXPECT_EQ(distinct.size(), seen.size());
        for (qsizetype k = 0; k < seen.size(); k += 5) {
            const QVariant value = seen[k];
            Dataset fresh(e.get());
            fresh.setSql(QString::fromLatin1(c.sql));
            fresh.open();
            ASSERT_TRUE(fresh.locate(field, value)) << value.toString().toStdString();
            EXPECT_EQ(fresh.field(field).value(), value);
            if (k % 3 == 0)
                ds.first();
            ASSERT_TRUE(ds.locate(field, value)) << value.toString().toStdString();
            EXPECT_EQ(ds.field(field).value(), value);
        }
    }
}

INSTANTIATE_FOR_BOTH_ENGINES(Locate);

} // namespace
