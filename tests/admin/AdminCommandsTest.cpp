/*
 * Tests the administration commands on the whole program over a test store. Each test adds a user
 * in a group and starts the program logged in as that user, with a login that answers once. It
 * then checks three things: which commands are visible, that the user and group window opens
 * modally over the main window, and that a changed password carries into later reconnects.
 */
#include "AdminCommands.h"
#include "AdminTestSupport.h"
#include "AppSettings.h"
#include "LinkFile.h"
#include "TChangePasswordForm.h"
#include "TUsersGroupsForm.h"
#include "TestStore.h"
#include "VellomarProgram.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The whole program with the administration commands, logged in as one user.
class AdminCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The settings store and link file both live in the test store's folder; TearDown sets the
        // store back to an empty name.
        AppSettings::setStoreFile(db.path(QStringLiteral("settings.ini")));
        LinkFile::write(db.path(QStringLiteral("vellomar.udl")), db.info());
    }
    void TearDown() override
    {
        program.reset();
        AppSettings::setStoreFile(QString());
    }

    void start(const QString &user, const QString &password)
    {
        program = std::make_unique<VellomarProgram>(db.path(QStringLiteral("vellomar")));
        // With zero, FormShow's remaining splash time (0 minus the time elapsed) is never above
        // zero, so it never waits.
        program->splashMilliseconds = 0;
        // Installed before FormShow, whose rights step decides which commands are visible.
        installAdminCommands(*program);
        program->form().show();
        // One try: a refused login asks again, and a second answer would ask for ever.
        ASSERT_TRUE(program->FormShow([=, tries = 0](SessionState &s) mutable {
            if (tries++ > 0)
                return false;
            s.UserName = user;
            s.Password = password;
            return true;
        }));
    }

    bool visible(const char *command) const
    {
        return program->form().action(QString::fromLatin1(command))->isVisible();
    }

    TestStore db;
    ScriptedPrompter &prompter = scriptedPrompter();
    std::unique_ptr<VellomarProgram> program;
};

TEST_F(AdminCommands, OnlyAdministratorsSeeUserGroupMembership)
{
    struct Case
    {
        const char *user;
        const char *group;   // nullptr: none
        bool users, managers;
    };
    // Only CallAdmins sees UsersGroupsAction; CallAdmins and CallManagers see the three manager
    // commands.
    const Case cases[] = {
        {"ann1", "CallAdmins", true, true},
        {"mike", "CallManagers", false, true},
        {"carol", "CallUsers", false, false},
        {"rita", "CallReadUsers", false, false},
        {"nemo", nullptr, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.user);
        const QString user = QString::fromLatin1(c.user);
        db.addUser(user, QStringLiteral("pw123"),
                   c.group ? QStringList{QString::fromLatin1(c.group)} : QStringList());
        // Each case replaces the program with a fresh one over the same store, where earlier
        // cases' users remain.
        start(user, QStringLiteral("pw123"));
        EXPECT_EQ(visible("UsersGroupsAction"), c.users);
        for (const char *command : {"ValuesList1", "UrgencyFormOpen", "OptionsSetup"})
            EXPECT_EQ(visible(command), c.managers) << command;
        // ChangePasswordAction is visible for every user, even one in no group.
        EXPECT_TRUE(visible("ChangePasswordAction"));
    }
    EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.texts().join(u'|').toStdString();
}

TEST_F(AdminCommands, UserGroupMembershipOpensOverTheMainWindowWithTheUserChosen)
{
    db.addUser(QStringLiteral("ann1"), QStringLiteral("pw123"), {QStringLiteral("CallAdmins")});
    // The typed name differs in case from the stored one; the window must still show the stored
    // "ann1".
    start(QStringLiteral("ANN1"), QStringLiteral("pw123"));
    bool opened = false;
    // The checks run against the modal window that execute() opens below; opened proves they ran.
    whileModal<TUsersGroupsForm>([&](TUsersGroupsForm *form) {
        ASSERT_NE(form, nullptr);
        opened = true;
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Maintain Users and Groups"));
        EXPECT_EQ(form->parentWidget(), &program->form());
        EXPECT_EQ(form->chosenUser(), QStringLiteral("ann1"));
        form->CloseButton->click();
    });
    program->form().execute(QStringLiteral("UsersGroupsAction"));
    EXPECT_TRUE(opened);
    EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.texts().join(u'|').toStdString();
}

TEST_F(AdminCommands, ReconnectsUseTheChangedPassword)
{
    db.addUser(QStringLiteral("carol"), QStringLiteral("secret1"), {QStringLiteral("CallUsers")});
    start(QStringLiteral("carol"), QStringLiteral("secret1"));
    whileModal<TChangePasswordForm>([](TChangePasswordForm *form) {
        ASSERT_NE(form, nullptr);
        form->OldPasswordEdit->setText(QStringLiteral("secret1"));
        form->NewPasswordEdit->setText(QStringLiteral("better1"));
        form->VerifyEdit->setText(QStringLiteral("better1"));
        form->OKButton->click();
    });
    program->form().execute(QStringLiteral("ChangePasswordAction"));
    // The confirmation is the only message expected.
    EXPECT_EQ(prompter.texts(), QStringList{"Password Changed"});
    EXPECT_EQ(program->form().Session.Password, QStringLiteral("better1"));
    // The old password no longer opens the store.
    EXPECT_THROW(db.open(QStringLiteral("carol"), QStringLiteral("secret1")), DbError);

    // An archive, then the live data again: both log in with the new password.
    if (!db.file())
        return;   // a copy of the database file: the server's archives are another database
    // Cleared so the last check covers only the archive and reopen steps.
    prompter.messages.clear();
    const QString archive = db.path(QStringLiteral("calls2001.vdb"));
    ASSERT_TRUE(QFile::copy(db.file()->databasePath(), archive));
    // The answer chooseArchiveFile's file dialog returns: the copy made above.
    prompter.fileAnswers = {archive};
    program->ViewArchiveActionExecute();
    EXPECT_TRUE(program->connection().isReadOnly());
    // reconnect logs in with Session, whose Password now holds the new one.
    program->ReOpenMainDBActionExecute();
    EXPECT_TRUE(program->connection().isOpen());
    EXPECT_FALSE(program->connection().isReadOnly());
    EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.texts().join(u'|').toStdString();
}

} // namespace
