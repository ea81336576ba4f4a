/*
 * Tests the program's start on a seeded test database, with scripted prompter answers and a
 * settings file kept beside that database. SetUp installs a ScriptedPrompter, seeds one user,
 * writes the link file and builds a VellomarProgram with its form already shown. Each test then
 * calls FormShow with a callback from login(), which feeds name and password pairs and counts the
 * calls in logins. The tests check what the prompter recorded, which datasets are active, which
 * actions are visible and whether the form stays open.
 */
#include "AppSettings.h"
#include "LinkFile.h"
#include "Prompter.h"
#include "THelpContentsForm.h"
#include "TestDatabase.h"
#include "VellomarProgram.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// The whole program on a seeded database, with scripted answers and private settings.
class Startup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto p = std::make_unique<ScriptedPrompter>();
        // The raw pointer is taken before p is moved into Prompter::install, because p is empty
        // after the move; the tests read the recorded texts and file answers through it.
        prompter = p.get();
        Prompter::install(std::move(p));
        // Settings go to a file in the test database's folder, so a test can check it is written
        // at close; TearDown clears it with an empty path.
        AppSettings::setStoreFile(db.path(QStringLiteral("settings.ini")));
        // The tests log in as this user with this password.
        db.addUser(QStringLiteral("mike"), QStringLiteral("pw123"), {QStringLiteral("CallManagers")});
        // The link file sits next to the path given to the program; the archive test reads its
        // dataSource back to check that viewing an archive leaves it unchanged.
        LinkFile::write(db.path(QStringLiteral("vellomar.udl")), db.info());
        program = std::make_unique<VellomarProgram>(db.path(QStringLiteral("vellomar")));
        // A zero splash time keeps FormShow from waiting.
        program->splashMilliseconds = 0;
        // The form is shown first so the tests can see that a failed start hides it again.
        program->form().show();
    }
    void TearDown() override { AppSettings::setStoreFile(QString()); }

    // Each call bumps logins, moves the next pair into the session's UserName and Password and
    // returns true. Once the list is empty it returns false, which stands for a cancelled login.
    // The list is captured by value and the lambda is mutable, so takeFirst consumes its own copy:
    // {{"mike","wrong"},{"mike","pw123"}} fails once and succeeds on the second call.
    DatabaseConnection::LoginDialog login(QList<std::pair<QString, QString>> answers)
    {
        return [this, answers](SessionState &s) mutable {
            ++logins;
            if (answers.isEmpty())
                return false;
            std::tie(s.UserName, s.Password) = answers.takeFirst();
            return true;
        };
    }

    TestDatabase db;
    ScriptedPrompter *prompter = nullptr;
    std::unique_ptr<VellomarProgram> program;
    int logins = 0;
};

TEST_F(Startup, LoadsConstantsDatasetsParametersAndRights)
{
    // The wrong password must produce exactly one login-failed message before the second attempt
    // succeeds.
    ASSERT_TRUE(program->FormShow(login({{"mike", "wrong"}, {"mike", "pw123"}})));
    EXPECT_EQ(prompter->texts(), QStringList{QString::fromLatin1(kLoginFailedText)});
    TDataModule1 *dm = program->dataModule();
    ASSERT_NE(dm, nullptr);
    // Every dataset is expected to be active except the three named ones.
    for (Dataset *d : dm->datasetsInOrder()) {
        const bool skipped = d->objectName() == QLatin1String("ADOQuery1") ||
                             d->objectName() == QLatin1String("ValueCategoryADOTable") ||
                             d->objectName() == QLatin1String("ValueListADOTable");
        EXPECT_EQ(d->isActive(), !skipped) << d->objectName().toStdString();
    }
    EXPECT_GT(program->constants().StatusClosedID, 0);
    EXPECT_DOUBLE_EQ(program->parameters().DueDateDuration, 2.0);
    EXPECT_EQ(program->form().Session.RightsLevel, 3);
    EXPECT_TRUE(program->form().action(QStringLiteral("OptionsSetup"))->isVisible());
    EXPECT_FALSE(program->form().action(QStringLiteral("UsersGroupsAction"))->isVisible());
    EXPECT_TRUE(program->form().isVisible());
}

// F1, the Help menu's Contents and its tool button are one command: the guide is shown.
TEST_F(Startup, HelpContentsShowsTheGuide)
{
    ASSERT_TRUE(program->FormShow(login({{"mike", "pw123"}})));
    // Counts the THelpContentsForm top-level windows that are visible.
    const auto shownGuides = [] {
        int n = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *help = qobject_cast<THelpContentsForm *>(w); help && help->isVisible())
                ++n;
        return n;
    };
    EXPECT_EQ(shownGuides(), 0);
    program->form().action(QStringLiteral("HelpContents1"))->trigger();
    EXPECT_EQ(shownGuides(), 1);
    QTest::keyClick(&program->form(), Qt::Key_F1);
    EXPECT_EQ(shownGuides(), 1);   // the one window, brought to the front
    EXPECT_TRUE(prompter->texts().isEmpty());
}

TEST_F(Startup, CancelledLoginClosesTheWindowAndLoadsNothing)
{
    // An empty answer list makes the first call return false, so the start fails after one attempt
    // and builds no data module.
    EXPECT_FALSE(program->FormShow(login({})));
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(program->dataModule(), nullptr);
    EXPECT_FALSE(program->form().isVisible());
    // The settings are still written at close.
    EXPECT_TRUE(QFile::exists(db.path(QStringLiteral("settings.ini"))));
}

TEST_F(Startup, MissingSeedValueIsReportedButALostCategoryStopsTheStart)
{
    auto e = db.open();
    e->execute(QStringLiteral("UPDATE tblValuesList SET Description = 'Done' WHERE Description = 'Closed'"));
    // Renaming the Closed status value is reported, but the start still succeeds.
    ASSERT_TRUE(program->FormShow(login({{"mike", "pw123"}})));
    EXPECT_EQ(prompter->texts(), QStringList{QStringLiteral("Failed to get Status Closed Value in LoadDBConstants")});

    // Clearing the recorded messages makes the size check below count only the second program's
    // message.
    prompter->messages.clear();
    e->execute(QStringLiteral("UPDATE tblValueCategory SET ValueCategory = 'Statuses' WHERE ValueCategory = 'Status'"));
    // A second program is built on the same path, since the first one has already started.
    VellomarProgram second(db.path(QStringLiteral("vellomar")));
    second.splashMilliseconds = 0;
    second.form().show();
    EXPECT_FALSE(second.FormShow(login({{"mike", "pw123"}})));
    ASSERT_EQ(prompter->texts().size(), 1);
    EXPECT_TRUE(prompter->texts().first().endsWith(QStringLiteral(" in LoaddbConstants")));
    EXPECT_FALSE(second.form().isVisible());
}

TEST_F(Startup, ArchiveOpensReadOnlyAndLiveDataComesBack)
{
    ASSERT_TRUE(program->FormShow(login({{"mike", "pw123"}})));
    const QString archive = db.path(QStringLiteral("calls2001.vdb"));
    {
        auto e = db.open();
        e->execute(QStringLiteral("INSERT INTO tblOrganization (OrganizationName) VALUES ('Old Co')"));
    }
    ASSERT_TRUE(QFile::copy(db.databasePath(), archive));
    // The scripted file dialog returns this path.
    prompter->fileAnswers = {archive};
    program->ViewArchiveActionExecute();
    EXPECT_TRUE(prompter->texts().isEmpty()) << prompter->texts().join(u'|').toStdString();
    // The dialog opened beside the live database.
    EXPECT_EQ(prompter->fileFolders, QStringList{QFileInfo(db.databasePath()).absolutePath()});
    EXPECT_TRUE(program->connection().isReadOnly());
    EXPECT_EQ(program->form().windowTitle(), QStringLiteral("Vellomar Viewing ") + archive + QStringLiteral(" Read Only"));
    EXPECT_TRUE(program->form().action(QStringLiteral("ReOpenMainDBAction"))->isVisible());
    // CallsAddNew's visibility is checked only after MainActionListUpdate has run.
    program->form().MainActionListUpdate();
    EXPECT_FALSE(program->form().action(QStringLiteral("CallsAddNew"))->isVisible());
    EXPECT_TRUE(program->dataModule()->OrgADOQuery->isActive());
    EXPECT_EQ(LinkFile::read(db.path(QStringLiteral("vellomar.udl"))).dataSource, db.databasePath());

    program->ReOpenMainDBActionExecute();
    EXPECT_FALSE(program->connection().isReadOnly());
    EXPECT_EQ(program->form().windowTitle(), QStringLiteral("Vellomar"));
    EXPECT_FALSE(program->form().action(QStringLiteral("ReOpenMainDBAction"))->isVisible());
    program->form().MainActionListUpdate();
    EXPECT_TRUE(program->form().action(QStringLiteral("CallsAddNew"))->isVisible());

    // An archive that is not a database leaves a clear message and the connection closed.
    QFile junk(db.path(QStringLiteral("junk.vdb")));
    junk.open(QIODevice::WriteOnly);
    // 8192 bytes of 'x' make a file that is not a database.
    junk.write(QByteArray(8192, 'x'));
    junk.close();
    // The junk file goes into a subfolder, so the folder of the last dialog differs from the live
    // database's folder.
    QDir(db.path(QString())).mkdir(QStringLiteral("old"));
    const QString junkPath = db.path(QStringLiteral("old/junk.vdb"));
    QFile::rename(db.path(QStringLiteral("junk.vdb")), junkPath);
    // The empty second answer serves the next dialog, the one opened below.
    prompter->fileAnswers = {junkPath, QString()};
    program->ViewArchiveActionExecute();
    ASSERT_EQ(prompter->texts().size(), 1);
    EXPECT_TRUE(prompter->texts().first().contains(QStringLiteral("not a database"))) << prompter->texts().first().toStdString();
    EXPECT_FALSE(program->connection().isOpen());
    // The next time, beside the archive chosen last.
    program->ViewArchiveActionExecute();
    EXPECT_EQ(prompter->fileFolders.last(), QFileInfo(junkPath).absolutePath());
}

} // namespace
