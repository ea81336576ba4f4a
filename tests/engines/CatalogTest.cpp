/*
 * Tests the engine's Catalog of users and groups, and the table rights the engine enforces, on
 * both engines. The fixture connection, Boss, is a CallAdmins member and sets accounts up. The
 * tests then open connections as those users to check logins and password changes, names that
 * match in any letter case, who may manage other accounts, which tables each group may write, and
 * a read-only connection.
 */
#include "EngineFixture.h"

namespace
{

// Adds nothing to EngineTest; it gives these tests their own name.
class Users : public EngineTest
{
};

TEST_P(Users, CatalogManagesUsersGroupsAndPasswords)
{
    // The built-in groups, and Boss as a CallAdmins member, are expected in every new database.
    Catalog &c = e->catalog();
    for (const char *g :
         {"CallAdmins", "CallManagers", "CallUsers", "CallReadUsers", "Users", "Admins"})
        EXPECT_TRUE(c.groups().contains(QString::fromLatin1(g))) << g;
    EXPECT_TRUE(c.users().contains(QStringLiteral("Boss")));
    EXPECT_TRUE(c.groupsOf(QStringLiteral("Boss")).contains(QStringLiteral("CallAdmins")));

    c.addUser(QStringLiteral("dave"), QStringLiteral("first1"));
    EXPECT_TRUE(c.users().contains(QStringLiteral("dave")));
    // "DAVE" is the same name as "dave" when case is ignored, so adding it breaks a constraint.
    EXPECT_DB_ERROR_KIND(c.addUser(QStringLiteral("DAVE"), QStringLiteral("first1")), DbError::Kind::Constraint);
    c.addToGroup(QStringLiteral("dave"), QStringLiteral("CallManagers"));
    // Mixed-case spellings still resolve to the existing user and group, so dave ends up in two
    // groups.
    c.addToGroup(QStringLiteral("Dave"), QStringLiteral("users")); // names in any case
    EXPECT_EQ(c.groupsOf(QStringLiteral("dave")).size(), 2);
    // Adding an existing membership again is a Constraint error; an unknown group is NotFound.
    EXPECT_DB_ERROR_KIND(c.addToGroup(QStringLiteral("dave"), QStringLiteral("CallManagers")),
                         DbError::Kind::Constraint);
    EXPECT_DB_ERROR_KIND(c.addToGroup(QStringLiteral("dave"), QStringLiteral("NoSuchGroup")),
                         DbError::Kind::NotFound);
    c.removeFromGroup(QStringLiteral("dave"), QStringLiteral("CallManagers"));
    // The group is listed as "Users", its own spelling, though it was added as "users".
    EXPECT_EQ(c.groupsOf(QStringLiteral("dave")), QStringList{QStringLiteral("Users")});
    EXPECT_DB_ERROR_KIND(c.removeFromGroup(QStringLiteral("dave"), QStringLiteral("CallManagers")),
                         DbError::Kind::NotFound);

    // Passwords: the user's own change needs the old one; the new one logs in.
    {
        // Dave's connection lives only inside this block.
        auto dave = open(QStringLiteral("dave"), QStringLiteral("first1"));
        // A user's own password change checks the old password, and a wrong one is a Login error.
        EXPECT_DB_ERROR_KIND(dave->catalog().changePassword(QStringLiteral("dave"),
                                                            QStringLiteral("wrong"),
                                                            QStringLiteral("second2")),
                             DbError::Kind::Login);
        EXPECT_NO_DB_ERROR(dave->catalog().changePassword(
            QStringLiteral("dave"), QStringLiteral("first1"), QStringLiteral("second2")));
    }
    // After the change, the old password no longer logs in.
    EXPECT_DB_ERROR_KIND(open(QStringLiteral("dave"), QStringLiteral("first1")),
                         DbError::Kind::Login);
    EXPECT_NO_DB_ERROR(open(QStringLiteral("dave"), QStringLiteral("second2")));
    // An administrator sets another user's password without knowing the old one.
    c.setPassword(QStringLiteral("dave"), QStringLiteral("third3"));
    EXPECT_NO_DB_ERROR(open(QStringLiteral("dave"), QStringLiteral("third3")));

    // The account of the current connection cannot be deleted.
    EXPECT_DB_ERROR(c.deleteUser(QStringLiteral("Boss")), QStringLiteral("logged in as that user"));
    c.deleteUser(QStringLiteral("dave"));
    EXPECT_FALSE(c.users().contains(QStringLiteral("dave")));
    // A deleted user can no longer log in.
    EXPECT_DB_ERROR_KIND(open(QStringLiteral("dave"), QStringLiteral("third3")),
                         DbError::Kind::Login);
}

// Names are one name space without regard to letter case, shown as they were first spelt.
TEST_P(Users, NamesKeepTheirSpellingAndMatchInAnyCase)
{
    Catalog &c = e->catalog();
    c.addUser(QStringLiteral("McRae"), QStringLiteral("first1"));
    EXPECT_TRUE(c.users().contains(QStringLiteral("McRae")));
    // users() lists only the first spelling, so a lower-case lookup in the list fails.
    EXPECT_FALSE(c.users().contains(QStringLiteral("mcrae")));
    c.addToGroup(QStringLiteral("MCRAE"), QStringLiteral("callusers"));
    c.addToGroup(QStringLiteral("mcrae"), QStringLiteral("USERS"));
    // Lookups in any case work, and the groups come back under their own spellings, in this order.
    EXPECT_EQ(c.groupsOf(QStringLiteral("mCrAE")),
              (QStringList{QStringLiteral("CallUsers"), QStringLiteral("Users")}));
    // The error message quotes the existing spelling, not the one just typed.
    EXPECT_DB_ERROR(c.addUser(QStringLiteral("MCRAE"), QStringLiteral("first1")),
                    QStringLiteral("The account name 'McRae' already exists."));
    // A user may not take a group's name, in any case.
    EXPECT_DB_ERROR_KIND(c.addUser(QStringLiteral("callusers"), QStringLiteral("first1")),
                         DbError::Kind::Constraint);
    c.deleteUser(QStringLiteral("mcrae"));
    EXPECT_FALSE(c.users().contains(QStringLiteral("McRae")));
}

TEST_P(Users, OnlyAdministratorsManageOthers)
{
    addUser(QStringLiteral("mary"), QStringLiteral("secret1"), {QStringLiteral("CallManagers")});
    addUser(QStringLiteral("adam"), QStringLiteral("secret1"), {QStringLiteral("CallAdmins")});
    auto mary = open(QStringLiteral("mary"), QStringLiteral("secret1"));
    // CallManagers may neither add users nor set another user's password.
    EXPECT_DB_ERROR_KIND(mary->catalog().addUser(QStringLiteral("newbie"), QStringLiteral("first1")),
                         DbError::Kind::Permission);
    EXPECT_DB_ERROR_KIND(
        mary->catalog().setPassword(QStringLiteral("adam"), QStringLiteral("taken1")),
        DbError::Kind::Permission);
    // A member of CallAdmins may, as the one who made them could.
    auto adam = open(QStringLiteral("adam"), QStringLiteral("secret1"));
    EXPECT_NO_DB_ERROR(
        adam->catalog().addUser(QStringLiteral("newbie"), QStringLiteral("secret2")));
    EXPECT_NO_DB_ERROR(
        adam->catalog().addToGroup(QStringLiteral("newbie"), QStringLiteral("CallUsers")));
    // ... and no longer once out of the group.
    e->catalog().removeFromGroup(QStringLiteral("adam"), QStringLiteral("CallAdmins"));
    // A connection opened after the removal is refused the same action.
    auto demoted = open(QStringLiteral("adam"), QStringLiteral("secret1"));
    EXPECT_DB_ERROR_KIND(demoted->catalog().addUser(QStringLiteral("another"), QStringLiteral("first1")),
                         DbError::Kind::Permission);
}

// What each group may change is enforced by the engine on every statement.
TEST_P(Users, EachGroupChangesOnlyItsTables)
{
    addUser(QStringLiteral("reader"), QStringLiteral("secret1"), {QStringLiteral("CallReadUsers")});
    addUser(QStringLiteral("user"), QStringLiteral("secret1"), {QStringLiteral("CallUsers")});
    addUser(QStringLiteral("manager"), QStringLiteral("secret1"), {QStringLiteral("CallManagers")});
    addUser(QStringLiteral("chief"), QStringLiteral("secret1"), {QStringLiteral("CallAdmins")});
    // The writes are ordered so that each group may change a leading run of this list.
    const struct {
        const char *table;
        const char *insert;
    } writes[] = {
        {"tblCall", "INSERT INTO tblCall (Notes) VALUES ('x')"},
        {"tblOrganization", "INSERT INTO tblOrganization (OrganizationName) VALUES ('x')"},
        {"tblValuesList", "UPDATE tblValuesList SET Sequence = Sequence WHERE ValueID = 1"},
        {"tblUrgency", "UPDATE tblUrgency SET Color = Color"},
        {"tblSysParms", "UPDATE tblSysParms SET DueDateDuration = 2"},
        {"tblReport", "UPDATE tblReport SET ListName = ListName"},
        {"tblValueCategory", "UPDATE tblValueCategory SET ValueCategory = ValueCategory"},
    };
    // tablesAllowed counts those leading entries: "user" may write tblCall and tblOrganization,
    // "manager" adds tblValuesList, tblUrgency and tblSysParms, and "chief" may write all seven.
    const struct {
        const char *user;
        int tablesAllowed;
    } users[] = {{"reader", 0}, {"user", 2}, {"manager", 5}, {"chief", 7}};
    for (const auto &u : users) {
        auto engine = open(QString::fromLatin1(u.user), QStringLiteral("secret1"));
        // Every user, the reader included, can read; tblValueCategory holds 12 rows.
        EXPECT_EQ(
            scalarOf(*engine, QStringLiteral("SELECT count(*) FROM tblValueCategory")).toInt(), 12);
        for (int i = 0; i < int(std::size(writes)); ++i) {
            SCOPED_TRACE(std::string(u.user) + " writing " + writes[i].table);
            // Writes inside the allowed run must succeed; every later one must fail with a
            // Permission error.
            if (i < u.tablesAllowed) {
                EXPECT_NO_DB_ERROR(engine->execute(QString::fromLatin1(writes[i].insert)));
            } else {
                EXPECT_DB_ERROR_KIND(engine->execute(QString::fromLatin1(writes[i].insert)),
                                     DbError::Kind::Permission);
            }
        }
    }
}

TEST_P(Users, ReadOnlyConnectionRefusesEveryWrite)
{
    addOrg(QStringLiteral("Old Co"));
    // Opens Boss with no password given, in read-only mode.
    auto archive = open(QStringLiteral("Boss"), std::nullopt, Engine::Mode::ReadOnly);
    EXPECT_TRUE(archive->isReadOnly());
    EXPECT_EQ(scalarOf(*archive, QStringLiteral("SELECT OrganizationName FROM tblOrganization"))
                  .toString(),
              QStringLiteral("Old Co"));
    for (const char *write :
         {"DELETE FROM tblOrganization", "UPDATE tblSysParms SET DueDateDuration = 9",
          "INSERT INTO tblOrganization (OrganizationName) VALUES ('New Co')"}) {
        SCOPED_TRACE(write);
        // Each write is refused with a ReadOnly error, not a Permission error.
        EXPECT_DB_ERROR_KIND(archive->execute(QString::fromLatin1(write)), DbError::Kind::ReadOnly);
    }
    // Checked on the fixture's read-write connection: still one organisation, and DueDateDuration
    // is still 2, not 9.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM tblOrganization")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT DueDateDuration FROM tblSysParms")).toDouble(), 2.0);
}

// Runs the Users tests once for each engine.
INSTANTIATE_FOR_BOTH_ENGINES(Users);

} // namespace
