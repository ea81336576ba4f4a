/*
 * Tests the call editor window (TCallForm) as the main window hosts it, against the fixture's
 * database, data module datasets and a recording prompter. The fixture class below opens the
 * editor either the way the "Calls" command does (a new row, add mode, browser disabled, three
 * commands held) or in view mode. It also reads stored values back with direct SQL, so each test
 * checks what was written rather than what the widgets show. Behaviour hooks on the main window
 * and the form are swapped for lambdas that record what was asked or return a chosen answer. The
 * editor is deleted through deferred deletion, so tests flush DeferredDelete events before they
 * check that a QPointer to it has gone null.
 */
#include "CallsFixture.h"

#include "CallsCommands.h"

#include "ControlColors.h"

#include "DBEdit.h"
#include "DBLookupCombo.h"
#include "DBMemo.h"
#include "DBNavigator.h"
#include "DBText.h"
#include "DataSource.h"
#include "Dataset.h"
#include "ScratchQuery.h"
#include "TCallForm.h"
#include "TDBDateTimePanel.h"
#include "TDBGridPlus.h"
#include "TMemoPopupForm.h"
#include "TResTypeForm.h"
#include "TestText.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

namespace {

// The call editor in the main window as the "Calls" and "Zoom Calls" commands open it, with a
// stand-in for the browser that the editor disables and enables.
class CallEditor : public CallsFixture
{
protected:
    void SetUp() override
    {
        CallsFixture::SetUp();
        browser = new QWidget;
        main->addChild(browser);
        main->CallsActionsForm = browser;
        main->show();
    }

    // The editor works on these two datasets. Tests read state, current row and field values from
    // them rather than from the bound widgets.
    Dataset &calls() const { return *dm->CallsByOrgIDADOQuery; }
    Dataset &actions() const { return *dm->ActionsByCallIDADOQuery; }

    // Creates the editor without choosing a mode, adds it to the main window's MDI area and
    // records it in main->CallForm, which expectClosed later checks is cleared. Callers must then
    // prepare add or view mode themselves.
    TCallForm *openCallForm()
    {
        auto *w = new TCallForm(ctx());
        main->addChild(w);
        main->CallForm = w;
        return w;
    }

    // What "Calls" does: a new row through the window's navigator, then add mode, the browser
    // and three commands disabled until the window closes.
    TCallForm *openAdding()
    {
        // Each held command is tied to w through holdDisabled, and expectClosed checks that all
        // three are released once the window is gone.
        TCallForm *w = openCallForm();
        w->DBNavigator1->doAction(DBNavigator::Insert);
        w->prepareAddMode();
        browser->setEnabled(false);
        for (const char *name : {"ActionsAddNew", "ActionsZoomView", "OrgsPeople1"})
            main->holdDisabled(main->action(QLatin1String(name)), w);
        return w;
    }

    TCallForm *openViewing()
    {
        TCallForm *w = openCallForm();
        w->prepareViewMode();
        return w;
    }

    // Runs the query through the fixture's engine and returns column 0 of the first row, or an
    // invalid QVariant when there is no row. toInt on that gives 0, which resolutionId relies on
    // for a missing description.
    QVariant value(const QString &sql)
    {
        QSqlQuery q = e->select(sql);
        return q.next() ? q.value(0) : QVariant();
    }
    // The table name is pasted into the SQL text, so only fixed names from the tests are passed
    // here.
    int count(const char *table) { return value(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)).toInt(); }
    QVariant callValue(int callId, const char *column)
    {
        // The column and the id are formatted straight into the statement text. For example,
        // callValue(1, "StatusID") runs SELECT StatusID FROM tblCall WHERE CallID = 1.
        return value(QStringLiteral("SELECT %1 FROM tblCall WHERE CallID = %2").arg(QLatin1String(column)).arg(callId));
    }
    // Stored date columns go through storedDateTime so they can be compared with QDateTime values
    // such as kNow.
    QDateTime dateOf(const QVariant &stored) const { return storedDateTime(stored); }

    // The window is gone, its reference cleared, the browser and the held commands free again.
    void expectClosed(const QPointer<TCallForm> &w, const char *how)
    {
        // The window is deleted through a posted DeferredDelete event, so these events must be
        // delivered first; otherwise the QPointer would still hold the window and the first check
        // would fail.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.isNull()) << how;
        EXPECT_TRUE(main->CallForm.isNull()) << how;
        EXPECT_TRUE(browser->isEnabled()) << how;
        for (const char *name : {"ActionsAddNew", "ActionsZoomView", "OrgsPeople1"})
            EXPECT_FALSE(main->isHeldDisabled(main->action(QLatin1String(name)))) << how << ' ' << name;
    }

    // Looks a resolution up by its description. An unknown description yields 0 through value's
    // invalid result.
    int resolutionId(const char *description)
    {
        return value(QStringLiteral("SELECT ValueID FROM tblValuesList WHERE Description = '%1'")
                         .arg(QLatin1String(description))).toInt();
    }

    // A plain widget standing in for the browser; only its enabled state is checked.
    QWidget *browser = nullptr;
};

} // namespace

// ---- adding a call -----------------------------------------------------------------------------

TEST_F(CallEditor, NewCallStartsWithTheDefaultsAndAnInputTimeInWholeSeconds)
{
    // The clock runs 750 ms past kNow. InputDate and TimeStamp must still equal kNow exactly,
    // truncated to whole seconds, while DueDate keeps the milliseconds: kNow + 2 days + 750 ms.
    Clock::set([] { return kNow.addMSecs(750); });
    TCallForm *w = openAdding();
    const Dataset &c = calls();

    EXPECT_EQ(w->windowTitle(), "Call");
    EXPECT_EQ(w->objectName(), "CallForm");
    ASSERT_EQ(c.state(), Dataset::State::Insert);
    // Organisation 1 is the one current in the fixture, and the new call takes its id.
    EXPECT_EQ(c.field("OrgID").asInteger(), 1);
    EXPECT_EQ(c.field("StatusID").asInteger(), constants.DefaultStatusID);
    EXPECT_EQ(c.field("TypeID").asInteger(), constants.DefaultCallTypeID);
    EXPECT_EQ(c.field("MethodID").asInteger(), constants.DefaultCallMethodID);
    EXPECT_TRUE(c.field("OwnerID").isNull());
    EXPECT_TRUE(c.field("ContactID").isNull());
    EXPECT_EQ(c.field("InputDate").asDateTime(), kNow);
    EXPECT_EQ(c.field("TimeStamp").asDateTime(), kNow);
    EXPECT_EQ(dm->LastInputTime(), kNow);
    EXPECT_EQ(c.field("DueDate").asDateTime(), kNow.addDays(2).addMSecs(750)) << "now + DueDateDuration";

    // The choosers show the defaults; everything is open for typing; the notes come first.
    EXPECT_EQ(w->StatusDBLookupCombo->currentText(), "Open");
    EXPECT_EQ(w->CallTypeDBLookupCombo->currentText(), "Fault");
    EXPECT_EQ(w->MethodDBLookupCombo->currentText(), "Phone");
    // No owner is chosen by default, so the chooser has no current item.
    EXPECT_EQ(w->OwnerDBLookupCombo->currentIndex(), -1);
    EXPECT_EQ(w->RecordPositionLabel->text(), "Adding");
    EXPECT_EQ(w->PageControl1->currentWidget(), w->CallDetailsPage);
    EXPECT_FALSE(w->CloseCallButton->isVisible());
    // In add mode the navigator offers only Cancel, so the user cannot move away from the unsaved
    // row with it.
    EXPECT_EQ(w->DBNavigator1->visibleButtons(), DBNavigator::Buttons(DBNavigator::Cancel));
    EXPECT_EQ(w->focusWidget(), w->NotesDBMemo);
    EXPECT_FALSE(w->NotesDBMemo->isReadOnly());
    for (QWidget *control : std::initializer_list<QWidget *>{
             w->CallRefDBEdit, w->OwnerDBLookupCombo, w->ContactDBLookupCombo,
             w->CallTypeDBLookupCombo, w->MethodDBLookupCombo, w->StatusDBLookupCombo,
             w->DueDateDBDateTimePanel, w->UserFieldEdits[0]})
        EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
    // The resolution chooser stays disabled even while every other field is open for typing.
    EXPECT_FALSE(w->ResolutionDBLookupCombo->isEnabled());
    EXPECT_EQ(w->NotesDBMemo->palette().color(QPalette::Base), ControlColors::kCream);
    EXPECT_EQ(w->IdentifierDBText->palette().color(QPalette::WindowText), ControlColors::kLime);
}

TEST_F(CallEditor, DoneSavesTheCallAndMakesItCurrentThoughTheListIsByDueDate)
{
    QPointer<TCallForm> w = openAdding();
    QTest::keyClicks(w->NotesDBMemo, "Printer on fire");
    // A Down key on a chooser with no current item selects the first entry. Two Downs on the
    // contacts land on the second one, ContactID 2.
    QTest::keyClick(w->OwnerDBLookupCombo, Qt::Key_Down);   // the first (only) member of staff
    QTest::keyClick(w->ContactDBLookupCombo, Qt::Key_Down);
    QTest::keyClick(w->ContactDBLookupCombo, Qt::Key_Down);  // Carol, after Sam

    w->DoneButton->click();

    // No message or question was shown at all during the save.
    EXPECT_EQ(prompter->texts(), QStringList{});
    // The fixture holds three calls, so the saved one becomes the fourth, with CallID 4.
    EXPECT_EQ(count("tblCall"), 4);
    EXPECT_EQ(count("tblAction"), 1) << "AutoGenerateAction is off";
    ASSERT_EQ(calls().state(), Dataset::State::Browse);
    // Organisation 1 shows two calls, so its list now has three. The list is ordered by due date,
    // so the new call sits at row 2, and the dataset has moved onto it instead of staying at its
    // first row.
    EXPECT_EQ(calls().recordCount(), 3);
    EXPECT_EQ(calls().recNo(), 2) << "due between the other two";
    EXPECT_EQ(calls().field("CallID").asInteger(), 4);
    EXPECT_EQ(calls().field("Notes").asString(), "Printer on fire");
    EXPECT_EQ(calls().field("OwnerID").asInteger(), 1);
    EXPECT_EQ(calls().field("ContactID").asInteger(), 2);
    expectClosed(w, "Done");
}

TEST_F(CallEditor, FirstActionOfANewCallCarriesTheCallsFields)
{
    // With AutoGenerateAction on, saving a new call also writes one action built from the call's
    // fields.
    parameters.AutoGenerateAction = true;
    QPointer<TCallForm> w = openAdding();
    QTest::keyClicks(w->NotesDBMemo, "Boiler noise");
    QTest::keyClick(w->OwnerDBLookupCombo, Qt::Key_Down);
    QTest::keyClick(w->ContactDBLookupCombo, Qt::Key_Down);
    QTest::keyClick(w->ContactDBLookupCombo, Qt::Key_Down);
    // The due date is read before saving so the action's copy can be compared with it exactly,
    // milliseconds included.
    const QDateTime due = calls().field("DueDate").asDateTime();

    w->DoneButton->click();

    ASSERT_EQ(prompter->texts(), QStringList{});
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblAction WHERE CallID = 4").toInt(), 1);
    // The fixture's one action plus the generated one.
    EXPECT_EQ(count("tblAction"), 2);
    ASSERT_EQ(calls().field("CallID").asInteger(), 4);
    const Dataset &a = actions();
    ASSERT_EQ(a.recordCount(), 1);
    EXPECT_EQ(a.field("CallID").asInteger(), 4);
    EXPECT_EQ(a.field("OwnerID").asInteger(), 1);
    EXPECT_EQ(a.field("OrgID").asInteger(), 1);
    EXPECT_EQ(a.field("ContactID").asInteger(), 2);
    EXPECT_EQ(a.field("MethodID").asInteger(), constants.DefaultCallMethodID);
    EXPECT_EQ(a.field("StatusID").asInteger(), constants.DefaultStatusID);
    EXPECT_EQ(a.field("DueDate").asDateTime(), due);
    EXPECT_EQ(a.field("InputDate").asDateTime(), kNow);
    EXPECT_EQ(a.field("InputBy").asString(), "Boss");
    EXPECT_EQ(a.field("Notes").asString(), "Boiler noise");
    // Fields the action takes nothing from the call for stay null.
    EXPECT_TRUE(a.field("ActionRef").isNull());
    EXPECT_TRUE(a.field("TypeID").isNull());
    EXPECT_TRUE(a.field("User1").isNull());
    expectClosed(w, "Done");
}

// A second call of organisation 1 is inserted with the same input second but due sooner, so it
// takes CallID 4 and the editor's new call becomes 5. Matching on organisation and input time
// alone would also find call 4; the checks require the first action to land on 5 and none on 4.
TEST_F(CallEditor, FirstActionGoesOnTheNewCallWhenAnotherWasEnteredInTheSameSecond)
{
    // Another workstation's call of the same organisation, entered in the same second, due sooner.
    e->execute(QStringLiteral("INSERT INTO tblCall (OrgID, DueDate, StatusID, InputDate) "
                              "VALUES (1, #12-11-2026 09:00:00#, :s, #12-11-2026 10:00:00#)"),
               {{QStringLiteral("s"), constants.StatusOpenID}});
    parameters.AutoGenerateAction = true;
    QPointer<TCallForm> w = openAdding();
    QTest::keyClicks(w->NotesDBMemo, "Boiler noise");
    w->DoneButton->click();

    ASSERT_EQ(prompter->texts(), QStringList{});
    EXPECT_EQ(calls().field("CallID").asInteger(), 5);
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblAction WHERE CallID = 5").toInt(), 1);
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblAction WHERE CallID = 4").toInt(), 0);
    expectClosed(w, "Done");
}

// Done is not the only way a typed call gets saved: another "Calls" while adding, or a move of
// the organisation the calls follow, posts it too. Each gives the call its one first action.
TEST_F(CallEditor, EveryWayOfSavingANewCallGivesItOneFirstAction)
{
    parameters.AutoGenerateAction = true;
    // The context is copied before the lambdas below capture it by reference.
    const CallsContext context = ctx();
    struct Case
    {
        const char *how;
        std::function<void(TCallForm *)> save;
    };
    // Each case saves the typed call in a different way and then leaves the window closed.
    const Case cases[] = {
        {"Done", [](TCallForm *w) { w->DoneButton->click(); }},
        {"another Calls",
         [&](TCallForm *w) {
             // Running "Calls" again while adding posts the typed call and starts another insert
             // in the same window, which the case then cancels so that only the typed call is
             // saved.
             CallsCommands::CallsAddNewExecute(context);
             EXPECT_EQ(calls().state(), Dataset::State::Insert);
             EXPECT_TRUE(w->isAdding());
             w->CancelButton->click();
         }},
        {"the organisation moved",
         [&](TCallForm *w) {
             // Moving the organisation dataset posts the pending call. Moving back to the first
             // organisation afterwards restores organisation 1 for the next case, which opens its
             // editor on it.
             dm->OrgADOQuery->last();
             EXPECT_FALSE(w->isAdding());   // the saved call is shown read-only
             w->CancelButton->click();
             dm->OrgADOQuery->first();
         }},
    };
    // The count rises by one per case, so each case must save exactly one call.
    int callsBefore = count("tblCall");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        QPointer<TCallForm> w = openAdding();
        const QString notes = QStringLiteral("saved by ") + QLatin1String(c.how);
        QTest::keyClicks(w->NotesDBMemo, notes);
        c.save(w);
        EXPECT_EQ(prompter->texts(), QStringList{});
        EXPECT_EQ(count("tblCall"), ++callsBefore);
        // CallIDs differ from case to case, so the saved call is found by its notes, which are
        // unique to each case.
        const QVariant callId = value(QStringLiteral("SELECT CallID FROM tblCall WHERE Notes = '%1'").arg(notes));
        ASSERT_FALSE(callId.isNull());
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM tblAction WHERE CallID = %1 AND Notes = '%2'")
                            .arg(callId.toInt())
                            .arg(notes)).toInt(), 1);
        expectClosed(w, c.how);
    }
    // The fixture's one action plus one first action for each of the three cases.
    EXPECT_EQ(count("tblAction"), 1 + 3);
}

TEST_F(CallEditor, EveryWayOfLeavingANewCallDropsItAndFreesTheBrowser)
{
    parameters.AutoGenerateAction = true;
    struct Case
    {
        const char *how;
        std::function<void(TCallForm *)> leave;
    };
    // Each case leaves the window without saving. Every one must cancel the insert, close the
    // window and free the browser and the held commands.
    const Case cases[] = {
        {"Cancel", [](TCallForm *w) { w->CancelButton->click(); }},
        // Esc cancels and closes wherever it is typed, the notes being typed included.
        {"Esc in the notes", [](TCallForm *w) { QTest::keyClick(w->NotesDBMemo, Qt::Key_Escape); }},
        {"Esc in the reference", [](TCallForm *w) {
             QTest::keyClicks(w->CallRefDBEdit, "R1");
             QTest::keyClick(w->CallRefDBEdit, Qt::Key_Escape);
         }},
        {"Esc in a chooser", [](TCallForm *w) { QTest::keyClick(w->StatusDBLookupCombo, Qt::Key_Escape); }},
        {"the tool bar's close button", [](TCallForm *w) { w->CloseToolButton->click(); }},
        {"the navigator's Cancel", [](TCallForm *w) { w->DBNavigator1->button(DBNavigator::Cancel)->click(); }},
        {"the frame closed", [this](TCallForm *) { main->mdiArea()->activeSubWindow()->close(); }},
    };
    for (const Case &c : cases) {
        QPointer<TCallForm> w = openAdding();
        // The form's parent widget is the QMdiSubWindow wrapping it. Making it active ensures that
        // "the frame closed" case closes this editor's frame.
        main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(w->parentWidget()));
        QTest::keyClicks(w->NotesDBMemo, "never saved");
        c.leave(w);
        // The insert is cancelled and organisation 1 still lists only its two stored calls.
        EXPECT_EQ(calls().state(), Dataset::State::Browse) << c.how;
        EXPECT_EQ(calls().recordCount(), 2) << c.how;
        expectClosed(w, c.how);
    }
    // After all seven cases nothing has been written and nothing was asked.
    EXPECT_EQ(count("tblCall"), 3);
    EXPECT_EQ(count("tblAction"), 1);
    EXPECT_EQ(prompter->texts(), QStringList{});
}

TEST_F(CallEditor, ClosingWhileTheActionEditorIsOpenLeavesTheBrowserDisabled)
{
    // Another window is registered as ActionsForm. Closing the call editor must then leave the
    // browser disabled, though the window itself is still deleted.
    QPointer<TCallForm> w = openAdding();
    auto *actionEditor = new QWidget;
    main->addChild(actionEditor);
    main->ActionsForm = actionEditor;
    w->CancelButton->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_FALSE(browser->isEnabled());
}

TEST_F(CallEditor, APostTheEngineRefusesKeepsTheRowAndTheWindow)
{
    QPointer<TCallForm> w = openAdding();
    // No person 9999 exists, so the engine refuses the post on its foreign key.
    calls().field("OwnerID").setValue(9999);   // a person deleted by another workstation
    w->DoneButton->click();

    // The engine's message is shown once. The row stays in Insert, the window stays registered and
    // visible, and the browser stays disabled, so the user can correct the field and save again.
    ASSERT_EQ(prompter->messages.size(), 1);
    EXPECT_TRUE(prompter->messages[0].text.contains("FOREIGN KEY", Qt::CaseInsensitive))
        << prompter->messages[0].text.toStdString();
    EXPECT_EQ(calls().state(), Dataset::State::Insert);
    EXPECT_EQ(main->CallForm, w.data());
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(browser->isEnabled());
    EXPECT_EQ(count("tblCall"), 3);

    // Put right, the same Done goes through.
    calls().field("OwnerID").setValue(1);
    // Once the owner is valid, the same Done posts the call and closes the window normally.
    w->DoneButton->click();
    EXPECT_EQ(count("tblCall"), 4);
    expectClosed(w, "Done after the error");
}

// ---- viewing ----------------------------------------------------------------------------------

TEST_F(CallEditor, ViewModeIsReadOnlyAndMovesBetweenCallsFromTheKeyboard)
{
    // The reference is changed directly in the database, so the dataset is requeried to see it
    // before the editor opens.
    e->execute("UPDATE tblCall SET CallRef = 'REFERENCE-0123456789' WHERE CallID = 2");
    calls().requery();
    TCallForm *w = openViewing();
    // The label shows the position in the organisation's calls as current/total.
    EXPECT_EQ(w->RecordPositionLabel->text(), "1/2");
    EXPECT_TRUE(w->CloseCallButton->isVisibleTo(w));
    EXPECT_EQ(w->focusWidget(), w->CancelButton);
    EXPECT_EQ(w->DBNavigator1->visibleButtons(), DBNavigator::kMoveButtons | DBNavigator::Refresh);
    EXPECT_TRUE(w->NotesDBMemo->isReadOnly());
    for (QWidget *control : std::initializer_list<QWidget *>{
             w->CallRefDBEdit, w->OwnerDBLookupCombo, w->ContactDBLookupCombo,
             w->CallTypeDBLookupCombo, w->MethodDBLookupCombo, w->StatusDBLookupCombo,
             w->DueDateDBDateTimePanel, w->UserFieldEdits[4]})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    // Typing into the read-only notes neither puts the dataset into edit nor changes the text.
    QTest::keyClicks(w->NotesDBMemo, "typed");
    EXPECT_EQ(calls().state(), Dataset::State::Browse);
    EXPECT_EQ(w->NotesDBMemo->toPlainText(), "call notes");

    // Ctrl+. and Ctrl+Shift+> move to the next call, Ctrl+, and Ctrl+Shift+, to the previous one.
    // These keys work from the notes and from the Cancel button alike.
    QTest::keyClick(w->NotesDBMemo, Qt::Key_Period, Qt::ControlModifier);
    EXPECT_EQ(w->RecordPositionLabel->text(), "2/2");
    // A long reference reads from its start.
    EXPECT_EQ(w->CallRefDBEdit->text(), "REFERENCE-0123456789");
    // With the cursor at 0, the start of the long reference is what is visible.
    EXPECT_EQ(w->CallRefDBEdit->cursorPosition(), 0);
    QTest::keyClick(w->CancelButton, Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(calls().recNo(), 1);
    QTest::keyClick(w->NotesDBMemo, Qt::Key_Greater, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(calls().recNo(), 2);
    QTest::keyClick(w->NotesDBMemo, Qt::Key_Comma, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(calls().recNo(), 1);

    // Ctrl+F hands the calls to the find window.
    Dataset *searched = nullptr;
    // The find hook records which dataset it was given and moves it to its last row, as a found
    // record would. The label then follows that move to "2/2".
    main->findInDataSource = [&](QWidget *over, DataSource &source) {
        EXPECT_EQ(over, w);
        searched = source.dataset();
        source.dataset()->last();
    };
    QTest::keyClick(w->NotesDBMemo, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(searched, &calls());
    EXPECT_EQ(w->RecordPositionLabel->text(), "2/2");

    // An organisation without calls.
    dm->OrgADOQuery->last();
    e->execute("DELETE FROM tblCall WHERE OrgID = 2");
    calls().requery();
    EXPECT_EQ(w->RecordPositionLabel->text(), "None");
}

TEST_F(CallEditor, RecordKeysLeaveANewCallWhereItIs)
{
    // While adding, the next-record and find keys do nothing. The find hook is never called, the
    // row stays unposted and the typed text remains.
    TCallForm *w = openAdding();
    bool searched = false;
    main->findInDataSource = [&](QWidget *, DataSource &) { searched = true; };
    QTest::keyClicks(w->NotesDBMemo, "half typed");
    QTest::keyClick(w->NotesDBMemo, Qt::Key_Period, Qt::ControlModifier);
    QTest::keyClick(w->NotesDBMemo, Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(searched);
    EXPECT_EQ(calls().state(), Dataset::State::Insert);
    EXPECT_EQ(count("tblCall"), 3);
    EXPECT_EQ(w->NotesDBMemo->toPlainText(), "half typed");
}

TEST_F(CallEditor, ActionsPageListsTheCallsActionsAndShowsTheirNotes)
{
    TCallForm *w = openViewing();
    w->PageControl1->setCurrentWidget(w->ActionsPage);
    TDBGridPlus *grid = w->ActionsDBGridPlus;
    QStringList captions;
    for (int i = 0; i < grid->model()->columnCount(); ++i)
        captions << grid->model()->headerData(i, Qt::Horizontal).toString();
    // Column 3 is Notes, the one whose cell opens the notes popup.
    EXPECT_EQ(captions, (QStringList{"ActionID", "ActionOwner", "ContactName", "Notes", "Method",
                                     "Status", "InputDate", "DueDate", "ResolvedDate"}));
    EXPECT_EQ(grid->model()->rowCount(), 1);
    EXPECT_TRUE(grid->isReadOnly());
    // The grid is read-only and its row height is fixed at 17.
    EXPECT_EQ(grid->defaultRowHeight(), 17);
    EXPECT_EQ(w->ZoomActionsButton->defaultAction(), main->action("ActionsZoomView"));

    QString shown;
    // The popup is modal, so the click blocks until it closes. This zero-timer callback runs
    // inside the popup's event loop, reads its text and accepts it. It must therefore be armed
    // before each click or key that opens the popup.
    auto readNotes = [&] {
        QTimer::singleShot(0, [&] {
            if (auto *notes = qobject_cast<TMemoPopupForm *>(QApplication::activeModalWidget())) {
                shown = notes->notesText();
                notes->accept();
            }
        });
    };
    readNotes();
    // The centre of the Notes cell in the only row.
    const QRect cell = grid->visualRect(grid->model()->index(0, 3));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(shown, "first action");

    // From the keyboard: Enter on the Notes cell.
    shown.clear();
    readNotes();
    // The keyboard path needs the Notes cell current before Return is pressed.
    grid->setCurrentIndex(grid->model()->index(0, 3));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(shown, "first action");

    // Another column opens nothing.
    shown = "untouched";
    // Column 1 is ActionOwner. No callback is armed here, and shown must keep its marker value.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(0, 1)).center());
    // Lets any queued handling of the click run before the check.
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, "untouched");
}

// ---- closing a call ------------------------------------------------------------------------

TEST_F(CallEditor, CloseCallIsRefusedWithTheseTexts)
{
    // Each case is refused before any resolution is asked for. Call 1 and its action 1 stay open,
    // and the window stays.
    struct Case
    {
        const char *name;
        bool showCompleted;
        bool allowComplete;
        bool answer;
        QStringList questions;
        QStringList messages;
    };
    const QString closeQuestion = S("Close this call, are you sure?\r\nYou cannot undo this operation");
    const Case cases[] = {
        {"Show Completed ticked", true, false, true, {},
         {S("Uncheck \"Show Completed\" on main Calls Actions form\r\n"
            "                          before closing calls")}},
        {"open actions, not allowed", false, false, true, {closeQuestion},
         {S("This Call has Actions Open\r\n You cannot close this call")}},
        {"answered No", false, true, false,
         {S("Close this call and any open Actions are you sure?\r\n"
            "      You cannot undo this operation")},
         {}},
    };
    for (const Case &c : cases) {
        prompter->messages.clear();
        prompter->questions.clear();
        // Each case queues its one answer for the confirmation question.
        prompter->confirmAnswers = {c.answer};
        parameters.AllowCompleteCall = c.allowComplete;
        TCallForm *w = openViewing();
        // The hook stands in for the browser's Show Completed box.
        w->browserShowsCompleted = [&] { return c.showCompleted; };
        bool asked = false;
        w->chooseResolution = [&] {
            asked = true;
            return 0;
        };
        w->CloseCallButton->click();
        EXPECT_EQ(prompter->questions, c.questions) << c.name;
        EXPECT_EQ(prompter->texts(), c.messages) << c.name;
        for (const auto &m : prompter->messages)
            EXPECT_EQ(m.kind, Prompter::Kind::Information) << c.name;
        EXPECT_FALSE(asked) << c.name;
        EXPECT_EQ(callValue(1, "StatusID").toInt(), constants.StatusOpenID) << c.name;
        EXPECT_EQ(value("SELECT StatusID FROM tblAction WHERE ActionID = 1").toInt(),
                  constants.StatusOpenID) << c.name;
        EXPECT_TRUE(w->isVisible()) << c.name;
        EXPECT_EQ(calls().state(), Dataset::State::Browse) << c.name;
        // Each case closes its window and opens a fresh one, so state does not carry over.
        w->close();
    }
}

TEST_F(CallEditor, CloseCallClosesItsOpenActionsWhenAllowed)
{
    // An already closed action 2 is added with its own resolved time. The actions dataset is then
    // narrowed to open actions only, as the browser's list would be, so only action 1 can be
    // reached through it.
    parameters.AllowCompleteCall = true;
    // An action closed earlier, and the browser's list of open actions only.
    e->execute(QStringLiteral("INSERT INTO tblAction (CallID, OrgID, StatusID, InputDate, ResolvedDate) "
                              "VALUES (1, 1, :s, #12-09-2026 08:00:00#, #12-09-2026 17:30:00#)"),
               {{QStringLiteral("s"), constants.StatusClosedID}});
    actions().close();
    actions().setSql(QStringLiteral("SELECT * FROM tblAction WHERE (CallID = :CallID) AND StatusID <> %1 "
                                    "ORDER BY DueDate").arg(constants.StatusClosedID));
    actions().open();
    ASSERT_EQ(actions().recordCount(), 1);

    QPointer<TCallForm> w = openViewing();
    // The hook returns a real resolution id instead of showing the dialog.
    const int fixed = resolutionId("Fixed");
    w->chooseResolution = [&] { return fixed; };
    w->CloseCallButton->click();

    EXPECT_EQ(prompter->texts(), QStringList{});
    EXPECT_EQ(callValue(1, "StatusID").toInt(), constants.StatusClosedID);
    EXPECT_EQ(callValue(1, "ResolutionID").toInt(), fixed);
    EXPECT_EQ(dateOf(callValue(1, "ResolvedDate")), kNow);
    EXPECT_EQ(value("SELECT StatusID FROM tblAction WHERE ActionID = 1").toInt(), constants.StatusClosedID);
    EXPECT_EQ(dateOf(value("SELECT ResolvedDate FROM tblAction WHERE ActionID = 1")), kNow);
    // Action 2 was closed before, and its resolved time must not be overwritten by the call's
    // close time.
    EXPECT_EQ(dateOf(value("SELECT ResolvedDate FROM tblAction WHERE ActionID = 2")),
              QDateTime(QDate(2026, 12, 9), QTime(17, 30))) << "closed before: its own time stays";
    // The scratch query used for the close is left with no SQL and inactive.
    EXPECT_TRUE(dm->ADOQuery1->sql().isEmpty());
    EXPECT_FALSE(dm->ADOQuery1->isActive());
    // Only call 1 is closed; call 2 keeps its open status.
    EXPECT_EQ(callValue(2, "StatusID").toInt(), constants.StatusOpenID) << "only this call";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

// The call's save refused after its open actions were closed: the actions stay open with it.
TEST_F(CallEditor, CloseCallRefusedLeavesItsActionsOpen)
{
    parameters.AllowCompleteCall = true;
    QPointer<TCallForm> w = openViewing();   // call 1, with open action 1
    ASSERT_EQ(value("SELECT StatusID FROM tblAction WHERE ActionID = 1").toInt(),
              constants.StatusOpenID);
    // A second connection changes call 1 after the editor read it, so the editor's save of the
    // call is refused.
    auto other = db.open();
    other->execute(QStringLiteral("UPDATE tblCall SET Notes = 'changed elsewhere' WHERE CallID = 1"));
    w->chooseResolution = [&] { return resolutionId("Fixed"); };
    w->CloseCallButton->click();

    // A single message, which mentions the other user's change.
    ASSERT_EQ(prompter->texts().size(), 1);
    EXPECT_TRUE(prompter->texts().first().contains(QStringLiteral("another"), Qt::CaseInsensitive))
        << prompter->texts().first().toStdString();
    // The call stays open, and action 1 also stays open with no resolved date. Closing the actions
    // and saving the call therefore succeed or fail together.
    EXPECT_EQ(callValue(1, "StatusID").toInt(), constants.StatusOpenID);
    EXPECT_EQ(value("SELECT StatusID FROM tblAction WHERE ActionID = 1").toInt(),
              constants.StatusOpenID)
        << "an action closed on a call that stays open";
    EXPECT_TRUE(value("SELECT ResolvedDate FROM tblAction WHERE ActionID = 1").isNull());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // After a refused close the window survives the deferred deletes, and Cancel then closes it
    // normally.
    ASSERT_FALSE(w.isNull());
    w->CancelButtonClick();
    expectClosed(w, "Cancel after the refusal");
}

TEST_F(CallEditor, CloseCallOfACallClosedElsewhereMeanwhileIsRefused)
{
    // Call 2 has no actions, so the close needs no permission for open actions.
    calls().next();   // call 2, which has no actions
    QPointer<TCallForm> w = openViewing();
    // Another workstation closes the call with its own resolution after this one read it.
    const int advice = resolutionId("Advice Given");
    auto other = db.open();
    other->execute(QStringLiteral("UPDATE tblCall SET StatusID = :s, ResolutionID = :r, "
                                  "ResolvedDate = #12-11-2026 09:30:00# WHERE CallID = 2"),
                   {{QStringLiteral("s"), constants.StatusClosedID}, {QStringLiteral("r"), advice}});
    w->chooseResolution = [&] { return resolutionId("Fixed"); };
    w->CloseCallButton->click();

    ASSERT_EQ(prompter->texts().size(), 1);
    EXPECT_TRUE(prompter->texts().first().contains(QStringLiteral("another"), Qt::CaseInsensitive))
        << prompter->texts().first().toStdString();
    // The refusal leaves the other connection's resolution in place.
    EXPECT_EQ(callValue(2, "ResolutionID").toInt(), advice) << "the other workstation's close stands";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(w.isNull());
    w->CancelButtonClick();
    expectClosed(w, "Cancel after the refusal");
}

TEST_F(CallEditor, CloseCallWritesTheChosenResolutionOrNoneForAnEmptyList)
{
    // Call 2 has no actions, so it closes with AllowCompleteCall off.
    struct Case
    {
        const char *name;
        int chosen;
        QVariant stored;
    };
    const int advice = resolutionId("Advice Given");
    // A chosen id is stored as it is, while 0, the empty list's answer, stores NULL.
    const Case cases[] = {
        {"a resolution chosen", advice, advice},
        {"the empty list's 0 names no value", 0, QVariant()},
    };
    for (const Case &c : cases) {
        // Call 2 is reset to open with no resolution before each case, then requeried and made
        // current again.
        e->execute("UPDATE tblCall SET StatusID = :s, ResolutionID = NULL, ResolvedDate = NULL WHERE CallID = 2",
                   {{QStringLiteral("s"), constants.StatusOpenID}});
        calls().requery();
        calls().locate("CallID", 2);
        QPointer<TCallForm> w = openViewing();
        w->chooseResolution = [&] { return c.chosen; };
        w->CloseCallButton->click();
        EXPECT_EQ(prompter->texts(), QStringList{}) << c.name;
        EXPECT_EQ(callValue(2, "StatusID").toInt(), constants.StatusClosedID) << c.name;
        // Nullness is compared first; the value is compared only when one is expected.
        EXPECT_EQ(callValue(2, "ResolutionID").isNull(), c.stored.isNull()) << c.name;
        if (!c.stored.isNull()) {
            EXPECT_EQ(callValue(2, "ResolutionID").toInt(), c.stored.toInt()) << c.name;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A successful close deletes the window.
        EXPECT_TRUE(w.isNull()) << c.name;
    }
}

// ---- the resolution dialog ---------------------------------------------------------------------

TEST_F(CallEditor, ResolutionDialogReturnsTheRowCurrentWhenItCloses)
{
    TCallForm *w = openViewing();
    Dataset &list = *dm->ValuesListResolutionTypeADOQuery;
    // Each case closes the dialog in a different way and names the 1-based list row that must then
    // be current.
    struct Case
    {
        const char *how;
        std::function<void(TResTypeForm *)> close;
        int row;   // 1-based row chosen
    };
    // Down twice from row 1 gives row 3. The double click on model row 1 gives row 2. OK changes
    // no row, so the row 2 left by the previous case is returned.
    const Case cases[] = {
        {"Enter in the grid",
         [](TResTypeForm *f) {
             QTest::keyClick(f->DBGrid1, Qt::Key_Down);
             QTest::keyClick(f->DBGrid1, Qt::Key_Down);
             QTest::keyClick(f->DBGrid1, Qt::Key_Return);
         },
         3},
        {"double click on a row",
         [](TResTypeForm *f) {
             const QRect cell = f->DBGrid1->visualRect(f->DBGrid1->model()->index(1, 0));
             QTest::mouseClick(f->DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
             QTest::mouseDClick(f->DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
         },
         2},
        {"OK", [](TResTypeForm *f) { f->OKButton->click(); }, 2},
    };
    for (const Case &c : cases) {
        bool closed = false;
        // ChooseResolutionType blocks in the modal dialog, so the checks run from a zero-timer
        // callback inside its event loop. If the case's action left the dialog open it is
        // rejected, so the test cannot hang.
        QTimer::singleShot(0, [&] {
            auto *f = qobject_cast<TResTypeForm *>(QApplication::activeModalWidget());
            ASSERT_NE(f, nullptr) << c.how;
            EXPECT_EQ(f->windowTitle(), "Select Resolution Type");
            EXPECT_FALSE(f->windowFlags() & Qt::WindowCloseButtonHint);
            EXPECT_EQ(f->minimumSize(), f->maximumSize()) << "fixed size";
            EXPECT_EQ(f->DBGrid1->model()->columnCount(), 1);
            EXPECT_EQ(f->DBGrid1->model()->headerData(0, Qt::Horizontal).toString(), "Description");
            c.close(f);
            closed = !f->isVisible();
            if (f->isVisible())
                f->reject();
        });
        const int chosen = w->ChooseResolutionType();
        EXPECT_TRUE(closed) << c.how;
        ASSERT_EQ(list.recNo(), c.row) << c.how;
        // The returned value is the ValueID of the row current when the dialog closed.
        EXPECT_EQ(chosen, list.field("ValueID").asInteger()) << c.how;
        // The editor drops its reference to the dialog after each use.
        EXPECT_TRUE(w->ResTypeForm.isNull()) << c.how << ": released";
    }

    e->execute("DELETE FROM tblValuesList WHERE ValueCategoryID = 12");
    list.requery();
    // With the list emptied, OK has no row to return, and the result is 0.
    QTimer::singleShot(0, [] {
        if (auto *f = qobject_cast<TResTypeForm *>(QApplication::activeModalWidget()))
            f->OKButton->click();
    });
    EXPECT_EQ(w->ChooseResolutionType(), 0);
}

// ---- labels and rights -------------------------------------------------------------------------

TEST_F(CallEditor, UserFieldLabelsRepeatTheLastOfThreeValues)
{
    // Two of the user-field values are removed, leaving three, and Product is moved last by its
    // Sequence.
    e->execute("DELETE FROM tblValuesList WHERE Description IN ('Asset Tag', 'Priority')");
    // Sequence orders them, not the key.
    e->execute("UPDATE tblValuesList SET Sequence = 9 WHERE Description = 'Product'");
    TCallForm *w = openViewing();
    QStringList labels, names;
    // Five label slots are filled from three values, so slots 4 and 5 repeat the last one,
    // Product.
    for (int i = 0; i < 5; ++i) {
        labels << w->UserFieldLabels[size_t(i)]->text();
        names << w->UserFieldEdits[size_t(i)]->accessibleName();
    }
    const QStringList expected{"Version", "Serial No", "Product", "Product", "Product"};
    EXPECT_EQ(labels, expected);
    EXPECT_EQ(names, expected);
    EXPECT_EQ(w->ValuesListCallUserADOQuery->sql(),
              S("SELECT tblValuesList.Description, tblValueCategory.ValueCategory, "
                "tblValueCategory.ValueCategoryID, tblValuesList.Sequence\n"
                "FROM tblValueCategory INNER JOIN tblValuesList ON tblValueCategory.ValueCategoryID "
                "= tblValuesList.ValueCategoryID\n"
                "WHERE (((tblValueCategory.ValueCategory)=\"Call User Fields\"))\n"
                "ORDER BY tblValuesList.Sequence;"));

    // Re-read after the values changed, as the values-list window does.
    e->execute("UPDATE tblValuesList SET Description = 'Model' WHERE Description = 'Version'");
    // The labels are re-read only after the query is requeried and LoadUserFieldLabels is called
    // again, as the values-list window does.
    w->ValuesListCallUserADOQuery->requery();
    w->LoadUserFieldLabels();
    EXPECT_EQ(w->UserFieldLabels[0]->text(), "Model");
}

TEST_F(CallEditor, ValuesListButtonsRunTheCommandsForAdministratorsOnly)
{
    // At level 2 the values-list buttons are hidden; at level 4 they are shown. Each is bound to
    // its command either way.
    for (int level : {2, 4}) {
        main->Session.RightsLevel = level;
        TCallForm *w = openViewing();
        const std::pair<QToolButton *, const char *> buttons[] = {
            {w->CallTypeValuesButton, "ValuesListCallType"},
            {w->MethodValuesButton, "ValuesListCallMethod"},
            {w->StatusValuesButton, "ValuesListStatus"},
            {w->ResolutionValuesButton, "ValuesListResolutionType"},
        };
        // Every button shows "..." and needs its own accessible name, since the visible text is
        // the same for all of them.
        for (const auto &[button, command] : buttons) {
            EXPECT_EQ(button->isVisibleTo(w), level == 4) << command << " at level " << level;
            EXPECT_EQ(button->defaultAction(), main->action(QLatin1String(command)));
            EXPECT_EQ(button->text(), "...") << command;
            EXPECT_FALSE(button->accessibleName().isEmpty());
        }
        // The zooms are for everyone.
        EXPECT_TRUE(w->OwnerZoomButton->isVisibleTo(w));
        EXPECT_TRUE(w->ContactZoomButton->isVisibleTo(w));
        w->close();
    }
}

TEST_F(CallEditor, ContactZoomFallsBackToTheOrganisation)
{
    QWidget people;
    QStringList steps;
    main->setCommandHandler("People1", [&] {
        steps << "People1";
        main->PeopleForm = &people;
    });
    main->locatePerson = [&](QWidget *, int id) {
        steps << QStringLiteral("person %1").arg(id);
        return false;
    };
    main->locateFirstPersonOfOrganisation = [&](QWidget *, int org) {
        steps << QStringLiteral("first of %1").arg(org);
        return false;
    };
    main->startPersonInOrganisation = [&](QWidget *, int org) {
        steps << QStringLiteral("new in %1").arg(org);
        return true;
    };
    e->execute("UPDATE tblCall SET OwnerID = 1, ContactID = 2 WHERE CallID = 1");
    calls().requery();
    TCallForm *w = openViewing();
    // For the contact (person 2), a failed lookup falls back to the first person of organisation
    // 1, and then to starting a new person there.
    w->ContactZoomButton->click();
    EXPECT_EQ(steps, (QStringList{"People1", "person 2", "first of 1", "new in 1"}));
    steps.clear();
    // For the owner (person 1) nothing follows the failed lookup, so the owner zoom has no
    // fallback to the organisation.
    w->OwnerZoomButton->click();
    EXPECT_EQ(steps, (QStringList{"People1", "person 1"}));
}
