/*
 * Runs on both engines and checks DatabaseCheck::problems one rule at a time. A clean baseline
 * with one valid call must report nothing. Each case then runs a statement that breaks one rule,
 * expects exactly one problem containing the expected text, and runs the undo statement, after
 * which the report must be empty again. Order matters: each undo must restore the state the next
 * case starts from, or a leftover problem would make the count two. On the file engine a dangling
 * organisation reference is also planted with foreign keys switched off.
 */
#include "DatabaseCheck.h"
#include "EngineFixture.h"

namespace
{

using DatabaseCheckTest = EngineTest;

// Each way of breaking a rule, made and undone in turn: the check names that one problem, and
// nothing once it is undone.
TEST_P(DatabaseCheckTest, NamesEachBrokenRuleAndNothingElse)
{
    // The call gets an organisation and the Open status, so the baseline has a call whose status
    // belongs to 'Status'; the last two cases change it and put it back.
    const int org = addOrg(QStringLiteral("Acme"));
    const QVariantMap open{{QStringLiteral("o"), org},
                           {QStringLiteral("s"), valueId(QStringLiteral("Status"), QStringLiteral("Open"))}};
    e->execute(QStringLiteral("INSERT INTO tblCall (OrgID, StatusID) VALUES (:o, :s)"), open);
    // ASSERT rather than EXPECT, because every case below counts on exactly one problem, which a
    // dirty baseline would make impossible.
    ASSERT_EQ(DatabaseCheck::problems(*e), QStringList{});

    // The same value serves two cases: as a second default of 'Country', and as a status that is
    // not a value of 'Status'.
    const int france = valueId(QStringLiteral("Country"), QStringLiteral("France"));
    struct Case {
        const char *what;
        QString breakIt, undo;
        const char *said;
    };
    // The threshold undo selects by Description, not by ThresholdTime = 7, because after the break
    // two levels hold 7 and both would be changed.
    const Case cases[] = {
        {"a second default", QStringLiteral("UPDATE tblValuesList SET IsDefault = True WHERE ValueID = %1").arg(france),
         QStringLiteral("UPDATE tblValuesList SET IsDefault = False WHERE ValueID = %1").arg(france),
         "The values list 'Country' has 2 defaults"},
        {"a system value renamed",
         QStringLiteral("UPDATE tblValuesList SET Description = 'Done' WHERE Description = 'Closed'"),
         QStringLiteral("UPDATE tblValuesList SET Description = 'Closed' WHERE Description = 'Done'"),
         "The system value 'Closed' of the values list 'Status' is missing"},
        {"two levels at one threshold",
         QStringLiteral("UPDATE tblUrgency SET ThresholdTime = 7 WHERE ThresholdTime = 3"),
         QStringLiteral("UPDATE tblUrgency SET ThresholdTime = 3 WHERE Description = 'Due Soon'"),
         "2 urgency levels share the threshold 7"},
        {"a threshold of no time",
         QStringLiteral("UPDATE tblUrgency SET ThresholdTime = 0 WHERE Description = 'Due Soon'"),
         QStringLiteral("UPDATE tblUrgency SET ThresholdTime = 3 WHERE Description = 'Due Soon'"),
         "An urgency level has the threshold 0"},
        {"a call whose status is a country",
         QStringLiteral("UPDATE tblCall SET StatusID = %1").arg(france),
         QStringLiteral("UPDATE tblCall SET StatusID = %1").arg(open.value(QStringLiteral("s")).toInt()),
         "which is not a value of the list 'Status'"},
        {"a call without a status", QStringLiteral("UPDATE tblCall SET StatusID = NULL"),
         QStringLiteral("UPDATE tblCall SET StatusID = %1").arg(open.value(QStringLiteral("s")).toInt()),
         "has no status"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        e->execute(c.breakIt);
        const QStringList found = DatabaseCheck::problems(*e);
        ASSERT_EQ(found.size(), 1) << found.join(u'|').toStdString();
        // The text may sit anywhere in the message, as for the call cases, whose expected text is
        // the tail of a sentence.
        EXPECT_TRUE(found.first().startsWith(QLatin1String(c.said)) ||
                    found.first().contains(QLatin1String(c.said)))
            << found.first().toStdString();
        e->execute(c.undo);
        EXPECT_EQ(DatabaseCheck::problems(*e), QStringList{});
    }

    // A file's references, which another tool may have broken with its checks off.
    if (!isPostgres()) {
        // With SQLite's foreign_keys off, the insert of an OrgID the test never made succeeds.
        // Switching it back on does not recheck existing rows, so the broken row stays for the
        // check to find.
        e->run(QStringLiteral("PRAGMA foreign_keys = OFF"));
        // Reuses the valid status in :s, so the organisation reference is the only thing broken.
        e->execute(QStringLiteral("INSERT INTO tblCall (OrgID, StatusID) VALUES (999, :s)"), open);
        e->run(QStringLiteral("PRAGMA foreign_keys = ON"));
        const QStringList found = DatabaseCheck::problems(*e);
        ASSERT_EQ(found.size(), 1) << found.join(u'|').toStdString();
        EXPECT_TRUE(found.first().contains(QLatin1String("of tblCall refers to a row of tblOrganization")))
            << found.first().toStdString();
    }
}

INSTANTIATE_FOR_BOTH_ENGINES(DatabaseCheckTest);

} // namespace
