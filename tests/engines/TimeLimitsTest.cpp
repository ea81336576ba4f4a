/*
 * Checks the time limits of whichever engines the fixture is instantiated for. A statement that
 * runs past its limit must fail with the limit in the message and leave the table as it was. A
 * change blocked by another connection's open transaction must fail with a message naming another
 * workstation, then succeed once that transaction is rolled back.
 */
#include "EngineFixture.h"

namespace
{

using TimeLimits = EngineTest;

// Rows without end: only a time limit stops a statement that reads them all.
const char kEndlessRows[] = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) ";

TEST_P(TimeLimits, AStatementPastItsLimitIsStoppedAndChangesNothing)
{
    addOrg(QStringLiteral("Before"));
    // The defaults are checked before the limit is set to one second, which makes the endless
    // insert fail within a second.
    EXPECT_EQ(e->statementTimeout(), isPostgres() ? 120 : 0);   // the windows' defaults
    e->setStatementTimeout(1);
    // Rows are written as they come, and the statement stops half-way through them.
    EXPECT_DB_ERROR(e->run(QStringLiteral("INSERT INTO tblOrganization (OrganizationName) %1"
                                          "SELECT 'n' || x FROM c")
                               .arg(QLatin1String(kEndlessRows))),
                    QStringLiteral("ran longer than its time limit of 1 second(s)"));
    // Only the row added before the insert is left, so every row the insert wrote before it was
    // stopped was undone.
    EXPECT_EQ(column(QStringLiteral("SELECT OrganizationName FROM tblOrganization")),
              QStringList{QStringLiteral("Before")});

}

TEST_P(TimeLimits, AChangeWaitingForAnotherWorkstationGivesUpWithAMessage)
{
    const int org = addOrg(QStringLiteral("Shared"));
    auto other = open();
    const QString change =
        QStringLiteral("UPDATE tblOrganization SET Phone = :p WHERE OrgID = :o");
    other->beginTransaction();
    // This update is not committed, so the row stays held by the other connection until it rolls
    // back.
    other->execute(change, {{QStringLiteral("p"), QStringLiteral("other")}, {QStringLiteral("o"), org}});
    EXPECT_DB_ERROR(
        e->execute(change, {{QStringLiteral("p"), QStringLiteral("mine")}, {QStringLiteral("o"), org}}),
        QStringLiteral("another workstation"));
    // The rollback ends the other connection's hold, so the same change from e now goes through,
    // and its value is the one read back.
    other->rollback();
    EXPECT_NO_DB_ERROR(
        e->execute(change, {{QStringLiteral("p"), QStringLiteral("mine")}, {QStringLiteral("o"), org}}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Phone FROM tblOrganization")).toString(),
              QStringLiteral("mine"));
}

INSTANTIATE_FOR_BOTH_ENGINES(TimeLimits);

} // namespace
