/*
 * Runs the main window's directory commands through the handlers and hooks the program installs,
 * then checks which MDI windows they open and where the zoom and find hooks leave the datasets.
 * SetUp builds one DirectoryContext from the fixture, registers every command's run function as a
 * handler that reads that context, and wires the main window's hooks to return its address. Each
 * test then calls main->execute or a hook and inspects the subwindow list or the forms' datasets.
 * The context sits in an optional because it can only be built once the base SetUp has created
 * main and dm.
 */
#include "DirectoryFixture.h"

#include "DataSource.h"
#include "Dataset.h"
#include "DirectoryCommands.h"
#include "TFindForm.h"
#include "TFindOrgForm.h"
#include "TLiveCallsByUserForm.h"
#include "TOrgForm.h"
#include "TPeopleForm.h"
#include "TValuesListForm.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <optional>

namespace {

// The main window's directory commands and hooks as the program installs them.
class DirectoryCommandsTest : public DirectoryFixture
{
protected:
    void SetUp() override
    {
        DirectoryFixture::SetUp();
        // Built only after the base SetUp, because ctx() dereferences main and dm; the handlers
        // capture this and read *context on every call.
        context.emplace(ctx());
        // The run function is copied into each handler by the init-capture, so a handler depends
        // only on the fixture and its own copy.
        for (const DirectoryCommands::Command &command : DirectoryCommands::commands())
            main->setCommandHandler(QLatin1String(command.name),
                                    [this, run = command.run] { run(*context); });
        // The hooks get a getter rather than a reference, returning the address of the one context
        // the handlers also use.
        DirectoryCommands::wireMainWindowHooks(*main, [this] { return &*context; });
        main->resize(1100, 800);
        main->show();
    }

    void TearDown() override
    {
        if (main->FindForm)
            delete main->FindForm.data();
        DirectoryFixture::TearDown();
    }

    // Matches by QObject::inherits, so subclasses count too; frames without a widget are skipped.
    int childrenOf(const char *className) const
    {
        int n = 0;
        for (QMdiSubWindow *frame : main->mdiArea()->subWindowList())
            if (frame->widget() && frame->widget()->inherits(className))
                ++n;
        return n;
    }

    // Empty until SetUp; as a fixture member it outlives every handler and hook that reaches it
    // through this.
    std::optional<DirectoryContext> context;
};

// Each window command run twice must still leave one subwindow of its class, and Find1 keeps the
// same window. LiveCallsByUser instead adds a window each time and the reference moves to the
// newest.
TEST_F(DirectoryCommandsTest, WindowCommandsKeepOneWindowEachAndLiveCallsOpensANewOneEveryTime)
{
    for (const char *command : {"OrgsPeople1", "People1", "ValuesList1"}) {
        main->execute(QLatin1String(command));
        main->execute(QLatin1String(command));
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(childrenOf("TOrgForm"), 1);
    EXPECT_EQ(childrenOf("TPeopleForm"), 1);
    EXPECT_EQ(childrenOf("TValuesListForm"), 1);
    EXPECT_TRUE(qobject_cast<TOrgForm *>(main->OrgForm.data()));
    EXPECT_TRUE(qobject_cast<TPeopleForm *>(main->PeopleForm.data()));

    main->execute(QStringLiteral("Find1"));
    // A QPointer: if the second Find1 deleted and replaced the window, find would become null and
    // the comparison below would fail.
    QPointer<QWidget> find = main->FindForm;
    main->execute(QStringLiteral("Find1"));
    EXPECT_TRUE(qobject_cast<TFindForm *>(find.data()));
    EXPECT_EQ(main->FindForm, find);

    main->execute(QStringLiteral("LiveCallsByUser"));
    QPointer<QWidget> first = main->LiveCallsByUserForm;
    main->execute(QStringLiteral("LiveCallsByUser"));
    EXPECT_EQ(childrenOf("TLiveCallsByUserForm"), 2);
    EXPECT_NE(main->LiveCallsByUserForm, first);
    EXPECT_TRUE(qobject_cast<TLiveCallsByUserForm *>(main->LiveCallsByUserForm.data()));
}

// The "..." commands beside the coded fields open the Values List on their category, also for a
// user whose rights hide the Values List command.
TEST_F(DirectoryCommandsTest, ValuesListCommandsShowTheirCategoryWhateverTheRights)
{
    // Hidden as a user's rights would hide it; the category commands below must still reach the
    // Values List.
    main->action(QStringLiteral("ValuesList1"))->setVisible(false);
    const std::pair<const char *, const char *> commands[] = {
        {"ValuesListCountry", "Country"},           {"ValuesListPersonType", "Person Type"},
        {"ValuesListOrganisationType", "Organization Type"}, {"ValuesListResolutionType", "Resolution Type"},
        {"ValuesListCallMethod", "Call Method"},    {"ValuesListStatus", "Status"},
        {"ValuesListCallType", "Call Type"},
    };
    // Every command reuses the one Values List window and must leave its category table on the
    // command's own category; the count after the loop proves no second window was made.
    for (const auto &[command, category] : commands) {
        main->execute(QLatin1String(command));
        auto *values = qobject_cast<TValuesListForm *>(main->ValuesListForm.data());
        ASSERT_TRUE(values) << command;
        EXPECT_EQ(values->ValueCategoryADOTable->field(QStringLiteral("ValueCategory")).asString(),
                  QLatin1String(category));
    }
    EXPECT_EQ(childrenOf("TValuesListForm"), 1);
}

// The zooms of the call and action editors reach the People and Organisations windows through
// the main window's hooks.
TEST_F(DirectoryCommandsTest, ZoomHooksMoveTheOpenPeopleAndOrganisationsWindows)
{
    // Before People1 the guarded PeopleForm is null, so the hook reports false rather than moving
    // anything.
    EXPECT_FALSE(main->locatePerson(main->PeopleForm, 2));   // no window: nothing found
    main->execute(QStringLiteral("People1"));
    auto *people = qobject_cast<TPeopleForm *>(main->PeopleForm.data());
    ASSERT_TRUE(people);
    EXPECT_TRUE(main->locatePerson(main->PeopleForm, 3));
    EXPECT_EQ(people->AllPeopleADOQuery->field(QStringLiteral("LastName")).asString(), QStringLiteral("Dealer"));
    EXPECT_FALSE(main->locatePerson(main->PeopleForm, 99));
    EXPECT_TRUE(main->locateFirstPersonOfOrganisation(main->PeopleForm, 1));
    EXPECT_EQ(people->AllPeopleADOQuery->field(QStringLiteral("OrgID")).asInteger(), 1);
    // Starts an insert with OrgID already set to 2; the cancel below takes the dataset out of
    // Insert before the test ends.
    EXPECT_TRUE(main->startPersonInOrganisation(main->PeopleForm, 2));
    EXPECT_EQ(people->AllPeopleADOQuery->state(), Dataset::State::Insert);
    EXPECT_EQ(people->AllPeopleADOQuery->field(QStringLiteral("OrgID")).asInteger(), 2);
    people->AllPeopleADOQuery->cancel();

    main->execute(QStringLiteral("OrgsPeople1"));
    auto *orgs = qobject_cast<TOrgForm *>(main->OrgForm.data());
    ASSERT_TRUE(orgs);
    EXPECT_TRUE(main->locateOrganisation(main->OrgForm, 2));
    EXPECT_EQ(orgs->OrgADOQuery->field(QStringLiteral("OrganizationName")).asString(), QStringLiteral("Bravo"));
}

// Every find button goes through one hook: the find window opens modally in the mode of the data
// source it is given.
TEST_F(DirectoryCommandsTest, FindHookOpensTheFindWindowInTheModeOfTheDataSource)
{
    const std::pair<DataSource *, const char *> sources[] = {
        {dm->OrgDataSource, "Find Organization"},
        {dm->CallsByOrgIDDataSource, "Find Partial Text in notes"},
        {dm->ActionsByCallIDDataSource, "Find Partial Text in notes"},
    };
    for (const auto &[source, caption] : sources) {
        QString shown;
        // The hook shows the find window modally and only returns once it closes, so the check
        // runs from a zero timer that fires inside that modal loop. It records the title only for
        // a TFindOrgForm and closes whatever modal widget it finds, so the hook always returns; a
        // different dialog leaves shown empty and fails the check.
        QTimer::singleShot(0, [&shown] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                if (qobject_cast<TFindOrgForm *>(modal))
                    shown = modal->windowTitle();
                modal->close();
            }
        });
        main->findInDataSource(main.get(), *source);
        EXPECT_EQ(shown, QLatin1String(caption)) << caption;
    }
}

} // namespace
