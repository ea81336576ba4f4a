/*
 * Drives the live-calls-by-owner window against a seeded database. Each test opens a window under
 * the main window, picks an owner in its combo and presses the show button, then checks the result
 * dataset, the grid model and the title label. Locating a call moves the shared organisation and
 * call datasets to it and closes the window, except that nothing moves while an organisation, call
 * or action is being edited. Windows are destroyed by deferred deletion, so tests flush those
 * deletes with settle() before checking that their QPointer guards are null. Errors are recorded
 * by the fixture's prompter and are not shown.
 */
#include "DirectoryFixture.h"

#include "DBNavigator.h"
#include "DataSource.h"
#include "Dataset.h"
#include "TDBGridPlus.h"
#include "TLiveCallsByUserForm.h"
#include "UnboundLookupCombo.h"
#include "TestText.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Two members of staff: Sam Staff (person 1) owns the open calls 1 (Acme) and 3 (Bravo) and
// the closed call 4 (Acme); Una User (person 4) owns nothing. Call 2 has no owner.
class LiveCalls : public DirectoryFixture
{
protected:
    // Adds the second member of staff and the closed call, gives calls 1, 3 and 4 their owner and
    // the calls of organisation 1 their references, then requeries the owner, people and calls
    // datasets so the rows written by direct SQL are read. The assert guards the two-owner premise
    // every test relies on.
    void SetUp() override
    {
        DirectoryFixture::SetUp();
        // The person type is looked up by its description, so the test does not depend on the
        // seeded id.
        const int userType = scalar("SELECT ValueID FROM tblValuesList WHERE Description = 'User'");
        addPerson(2, "Una", "User", userType);
        addCall(1, QDateTime(QDate(2026, 12, 13), QTime(9, 0)), constants.StatusClosedID);
        e->execute(S("UPDATE tblCall SET OwnerID = 1 WHERE CallID IN (1, 3, 4)"));
        // The concatenation gives each call of organisation 1 a reference built from its id, for
        // example R1 for call 1, which the grid check reads back later.
        e->execute(S("UPDATE tblCall SET CallRef = 'R' || CallID, ContactID = 2 WHERE OrgID = 1"));
        // The datasets hold rows read before these statements ran, so each one is requeried.
        for (Dataset *d : {dm->OwnerADOQuery, dm->AllPeopleNameADOQuery, dm->CallsByOrgIDADOQuery})
            d->requery();
        ASSERT_EQ(dm->OwnerADOQuery->recordCount(), 2);
        // The main window is shown so that child windows opened under it can become visible and
        // receive key and mouse input.
        main->show();
    }

    // Builds a new window on each call and never reuses one. It adds the window as a child of the
    // main window and stores it as the main window's reference, so with several open the reference
    // holds the newest.
    TLiveCallsByUserForm *openWindow()
    {
        auto *w = new TLiveCallsByUserForm(ctx());
        main->addChild(w);
        main->LiveCallsByUserForm = w;
        return w;
    }

    // Chooses an owner (0: nobody) and presses "&Show Calls for:".
    static void showCallsOf(TLiveCallsByUserForm &w, int personId)
    {
        // Zero leaves the combo as it stands, which on a fresh window is no selection.
        if (personId) {
            // Fails the test at once if the combo does not accept the key.
            ASSERT_TRUE(w.OwnerCombo->setKeyValue(personId));
        }
        // A real mouse click goes through the button's signal, as a user's press would.
        QTest::mouseClick(w.ShowCallsButton, Qt::LeftButton);
    }

    // Reads CallID of each row by index, from 0 to recordCount() - 1, so an empty result gives an
    // empty list.
    static QList<int> callIds(TLiveCallsByUserForm &w)
    {
        QList<int> ids;
        Dataset &r = *w.LiveCallsByUserADOStoredProc;
        for (int row = 0; row < r.recordCount(); ++row)
            ids << r.valueAt(row, r.field("CallID")).toInt();
        return ids;
    }

    // Delivers only the pending deferred deletes. Closed windows are then actually destroyed and
    // their QPointer guards become null, while other posted events stay queued.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Shortcuts to the shared organisation and by-organisation call datasets that locating moves.
    Dataset &orgs() const { return *dm->OrgADOQuery; }
    Dataset &calls() const { return *dm->CallsByOrgIDADOQuery; }
};

TEST_F(LiveCalls, ShowsTheOpenCallsOfTheOwnerChosen)
{
    TLiveCallsByUserForm &w = *openWindow();
    EXPECT_EQ(w.windowTitle(), "Live Calls By Owner");
    EXPECT_EQ(w.TitleLabel->text(), "Pending Calls");
    EXPECT_EQ(w.ShowCallsButton->text(), "&Show Calls for:");
    EXPECT_EQ(w.DBGrid1->toolTip(), "Dbl Click locate before zooming");
    // The two entries are the two staff members added in SetUp. No owner is preselected, so the
    // index is -1.
    EXPECT_EQ(w.OwnerCombo->count(), 2);
    EXPECT_EQ(w.OwnerCombo->currentIndex(), -1);

    struct Case
    {
        const char *who;
        int personId;
        QList<int> calls;
        const char *title;
    };
    // The cases run in order in one window, so each press must replace the previous result: Una
    // after Sam must empty the grid, and Sam again must refill it. Closed call 4 and ownerless
    // call 2 never appear. The title ends without a name both when nobody is chosen and when the
    // owner has no calls.
    const Case cases[] = {
        {"nobody chosen", 0, {}, "Pending Calls For "},
        {"Sam", 1, {1, 3}, "Pending Calls For Sam Staff"},
        {"Una, with no calls", 4, {}, "Pending Calls For "},
        {"Sam again", 1, {1, 3}, "Pending Calls For Sam Staff"},
    };
    for (const Case &c : cases) {
        showCallsOf(w, c.personId);
        // The result stays active even when it is empty, which tells an empty result apart from
        // the failed query tested below.
        EXPECT_TRUE(w.LiveCallsByUserADOStoredProc->isActive()) << c.who;
        EXPECT_EQ(callIds(w), c.calls) << c.who;
        EXPECT_EQ(w.TitleLabel->text(), c.title) << c.who;
        EXPECT_EQ(w.DBGrid1->model()->rowCount(), c.calls.size()) << c.who;
    }
    // If any message was recorded, the joined texts appear in the failure output.
    EXPECT_TRUE(prompter->messages.isEmpty()) << prompter->texts().join(u'|').toStdString();

    // Nine columns in order, the dates without their time; nothing can be edited.
    const QAbstractItemModel &m = *w.DBGrid1->model();
    QStringList titles;
    for (int c = 0; c < m.columnCount(); ++c)
        titles << m.headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{"CallID", "CallRef", "OrganizationName", "ContactName",
                                   "DueDate", "Notes", "InputDate", "Method", "Type"}));
    EXPECT_EQ(m.index(0, 1).data().toString(), "R1");
    EXPECT_EQ(m.index(0, 2).data().toString(), "Acme");
    EXPECT_EQ(m.index(0, 3).data().toString(), "Carol Contact");
    // Row 0 is call 1. Its due and input dates are shown day first with the time dropped, for
    // example 12/12/2026.
    EXPECT_EQ(m.index(0, 4).data().toString(), "12/12/2026");
    EXPECT_EQ(m.index(0, 6).data().toString(), "10/12/2026");
    EXPECT_EQ(w.LiveCallsByUserADOStoredProc->field("Notes").type(), FieldType::Memo);
    // Editing is off in both layers: the cells carry no editable flag, and the data source does
    // not start edits by itself.
    EXPECT_FALSE(m.flags(m.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(w.LiveCallsByUserDataSource->autoEdit());
}

TEST_F(LiveCalls, TheToolBarAndKeysMoveThroughTheCalls)
{
    TLiveCallsByUserForm &w = *openWindow();
    QStringList shown;
    // Only buttons visible relative to the navigator are listed, and the expected list fixes both
    // which buttons show and their order.
    for (QToolButton *b : w.DBNavigator1->findChildren<QToolButton *>())
        if (b->isVisibleTo(w.DBNavigator1))
            shown << b->toolTip();
    EXPECT_EQ(shown, (QStringList{"First record (Ctrl-Shift <)", "Prior record (Ctrl <)",
                                  "Next record (Ctrl >)", "Last record (Ctrl-Shift >)",
                                  "Refresh data"}));
    // The title sits at the right, just before the close button.
    w.resize(900, 300);
    // Processing events lets the layout apply the resize before the geometries are read.
    QCoreApplication::processEvents();
    EXPECT_LT(w.TitleLabel->geometry().right(), w.CloseToolButton->geometry().left());
    EXPECT_GT(w.TitleLabel->geometry().left(), w.DBNavigator1->geometry().right());

    showCallsOf(w, 1);
    Dataset &r = *w.LiveCallsByUserADOStoredProc;
    // With Sam's two calls, Ctrl+. moves to record 2 and Ctrl+Shift+, returns to record 1. The
    // press on the combo shows the keys work from controls other than the grid, and Ctrl+Shift+.
    // then moves to the last record, 2.
    QTest::keyClick(w.DBGrid1, Qt::Key_Period, Qt::ControlModifier);
    EXPECT_EQ(r.recNo(), 2);
    QTest::keyClick(w.OwnerCombo, Qt::Key_Comma, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(r.recNo(), 1);
    QTest::keyClick(w.DBGrid1, Qt::Key_Period, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(r.recNo(), 2);

    // The guard turns null once the window is destroyed, which is how the close by Esc is
    // observed.
    QPointer<TLiveCallsByUserForm> alive(&w);
    QTest::keyClick(w.DBGrid1, Qt::Key_Escape);
    settle();
    EXPECT_TRUE(alive.isNull());
    EXPECT_TRUE(main->LiveCallsByUserForm.isNull());
}

TEST_F(LiveCalls, LocatingMakesTheCallCurrentInTheBrowsersDatasetsAndCloses)
{
    enum class How { DoubleClick, Enter };
    // Each pass first puts the shared organisations on Acme (OrgId 1), so locating call 3 must
    // move them to Bravo and the calls dataset to call 3.
    for (How how : {How::DoubleClick, How::Enter}) {
        ASSERT_TRUE(orgs().locate(S("OrgId"), 1));
        QPointer<TLiveCallsByUserForm> w = openWindow();
        showCallsOf(*w, 1);
        w->LiveCallsByUserADOStoredProc->last();     // call 3, of Bravo
        // Row 1, column 2 is the organisation name cell of call 3, and its centre is where the
        // clicks land.
        const QModelIndex cell = w->DBGrid1->model()->index(1, 2);
        if (how == How::DoubleClick) {
            // As the system delivers it: a click, then the second press as a double click.
            const QPoint at = w->DBGrid1->visualRect(cell).center();
            QTest::mouseClick(w->DBGrid1->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(w->DBGrid1->viewport(), Qt::LeftButton, {}, at);
        } else {
            QTest::keyClick(w->DBGrid1, Qt::Key_Return);
        }
        settle();
        // The enum value, 0 for a double click and 1 for Enter, labels any failure.
        const int at = int(how);
        EXPECT_EQ(orgs().field("OrgId").asInteger(), 2) << at;
        EXPECT_EQ(calls().field("CallID").asInteger(), 3) << at;
        EXPECT_TRUE(w.isNull()) << at;
        EXPECT_TRUE(prompter->messages.isEmpty()) << prompter->texts().join(u'|').toStdString();
    }

    // A call of the organisation already current.
    QPointer<TLiveCallsByUserForm> w = openWindow();
    showCallsOf(*w, 1);
    calls().first();
    w->locateCall();
    settle();
    // After the loop the organisations stand on Bravo, so this locate must bring them back to
    // Acme.
    EXPECT_EQ(orgs().field("OrgId").asInteger(), 1);
    EXPECT_EQ(calls().field("CallID").asInteger(), 1);
    EXPECT_TRUE(w.isNull());
}

TEST_F(LiveCalls, NothingMovesWhileAnOrganisationCallOrActionIsBeingEdited)
{
    // Each pass puts one of the three shared datasets into edit. Locating must then move neither
    // the organisation nor the call, must keep the edit pending, and must still close the window.
    for (Dataset *edited :
         {dm->OrgADOQuery, dm->CallsByOrgIDADOQuery, dm->ActionsByCallIDADOQuery}) {
        ASSERT_TRUE(orgs().locate(S("OrgId"), 1));
        calls().first();
        const int callBefore = calls().field("CallID").asInteger();
        QPointer<TLiveCallsByUserForm> w = openWindow();
        showCallsOf(*w, 1);
        w->LiveCallsByUserADOStoredProc->last();     // call 3, of Bravo
        edited->edit();

        w->locateCall();
        settle();
        EXPECT_EQ(orgs().field("OrgId").asInteger(), 1) << edited->objectName().toStdString();
        EXPECT_EQ(calls().field("CallID").asInteger(), callBefore);
        EXPECT_TRUE(edited->isEditing());
        EXPECT_TRUE(w.isNull()) << "closes anyway";
        // Cancelling ends the edit, so the next pass starts in browse state.
        edited->cancel();
    }
}

TEST_F(LiveCalls, TwoWindowsForTwoOwnersSideBySide)
{
    QPointer<TLiveCallsByUserForm> sams = openWindow();
    // Each window has its own result dataset, so the two owners' results do not disturb each
    // other.
    QPointer<TLiveCallsByUserForm> unas = openWindow();
    showCallsOf(*sams, 1);
    showCallsOf(*unas, 4);
    EXPECT_EQ(callIds(*sams), (QList<int>{1, 3}));
    EXPECT_EQ(callIds(*unas), QList<int>{});
    EXPECT_EQ(sams->TitleLabel->text(), "Pending Calls For Sam Staff");
    EXPECT_EQ(unas->TitleLabel->text(), "Pending Calls For ");
    // The main window's reference holds the window opened later.
    ASSERT_EQ(main->LiveCallsByUserForm, unas.data());

    // Closing either window clears the main window's reference, which holds the newest.
    sams->close();
    settle();
    EXPECT_TRUE(sams.isNull());
    EXPECT_TRUE(main->LiveCallsByUserForm.isNull());
    EXPECT_FALSE(unas.isNull());
    // The remaining window keeps its own result after the other one is gone.
    EXPECT_EQ(callIds(*unas), QList<int>{});
}

TEST_F(LiveCalls, AFailingQueryShowsTheEnginesMessageAndLeavesNoResult)
{
    QPointer<TLiveCallsByUserForm> w = openWindow();
    showCallsOf(*w, 1);
    ASSERT_EQ(callIds(*w), (QList<int>{1, 3}));
    // Removes the definition of the owner's query so the next show fails. On PostgreSQL the
    // function is dropped; otherwise the row naming the saved query is deleted.
    db.runAsOwner(*e, db.isPostgres()
                          ? S("DROP FUNCTION qrylivecallsbyuser")
                          : S("DELETE FROM vellomarSavedQuery WHERE QueryName = 'QryLiveCallsByUser'"));

    showCallsOf(*w, 1);
    // Exactly one error is recorded, and its text names the failing query.
    ASSERT_EQ(prompter->messages.size(), 1);
    EXPECT_EQ(prompter->messages[0].kind, Prompter::Kind::Error);
    EXPECT_TRUE(prompter->messages[0].text.contains("QryLiveCallsByUser"))
        << prompter->messages[0].text.toStdString();
    // The result is left closed, so the grid shows no rows instead of the earlier two.
    EXPECT_FALSE(w->LiveCallsByUserADOStoredProc->isActive());
    EXPECT_EQ(w->DBGrid1->model()->rowCount(), 0);
    settle();
    // A failed show does not close the window.
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(w->isVisible());
    // Locating without a result moves nothing and closes.
    w->locateCall();
    settle();
    EXPECT_TRUE(w.isNull());
}

} // namespace
