/*
 * Drives the navigation commands against a data module opened over a small seeded store, with a
 * ScriptedPrompter answering the input box and recording every question and message.
 * FindCallByCallID is checked for a good number, for refused entries, for a number that finds
 * nothing and for Cancel. RefreshAll is checked for keeping the current rows, for falling back
 * when the current call has gone, and for leaving an edited dataset alone.
 */
#include "NavigationCommands.h"
#include "Prompter.h"
#include "TDataModule1.h"
#include "TKELDStatusBar.h"
#include "TestStore.h"

namespace {

// The shared datasets over a small database: two organisations with calls and actions.
class Navigation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Prompter::install takes ownership, so only a raw pointer is kept, used to script answers
        // and read back what was asked.
        auto p = std::make_unique<ScriptedPrompter>();
        prompter = p.get();
        Prompter::install(std::move(p));
        for (const char *name : {"Acme", "Bravo"})
            e->execute(QStringLiteral("INSERT INTO tblOrganization (OrganizationName) VALUES (:n)"),
                       {{QStringLiteral("n"), QString::fromLatin1(name)}});
        // The first organisation's three calls, due on consecutive days, become CallIDs 1 to 3.
        // The next insert gives the second organisation call 4, the call FindCallByCallID looks
        // up.
        for (int i = 0; i < 3; ++i)
            e->execute(QStringLiteral("INSERT INTO tblCall (OrgID, DueDate) VALUES (1, :d)"),
                       {{QStringLiteral("d"), QDateTime(QDate(2026, 12, 12 + i), QTime(9, 0))}});
        e->execute(QStringLiteral("INSERT INTO tblCall (OrgID, DueDate) VALUES (2, #12-20-2026 09:00:00#)"));
        // Both actions belong to call 2, so the actions detail has two rows while call 2 is
        // current.
        e->execute(QStringLiteral("INSERT INTO tblAction (CallID, InputDate) VALUES (2, #12-12-2026 09:00:00#)"));
        e->execute(QStringLiteral("INSERT INTO tblAction (CallID, InputDate) VALUES (2, #12-12-2026 10:00:00#)"));
        dm = std::make_unique<TDataModule1>(e.get());
        // Every dataset is opened in the order datasetsInOrder gives, except ADOQuery1 and the two
        // value tables.
        for (Dataset *d : dm->datasetsInOrder())
            if (d != dm->ADOQuery1 && d != dm->ValueCategoryADOTable && d != dm->ValueListADOTable)
                d->open();
    }

    TestStore db;
    // e can be initialised from db because db is declared first. dm is declared after e, so it is
    // destroyed before the engine it was built on.
    std::unique_ptr<Engine> e = db.open();
    std::unique_ptr<TDataModule1> dm;
    ScriptedPrompter *prompter = nullptr;
};

TEST_F(Navigation, FindCallByNumberMovesToItsOrganisation)
{
    // One accepted answer, 4, for the prompt FindCallByCallID raises.
    prompter->inputAnswers = {{true, QStringLiteral("4")}};
    NavigationCommands::FindCallByCallID(*dm);
    EXPECT_EQ(dm->OrgADOQuery->field(QStringLiteral("OrganizationName")).asString(), QStringLiteral("Bravo"));
    EXPECT_EQ(dm->CallsByOrgIDADOQuery->field(QStringLiteral("CallID")).asInteger(), 4);
    EXPECT_EQ(prompter->questions, QStringList{QStringLiteral("Enter CallID")});
    // The lookup leaves ADOQuery1 with no SQL.
    EXPECT_TRUE(dm->ADOQuery1->sql().isEmpty());

    // Bad entries are refused with the message; -5 is searched quietly; Cancel does nothing.
    for (const char *typed : {"12a", "", "99999999999", "-5"}) {
        SCOPED_TRACE(typed);
        prompter->messages.clear();
        prompter->inputAnswers = {{true, QString::fromLatin1(typed)}};
        NavigationCommands::FindCallByCallID(*dm);
        // Every entry but -5 expects the message: letters, an empty entry and a number too large
        // for an int are refused. -5 parses and simply finds no call.
        const bool refused = QByteArray(typed) != "-5";
        EXPECT_EQ(prompter->texts(), refused ? QStringList{QStringLiteral("Please enter a valid whole number")}
                                             : QStringList{});
        // Whatever the entry, the calls stay on call 4, found above.
        EXPECT_EQ(dm->CallsByOrgIDADOQuery->field(QStringLiteral("CallID")).asInteger(), 4);
    }
    // The false flag is a prompt that was not accepted.
    prompter->inputAnswers = {{false, QString()}};
    NavigationCommands::FindCallByCallID(*dm);
    EXPECT_EQ(dm->CallsByOrgIDADOQuery->field(QStringLiteral("CallID")).asInteger(), 4);
}

TEST_F(Navigation, RefreshAllFindsTheSameRowsAgainAndClearsItsMessage)
{
    // Record numbers count from 1, so row 2 of the first organisation's calls is CallID 2, the
    // call with both actions.
    dm->CallsByOrgIDADOQuery->setRecNo(2);
    dm->ActionsByCallIDADOQuery->last();
    ASSERT_EQ(dm->CallsByOrgIDADOQuery->field(QStringLiteral("CallID")).asInteger(), 2);
    ASSERT_EQ(dm->ActionsByCallIDADOQuery->recordCount(), 2);
    ASSERT_EQ(dm->ActionsByCallIDADOQuery->field(QStringLiteral("ActionID")).asInteger(), 2);
    // A call added directly through the engine after the datasets were read; only a refresh shows
    // it.
    e->execute(QStringLiteral("INSERT INTO tblCall (OrgID, DueDate) VALUES (1, #12-01-2026 09:00:00#)"));
    TKELDStatusBar bar;
    NavigationCommands::RefreshAll(*dm, &bar);
    // The count includes the new call, while the current call is still CallID 2 and the actions
    // are still on their second row.
    EXPECT_EQ(dm->CallsByOrgIDADOQuery->recordCount(), 4);
    EXPECT_EQ(dm->CallsByOrgIDADOQuery->field(QStringLiteral("CallID")).asInteger(), 2);
    EXPECT_EQ(dm->ActionsByCallIDADOQuery->recNo(), 2);
    EXPECT_TRUE(bar.messageText().isEmpty());

    // The current call deleted elsewhere: the list stands on its first row.
    e->execute(QStringLiteral("DELETE FROM tblAction"));
    e->execute(QStringLiteral("DELETE FROM tblCall WHERE CallID = 2"));
    NavigationCommands::RefreshAll(*dm, &bar);
    // With call 2 gone, the calls dataset falls back to its first record.
    EXPECT_EQ(dm->CallsByOrgIDADOQuery->recNo(), 1);
    // A dataset being edited is left alone.
    dm->OrgADOQuery->edit();
    dm->OrgADOQuery->field(QStringLiteral("Phone")).setValue(QStringLiteral("0113"));
    // A null status bar is accepted.
    NavigationCommands::RefreshAll(*dm, nullptr);
    // The edit and its unsaved Phone value survive the refresh. Cancel then discards them so
    // nothing is left pending.
    EXPECT_EQ(dm->OrgADOQuery->state(), Dataset::State::Edit);
    dm->OrgADOQuery->cancel();
}

} // namespace
