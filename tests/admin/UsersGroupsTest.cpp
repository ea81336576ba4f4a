/*
 * Exercises the users-and-groups window TUsersGroupsForm and the new-user dialog TNewUserForm.
 * UsersGroupsLists runs the window over a FakeCatalog with hand-picked names to pin down which
 * users and groups are shown and how letter case counts. UsersGroupsWindow runs it over a real
 * TestStore, where Add, Remove, New and Delete go through the engine and the results are read back
 * over a fresh connection. The helpers entries and selectEntry read a combo box or list widget in
 * display order and select exactly one item by its text. The NewUserDialog tests check the
 * dialog's own checks on name length and password.
 */
#include "AdminTestSupport.h"
#include "Membership.h"
#include "TNewUserForm.h"
#include "TUsersGroupsForm.h"
#include "TestStore.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// Item texts of the combo box in index order.
QStringList entries(const QComboBox *combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

// Item texts of the list widget in row order.
QStringList entries(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Finds the item by exact, case-sensitive text. The ASSERT fails the calling test if there is no
// such item or more than one, instead of selecting the wrong item.
void selectEntry(QListWidget *list, const QString &text)
{
    const auto found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    list->setCurrentItem(found.first());
}

// ---- the lists, over whatever names a workgroup holds ------------------------------------

class UsersGroupsLists : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // "admin", "ENGINE" and "Creator" stand for the built-in accounts in some letter case,
        // while "Creators" only looks like one. The window must hide the first three and keep the
        // fourth.
        catalog.userList = {"admin", "Boss", "ENGINE", "Creator", "Creators", "sam"};
        // Program groups are those whose names begin "Call" in that exact case. "callers" and
        // "CALLUSERS" are not program groups; "Callisto" is one, even though it only starts the
        // same way.
        catalog.groupList = {"Users", "Admins", "callers", "CALLUSERS", "CallUsers", "CallADMINS",
                             "Callisto", "CallAdmins"};
        catalog.memberships["Boss"] = {"Users", "CallUsers", "Admins", "callers"};
        catalog.memberships["sam"] = {"Callisto", "Users"};
        // The logged-in name differs in case from the catalog's "Boss", which the window must
        // still find.
        session.UserName = QStringLiteral("BOSS");
    }

    ScriptedPrompter &prompter = scriptedPrompter();
    FakeCatalog catalog;
    SessionState session;
};

TEST_F(UsersGroupsLists, ShowUsersButTheBuiltInAccountsAndOnlyProgramGroups)
{
    // FormShow is called directly, which fills the lists without showing the window on screen.
    TUsersGroupsForm form(catalog, session);
    form.FormShow();
    EXPECT_EQ(entries(form.UserNameComboBox), QStringList({"Boss", "Creators", "sam"}));
    EXPECT_EQ(form.chosenUser(), QStringLiteral("Boss"));   // the logged-in user, any case
    // Boss belongs to CallUsers, so the other Call groups are left, in catalog order. Users,
    // Admins, callers and CALLUSERS are never shown.
    EXPECT_EQ(entries(form.AvailableGroupsListBox),
              QStringList({"CallADMINS", "Callisto", "CallAdmins"}));
    // Boss is in four groups, but only the program group CallUsers is listed.
    EXPECT_EQ(entries(form.MemberOfListBox), QStringList({"CallUsers"}));
    // UserInGroup looks at every membership, not only the program groups, and matches whatever the
    // letter case: "admins" finds Boss's "Admins".
    EXPECT_TRUE(form.UserInGroup(QStringLiteral("admins")));
    EXPECT_FALSE(form.UserInGroup(QStringLiteral("Callisto")));

    // Choosing another name refills the group lists.
    form.UserNameComboBox->setCurrentIndex(2);
    // Index 2 is "sam". He is in Callisto, so CallUsers comes back among the groups he can join,
    // while CALLUSERS and callers stay hidden as before.
    EXPECT_EQ(entries(form.AvailableGroupsListBox), QStringList({"CallUsers", "CallADMINS", "CallAdmins"}));
    EXPECT_EQ(entries(form.MemberOfListBox), QStringList({"Callisto"}));
    EXPECT_TRUE(prompter.messages.isEmpty());
}

TEST_F(UsersGroupsLists, UnlistedLoggedInUserChoosesTheFirstEntry)
{
    // "Admin" is a built-in account in another case, so it is as unlisted as "nobody". In both
    // cases the window falls back to the first entry.
    for (const char *user : {"nobody", "Admin"}) {
        session.UserName = QString::fromLatin1(user);
        TUsersGroupsForm form(catalog, session);
        form.FormShow();
        EXPECT_EQ(form.chosenUser(), QStringLiteral("Boss")) << user;
    }
    // No users at all: nothing chosen, no groups of anyone, the buttons do nothing.
    catalog.userList = {"Admin", "Engine", "Creator"};
    TUsersGroupsForm empty(catalog, session);
    empty.FormShow();
    EXPECT_EQ(empty.chosenUser(), QString());
    EXPECT_EQ(entries(empty.MemberOfListBox), QStringList());
    selectEntry(empty.AvailableGroupsListBox, QStringLiteral("CallUsers"));
    // With no user chosen, Add, Delete and the confirmation are all skipped, even though a group
    // is selected. No membership reaches the catalog either, not even for a hidden account.
    empty.AddButtonClick();
    empty.DeleteButtonClick();
    EXPECT_TRUE(prompter.questions.isEmpty());
    EXPECT_EQ(catalog.memberships.value("Admin"), QStringList());
}

TEST_F(UsersGroupsLists, AdministratorsGroupIsRecognisedInAnyLetterCase)
{
    // Empty groups for sam, so everything the form adds shows up in his list.
    catalog.memberships["sam"] = {};
    session.UserName = QStringLiteral("sam");
    TUsersGroupsForm form(catalog, session);
    form.FormShow();
    for (const char *group : {"CallADMINS", "CallAdmins"}) {
        SCOPED_TRACE(group);
        selectEntry(form.AvailableGroupsListBox, QString::fromLatin1(group));
        form.AddButtonClick();
        // Joining the administrators' program group, in either spelling, records the group, then
        // Users, then Admins, in the order the form asks for them. Removing it takes all three
        // away again.
        EXPECT_EQ(catalog.memberships["sam"], QStringList({group, "Users", "Admins"}));
        selectEntry(form.MemberOfListBox, QString::fromLatin1(group));
        form.RemoveButtonClick();
        EXPECT_EQ(catalog.memberships["sam"], QStringList());
    }
}

// ---- memberships in a real workgroup ------------------------------------------------------

class UsersGroupsWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // addUser leaves carol in Users, so removing her over another connection makes her start
        // in no group at all. Later tests rely on this empty start.
        db.addUser(QStringLiteral("carol"), QStringLiteral("carol1"), {});
        db.open()->catalog().removeFromGroup(QStringLiteral("carol"), QStringLiteral("Users"));
        // The window runs as Boss, the workgroup's administrator, so the engine allows each
        // change.
        session.UserName = QStringLiteral("Boss");
        engine = db.open();
        form = std::make_unique<TUsersGroupsForm>(engine->catalog(), session);
        form->FormShow();
    }

    // The user's groups in the store, in name order: the server lists them in an order of its own.
    QStringList storedGroups(const QString &user)
    {
        // Read over a new connection, so the result is what the store holds and not what the
        // window's engine may have cached.
        QStringList groups = db.open()->catalog().groupsOf(user);
        groups.sort();
        return groups;
    }

    void choose(const QString &user)
    {
        // Choosing by index sends the same change signal a user would. The ASSERT makes sure the
        // window followed.
        form->UserNameComboBox->setCurrentIndex(form->UserNameComboBox->findText(user));
        ASSERT_EQ(form->chosenUser(), user);
    }

    // The window's lists agree with a fresh fill from the store.
    void expectListsMatchTheStore()
    {
        // Takes a snapshot of both lists, fills them again from the store and compares. Each Add
        // or Remove updates the lists in place, and this catches lists that have drifted from a
        // full fill.
        const QStringList available = entries(form->AvailableGroupsListBox);
        const QStringList memberOf = entries(form->MemberOfListBox);
        form->FillGroupLists();
        EXPECT_EQ(available, entries(form->AvailableGroupsListBox));
        EXPECT_EQ(memberOf, entries(form->MemberOfListBox));
    }

    TestStore db;
    ScriptedPrompter &prompter = scriptedPrompter();
    SessionState session;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<TUsersGroupsForm> form;
};

TEST_F(UsersGroupsWindow, FirstProgramGroupJoinsUsersAndTheLastOneLeavesIt)
{
    EXPECT_EQ(entries(form->UserNameComboBox), QStringList({"Boss", "carol"}));
    choose(QStringLiteral("carol"));
    // carol is in no group, so all four program groups are on offer, in the store's order.
    EXPECT_EQ(entries(form->AvailableGroupsListBox),
              QStringList({"CallAdmins", "CallManagers", "CallUsers", "CallReadUsers"}));

    selectEntry(form->AvailableGroupsListBox, QStringLiteral("CallUsers"));
    form->AddButton->click();
    // The first program group a user joins also brings Users with it in the store, while the
    // window lists only CallUsers.
    EXPECT_EQ(storedGroups("carol"), QStringList({"CallUsers", "Users"}));
    EXPECT_EQ(entries(form->MemberOfListBox), QStringList({"CallUsers"}));
    expectListsMatchTheStore();

    selectEntry(form->AvailableGroupsListBox, QStringLiteral("CallReadUsers"));
    form->AddButton->click();
    EXPECT_EQ(storedGroups("carol"), QStringList({"CallReadUsers", "CallUsers", "Users"}));

    selectEntry(form->MemberOfListBox, QStringLiteral("CallUsers"));
    form->RemoveButton->click();
    // CallReadUsers is still a program group, so Users stays.
    EXPECT_EQ(storedGroups("carol"), QStringList({"CallReadUsers", "Users"}));
    // A group that is removed goes to the end of the available list, not back to its place in the
    // store's order.
    EXPECT_EQ(entries(form->AvailableGroupsListBox).last(), QStringLiteral("CallUsers"));

    selectEntry(form->MemberOfListBox, QStringLiteral("CallReadUsers"));
    form->RemoveButton->click();
    // The last program group to go also takes Users with it.
    EXPECT_EQ(storedGroups("carol"), QStringList());
    EXPECT_EQ(entries(form->MemberOfListBox), QStringList());
    expectListsMatchTheStore();
    EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.texts().join(u'|').toStdString();
}

TEST_F(UsersGroupsWindow, AdministratorsGroupBringsAdminsInAndTakesItOut)
{
    choose(QStringLiteral("carol"));
    selectEntry(form->AvailableGroupsListBox, QStringLiteral("CallAdmins"));
    form->AddButton->click();
    // CallAdmins also brings Admins, besides the Users that any first program group brings.
    EXPECT_EQ(storedGroups("carol"), QStringList({"Admins", "CallAdmins", "Users"}));
    selectEntry(form->AvailableGroupsListBox, QStringLiteral("CallManagers"));
    form->AddButton->click();

    selectEntry(form->MemberOfListBox, QStringLiteral("CallAdmins"));
    form->RemoveButton->click();
    // Removing CallAdmins takes Admins away with it. Users stays, because CallManagers is still a
    // program group of hers.
    EXPECT_EQ(storedGroups("carol"), QStringList({"CallManagers", "Users"}));
    EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.texts().join(u'|').toStdString();
}

TEST_F(UsersGroupsWindow, AddAndRemoveWithoutASelectionDoNothing)
{
    choose(QStringLiteral("carol"));
    // Row 0 becomes the current item, and the next line then clears its selection. Add and Remove
    // go by the selection, so neither has anything to act on.
    form->AvailableGroupsListBox->setCurrentRow(0);
    form->AvailableGroupsListBox->clearSelection();
    form->AddButton->click();
    form->RemoveButton->click();
    EXPECT_EQ(storedGroups("carol"), QStringList());
    // All four groups are still on offer.
    EXPECT_EQ(form->AvailableGroupsListBox->count(), 4);
    EXPECT_TRUE(prompter.messages.isEmpty());
}

TEST_F(UsersGroupsWindow, EngineRefusalsShowItsTextAndLeaveTheListsAlone)
{
    // Another workstation puts carol in CallUsers after the window filled its lists.
    choose(QStringLiteral("carol"));
    // The membership is added after the window filled its lists, so the window still offers
    // CallUsers.
    db.open()->catalog().addToGroup(QStringLiteral("carol"), QStringLiteral("CallUsers"));
    const QStringList available = entries(form->AvailableGroupsListBox);
    selectEntry(form->AvailableGroupsListBox, QStringLiteral("CallUsers"));
    form->AddButton->click();
    ASSERT_EQ(prompter.messages.size(), 1);
    // Engine refusals are shown as Error messages, unlike the form's own checks, which use Plain.
    EXPECT_EQ(prompter.messages[0].kind, Prompter::Kind::Error);
    EXPECT_TRUE(prompter.messages[0].text.contains(QStringLiteral("already a member")))
        << prompter.messages[0].text.toStdString();
    EXPECT_EQ(entries(form->AvailableGroupsListBox), available);
    // The store holds CallUsers alone. The failed Add stopped before asking for Users.
    EXPECT_EQ(storedGroups("carol"), QStringList({"CallUsers"}));
    // Choosing the name again shows the store.
    choose(QStringLiteral("Boss"));
    // Choosing another user and back again fills the lists from the store.
    choose(QStringLiteral("carol"));
    EXPECT_EQ(entries(form->MemberOfListBox), QStringList({"CallUsers"}));

    // A manager may look but not change: the engine says so.
    prompter.messages.clear();
    // addUser puts mike into Users as well as CallManagers, which the check of his stored groups
    // below expects.
    db.addUser(QStringLiteral("mike"), QStringLiteral("mike1"), {QStringLiteral("CallManagers")});
    auto managerEngine = db.open(QStringLiteral("mike"), QStringLiteral("mike1"));
    SessionState manager;
    manager.UserName = QStringLiteral("mike");
    TUsersGroupsForm managerForm(managerEngine->catalog(), manager);
    managerForm.FormShow();
    // With no other choice, the window starts at the logged-in user.
    EXPECT_EQ(managerForm.chosenUser(), QStringLiteral("mike"));
    selectEntry(managerForm.AvailableGroupsListBox, QStringLiteral("CallAdmins"));
    managerForm.AddButton->click();
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_TRUE(prompter.messages[0].text.contains(QStringLiteral("permission")))
        << prompter.messages[0].text.toStdString();
    // The refused Add changes neither the window's lists nor the store.
    EXPECT_EQ(entries(managerForm.MemberOfListBox), QStringList({"CallManagers"}));
    EXPECT_EQ(storedGroups("mike"), QStringList({"CallManagers", "Users"}));
}

TEST_F(UsersGroupsWindow, UsersStaysWhileTheStoreStillHoldsAProgramGroup)
{
    // The window shows carol in CallUsers only; meanwhile another administrator adds
    // CallReadUsers. Removing CallUsers must not take carol out of Users.
    db.open()->catalog().addToGroup(QStringLiteral("carol"), QStringLiteral("CallUsers"));
    // Direct catalog calls do not add Users as the window does, so Users is added here by hand.
    db.open()->catalog().addToGroup(QStringLiteral("carol"), QStringLiteral("Users"));
    choose(QStringLiteral("carol"));
    db.open()->catalog().addToGroup(QStringLiteral("carol"), QStringLiteral("CallReadUsers"));
    selectEntry(form->MemberOfListBox, QStringLiteral("CallUsers"));
    form->RemoveButton->click();
    EXPECT_EQ(storedGroups("carol"), QStringList({"CallReadUsers", "Users"}));
}

// ---- New and Delete -----------------------------------------------------------------------

TEST(NewUserDialog, AcceptsNamesOf4To20Characters)
{
    ScriptedPrompter &prompter = scriptedPrompter();
    // Name lengths paired with whether OK should accept them: 3 and 21 fall just outside the
    // limits of 4 and 20. All 21 keystrokes reach the field, so the limit of 20 is enforced by the
    // check on OK, not by the field's length.
    const std::pair<int, bool> cases[] = {{0, false}, {3, false}, {4, true}, {20, true}, {21, false}};
    for (const auto &[length, accepted] : cases) {
        SCOPED_TRACE(length);
        prompter.messages.clear();
        TNewUserForm dialog;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("New User"));
        dialog.show();
        QTest::keyClicks(dialog.NameEdit, QString(length, QLatin1Char('n')));
        // Return activates the default OK button.
        QTest::keyClick(dialog.NameEdit, Qt::Key_Return);   // OK is the default button
        // An accepted name closes the dialog; a refused one keeps it open with a Plain message.
        EXPECT_EQ(dialog.isVisible(), !accepted);
        EXPECT_EQ(dialog.result(), accepted ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(prompter.texts(),
                  accepted ? QStringList()
                           : QStringList{"User Name must be between 4 and 20 characters in length"});
        if (!accepted) {
            EXPECT_EQ(prompter.messages[0].kind, Prompter::Kind::Plain);
        }
    }
}

// On a server the dialog asks for the new user's password too, under the rules of Change
// Password; on a file a new user has none.
TEST(NewUserDialog, OnAServerTakesAPasswordOfAtLeast5CharactersTypedTwice)
{
    ScriptedPrompter &prompter = scriptedPrompter();
    struct Case {
        const char *password, *verify, *message;
    };
    const Case cases[] = {
        {"", "", "Password must be at least 5 characters"},
        {"abcd", "abcd", "Password must be at least 5 characters"},
        {"abcde", "abcdf", "Password and Verify do not agree, please retype"},
        {"abcde", "abcde", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.password);
        prompter.messages.clear();
        // true builds the dialog with the password fields, as it is built for a server.
        TNewUserForm dialog(true);
        ASSERT_NE(dialog.PasswordEdit, nullptr);
        EXPECT_EQ(dialog.PasswordEdit->echoMode(), QLineEdit::Password);
        dialog.show();
        QTest::keyClicks(dialog.NameEdit, QStringLiteral("dave"));
        QTest::keyClicks(dialog.PasswordEdit, QLatin1String(c.password));
        QTest::keyClicks(dialog.VerifyEdit, QLatin1String(c.verify));
        QTest::keyClick(dialog.VerifyEdit, Qt::Key_Return);
        EXPECT_EQ(dialog.isVisible(), c.message != nullptr);
        EXPECT_EQ(prompter.texts(),
                  c.message ? QStringList{QLatin1String(c.message)} : QStringList());
        // Only the mismatch row reaches this check, and it expects both password fields cleared.
        // The length failures are not checked.
        if (c.message && QByteArray(c.password).size() >= 5)
            EXPECT_EQ(dialog.PasswordEdit->text() + dialog.VerifyEdit->text(), QString());
        // On success password() returns what was typed into the password field.
        if (!c.message)
            EXPECT_EQ(dialog.password(), QStringLiteral("abcde"));
    }
    // Built by default, as for a file: no password field, and password() returns an empty string.
    TNewUserForm onAFile;
    EXPECT_EQ(onAFile.PasswordEdit, nullptr);
    EXPECT_EQ(onAFile.password(), QString());
}

TEST_F(UsersGroupsWindow, NewUserStartsWithoutGroupsAndIsChosen)
{
    // A file's new user has no password; a server's the one typed.
    const QString password = db.isPostgres() ? QStringLiteral("dave-pw1") : QString();
    whileModal<TNewUserForm>([password](TNewUserForm *dialog) {
        ASSERT_NE(dialog, nullptr);
        // Fails the steps if the dialog's password field does not match the kind of store.
        ASSERT_EQ(dialog->PasswordEdit != nullptr, !password.isEmpty());
        QTest::keyClicks(dialog->NameEdit, QStringLiteral("dave"));
        if (dialog->PasswordEdit) {
            QTest::keyClicks(dialog->PasswordEdit, password);
            QTest::keyClicks(dialog->VerifyEdit, password);
        }
        dialog->OKButton->click();
    });
    form->NewButtonClick();
    EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.texts().join(u'|').toStdString();
    // The new name is appended to the end of the combo box and becomes the chosen user.
    EXPECT_EQ(entries(form->UserNameComboBox), QStringList({"Boss", "carol", "dave"}));
    EXPECT_EQ(form->chosenUser(), QStringLiteral("dave"));
    EXPECT_EQ(entries(form->MemberOfListBox), QStringList());
    EXPECT_EQ(form->AvailableGroupsListBox->count(), 4);
    // A user created by the window starts with no group, not even Users, unlike one created
    // through TestStore::addUser.
    EXPECT_EQ(storedGroups("dave"), QStringList());
    // Proves the account exists with the expected password: the one typed on a server, none on a
    // file.
    EXPECT_NO_DB_ERROR(db.open(QStringLiteral("dave"), password));

    // Cancel adds no one and chooses the first entry.
    whileModal<TNewUserForm>([](TNewUserForm *dialog) { ASSERT_NE(dialog, nullptr); });
    form->NewButtonClick();
    EXPECT_EQ(entries(form->UserNameComboBox), QStringList({"Boss", "carol", "dave"}));
    // After a cancel the first entry is chosen, here Boss, and his program group fills the member
    // list.
    EXPECT_EQ(form->chosenUser(), QStringLiteral("Boss"));
    EXPECT_EQ(entries(form->MemberOfListBox), QStringList({"CallAdmins"}));
}

TEST_F(UsersGroupsWindow, NamesTheEngineRefusesCreateNothing)
{
    choose(QStringLiteral("carol"));
    // An existing user in another letter case, the name of a group, and a name holding a
    // semicolon. The engine refuses each one.
    const QString cases[] = {QStringLiteral("BOSS"), QStringLiteral("CallUsers"),
                             QStringLiteral("ab;cd")};
    for (const QString &name : cases) {
        SCOPED_TRACE(name.toStdString());
        prompter.messages.clear();
        whileModal<TNewUserForm>([name](TNewUserForm *dialog) {
            ASSERT_NE(dialog, nullptr);
            dialog->NameEdit->setText(name);
            if (dialog->PasswordEdit) {
                dialog->PasswordEdit->setText(QStringLiteral("refused1"));
                dialog->VerifyEdit->setText(QStringLiteral("refused1"));
            }
            dialog->OKButton->click();
        });
        form->NewButton->click();
        ASSERT_EQ(prompter.messages.size(), 1);
        EXPECT_EQ(prompter.messages[0].kind, Prompter::Kind::Error);
        // The window's engine and a fresh connection list the same users, so nothing was created.
        EXPECT_EQ(db.open()->catalog().users(), engine->catalog().users());
        EXPECT_EQ(entries(form->UserNameComboBox), QStringList({"Boss", "carol"}));
        // After a refusal the chosen user stays carol, unlike after a cancel, which chooses the
        // first entry.
        EXPECT_EQ(form->chosenUser(), QStringLiteral("carol"));
    }
    EXPECT_FALSE(db.open()->catalog().users().contains(QStringLiteral("ab;cd")));
}

TEST_F(UsersGroupsWindow, DeleteAsksThenRemovesAndChoosesTheLoggedInUser)
{
    choose(QStringLiteral("carol"));
    // The first confirmation is answered No.
    prompter.confirmAnswers = {false};
    form->DeleteButton->click();
    // The question names the chosen user.
    EXPECT_EQ(prompter.questions, QStringList{"Delete user carol are you sure?"});
    EXPECT_TRUE(engine->catalog().users().contains(QStringLiteral("carol")));
    // After No the window still chooses the logged-in user, just as it does after a deletion.
    EXPECT_EQ(form->chosenUser(), QStringLiteral("Boss"));   // either way

    choose(QStringLiteral("carol"));
    form->DeleteButton->click();   // Yes
    EXPECT_FALSE(engine->catalog().users().contains(QStringLiteral("carol")));
    EXPECT_EQ(entries(form->UserNameComboBox), QStringList({"Boss"}));
    EXPECT_EQ(form->chosenUser(), QStringLiteral("Boss"));
    // Boss is chosen again, with his program group CallAdmins.
    EXPECT_EQ(entries(form->MemberOfListBox), QStringList({"CallAdmins"}));
    EXPECT_TRUE(prompter.messages.isEmpty());
}

TEST_F(UsersGroupsWindow, DeletingTheLoggedInUserIsRefusedByTheEngine)
{
    // The window starts on the logged-in user Boss, so Delete targets the account in use. The
    // engine's refusal text is shown and the list keeps both names.
    form->DeleteButton->click();
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_TRUE(prompter.messages[0].text.contains(QStringLiteral("logged in")))
        << prompter.messages[0].text.toStdString();
    EXPECT_TRUE(engine->catalog().users().contains(QStringLiteral("Boss")));
    EXPECT_EQ(entries(form->UserNameComboBox), QStringList({"Boss", "carol"}));
}

} // namespace
