/*
 * Exercises the change-password dialog TChangePasswordForm and the ChangePasswordActionExecute
 * command against a TestStore workgroup. The fixture creates one user, opens an Engine as that
 * user and shares a SessionState with every form it builds. Each test fills the three password
 * fields, presses OK, and then reads what the ScriptedPrompter recorded, whether the dialog is
 * still open, the password held in the session, and whether a fresh login to the store accepts a
 * given password. Input the form refuses keeps the window open, a refusal from the engine closes
 * it rejected, and success changes both the store and the session.
 */
#include "AdminTestSupport.h"
#include "TChangePasswordForm.h"
#include "TestStore.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class ChangePassword : public ::testing::Test
{
protected:
    // carol's stored name is lower case, but the session holds the capitalised name and the engine
    // still opens with it, so the login matches user names whatever their letter case.
    void SetUp() override
    {
        db.addUser(QStringLiteral("carol"), QStringLiteral("secret1"), {QStringLiteral("CallUsers")});
        session.UserName = QStringLiteral("Carol");   // as typed at the login
        session.Password = QStringLiteral("secret1");
        engine = db.open(session.UserName, session.Password);
    }

    // Opens a new connection with the stored lower-case name and throws it away again. Any DbError
    // counts as a refused password, so tests can check the store itself rather than only the
    // session.
    bool canLogIn(const QString &password)
    {
        try {
            db.open(QStringLiteral("carol"), password);
            return true;
        } catch (const DbError &) {
            return false;
        }
    }

    // Sets the old, new and verify fields in that order, all at once.
    void fill(TChangePasswordForm &form, const QString &old, const QString &fresh, const QString &verify)
    {
        form.OldPasswordEdit->setText(old);
        form.NewPasswordEdit->setText(fresh);
        form.VerifyEdit->setText(verify);
    }

    TestStore db;
    // Shared object returned by scriptedPrompter(); tests clear its messages wherever they check
    // more than one round.
    ScriptedPrompter &prompter = scriptedPrompter();
    SessionState session;
    std::unique_ptr<Engine> engine;
};

TEST_F(ChangePassword, ChecksRunInOrderAndKeepTheWindowOpen)
{
    // One row per input the form must refuse. newAndVerifyEmptied says whether this failure also
    // clears the new and verify fields.
    struct Case
    {
        const char *old, *fresh, *verify;
        const char *message;
        bool newAndVerifyEmptied;
    };
    // The rows fix the order of the checks: the old password first, compared with its letter case
    // ("Secret1" is refused), then a new password of at least 5 characters, then agreement with
    // verify. The third row is wrong on all three counts and still gets only the old-password
    // message. In the row "abcd"/"abcde" the length fails before the mismatch is ever looked at.
    const Case cases[] = {
        {"Secret1", "better1", "better1", "Old Password Incorrect", false},   // case counts
        {"", "better1", "better1", "Old Password Incorrect", false},
        {"secret", "abc", "xyz", "Old Password Incorrect", false},            // first failure only
        {"secret1", "abcd", "abcd", "Password must be at least 5 characters", false},
        {"secret1", "", "", "Password must be at least 5 characters", false},
        {"secret1", "abcd", "abcde", "Password must be at least 5 characters", false},
        {"secret1", "abcde", "abcdE", "New Password and Verify do not agree, please retype", true},
        {"secret1", "abcde", "", "New Password and Verify do not agree, please retype", true},
    };
    for (const Case &c : cases) {
        // Labels any failure with the expected message and the three inputs, so it is clear which
        // row broke.
        SCOPED_TRACE(c.message + std::string(" / ") + c.old + " " + c.fresh + " " + c.verify);
        // Cleared for each row so that texts() holds only this row's message.
        prompter.messages.clear();
        // A new form for each row, so that no field text carries over from the row before.
        TChangePasswordForm form(engine->catalog(), session);
        // Shown so that isVisible() can tell whether OK closed the dialog.
        form.show();
        fill(form, c.old, c.fresh, c.verify);
        form.OKButton->click();
        // ASSERT rather than EXPECT, because the next line reads messages[0].
        ASSERT_EQ(prompter.texts(), QStringList{c.message});
        EXPECT_EQ(prompter.messages[0].kind, Prompter::Kind::Plain);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.OldPasswordEdit->text(), QString::fromLatin1(c.old));
        // Only a mismatch clears the two fields. For example, "abcde"/"abcdE" expects both empty,
        // while "abcd"/"abcd" expects both kept. In the row with an empty new password, the field
        // is empty because nothing was typed, which is what !*c.fresh allows for.
        EXPECT_EQ(form.NewPasswordEdit->text().isEmpty(), c.newAndVerifyEmptied || !*c.fresh);
        EXPECT_EQ(form.VerifyEdit->text().isEmpty(), c.newAndVerifyEmptied || !*c.verify);
    }
    // After eight refusals the session and the store both still hold the original password.
    EXPECT_EQ(session.Password, QStringLiteral("secret1"));
    EXPECT_TRUE(canLogIn(QStringLiteral("secret1")));
}

TEST_F(ChangePassword, SuccessKeepsTheNewPasswordInTheSession)
{
    TChangePasswordForm form(engine->catalog(), session);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Change Password"));
    // The label shows the user name as held in the session, capitalised, not as the store spells
    // it.
    EXPECT_EQ(form.UserNameLabel->text(), QStringLiteral("Carol"));
    for (QLineEdit *edit : {form.OldPasswordEdit, form.NewPasswordEdit, form.VerifyEdit})
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password) << edit->objectName().toStdString();
    form.show();
    QTest::keyClicks(form.OldPasswordEdit, QStringLiteral("secret1"));
    // Thirty keystrokes reach a field that keeps 25 of them, so the new password ends up equal to
    // the 25 characters typed into verify and the check for agreement passes.
    QTest::keyClicks(form.NewPasswordEdit, QString(30, QLatin1Char('p')));   // 25 at most
    QTest::keyClicks(form.VerifyEdit, QString(25, QLatin1Char('p')));
    // Return in the verify field activates OK, so the whole path through keyboard events is
    // exercised.
    QTest::keyClick(form.VerifyEdit, Qt::Key_Return);   // OK is the default button
    EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FALSE(form.isVisible());
    // The session now holds the 25-character password, which is what a later reconnect in the same
    // session would use.
    EXPECT_EQ(session.Password, QString(25, QLatin1Char('p')));
    EXPECT_TRUE(canLogIn(session.Password));
    EXPECT_FALSE(canLogIn(QStringLiteral("secret1")));
}

// A second connection changes the password first. The form's own check of the old password still
// passes, because the session holds "secret1", so the refusal comes from the engine and its text
// is shown to the user.
TEST_F(ChangePassword, ChangedElsewhereMeanwhileShowsTheEngineTextAndCancels)
{
    // Another workstation, logged in as carol too, changes the password first.
    db.open(QStringLiteral("carol"), QStringLiteral("secret1"))
        ->catalog()
        .changePassword(QStringLiteral("carol"), QStringLiteral("secret1"), QStringLiteral("theirs1"));

    TChangePasswordForm form(engine->catalog(), session);
    form.show();
    fill(form, QStringLiteral("secret1"), QStringLiteral("mine12"), QStringLiteral("mine12"));
    form.OKButton->click();
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].kind, Prompter::Kind::Plain);
    EXPECT_TRUE(prompter.messages[0].text.contains(QStringLiteral("old password does not match")))
        << prompter.messages[0].text.toStdString();
    // An engine refusal ends the dialog as Rejected instead of leaving it open for another try, as
    // the form's own checks do.
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
    // All three fields are cleared, including the old password that the form's own failures keep.
    for (QLineEdit *edit : {form.OldPasswordEdit, form.NewPasswordEdit, form.VerifyEdit})
        EXPECT_TRUE(edit->text().isEmpty()) << edit->objectName().toStdString();
    // The session is left alone, and only the password set by the other connection opens the
    // store.
    EXPECT_EQ(session.Password, QStringLiteral("secret1"));
    EXPECT_TRUE(canLogIn(QStringLiteral("theirs1")));
}

// whileModal is given the steps to take in the dialog that the command opens; ASSERT_NE stops the
// steps if no such dialog appears.
TEST_F(ChangePassword, CommandSaysWhatHappened)
{
    // OK: "Password Changed" once the window is gone.
    whileModal<TChangePasswordForm>([](TChangePasswordForm *form) {
        ASSERT_NE(form, nullptr);
        form->OldPasswordEdit->setText(QStringLiteral("secret1"));
        form->NewPasswordEdit->setText(QStringLiteral("better1"));
        form->VerifyEdit->setText(QStringLiteral("better1"));
        form->OKButton->click();
    });
    Catalog &catalog = engine->catalog();
    // No parent widget, and the catalog is handed over through a function. The command returns
    // true when the password changed and reports the change only after the dialog has closed.
    EXPECT_TRUE(ChangePasswordActionExecute(nullptr, session, [&]() -> Catalog & { return catalog; }));
    EXPECT_EQ(prompter.texts(), QStringList{"Password Changed"});
    EXPECT_EQ(session.Password, QStringLiteral("better1"));

    // Cancel: nothing to say.
    prompter.messages.clear();
    // The steps only check that the dialog exists and press nothing, so the dialog ends without
    // OK; the command then returns false and says nothing.
    whileModal<TChangePasswordForm>([](TChangePasswordForm *form) { ASSERT_NE(form, nullptr); });
    EXPECT_FALSE(ChangePasswordActionExecute(nullptr, session, [&]() -> Catalog & { return catalog; }));
    EXPECT_TRUE(prompter.messages.isEmpty());

    // No catalog to be had: the window never opens.
    engine->close();
    EXPECT_FALSE(ChangePasswordActionExecute(nullptr, session,
                                             [&]() -> Catalog & { return engine->catalog(); }));
    EXPECT_EQ(prompter.texts(),
              QStringList{"Change password failed because\r\nThe database connection is not open."});
}

} // namespace
