#include "Dataset.h"
#include "EngineFixture.h"
#include "ProgramStatements.h"

namespace
{

class Statements : public EngineTest
{
};

// Every statement the windows and reports send runs on the engine against a real schema, with
// a few rows in it (parameters bound as 1).
TEST_P(Statements, EveryStatementOfTheProgramRuns)
{
    const int org = addOrg(QStringLiteral("Acme boiler"));
    addPerson(org, QStringLiteral("Ann"), QStringLiteral("Lee"));
    e->execute(QStringLiteral(
        "INSERT INTO tblCall (OrgID, OwnerID, ContactID, StatusID, InputDate, ResolvedDate) "
        "VALUES (1, 1, 1, 2, #06-01-2004 10:00:00#, #06-02-2004 22:00:00#)"));
    e->execute(QStringLiteral(
        "INSERT INTO tblAction (CallID, OrgID, StatusID, InputDate) VALUES (1, 1, 1, #06-01-2004 10:00:00#)"));
    for (const NamedStatement &s : programStatements()) {
        SCOPED_TRACE(s.name.toStdString());
        const QString &jet = s.sql;
        QVariantMap params;
        for (const QString &name : SqlDialect::parameterNames(jet))
            params.insert(name, 1);
        EXPECT_NO_DB_ERROR({
            QSqlQuery q = e->select(jet, params);
            while (q.next()) {
            }
        });
    }
    QSqlQuery turnaround = e->select(programStatement(QStringLiteral("Turnaround report")));
    ASSERT_TRUE(turnaround.next());
    EXPECT_DOUBLE_EQ(turnaround.value(QStringLiteral("TurnAround")).toDouble(), 1.5);
}

TEST_P(Statements, DatasetReadsInBlocksPostsAndLocates)
{
    {
        Engine::Transaction t(*e);
        for (int i = 0; i < 120; ++i)
            e->execute(
                QStringLiteral(
                    "INSERT INTO tblOrganization (OrganizationName, Phone) VALUES (:n, :p)"),
                {{QStringLiteral("n"), QStringLiteral("Org %1").arg(i, 3, 10, QLatin1Char('0'))},
                 {QStringLiteral("p"), QString::number(i)}});
        t.commit();
    }
    Dataset orgs(e.get());
    orgs.setSql(QStringLiteral("SELECT * FROM tblOrganization ORDER BY OrganizationName"));
    orgs.open();
    EXPECT_EQ(orgs.recordCount(), 120);
    EXPECT_EQ(orgs.field(QStringLiteral("OrgID")).type(), FieldType::Integer);
    EXPECT_EQ(orgs.field(QStringLiteral("PostCode")).size(), 10);
    orgs.last();
    EXPECT_EQ(orgs.field(QStringLiteral("OrganizationName")).asString(), QStringLiteral("Org 119"));
    EXPECT_TRUE(orgs.locate(QStringLiteral("Phone"), QStringLiteral("60")));
    EXPECT_EQ(orgs.recNo(), 61);
    EXPECT_FALSE(
        orgs.locate(QStringLiteral("OrganizationName"), QStringLiteral("org 001"))); // exact

    // A new row gets the engine's auto-number; an edit is written back by its key.
    orgs.insert();
    orgs.field(QStringLiteral("OrganizationName")).setValue(QStringLiteral("Aardvark"));
    orgs.field(QStringLiteral("InputDate"))
        .setValue(QDateTime(QDate(2026, 9, 12), QTime(10, 15, 7)));
    EXPECT_NO_DB_ERROR(orgs.post());
    EXPECT_EQ(orgs.field(QStringLiteral("OrgID")).asInteger(), 121);
    orgs.edit();
    orgs.field(QStringLiteral("Town")).setValue(QStringLiteral("Leeds"));
    EXPECT_NO_DB_ERROR(orgs.post());
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT Town FROM tblOrganization WHERE OrgID = 121")).toString(),
        QStringLiteral("Leeds"));
    orgs.requery();
    EXPECT_TRUE(
        orgs.locate(QStringLiteral("InputDate"), QDateTime(QDate(2026, 9, 12), QTime(10, 15, 7))));
    EXPECT_EQ(orgs.field(QStringLiteral("OrganizationName")).asString(),
              QStringLiteral("Aardvark"));

    // Another workstation's change is not overwritten; a refused delete keeps the row.
    e->execute(QStringLiteral("UPDATE tblOrganization SET Town = 'York' WHERE OrgID = 121"));
    orgs.edit();
    orgs.field(QStringLiteral("Town")).setValue(QStringLiteral("Hull"));
    EXPECT_DB_ERROR_KIND(orgs.post(), DbError::Kind::Conflict);
    orgs.cancel();
    orgs.requery();
    addPerson(121, QStringLiteral("Ann"), QStringLiteral("Lee"));
    ASSERT_TRUE(orgs.locate(QStringLiteral("OrgID"), 121));
    EXPECT_DB_ERROR(orgs.remove(), SchemaCatalog::deleteRefusal(QStringLiteral("tblPerson")));
    EXPECT_EQ(orgs.recordCount(), 121);
}

// Another workstation adds rows after the list was read, one sorting before every row and the
// one looked for after them all: the engine places it past the end of the list as read. The
// list is read again and the row found, never another in its place.
TEST_P(Statements, LocateFindsARowAddedAfterTheListWasRead)
{
    {
        Engine::Transaction t(*e);
        for (int i = 0; i < Dataset::kWholeReadRows + 50; ++i)
            addOrg(QStringLiteral("Org %1").arg(i, 3, 10, QLatin1Char('0')));
        t.commit();
    }
    Dataset orgs(e.get());
    orgs.setSql(QStringLiteral("SELECT OrgID, OrganizationName FROM tblOrganization "
                               "ORDER BY OrganizationName"));
    orgs.open();
    const int listed = orgs.recordCount();
    ASSERT_GT(listed, Dataset::kWholeReadRows);   // read in blocks

    const auto other = open();
    for (const char *name : {"Aardvark", "Zebra"})
        other->execute(QStringLiteral("INSERT INTO tblOrganization (OrganizationName) VALUES (:n)"),
                       {{QStringLiteral("n"), QString::fromLatin1(name)}});
    const QVariant zebra =
        scalarOf(*e, QStringLiteral("SELECT OrgID FROM tblOrganization WHERE OrganizationName = 'Zebra'"));

    ASSERT_TRUE(orgs.locate(QStringLiteral("OrgID"), zebra));
    EXPECT_EQ(orgs.field(QStringLiteral("OrganizationName")).asString(), QStringLiteral("Zebra"));
    EXPECT_EQ(orgs.recordCount(), listed + 2);
    EXPECT_EQ(orgs.recNo(), listed + 2);
    // A value no row holds still leaves the cursor where it was.
    EXPECT_FALSE(orgs.locate(QStringLiteral("OrgID"), 999999));
    EXPECT_EQ(orgs.field(QStringLiteral("OrganizationName")).asString(), QStringLiteral("Zebra"));
}

INSTANTIATE_FOR_BOTH_ENGINES(Statements);

} // namespace
