/*
 * Tests TDataModule1 against a freshly seeded TestStore database: the fixture adds organisations,
 * people, calls and actions, builds the module on the store's engine, sets the organisation-type
 * category parameter and opens the datasets the way a login does. Each test then drives the
 * module's datasets through cursor moves, inserts, edits, posts and removes, and checks the rows,
 * positions, lookup texts and warnings that result. Master datasets such as the calls steer their
 * detail datasets, so moving a master's cursor changes what the details hold. The database, the
 * engine and the module are built in that order and torn down in reverse.
 */
#include "DataSource.h"
#include "Dataset.h"
#include "TDataModule1.h"
#include "TestStore.h"
#include "TestText.h"

#include <QSqlQuery>

namespace {

// A seeded database with three organisations, their people, three calls and two actions, and
// the shared datasets opened as connecting opens them.
//
//   Acme (1):    Ann Lee (staff), Bob Ray, Cy Oakes    calls 1 (due 20 Dec), 2 (due 12 Dec)
//   Bravo (2):   Di Moss                               call 3 (due 15 Dec)
//   Charlie (3): Eve Ng, typed "User" of another category
class DataModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // valueId gives -1 when no such value exists, so a missing seed value would be inserted as
        // -1 rather than fail here.
        const int userType = valueId("Person Type", "User");
        const int contactType = valueId("Person Type", "Contact");
        // A value described "User" in a category that has nothing to do with people.
        e->execute(S("INSERT INTO tblValuesList (ValueCategoryID, Description) "
                     "VALUES (6, 'User')"));
        // Found under "Organization Type", so Eve is typed "User" without belonging to the "Person
        // Type" category; the owners test depends on that.
        const int otherUserType = valueId("Organization Type", "User");

        // Inserted in this order, the organisations get the IDs 1, 2 and 3 that the people and
        // calls below refer to.
        const std::tuple<const char *, const char *> orgs[] = {
            {"Acme", "0100"}, {"Bravo", "0200"}, {"Charlie", "0300"}};
        for (const auto &[name, phone] : orgs)
            e->execute(S("INSERT INTO tblOrganization (OrganizationName, Phone) VALUES (:n, :p)"),
                       {{S("n"), S(name)}, {S("p"), S(phone)}});
        const std::tuple<int, const char *, const char *, int, const char *> people[] = {
            {1, "Ann", "Lee", userType, "111"},     {1, "Bob", "Ray", contactType, "222"},
            {1, "Cy", "Oakes", contactType, "333"}, {2, "Di", "Moss", contactType, "444"},
            {3, "Eve", "Ng", otherUserType, "555"}};
        for (const auto &[org, first, last, type, phone] : people)
            e->execute(S("INSERT INTO tblPerson (OrgID, FirstName, LastName, PersonTypeID, "
                         "PhoneExternal, EMail) VALUES (:o, :f, :l, :t, :p, :m)"),
                       {{S("o"), org}, {S("f"), S(first)}, {S("l"), S(last)}, {S("t"), type},
                        {S("p"), S(phone)}, {S("m"), S(first).toLower() + S("@example.com")}});
        // Call 1 of Acme is Bob's and call 2 is Cy's, while call 3 is Di's at Bravo.
        addCall(1, 2, day(20), day(1), S("late one"));
        addCall(1, 3, day(12), day(2), S("early one"));
        addCall(2, 4, day(15), day(3), S("bravo's"));
        // Both actions belong to call 1 and to Ann; their input times of 4 and 5 December fix
        // their order.
        addAction(1, 1, day(4));
        addAction(1, 1, day(5));

        // The module is built only after seeding, so the datasets opened next already see every
        // row.
        m = std::make_unique<TDataModule1>(e.get());
        // Set before connectAll so that the organisation-type chooser opens on category 6, not on
        // an unset parameter.
        m->ValuesListOrgTypeADOQuery->setParamValue(S("OrgTypeCategory"), 6);
        connectAll();
    }

    // The fixed year, month and default hour 9 make day(20) equal 20/12/2026 09:00:00, which is
    // the text the lookup test expects.
    static QDateTime day(int d, int h = 9) { return QDateTime(QDate(2026, 12, d), QTime(h, 0)); }

    // Resolves a value's ID by its category name and description; both must match, so "User" in
    // two categories stays two IDs.
    int valueId(const char *category, const char *description)
    {
        QSqlQuery q = e->select(S("SELECT ValueID FROM tblValuesList INNER JOIN tblValueCategory "
                                  "ON tblValuesList.ValueCategoryID = "
                                  "tblValueCategory.ValueCategoryID "
                                  "WHERE ValueCategory = :c AND Description = :d"),
                                {{S("c"), S(category)}, {S("d"), S(description)}});
        return q.next() ? q.value(0).toInt() : -1;
    }

    // Reads the first column of the first row of an aggregate query, giving -1 if the query
    // returns no rows.
    int count(const char *sql)
    {
        QSqlQuery q = e->select(S(sql));
        return q.next() ? q.value(0).toInt() : -1;
    }

    // Every call is owned by person 1 (Ann), uses the "Fax" method and has the "On Hold" status;
    // only organisation, contact, dates and notes vary.
    void addCall(int org, int contact, const QDateTime &due, const QDateTime &input,
                 const QString &notes)
    {
        e->execute(S("INSERT INTO tblCall (OrgID, ContactID, OwnerID, MethodID, StatusID, DueDate, "
                     "InputDate, Notes) VALUES (:o, :c, 1, :m, :s, :d, :i, :n)"),
                   {{S("o"), org}, {S("c"), contact}, {S("m"), valueId("Call Method", "Fax")},
                    {S("s"), valueId("Status", "On Hold")}, {S("d"), due}, {S("i"), input},
                    {S("n"), notes}});
    }

    // Actions are always filed under organisation 1 with owner 1, "Visit" as the method and "Open"
    // as the status.
    void addAction(int call, int contact, const QDateTime &input)
    {
        e->execute(S("INSERT INTO tblAction (CallID, OrgID, ContactID, OwnerID, MethodID, "
                     "StatusID, InputDate) VALUES (:c, 1, :p, 1, :m, :s, :i)"),
                   {{S("c"), call}, {S("p"), contact}, {S("m"), valueId("Call Method", "Visit")},
                    {S("s"), valueId("Status", "Open")}, {S("i"), input}});
    }

    // What the main window does after the login.
    void connectAll()
    {
        // Skips exactly the three datasets that the first test expects to stay closed after
        // connecting.
        for (Dataset *d : m->datasetsInOrder())
            if (d != m->ADOQuery1 && d != m->ValueCategoryADOTable && d != m->ValueListADOTable)
                d->open();
    }

    // Walks the whole dataset from its first row, so the cursor ends past the last row; on a
    // master this also moves its details.
    static QStringList column(Dataset &d, const char *field)
    {
        QStringList out;
        for (d.first(); !d.eof(); d.next())
            out << d.field(S(field)).asString();
        return out;
    }

    // Declared before e so that the store exists when e's initializer opens it; m, declared last,
    // is destroyed before the engine it uses.
    TestStore db;
    std::unique_ptr<Engine> e = db.open();
    std::unique_ptr<TDataModule1> m;
};

TEST_F(DataModuleTest, ConnectingOpensEveryDatasetInOrderAndDetailsCatchUpWithTheirMasters)
{
    // The calls open before the organisations they depend on, and still show Acme's calls.
    EXPECT_EQ(m->CallsByOrgIDADOQuery->recordCount(), 2);
    // Call 2 (due 12 Dec) comes before call 1 (due 20 Dec), so the calls sort by due date and the
    // cursor rests on the first row.
    EXPECT_EQ(m->CallsByOrgIDADOQuery->field(S("Notes")).asString(), S("early one"));
    // The current call is call 2, and the action detail follows it.
    EXPECT_EQ(m->ActionsByCallIDADOQuery->recordCount(), 0);   // call 2 has no actions
    // The names join first and last name with two spaces.
    EXPECT_EQ(column(*m->PersonNameByOrgIDADOQuery, "Name"),
              (QStringList{"Ann  Lee", "Bob  Ray", "Cy  Oakes"}));

    const std::pair<const char *, const char *> expected[] = {
        {"CallsByOrgIDADOQuery", "CallsByOrgIDDataSource"},
        {"AllPeopleNameADOQuery", "AllPeopleNameDataSource"},
        {"OrgADOQuery", "OrgDataSource"},
        {"ValuesListResolutionTypeADOQuery", "ValuesListResolutionTypeDataSource"},
        {"ActionsByCallIDADOQuery", "ActionsByCallIDDataSource"},
        {"ValuesListStatusADOQuery", "ValuesListStatusDataSource"},
        {"OwnerADOQuery", "OwnerDataSource"},
        {"ValuesListMethodADOQuery", "ValuesListMethodDataSource"},
        {"PersonNameByOrgIDADOQuery", "PersonNameByOrgIDDataSource"},
        {"ValuesListCountryADOQuery", "ValuesListCountryDataSource"},
        {"ValuesListOrgTypeADOQuery", "ValuesListOrgTypeDataSource"},
        {"ValuesListPersonTypeADOQuery", "ValuesListPersonTypeDataSource"},
        {"AllOrgsNameADOQuery", "AllOrgsNameDataSource"},
        {"UrgencyADOTable", "UrgencyDataSource"},
        {"ADOQuery1", "DataSource1"},
        {"ValuesListCallTypeADOQuery", "ValuesListCallTypeDataSource"},
        {"ValueCategoryADOTable", "ValueCategoryDataSource"},
        {"ValueListADOTable", "ValueListDataSource"},
        {"PersonNameByActionOrgIDADOQuery", "PersonNameByActionOrgIDDataSource"},
    };
    // The data sources are paired with their datasets by position, so this list fixes both the
    // open order and the pairing.
    const QList<Dataset *> all = m->datasetsInOrder();
    ASSERT_EQ(all.size(), int(std::size(expected)));
    for (int i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        EXPECT_EQ(all[i]->objectName(), S(expected[i].first));
        DataSource *source = m->dataSourceOf(all[i]);
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->objectName(), S(expected[i].second));
        EXPECT_EQ(source->dataset(), all[i]);
        // The prefixes match ValueCategoryADOTable and ValueListADOTable but not "ValuesList…"
        // queries, whose "Values" has an s; so ValuesListStatusADOQuery counts as connected.
        const bool connected = S(expected[i].first) != S("ADOQuery1") &&
                               !S(expected[i].first).startsWith(S("ValueCategory")) &&
                               !S(expected[i].first).startsWith(S("ValueList"));
        EXPECT_EQ(all[i]->isActive(), connected);
    }

    // The choosers list their own category's values, the organisation types by parameter.
    QStringList statuses = column(*m->ValuesListStatusADOQuery, "Description");
    statuses.sort();
    EXPECT_EQ(statuses, (QStringList{"Closed", "On Hold", "Open"}));
    // Six resolution types come from the seeded store, not from SetUp.
    EXPECT_EQ(m->ValuesListResolutionTypeADOQuery->recordCount(), 6);
    // The query gives no order of its own, so both sides are compared sorted; "User" comes from
    // the value SetUp added to category 6.
    QStringList orgTypes = column(*m->ValuesListOrgTypeADOQuery, "Description");   // engine's order
    orgTypes.sort();
    EXPECT_EQ(orgTypes, (QStringList{"Customer", "Internal", "Partner", "Supplier", "User"}));

    // The category tables, read at start-up: the values follow the current category.
    m->ValueCategoryADOTable->open();
    m->ValueListADOTable->open();
    // The category table is read-only.
    EXPECT_FALSE(m->ValueCategoryADOTable->canModify());
    // Moving the category master moves the value list onto the "Person Type" values, "Supplier
    // Contact" included.
    ASSERT_TRUE(m->ValueCategoryADOTable->locate(S("ValueCategory"), S("Person Type")));
    QStringList personTypes = column(*m->ValueListADOTable, "Description");
    personTypes.sort();
    EXPECT_EQ(personTypes, (QStringList{"Contact", "Supplier Contact", "User"}));
}

TEST_F(DataModuleTest, LookupFieldsTurnKeysIntoNames)
{
    // Acme: calls 2 then 1; call 1 has two actions.
    m->CallsByOrgIDADOQuery->last();
    ASSERT_EQ(m->ActionsByCallIDADOQuery->recordCount(), 2);

    // size and the modify check apply only to lookup fields; the 0 given for other fields is never
    // compared.
    struct Case
    {
        Dataset *dataset;
        const char *field;
        const char *text;
        int size;
    };
    const Case cases[] = {
        {m->CallsByOrgIDADOQuery, "CallOwner", "Ann  Lee", 0},
        {m->CallsByOrgIDADOQuery, "ContactName", "Bob  Ray", 0},
        {m->CallsByOrgIDADOQuery, "PhoneExternal", "222", 0},
        {m->CallsByOrgIDADOQuery, "Email", "bob@example.com", 0},
        {m->CallsByOrgIDADOQuery, "Method", "Fax", 32},
        {m->CallsByOrgIDADOQuery, "Status", "On Hold", 0},
        {m->CallsByOrgIDADOQuery, "OrganizationNameLookUp", "Acme", 32},
        {m->CallsByOrgIDADOQuery, "DueDate", "20/12/2026 09:00:00", 0},
        {m->CallsByOrgIDADOQuery, "InputDate", "01/12/2026 09:00:00", 0},
        {m->ActionsByCallIDADOQuery, "ActionOwner", "Ann  Lee", 0},
        {m->ActionsByCallIDADOQuery, "ContactName", "Ann  Lee", 0},
        {m->ActionsByCallIDADOQuery, "Method", "Visit", 40},
        {m->ActionsByCallIDADOQuery, "Status", "Open", 0},
        {m->ActionsByCallIDADOQuery, "OrgName", "Acme", 32},
        {m->ActionsByCallIDADOQuery, "OrgPhoneLookUp", "0100", 0},
        {m->ActionsByCallIDADOQuery, "InputDate", "04/12/2026 09:00:00", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        Field &f = c.dataset->field(S(c.field));
        EXPECT_EQ(f.displayText(), S(c.text));
        if (f.kind() == Field::Kind::Lookup) {
            EXPECT_EQ(f.size(), c.size);
            // "OrgName" is the only lookup field expected to allow edits.
            EXPECT_EQ(f.canModify(), S(c.field) == S("OrgName"));
        }
    }

    // A key nobody holds shows nothing.
    m->CallsByOrgIDADOQuery->edit();
    // No person has ID 999, so the owner lookup finds nothing and stays null; cancel() drops the
    // edit so nothing is posted.
    m->CallsByOrgIDADOQuery->field(S("OwnerID")).setValue(999);
    EXPECT_TRUE(m->CallsByOrgIDADOQuery->field(S("CallOwner")).isNull());
    m->CallsByOrgIDADOQuery->cancel();
}

TEST_F(DataModuleTest, PostedCallOrActionIsFoundAgainByItsInputTime)
{
    Dataset &calls = *m->CallsByOrgIDADOQuery;
    // No input time has been set yet, which the first post below relies on.
    EXPECT_FALSE(m->LastInputTime().isValid());

    // An edit with no input time to look for: the re-query's position stands.
    calls.last();
    calls.edit();
    calls.field(S("Notes")).setValue(S("edited"));
    calls.post();
    // Call 1 was row 2; with no input time to find, the re-query leaves the cursor on row 1.
    EXPECT_EQ(calls.recNo(), 1);

    // A new call sorts between the others by due date and is still the one shown.
    const QDateTime stamp(QDate(2026, 12, 9), QTime(10, 15, 7));
    calls.insert();
    // insert() fills in the current organisation, Acme.
    EXPECT_EQ(calls.field(S("OrgID")).asInteger(), 1);   // the current organisation's
    calls.field(S("InputDate")).setValue(stamp);
    // Due 16 Dec falls between 12 and 20 Dec, so the new call should be row 2 of 3.
    calls.field(S("DueDate")).setValue(day(16));
    // post() uses this time to find the new row again after the re-query.
    m->setLastInputTime(stamp);
    EXPECT_NO_DB_ERROR(calls.post());
    EXPECT_EQ(calls.recordCount(), 3);
    EXPECT_EQ(calls.recNo(), 2);
    EXPECT_EQ(calls.field(S("InputDate")).asDateTime(), stamp);

    // The same for an action of call 1, listed by input time: the new one is the last.
    calls.last();
    Dataset &actions = *m->ActionsByCallIDADOQuery;
    ASSERT_EQ(actions.recordCount(), 2);
    const QDateTime actionStamp(QDate(2026, 12, 10), QTime(8, 0, 1));
    actions.insert();
    EXPECT_EQ(actions.field(S("CallID")).asInteger(), 1);
    actions.field(S("InputDate")).setValue(actionStamp);
    m->setLastInputTime(actionStamp);
    EXPECT_NO_DB_ERROR(actions.post());
    EXPECT_EQ(actions.recordCount(), 3);
    // 10 December is later than both existing actions (4 and 5 Dec), so by input time the new one
    // is row 3.
    EXPECT_EQ(actions.recNo(), 3);
    EXPECT_EQ(actions.field(S("InputDate")).asDateTime(), actionStamp);
}

// Input times are whole seconds: rows entered within the same second, on this workstation or
// another, share one. Each new row is found again by the key its own insert was given.
TEST_F(DataModuleTest, NewRowsOfTheSameSecondAreEachFoundAgainByTheirKey)
{
    Dataset &calls = *m->CallsByOrgIDADOQuery;
    Dataset &actions = *m->ActionsByCallIDADOQuery;
    const QDateTime stamp(QDate(2026, 12, 9), QTime(10, 15, 7));
    // Every row below shares this one time, so only each insert's own key can tell them apart.
    m->setLastInputTime(stamp);
    for (const auto &[due, notes] : {std::pair{day(16), S("first")}, std::pair{day(18), S("second")}}) {
        calls.insert();
        calls.field(S("InputDate")).setValue(stamp);
        calls.field(S("DueDate")).setValue(due);
        calls.field(S("Notes")).setValue(notes);
        EXPECT_NO_DB_ERROR(calls.post());
        // Had the post found the other call with the same time, the notes would differ.
        EXPECT_EQ(calls.field(S("Notes")).asString(), notes);

        // Its actions follow it, each entered in that second too.
        for (const QString &action : {notes + S(" a"), notes + S(" b")}) {
            actions.insert();
            // Each action takes its CallID from whichever call is current, so the call cursor must
            // have stayed on the call just posted.
            EXPECT_EQ(actions.field(S("CallID")).asInteger(),
                      calls.field(S("CallID")).asInteger());
            actions.field(S("InputDate")).setValue(stamp);
            actions.field(S("Notes")).setValue(action);
            EXPECT_NO_DB_ERROR(actions.post());
            EXPECT_EQ(actions.field(S("Notes")).asString(), action);
        }
    }
    // Both "second" actions must point at the "second" call, which holds only if the call cursor
    // never drifted to "first".
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblAction WHERE Notes LIKE 'second%' AND CallID = "
                    "(SELECT CallID FROM tblCall WHERE Notes = 'second')"),
              2);
}

TEST_F(DataModuleTest, SystemUrgencyLevelIsNeverDeleted)
{
    QStringList warnings;
    // Warnings go out as a signal; collecting them shows that a remove is refused without any
    // database error.
    QObject::connect(m.get(), &TDataModule1::warning, [&](const QString &text) { warnings << text; });
    Dataset &urgency = *m->UrgencyADOTable;
    // The seeded store has five urgency levels, and the first row is "Critical".
    ASSERT_EQ(urgency.recordCount(), 5);

    // "Critical", required by the system, with a pending edit.
    urgency.edit();
    urgency.field(S("Description")).setValue(S("Renamed"));
    EXPECT_NO_DB_ERROR(urgency.remove());
    // The refusal text is a newline followed by 13 spaces between its two sentences.
    const QString refusal = S("Sorry, that record is required by the system\n") +
                            QString(13, u' ') + S("You can't delete that");
    EXPECT_EQ(warnings, QStringList{refusal});
    // The refused remove also drops the pending edit, so the description returns to "Critical" and
    // the table is left unchanged.
    EXPECT_EQ(urgency.state(), Dataset::State::Browse);
    EXPECT_EQ(urgency.recordCount(), 5);
    EXPECT_EQ(urgency.field(S("Description")).asString(), S("Critical"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblUrgency WHERE Description = 'Critical'"), 1);

    // An ordinary level goes, and the list starts again at its first row.
    ASSERT_TRUE(urgency.locate(S("Description"), S("Due Soon")));
    urgency.remove();
    // An ordinary level goes without raising a new warning.
    EXPECT_EQ(warnings.size(), 1);
    EXPECT_EQ(urgency.recordCount(), 4);
    EXPECT_EQ(urgency.recNo(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblUrgency"), 4);
}

TEST_F(DataModuleTest, ThresholdShowsAsDaysAndTimeOfDay)
{
    // The whole part of the value is the days and the fraction of a day is shown as hours and
    // minutes; 2.75 gives 2 days and 0.75 × 24 = 18 hours.
    const std::pair<double, const char *> cases[] = {
        {2.75, "2, 18:00"},  {1.25, "1, 06:00"}, {0.125, "0, 03:00"}, {0.0, "0, 00:00"},
        {30.0, "30, 00:00"}, {0.999, "0, 23:58"},   // 23:58:33.6: the minutes are cut
        {1.0 / 3, "0, 08:00"},
    };
    for (const auto &[days, text] : cases)
        EXPECT_EQ(TDataModule1::thresholdDisplayText(days), S(text)) << days;

    // On the urgency list, as the urgency window shows it; a post re-reads the list.
    Dataset &urgency = *m->UrgencyADOTable;
    EXPECT_EQ(urgency.field(S("ThresholdTime")).displayLabel(), S("Threshold Time"));
    // "Due Soon" is seeded with a threshold of 3 days.
    ASSERT_TRUE(urgency.locate(S("Description"), S("Due Soon")));
    Field &calc = urgency.field(S("CalcForDisplayThresholdTime"));
    EXPECT_EQ(calc.asString(), S("3, 00:00"));
    urgency.edit();
    urgency.field(S("ThresholdTime")).setValue(2.75);
    // The calculated field follows the edit before any post.
    EXPECT_EQ(calc.asString(), S("2, 18:00"));
    urgency.post();
    // After the post the list is re-read and the cursor is back on row 1, so the level must be
    // found again.
    EXPECT_EQ(urgency.recNo(), 1);
    ASSERT_TRUE(urgency.locate(S("Description"), S("Due Soon")));
    EXPECT_EQ(calc.asString(), S("2, 18:00"));
}

TEST_F(DataModuleTest, OwnersArePeopleTypedUserOfAnyCategory)
{
    // Eve is included through the "User" of the organisation-type category, while the contacts are
    // left out.
    QStringList owners = column(*m->OwnerADOQuery, "Name");
    owners.sort();
    EXPECT_EQ(owners, (QStringList{"Ann  Lee", "Eve  Ng"}));
}

} // namespace
