/*
 * Checks, on both engines, what the seeded schema gives the program: the lookup rows it expects,
 * text comparison and ordering without case, length and reference rules, date arithmetic and
 * literals, and a saved query run through Dataset. Each test works in a fresh database from
 * EngineTest. It adds rows with the fixture's helpers and reads them back with scalar, column or a
 * Dataset.
 */
#include "Dataset.h"
#include "EngineFixture.h"

#include <QSqlRecord>

namespace
{

class Schema : public EngineTest
{
};

TEST_P(Schema, SeedRowsAreThoseTheProgramLooksUp)
{
    // The categories are compared in ID order, so ValueCategoryID 1 is Status and 8 is
    // Organization User Fields, which the two queries below rely on.
    EXPECT_EQ(column(QStringLiteral(
                  "SELECT ValueCategory FROM tblValueCategory ORDER BY ValueCategoryID")),
              (QStringList{"Status", "Call Method", "Call Type", "Country", "Person Type",
                           "Organization Type", "Relationship Type", "Organization User Fields",
                           "Person User Fields", "Action User Fields", "Call User Fields",
                           "Resolution Type"}));
    // valueId gives 0 for a missing pair, so a result above 0 shows each looked-up row exists.
    for (const auto &[category, value] : std::vector<std::pair<const char *, const char *>>{
             {"Status", "Open"}, {"Status", "Closed"}, {"Person Type", "User"}})
        EXPECT_GT(valueId(category, value), 0) << value;
    // The default row of category 1, Status, should be Open.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Description FROM tblValuesList WHERE IsDefault = true "
                                    "AND ValueCategoryID = 1"))
                  .toString(),
              QStringLiteral("Open"));
    // Category 8, Organization User Fields, holds five seeded rows.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM tblValuesList WHERE ValueCategoryID = 8"))
                  .toInt(),
              5);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM tblSysParms")).toInt(), 1);
    EXPECT_GT(scalar(QStringLiteral("SELECT count(*) FROM tblUrgency WHERE IsSys = true")).toInt(),
              0);
    // Ten reports; the upgrade tests expect the same count after re-adding CallTrends.
    EXPECT_EQ(column(QStringLiteral("SELECT ReportName FROM tblReport ORDER BY ReportID")).size(),
              10);
}

TEST_P(Schema, TextComparesWithoutCaseInEveryAlphabet)
{
    // 'closed' matches the seeded 'Closed', differing only in case.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT count(*) FROM tblValuesList WHERE Description = 'closed'"))
            .toInt(),
        1);
    // The name starts with letters outside ASCII, so case folding is tested beyond A to Z.
    const int org = addOrg(QStringLiteral("ÅSA Ölund Ltd"));
    EXPECT_EQ(
        scalar(QStringLiteral(
                   "SELECT OrgID FROM tblOrganization WHERE OrganizationName = 'åsa ölund ltd'"))
            .toInt(),
        org);
    EXPECT_EQ(scalar(QStringLiteral(
                         "SELECT OrgID FROM tblOrganization WHERE OrganizationName LIKE '%SA ÖL%'"))
                  .toInt(),
              org);
    // 'asa%' finds nothing: only case is ignored, and Å is not the same letter as A.
    EXPECT_EQ(scalar(QStringLiteral(
                         "SELECT count(*) FROM tblOrganization WHERE OrganizationName LIKE 'asa%'"))
                  .toInt(),
              0);
    // Table and column names are matched regardless of case, bracket quoting is accepted, and the
    // bound value is compared without case too.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT orgid FROM TBLORGANIZATION WHERE [organizationName] = :n"),
               {{QStringLiteral("n"), QStringLiteral("ÅSA ÖLUND LTD")}})
            .toInt(),
        org);
    addOrg(QStringLiteral("b"));
    addOrg(QStringLiteral("A"));
    addOrg(QStringLiteral("C"));
    // Ordering ignores case as well: A, b, C, not A, C, b as in code-point order. The length
    // filter keeps only the three one-letter names.
    EXPECT_EQ(column(QStringLiteral(
                  "SELECT OrganizationName FROM tblOrganization WHERE length(OrganizationName) = 1 "
                  "ORDER BY OrganizationName")),
              (QStringList{"A", "b", "C"}));
}

TEST_P(Schema, RefusesOverlongTextsAndDeletesThatLeaveReferencesBehind)
{
    const int org = addOrg(QStringLiteral("Acme"));
    // PostCode takes at most 10 characters, so 11 digits are refused with the rule named in the
    // message.
    EXPECT_DB_ERROR(
        e->execute(
            QStringLiteral("UPDATE tblOrganization SET PostCode = '12345678901' WHERE OrgID = :o"),
            {{QStringLiteral("o"), org}}),
        QStringLiteral("tblOrganization.PostCode holds at most 10 characters"));
    // These ten characters include accented letters that take more bytes in UTF-8, so the limit
    // counts characters, not bytes.
    EXPECT_NO_DB_ERROR(e->execute(
        QStringLiteral("UPDATE tblOrganization SET PostCode = 'ÅÄÖÜ ÉÈÊ12' WHERE OrgID = :o"),
        {{QStringLiteral("o"), org}}));

    const int owner = addPerson(org, QStringLiteral("Ann"), QStringLiteral("Owner"));
    // The call refers to the person and to the Open status, so deleting either of them is blocked.
    e->execute(QStringLiteral("INSERT INTO tblCall (OrgID, OwnerID, StatusID) VALUES (:o, :p, :s)"),
               {{QStringLiteral("o"), org},
                {QStringLiteral("p"), owner},
                {QStringLiteral("s"), valueId(QStringLiteral("Status"), QStringLiteral("Open"))}});
    struct Case {
        const char *what;
        const char *sql;
        const char *table;
    };
    const Case refused[] = {
        {"a person who owns a call", "DELETE FROM tblPerson", "tblCall"},
        {"an organisation with people", "DELETE FROM tblOrganization", "tblPerson"},
        {"a status in use", "DELETE FROM tblValuesList WHERE Description = 'Open'", "tblCall"},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.what);
        // Each refusal must match the text deleteRefusal builds for the table named in the case.
        EXPECT_DB_ERROR(e->execute(QString::fromLatin1(c.sql)),
                        SchemaCatalog::deleteRefusal(QString::fromLatin1(c.table)));
    }
    // The refused deletes left the one person in place.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM tblPerson")).toInt(), 1);
    // No call uses 'On Hold', so this delete meets no reference.
    EXPECT_NO_DB_ERROR(
        e->execute(QStringLiteral("DELETE FROM tblValuesList WHERE Description = 'On Hold'")));
    // An auto-number once given is never given again.
    e->execute(QStringLiteral("DELETE FROM tblCall"));
    e->execute(QStringLiteral("DELETE FROM tblPerson"));
    // With the calls and the only person gone, the next person still gets an ID above the deleted
    // owner's.
    EXPECT_GT(addPerson(org, QStringLiteral("Bo"), QStringLiteral("New")), owner);
}

TEST_P(Schema, DateTimesRoundTripAndSubtractAsRealDays)
{
    const int org = addOrg(QStringLiteral("Acme"));
    const QDateTime input(QDate(2026, 6, 1), QTime(10, 0, 0));
    const QDateTime resolved(QDate(2026, 6, 2), QTime(22, 0, 0));
    e->execute(
        QStringLiteral("INSERT INTO tblCall (OrgID, InputDate, ResolvedDate) VALUES (:o, :i, :r)"),
        {{QStringLiteral("o"), org},
         {QStringLiteral("i"), input},
         {QStringLiteral("r"), resolved}});
    // Subtracting two date columns gives a double count of days: 1 June 10:00 to 2 June 22:00 is
    // 36 hours, so 1.5.
    const QVariant days =
        scalar(QStringLiteral("SELECT tblCall.[ResolvedDate]-tblCall.[InputDate] FROM tblCall"));
    EXPECT_EQ(days.typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(days.toDouble(), 1.5);
    // The #...# literal is read month first: #06-01-2026 10:00:00# is 1 June, the stored input.
    EXPECT_EQ(scalar(QStringLiteral(
                         "SELECT count(*) FROM tblCall WHERE InputDate = #06-01-2026 10:00:00#"))
                  .toInt(),
              1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM tblCall WHERE InputDate = :i"),
                     {{QStringLiteral("i"), input}})
                  .toInt(),
              1);
    // fromEngine turns what the engine returns for a DateTime column into a QDateTime, which
    // should equal the one written.
    EXPECT_EQ(e->fromEngine(scalar(QStringLiteral("SELECT InputDate FROM tblCall")),
                            SchemaCatalog::ColumnType::DateTime)
                  .toDateTime(),
              input);
    // A fraction of a second is kept, and a range bound to the second includes it.
    const QDateTime withMs(QDate(2026, 6, 1), QTime(23, 59, 0, 250));
    // The 250 ms fraction must survive the write and the read back.
    e->execute(QStringLiteral("UPDATE tblCall SET DueDate = :d"), {{QStringLiteral("d"), withMs}});
    EXPECT_EQ(e->fromEngine(scalar(QStringLiteral("SELECT DueDate FROM tblCall")),
                            SchemaCatalog::ColumnType::DateTime)
                  .toDateTime(),
              withMs);
    // The bound has no fraction, so the stored 23:59:00.250 is at or after it and counts.
    EXPECT_EQ(scalar(QStringLiteral(
                         "SELECT count(*) FROM tblCall WHERE DueDate >= #06-01-2026 23:59:00#"))
                  .toInt(),
              1);
}

TEST_P(Schema, SavedQueryGivesTheLiveCallsOfOneOwner)
{
    const int org = addOrg(QStringLiteral("Acme"));
    const int owner = addPerson(org, QStringLiteral("Ann"), QStringLiteral("Owner"));
    const int other = addPerson(org, QStringLiteral("Bob"), QStringLiteral("Other"));
    const int open = valueId(QStringLiteral("Status"), QStringLiteral("Open"));
    const int closed = valueId(QStringLiteral("Status"), QStringLiteral("Closed"));
    // Four calls: the owner has two Open, due the 20th and 10th, and one Closed; the other person
    // has one Open. Only the owner's two Open calls should come back, ordered 10 then 20.
    for (const auto &[who, status, due] : std::vector<std::tuple<int, int, int>>{
             {owner, open, 20}, {owner, closed, 1}, {owner, open, 10}, {other, open, 5}})
        e->execute(
            QStringLiteral("INSERT INTO tblCall (OrgID, OwnerID, ContactID, StatusID, DueDate) "
                           "VALUES (:o, :w, :c, :s, :d)"),
            {{QStringLiteral("o"), org},
             {QStringLiteral("w"), who},
             {QStringLiteral("c"), other},
             {QStringLiteral("s"), status},
             {QStringLiteral("d"), QDateTime(QDate(2026, 12, due), QTime(0, 0))}});

    Dataset live(e.get());
    live.setSavedQueryName(QStringLiteral("QryLiveCallsByUser"));
    // The parameter is declared with its type, then given the owner's ID, before open runs the
    // query.
    live.addParam(QStringLiteral("prmPersonID"), FieldType::Integer);
    live.setParamValue(QStringLiteral("prmPersonID"), owner);
    live.open();
    QStringList names;
    for (const auto &f : live.fields())
        names << f->name();
    // Names and their order are compared whole, so any change to the query's column list fails
    // here.
    EXPECT_EQ(names,
              (QStringList{"CallID", "CallRef", "InputDate", "DueDate", "ResolvedDate", "Notes",
                           "StatusID", "OwnerName", "ContactName", "OrganizationName", "Method",
                           "Type", "Status", "Resolution", "FirstName", "LastName", "OrgID"}));
    QStringList due;
    for (live.first(); !live.eof(); live.next()) {
        // Only the day of each due date is kept, giving 10 then 20 for the owner's open calls.
        due << live.field(QStringLiteral("DueDate")).asDateTime().toString(QStringLiteral("dd"));
        EXPECT_EQ(live.field(QStringLiteral("OwnerName")).asString(), QStringLiteral("Ann Owner"));
        EXPECT_EQ(live.field(QStringLiteral("Status")).asString(), QStringLiteral("Open"));
    }
    EXPECT_EQ(due, (QStringList{"10", "20"}));
    // Asking for a saved query that is not there raises a DbError whose message says it does not
    // exist.
    EXPECT_DB_ERROR(e->savedQuerySql(QStringLiteral("QryNoSuchThing")),
                    QStringLiteral("does not exist"));
}

INSTANTIATE_FOR_BOTH_ENGINES(Schema);

} // namespace
