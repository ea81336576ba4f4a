/*
 * Tests the calls-and-actions browser (TCallsActionsForm) and the SQL that CallsStatements builds
 * for its two lists. The Browser fixture opens the form as the active window, registers it as
 * main->CallsActionsForm and deletes it in TearDown. Helpers write rows straight to the database,
 * read a key column from a dataset, and join the three position labels. Tests drive the check
 * boxes, keys, mouse, resizing and modal popups. They then check the datasets' SQL and rows, the
 * labels, the held commands, the grid headers and the cells' accessible text, and the prompter's
 * messages.
 */
#include "BandedDatasetModel.h"
#include "BandedGrid.h"
#include "BandedHeader.h"
#include "CallsFixture.h"
#include "CallsStatements.h"
#include "RecordPositionIndicator.h"
#include "DBText.h"
#include "DataSource.h"
#include "Dataset.h"
#include "TCallsActionsForm.h"
#include "TMemoPopupForm.h"
#include "TestText.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

// Failures show texts as text.
static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// ---- the statements -------------------------------------------------------------------------

TEST(BrowserStatements, FollowTheTwoBoxes)
{
    // The status id is written into the filter exactly as given, as in StatusID <> 7.
    struct Case { bool showCompleted, allOrgs; const char *calls; };
    const Case cases[] = {
        {true, true, "SELECT * FROM tblCall ORDER BY DueDate"},
        {true, false, "SELECT * FROM tblCall WHERE (OrgID = :OrgID) ORDER BY DueDate"},
        {false, true, "SELECT * FROM tblCall WHERE StatusID <> 7 ORDER BY DueDate"},
        {false, false,
         "SELECT * FROM tblCall WHERE (OrgID = :OrgID) AND StatusID <> 7 ORDER BY DueDate"},
    };
    // Show completed drops the status condition and all orgs drops the OrgID parameter. When both
    // conditions remain they are joined with AND, and every list is ordered by DueDate.
    for (const Case &c : cases)
        EXPECT_EQ(CallsStatements::callsList(c.showCompleted, c.allOrgs, 7), S(c.calls))
            << c.showCompleted << c.allOrgs;
    // The actions list always filters by CallID; only its status condition depends on the flag.
    EXPECT_EQ(CallsStatements::actionsList(true, 7),
              S("SELECT * FROM tblAction WHERE (CallID = :CallID) ORDER BY DueDate"));
    EXPECT_EQ(CallsStatements::actionsList(false, 12),
              S("SELECT * FROM tblAction WHERE (CallID = :CallID) AND StatusID <> 12 "
                "ORDER BY DueDate"));
}

// ---- the window -----------------------------------------------------------------------------

// Works a modal window from inside its loop and makes sure it goes away; nullptr when none opened.
void whileModal(const std::function<void(QWidget *)> &work)
{
    // A zero timeout fires the next time events are processed, which is inside the modal's own
    // loop if the code under test opens one. If nothing opens, the timer fires later with nullptr,
    // so work sees no window.
    QTimer::singleShot(0, [work] {
        QWidget *modal = QApplication::activeModalWidget();
        work(modal);
        // Rejecting the dialog ends its exec, so the tested call returns and the test continues.
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
    });
}

// A click of the right mouse button, and the context menu request the platform makes of it.
void rightClick(QWidget *viewport, const QPoint &pos)
{
    // The click comes first so the row under the point is current before the menu event reaches
    // the handler.
    QTest::mouseClick(viewport, Qt::RightButton, {}, pos);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, pos, viewport->mapToGlobal(pos));
    QApplication::sendEvent(viewport, &menu);
}

// The browser over the fixture's data, wired to the data module as the main window wires it.
class Browser : public CallsFixture
{
protected:
    void TearDown() override
    {
        // form is a QPointer, so this deletes nothing when a test has already deleted the form.
        delete form.data();
        CallsFixture::TearDown();
    }

    TCallsActionsForm &open()
    {
        form = new TCallsActionsForm(ctx());
        // The form is registered before it is shown. The test waits until it is active so key
        // clicks reach it.
        main->CallsActionsForm = form.data();
        form->show();
        QApplication::setActiveWindow(form);
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        return *form;
    }

    Dataset &calls() { return *dm->CallsByOrgIDADOQuery; }
    Dataset &actions() { return *dm->ActionsByCallIDADOQuery; }

    // The keys of a list, in its order.
    static QList<int> keys(Dataset &d, const char *key)
    {
        // Reads each row by index through valueAt and returns the keys in dataset order.
        QList<int> ids;
        const Field &f = d.field(S(key));
        for (int row = 0; row < d.recordCount(); ++row)
            ids << d.valueAt(row, f).toInt();
        return ids;
    }

    void addCall(int org, const QVariant &due, const QVariant &status, const char *notes = "")
    {
        // Rows go straight into the database, so open datasets see them only after a requery;
        // tests therefore add rows before open(). due and status may be null QVariants. notes
        // serves as a label for finding the row later.
        e->execute(S("INSERT INTO tblCall (OrgID, DueDate, StatusID, Notes) "
                     "VALUES (:o, :d, :s, :n)"),
                   {{S("o"), org}, {S("d"), due}, {S("s"), status}, {S("n"), S(notes)}});
    }

    void addAction(int call, const QDateTime &due, const QVariant &status)
    {
        e->execute(S("INSERT INTO tblAction (CallID, OrgID, DueDate, StatusID) "
                     "VALUES (:c, 1, :d, :s)"),
                   {{S("c"), call}, {S("d"), due}, {S("s"), status}});
    }

    QString positions() const
    {
        // Organisation, call and action positions joined by spaces; "1/2 1/2 1/2" means the first
        // of two in each list.
        return form->OrgPositionLabel->text() + S(" ") + form->CallsPositionLabel->text() + S(" ")
               + form->ActionsPositionLabel->text();
    }

    bool held(const char *command) const { return main->isHeldDisabled(main->action(S(command))); }

    static QString cellText(BandedGrid *grid, int row, const QString &column)
    {
        // A band holds several columns, so the cell is looked up by the band holding the column.
        // Its accessible text covers that band's columns.
        const QModelIndex index = grid->model()->index(row, grid->bandOf(column));
        return index.data(Qt::AccessibleTextRole).toString();
    }

    QPointer<TCallsActionsForm> form;
};

TEST_F(Browser, ListsOpenCallsAndActionsUnlessShowCompletedIsTicked)
{
    const int closed = constants.StatusClosedID;
    const int openId = constants.StatusOpenID;
    // The fixture already holds calls 1 to 3 and action 1, so the new rows get the ids noted.
    addCall(1, QDateTime(QDate(2026, 12, 13), QTime(9, 0)), QVariant());    // 4: no status
    addCall(1, QDateTime(QDate(2026, 12, 14), QTime(9, 0)), closed);        // 5: closed
    addAction(1, QDateTime(QDate(2026, 12, 11), QTime(9, 0)), closed);      // 2
    addAction(1, QDateTime(QDate(2026, 12, 13), QTime(9, 0)), QVariant());  // 3
    addAction(1, QDateTime(QDate(2026, 12, 10), QTime(9, 0)), openId);      // 4

    open();
    // Call 4 is left out like closed call 5, because StatusID <> closed is not true when StatusID
    // is NULL. For the same reason action 3 is missing, and actions 4 and 1 remain in due-date
    // order.
    EXPECT_EQ(calls().sql(), CallsStatements::callsList(false, false, closed));
    EXPECT_EQ(keys(calls(), "CallID"), (QList<int>{1, 2}));
    EXPECT_EQ(keys(actions(), "ActionID"), (QList<int>{4, 1})) << "open actions by due date";
    EXPECT_EQ(positions(), S("1/2 1/2 1/2"));
    EXPECT_FALSE(held("CallsAddNew"));

    // Ticking lists all four calls by due date and all four actions. The calls stay linked to the
    // organisation.
    form->ShowCompletedCheckBox->click();
    EXPECT_EQ(calls().sql(), CallsStatements::callsList(true, false, closed));
    EXPECT_EQ(keys(calls(), "CallID"), (QList<int>{1, 4, 5, 2}));
    EXPECT_EQ(keys(actions(), "ActionID"), (QList<int>{4, 2, 1, 3}));
    EXPECT_EQ(positions(), S("1/2 1/4 1/4"));
    EXPECT_TRUE(dm->callsLinkedToOrganisations());

    form->ShowCompletedCheckBox->click();
    EXPECT_EQ(keys(calls(), "CallID"), (QList<int>{1, 2}));
    // Switching lists back and forth raises no message.
    EXPECT_TRUE(prompter->texts().isEmpty()) << prompter->texts().join(S("; ")).toStdString();

    // A new call or action shows "Adding" until it is saved or dropped.
    for (Dataset *rows : {&calls(), &actions()}) {
        // Each dataset is tried in turn; a cancel restores the previous positions.
        rows->insert();
        EXPECT_EQ((rows == &calls() ? form->CallsPositionLabel : form->ActionsPositionLabel)->text(),
                  S("Adding"));
        rows->cancel();
        EXPECT_EQ(positions(), S("1/2 1/2 1/2"));
    }
}

TEST_F(Browser, AllOrgsListsEveryOpenCallByDueDateAndTheOrganisationFollowsTheCall)
{
    addCall(2, QDateTime(QDate(2026, 12, 14), QTime(9, 0)), constants.StatusOpenID);   // 4
    open();
    // All orgs unlinks the calls and lists every open call of any organisation by due date, giving
    // "1/2 1/4 1/1".
    form->AllOrgsCheckBox->click();
    EXPECT_FALSE(dm->callsLinkedToOrganisations());
    EXPECT_EQ(keys(calls(), "CallID"), (QList<int>{1, 4, 2, 3}));
    EXPECT_EQ(positions(), S("1/2 1/4 1/1"));

    // Moving to call 4 moves the organisation to the second one, but the calls list is not
    // rebuilt. The call has no actions, so that label reads None.
    calls().next();     // call 4, of Bravo
    EXPECT_EQ(dm->OrgADOQuery->field(S("OrganizationName")).asString(), S("Bravo"));
    EXPECT_EQ(form->OrganizationNameDBText->text(), S("Bravo"));
    EXPECT_EQ(positions(), S("2/2 2/4 None"));
    EXPECT_EQ(calls().recordCount(), 4) << "moving the organisation leaves the list alone";
    calls().next();     // call 2, of Acme again
    EXPECT_EQ(dm->OrgADOQuery->field(S("OrganizationName")).asString(), S("Acme"));

    // Back to one organisation: the one of the last call visited.
    calls().last();
    form->AllOrgsCheckBox->click();
    EXPECT_TRUE(dm->callsLinkedToOrganisations());
    EXPECT_EQ(keys(calls(), "CallID"), (QList<int>{4, 3}));

    // Closed with the box ticked, the browser no longer moves the organisation.
    form->AllOrgsCheckBox->click();
    calls().first();    // call 1, of Acme
    ASSERT_EQ(dm->OrgADOQuery->field(S("OrganizationName")).asString(), S("Acme"));
    // After the form is deleted with the box ticked, moving through the calls no longer moves the
    // organisation.
    delete form.data();
    calls().next();     // call 4, of Bravo
    EXPECT_EQ(calls().field(S("CallID")).asInteger(), 4);
    EXPECT_EQ(dm->OrgADOQuery->field(S("OrganizationName")).asString(), S("Acme"));
}

TEST_F(Browser, AddCommandsAreHeldWhileEitherBoxIsTicked)
{
    open();
    struct Case { bool showCompleted, allOrgs, held; };
    for (const Case &c : {Case{true, false, true}, Case{true, true, true}, Case{false, true, true},
                          Case{false, false, false}}) {
        // Either box ticked holds both add commands; only with both unticked are they free.
        form->ShowCompletedCheckBox->setChecked(c.showCompleted);
        form->AllOrgsCheckBox->setChecked(c.allOrgs);
        EXPECT_EQ(held("CallsAddNew"), c.held) << c.showCompleted << c.allOrgs;
        EXPECT_EQ(held("ActionsAddNew"), c.held) << c.showCompleted << c.allOrgs;
    }
    form->AllOrgsCheckBox->setChecked(true);
    // Deleting the form while a box is ticked still releases the held command.
    delete form.data();
    EXPECT_FALSE(held("CallsAddNew")) << "a closed browser holds nothing";
}

TEST_F(Browser, AnArchiveOpensWithCompletedCallsAndTheGridsFollowTheInvertSetting)
{
    // A read-only database opens the browser with completed calls shown and the add command held.
    // The invert setting reaches the open grids at once, both on and off.
    main->isReadOnly = [] { return true; };
    main->setInvertGrids(true);
    open();
    EXPECT_TRUE(form->showCompleted());
    EXPECT_EQ(calls().sql(), CallsStatements::callsList(true, false, constants.StatusClosedID));
    EXPECT_TRUE(held("CallsAddNew"));
    EXPECT_TRUE(form->CallsdxDBGrid->invertSelection());
    main->setInvertGrids(false);
    EXPECT_FALSE(form->CallsdxDBGrid->invertSelection());
    EXPECT_FALSE(form->ActionsdxDBGrid->invertSelection());
}

TEST_F(Browser, KeysMoveTheOrganisationAndCtrlFUnticksAllOrgsBeforeFinding)
{
    open();
    QWidget *focus = form->CallsdxDBGrid;
    focus->setFocus();
    struct Case { Qt::KeyboardModifiers mods; Qt::Key key; const char *positions; };
    // The fixture starts at "1/2 1/2 1/1". Ctrl+. moves to the second organisation, which has one
    // call and no actions; Ctrl+, moves back. Every modifier and key variant does the same.
    const Case cases[] = {
        {Qt::ControlModifier, Qt::Key_Period, "2/2 1/1 None"},
        {Qt::ControlModifier, Qt::Key_Comma, "1/2 1/2 1/1"},
        {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Period, "2/2 1/1 None"},
        {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Comma, "1/2 1/2 1/1"},
        // Layouts that report the shifted keys as "<" and ">" themselves.
        {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Greater, "2/2 1/1 None"},
        {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Less, "1/2 1/2 1/1"},
    };
    for (const Case &c : cases) {
        QTest::keyClick(focus, c.key, c.mods);
        EXPECT_EQ(positions(), S(c.positions)) << int(c.key) << int(c.mods);
    }

    bool allOrgsWhenFinding = true;
    Dataset *searched = nullptr;
    // The search is replaced by a recorder. It notes the form the search is shown over, the
    // dataset searched and whether All orgs was still ticked at that moment.
    main->findInDataSource = [&](QWidget *over, DataSource &source) {
        EXPECT_EQ(over, form.data());
        allOrgsWhenFinding = form->allOrgs();
        searched = source.dataset();
    };
    form->AllOrgsCheckBox->setChecked(true);
    // Ctrl+F unticks All orgs before searching, and unticking relinks the lists.
    QTest::keyClick(focus, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(searched, dm->OrgADOQuery);
    EXPECT_FALSE(allOrgsWhenFinding);
    EXPECT_TRUE(dm->callsLinkedToOrganisations()) << "unticking rebuilt the lists";

    searched = nullptr;
    // The Find button runs the same search; its accessible name states the shortcut.
    form->FindOrgButton->click();
    EXPECT_EQ(searched, dm->OrgADOQuery);
    EXPECT_EQ(form->FindOrgButton->accessibleName(), S("Find Org by Name (Ctrl-F)"));
}

TEST_F(Browser, ClosingWhileAnEditorIsOpenMinimisesTheWindowInstead)
{
    main->show();
    form = new TCallsActionsForm(ctx());
    // Shown through showSingleInstance, the form sits in an MDI frame, which is what gets
    // minimised.
    main->showSingleInstance(main->CallsActionsForm, [this] { return form.data(); });
    auto *frame = qobject_cast<QMdiSubWindow *>(form->parentWidget());
    ASSERT_NE(frame, nullptr);

    QWidget editor;
    // Once with a call editor and once with an action editor registered, closing the frame and
    // clicking Close both only minimise it. The flush proves the form was not scheduled for
    // deletion.
    for (QPointer<QWidget> *ref : {&main->CallForm, &main->ActionsForm}) {
        *ref = &editor;
        frame->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(form);
        EXPECT_TRUE(frame->isMinimized());
        frame->showNormal();
        form->CloseButton->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(form);
        EXPECT_TRUE(frame->isMinimized());
        frame->showNormal();
        ref->clear();
    }

    // With no editor registered, Close deletes the form and clears main->CallsActionsForm.
    form->CloseButton->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(form);
    EXPECT_FALSE(main->CallsActionsForm);
}

TEST_F(Browser, UrgencyCellsShowAndTellTheMarkOfTheirRow)
{
    e->execute(S("DELETE FROM tblUrgency"));
    // Three levels with thresholds in days; bgr is stored as the level's Color.
    struct Level { const char *name; int days; int bgr; };
    for (const Level &l : {Level{"Red", 1, 0x0000FF}, Level{"Yellow", 3, 0x00FFFF},
                           Level{"Green", 7, 0x00FF00}})
        e->execute(S("INSERT INTO tblUrgency (Description, Color, IsSys, ThresholdTime) "
                     "VALUES (:d, :c, False, :t)"),
                   {{S("d"), S(l.name)}, {S("c"), l.bgr}, {S("t"), l.days}});
    dm->UrgencyADOTable->requery();
    e->execute(S("DELETE FROM tblAction"));
    e->execute(S("DELETE FROM tblCall"));
    // A row takes the first level its time left is under, and the last level beyond every
    // threshold. So 12 hours is under 1 day, giving Red, and 2 days is under 3, giving Yellow.
    // Exactly 3 days is not under 3, giving Green, and 10 days is past every threshold, still
    // Green. A past due date gives Overdue, a closed call gives Closed whatever its due date, and
    // no due date gives nothing.
    struct Case { const char *name; QVariant due; bool closed; const char *told; };
    const Case cases[] = {
        {"12 hours", kNow.addSecs(12 * 3600), false, "Red"},
        {"2 days", kNow.addDays(2), false, "Yellow"},
        {"exactly 3 days", kNow.addDays(3), false, "Green"},
        {"10 days", kNow.addDays(10), false, "Green"},
        {"5 minutes ago", kNow.addSecs(-300), false, "Overdue"},
        {"closed", kNow.addDays(2), true, "Closed"},
        {"no due date", QVariant(), false, ""},
    };
    for (const Case &c : cases)
        addCall(1, c.due, c.closed ? constants.StatusClosedID : constants.StatusOpenID, c.name);

    open();
    // Ticked so the closed call is listed.
    form->ShowCompletedCheckBox->setChecked(true);
    BandedGrid *grid = form->CallsdxDBGrid;
    const QString urgency = TCallsActionsForm::kCallsUrgencyColumn;
    // Rows are matched by their notes, not their position, since the list is sorted by due date.
    for (int row = 0; row < calls().recordCount(); ++row) {
        const QString notes = calls().valueAt(row, calls().field(S("Notes"))).toString();
        for (const Case &c : cases) {
            if (notes == S(c.name)) {
                EXPECT_EQ(cellText(grid, row, urgency), S(c.told)) << c.name;
            }
        }
    }

    // Drawn as told: the 12-hour call's cell is red.
    const QImage shot = grid->viewport()->grab().toImage();
    int red = 0;
    for (int row = 0; row < calls().recordCount(); ++row) {
        if (cellText(grid, row, urgency) == S("Red")) {
            ++red;
            EXPECT_EQ(shot.pixelColor(grid->columnRect(row, urgency).center()), QColor(Qt::red));
        }
    }
    EXPECT_EQ(red, 1);
}

TEST_F(Browser, BandsAndCellsNameEveryColumnForAssistiveTechnology)
{
    e->execute(S("UPDATE tblCall SET OwnerID = 1, ContactID = 2 WHERE CallID = 1"));
    calls().requery();
    open();
    // Each band's accessible heading names the band and then its columns' captions, while the
    // visible heading of band 2 is just "Org".
    const QStringList callBands = {S("Urgency"), S("Call: Notes"),
                                   S("Org: CallID, Org Name, CallOwner, ContactName"),
                                   S("Info: Method, Status, Contact Phone"),
                                   S("Date: When Input, When Due, When Resolved")};
    const QStringList actionBands = {S("Urgency"), S("Action: Notes"),
                                     S("Org: ActionID, Org Name, ActionOwner, ContactName"),
                                     S("Info: Method, Status, Contact Phone"),
                                     S("Date: When Input, When Due, When Resolved")};
    for (const auto &[grid, expected] : {std::pair{form->CallsdxDBGrid, callBands},
                                         std::pair{form->ActionsdxDBGrid, actionBands}}) {
        QStringList headings;
        for (int b = 0; b < grid->model()->columnCount(); ++b)
            headings << grid->model()
                            ->headerData(b, Qt::Horizontal, Qt::AccessibleTextRole)
                            .toString();
        EXPECT_EQ(headings, expected);
    }
    EXPECT_EQ(form->CallsdxDBGrid->model()->headerData(2, Qt::Horizontal).toString(), S("Org"));

    const QString org = cellText(form->CallsdxDBGrid, 0, S("CallID"));
    // A cell pairs each caption with its value, joined by commas. The Date cell leaves out When
    // Resolved, which has no value for this call.
    EXPECT_EQ(org, S("CallID 1, Org Name Acme, CallOwner Sam  Staff, ContactName Carol  Contact"));
    EXPECT_EQ(cellText(form->CallsdxDBGrid, 0, S("DueDate")), S("When Input 10/12/2026 08:00:00, "
                                                               "When Due 12/12/2026 09:00:00"));
    EXPECT_EQ(cellText(form->ActionsdxDBGrid, 0, S("Notes")), S("Notes first action"));
}

TEST_F(Browser, GridsReadOnlyTheRowsInViewAndFollowTheCursorBothWays)
{
    // A recursive query adds 3000 open calls to organisation 1, making 3002 with the fixture's
    // two.
    e->execute(S("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                 "INSERT INTO tblCall (OrgID, StatusID, DueDate) "
                 "SELECT 1, :s, '2027-01-01 00:00:00.000' FROM n"),
               {{S("s"), constants.StatusOpenID}});
    open();
    BandedGrid *grid = form->CallsdxDBGrid;
    QCoreApplication::processEvents();
    EXPECT_EQ(calls().recordCount(), 3002);
    // After events run, fewer than 200 of the 3002 rows are loaded, so the grid reads only the
    // rows in view.
    EXPECT_LT(calls().loadedRowCount(), 200);

    // A click makes the row current, a move of the dataset moves the grid.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->columnRect(3, S("Method")).center());
    EXPECT_EQ(calls().recNo(), 4);
    EXPECT_EQ(form->CallsPositionLabel->text(), S("4/3002"));
    calls().next();
    EXPECT_EQ(grid->currentIndex().row(), 4);
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(calls().recNo(), 6);

    // Ctrl and the keypad's + and -: the view moves a record, the cursor stays.
    const int top = grid->rowAt(0);
    // Ctrl with the keypad's + or - scrolls by one row while recNo stays at 6.
    QTest::keyClick(grid, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(grid->rowAt(0), top + 1);
    QTest::keyClick(grid, Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(grid->rowAt(0), top);
    EXPECT_EQ(calls().recNo(), 6);

    // Jumping to the end still loads fewer than 400 rows, so the rows in between are not read.
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(calls().recNo(), 3002);
    EXPECT_LT(calls().loadedRowCount(), 400);
}

TEST_F(Browser, AutoWidthFitsTheBandsToTheGrid)
{
    open();
    BandedGrid *grid = form->CallsdxDBGrid;
    // These helpers sum and list the band widths from the header's sections.
    auto bandsWidth = [grid] {
        int width = 0;
        for (int b = 0; b < grid->model()->columnCount(); ++b)
            width += grid->horizontalHeader()->sectionSize(b);
        return width;
    };
    auto sizes = [grid] {
        QList<int> list;
        for (int b = 0; b < grid->model()->columnCount(); ++b)
            list << grid->horizontalHeader()->sectionSize(b);
        return list;
    };
    EXPECT_TRUE(form->AutoWidthCheckBox->isChecked());
    // With auto width the bands fill the viewport exactly, but the first band keeps its 34 pixels.
    EXPECT_EQ(bandsWidth(), grid->viewport()->width());
    EXPECT_EQ(grid->horizontalHeader()->sectionSize(0), 34) << "the urgency band stays as it is";

    // Squeezed below the bands' smallest widths and back: the proportions come back too.
    const QList<int> fitted = sizes();
    const QSize size = form->size();
    // 150 pixels is below the bands' smallest widths. After restoring the size, every band gets
    // back its earlier width.
    form->resize(150, size.height());
    QCoreApplication::processEvents();
    form->resize(size);
    QCoreApplication::processEvents();
    EXPECT_EQ(sizes(), fitted);

    form->AutoWidthCheckBox->setChecked(false);
    const int before = bandsWidth();
    // With auto width off, widening the form leaves the bands' total unchanged. Turning it back on
    // refits them at once.
    form->resize(form->width() + 200, form->height());
    QCoreApplication::processEvents();
    EXPECT_EQ(bandsWidth(), before);

    form->AutoWidthCheckBox->setChecked(true);
    EXPECT_EQ(bandsWidth(), grid->viewport()->width());
    EXPECT_EQ(form->ActionsdxDBGrid->autoWidth(), true);
}

TEST_F(Browser, ColumnsBandsAndRowsCanBeSized)
{
    open();
    BandedGrid *grid = form->CallsdxDBGrid;
    BandedHeader *header = grid->bandedHeader();
    QHeaderView *bands = grid->horizontalHeader();
    const int org = grid->bandOf(S("CallID"));
    const int orgWidth = bands->sectionSize(org);

    // The edge between CallID and Org Name: CallID takes 40 pixels more, the band stays as wide.
    const QRect id = header->headingRect(S("CallID"));
    const QRect name = header->headingRect(S("OrganizationNameLookUp"));
    const QRect owner = header->headingRect(S("CallOwner"));
    // The edge is the first pixel right of the CallID heading, dragged 40 pixels. The width checks
    // allow one pixel of rounding.
    const QPoint edge(id.right() + 1, id.center().y());
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, edge);
    QTest::mouseMove(header->viewport(), edge + QPoint(40, 0));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, edge + QPoint(40, 0));
    EXPECT_NEAR(header->headingRect(S("CallID")).width(), id.width() + 40, 1);
    EXPECT_NEAR(grid->columnRect(0, S("CallID")).width(), id.width() + 40, 1) << "the cells follow";
    EXPECT_NEAR(header->headingRect(S("OrganizationNameLookUp")).width(), name.width() - 40, 1);
    EXPECT_EQ(bands->sectionSize(org), orgWidth);
    EXPECT_EQ(header->headingRect(S("CallOwner")), owner) << "the second line keeps its own split";

    // A band made wider takes from the others while the grid fits them to its width.
    bands->resizeSection(org, orgWidth + 60);
    EXPECT_EQ(bands->sectionSize(org), orgWidth + 60);
    int total = 0;
    for (int b = 0; b < bands->count(); ++b)
        total += bands->sectionSize(b);
    EXPECT_EQ(total, grid->viewport()->width());

    // One row sized: every row takes its height.
    grid->verticalHeader()->resizeSection(1, 70);
    // The height is shared by every row and survives a requery.
    EXPECT_EQ(grid->rowHeight(), 70);
    EXPECT_EQ(grid->verticalHeader()->sectionSize(0), 70);
    calls().requery();
    EXPECT_EQ(grid->verticalHeader()->sectionSize(0), 70) << "kept when the rows are read again";
}

TEST_F(Browser, NotesOpenFromTheNotesHeadingOrARightClickOnANote)
{
    // Call 2 gets its own notes. A third organisation with no calls gives an empty list to test
    // later.
    e->execute(S("UPDATE tblCall SET Notes = 'second call' WHERE CallID = 2"));
    e->execute(S("INSERT INTO tblOrganization (OrganizationName) VALUES ('Zulu')"));
    dm->OrgADOQuery->requery();
    open();
    BandedGrid *grid = form->CallsdxDBGrid;
    QString shown;
    // Records the popup's notes, or a marker when no notes window opened.
    auto readNotes = [&shown](QWidget *modal) {
        auto *notes = qobject_cast<TMemoPopupForm *>(modal);
        shown = notes ? notes->notesText() : S("(no notes window)");
    };

    // whileModal fires only once, so it is armed again before each attempt. A heading click shows
    // the current row's notes, those of call 1.
    whileModal(readNotes);
    const QRect heading = grid->bandedHeader()->headingRect(S("Notes"));
    QTest::mouseClick(grid->bandedHeader()->viewport(), Qt::LeftButton, {}, heading.center());
    EXPECT_EQ(shown, S("call notes"));

    // The right button first makes the row clicked current.
    whileModal(readNotes);
    // A right click on row 1's notes makes call 2 current before its notes are shown.
    rightClick(grid->viewport(), grid->columnRect(1, S("Notes")).center());
    EXPECT_EQ(shown, S("second call"));
    EXPECT_EQ(calls().recNo(), 2);

    // Nothing for a right click elsewhere, nor for an empty list.
    const QString none = S("(no notes window)");
    whileModal(readNotes);
    // No popup opens for a right click on a Status cell. The timer then fires during processEvents
    // with nullptr, leaving the marker.
    rightClick(grid->viewport(), grid->columnRect(0, S("Status")).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, none);
    // The last organisation is the new one without calls, so the Notes heading has nothing to
    // show.
    dm->OrgADOQuery->last();
    ASSERT_TRUE(calls().isEmpty());
    whileModal(readNotes);
    QTest::mouseClick(grid->bandedHeader()->viewport(), Qt::LeftButton, {}, heading.center());
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, none);
}

TEST_F(Browser, ARebuildThatFailsShowsTheEnginesMessageAndKeepsWhatWasDone)
{
    open();
    // Renaming the table as owner makes the actions rebuild fail. One error naming the table
    // appears, and the calls list keeps its new statement while the actions stay inactive.
    db.runAsOwner(*e, S("ALTER TABLE tblAction RENAME TO tblActionAway"));
    form->ShowCompletedCheckBox->click();
    ASSERT_EQ(prompter->messages.size(), 1);
    EXPECT_EQ(prompter->messages[0].kind, Prompter::Kind::Error);
    EXPECT_TRUE(prompter->messages[0].text.contains(S("tblAction"), Qt::CaseInsensitive))
        << prompter->messages[0].text.toStdString();
    EXPECT_TRUE(calls().isActive());
    EXPECT_EQ(calls().sql(), CallsStatements::callsList(true, false, constants.StatusClosedID));
    EXPECT_FALSE(actions().isActive());
    // The override cursor set during the rebuild is removed even on failure. The table is renamed
    // back at the end.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the hourglass is gone";
    db.runAsOwner(*e, S("ALTER TABLE tblActionAway RENAME TO tblAction"));
}

} // namespace
