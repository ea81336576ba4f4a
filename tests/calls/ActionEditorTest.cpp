#include "CallsFixture.h"

#include "ControlColors.h"
#include "DBLookupCombo.h"
#include "DBMemo.h"
#include "DBNavigator.h"
#include "DBText.h"
#include "DataSource.h"
#include "Dataset.h"
#include "TActionsForm.h"
#include "TCallForm.h"
#include "TDBDateTimePanel.h"
#include "TestText.h"

#include <QApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

// The action editor in the main window as "Actions" and "Zoom Actions" open it. Call 1 (of Acme) belongs to Sam Staff, its
// contact is Carol Contact, and it has one open action.
class ActionEditor : public CallsFixture
{
protected:
    void SetUp() override
    {
        CallsFixture::SetUp();
        // Call 1 needs an owner and a contact so a new action can copy them. The requery is needed
        // because the calls dataset already holds the row as it was before the update.
        e->execute("UPDATE tblCall SET OwnerID = 1, ContactID = 2 WHERE CallID = 1");
        calls().requery();
        // A bare widget stands in for the calls browser, so tests can see whether editors disable
        // it and enable it again.
        browser = new QWidget;
        main->addChild(browser);
        main->CallsActionsForm = browser;
        main->show();
    }

    // The editor is bound to these shared datasets, so tests read values from actions() rather
    // than from the widgets.
    Dataset &calls() const { return *dm->CallsByOrgIDADOQuery; }
    Dataset &actions() const { return *dm->ActionsByCallIDADOQuery; }

    TActionsForm *openActionsForm()
    {
        // Registering the editor in main->ActionsForm matters: expectClosed and the browser tests
        // expect that pointer to be cleared when the editor goes.
        auto *w = new TActionsForm(ctx());
        main->addChild(w);
        main->ActionsForm = w;
        return w;
    }

    TActionsForm *openAdding()
    {
        TActionsForm *w = openActionsForm();
        // The row is inserted before prepareAddMode runs. The browser and the CallsAddNew command
        // are then held against this editor, and closing it must undo both.
        w->DBNavigator1->doAction(DBNavigator::Insert);
        w->prepareAddMode();
        browser->setEnabled(false);
        main->holdDisabled(main->action("CallsAddNew"), w);
        return w;
    }

    TActionsForm *openViewing()
    {
        TActionsForm *w = openActionsForm();
        w->prepareViewMode();
        return w;
    }

    QVariant value(const QString &sql)
    {
        // Returns the first column of the first row, or an invalid QVariant when the query yields
        // no row.
        QSqlQuery q = e->select(sql);
        return q.next() ? q.value(0) : QVariant();
    }
    QVariant actionValue(int actionId, const char *column)
    {
        // The column name and id are pasted into the query text, so this helper serves only the
        // fixed columns the tests pass.
        return value(QStringLiteral("SELECT %1 FROM tblAction WHERE ActionID = %2").arg(QLatin1String(column)).arg(actionId));
    }

    static QStringList items(const QComboBox *combo)
    {
        QStringList out;
        // Lists the entries in combo order, so a test can compare everything a combo offers.
        for (int i = 0; i < combo->count(); ++i)
            out << combo->itemText(i);
        return out;
    }

    void expectClosed(const QPointer<TActionsForm> &w, const char *how)
    {
        // An editor that closes through deferred deletion is only gone once DeferredDelete events
        // run; without this flush w would still be alive. The how text tells which way of closing
        // failed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.isNull()) << how;
        EXPECT_TRUE(main->ActionsForm.isNull()) << how;
        EXPECT_TRUE(browser->isEnabled()) << how;
        EXPECT_FALSE(main->isHeldDisabled(main->action("CallsAddNew"))) << how;
    }

    QWidget *browser = nullptr;
};

} // namespace

TEST_F(ActionEditor, NewActionStartsFromTheCallAndTheDefaults)
{
    // The clock runs 400 ms past kNow so truncated times differ from untruncated ones. InputDate
    // and LastInputTime come out as kNow, while DueDate keeps the 400 ms and lands two days after
    // the clock.
    Clock::set([] { return kNow.addMSecs(400); });
    QPointer<TActionsForm> w = openAdding();
    const Dataset &a = actions();
    ASSERT_EQ(a.state(), Dataset::State::Insert);
    EXPECT_EQ(w->windowTitle(), "Action");
    EXPECT_EQ(a.field("CallID").asInteger(), 1);
    EXPECT_EQ(a.field("OwnerID").asInteger(), 1);
    EXPECT_EQ(a.field("OrgID").asInteger(), 1);
    EXPECT_EQ(a.field("ContactID").asInteger(), 2);
    EXPECT_EQ(a.field("StatusID").asInteger(), constants.DefaultStatusID);
    EXPECT_EQ(a.field("MethodID").asInteger(), constants.DefaultCallMethodID);
    EXPECT_EQ(a.field("InputBy").asString(), "Boss");
    EXPECT_EQ(a.field("InputDate").asDateTime(), kNow) << "whole seconds";
    EXPECT_EQ(dm->LastInputTime(), kNow);
    EXPECT_EQ(a.field("DueDate").asDateTime(), kNow.addDays(2).addMSecs(400));
    EXPECT_TRUE(a.field("ActionRef").isNull());
    EXPECT_TRUE(a.field("TypeID").isNull());
    EXPECT_TRUE(a.field("ResolvedDate").isNull());

    // The lookup combos show the names the ids resolve to. The expected texts keep the two spaces
    // the lookups put between name parts.
    EXPECT_EQ(w->OwnerDBLookupCombo->currentText(), "Sam  Staff");
    EXPECT_EQ(w->OrganisationDBLookupCombo->currentText(), "Acme");
    EXPECT_EQ(w->ContactDBLookupCombo->currentText(), "Carol  Contact");
    EXPECT_EQ(w->StatusDBLookupCombo->currentText(), "Open");
    EXPECT_EQ(w->MethodDBLookupCombo->currentText(), "Phone");
    EXPECT_EQ(w->InputByDBText->text(), "Boss");
    EXPECT_EQ(w->CallIDDBText->text(), "1");
    // Add mode shows "Adding", hides the close-action button and starts the focus in the notes.
    // The window has a fixed size, and its MDI frame has no maximise button.
    EXPECT_EQ(w->RecordPositionLabel->text(), "Adding");
    EXPECT_FALSE(w->CloseActionButton->isVisibleTo(w));
    EXPECT_EQ(w->focusWidget(), w->NotesDBMemo);
    EXPECT_EQ(w->minimumSize(), w->maximumSize()) << "fixed size";
    auto *frame = qobject_cast<QMdiSubWindow *>(w->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->windowFlags() & Qt::WindowMaximizeButtonHint);

    // Done: saved, and current in the list the browser shows.
    QTest::keyClicks(w->NotesDBMemo, "Rang back");
    // Done posts without any prompt. Call 1's action count goes from 1 to 2, and the new row,
    // ActionID 2, is current in actions() before the editor releases everything.
    w->DoneButton->click();
    EXPECT_EQ(prompter->texts(), QStringList{});
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblAction WHERE CallID = 1").toInt(), 2);
    ASSERT_EQ(actions().recordCount(), 2);
    EXPECT_EQ(actions().field("ActionID").asInteger(), 2);
    EXPECT_EQ(actions().field("Notes").asString(), "Rang back");
    expectClosed(w, "Done");
}

TEST_F(ActionEditor, AnotherOrganisationEmptiesTheContactAndOffersItsPeople)
{
    TActionsForm *w = openAdding();
    ASSERT_EQ(items(w->ContactDBLookupCombo), (QStringList{"Sam  Staff", "Carol  Contact"}));
    ASSERT_EQ(w->OrganisationDBLookupCombo->currentText(), "Acme");

    // One Down moves to the second organisation and sets OrgID to 2 at once. It also clears the
    // contact selection and refills the list with that organisation's people. ContactID keeps 2
    // until a contact is actually picked.
    QTest::keyClick(w->OrganisationDBLookupCombo, Qt::Key_Down);   // Bravo
    EXPECT_EQ(actions().field("OrgID").asInteger(), 2);
    EXPECT_EQ(w->OrganisationDBLookupCombo->currentText(), "Bravo");
    EXPECT_EQ(w->ContactDBLookupCombo->currentIndex(), -1);
    EXPECT_EQ(items(w->ContactDBLookupCombo), QStringList{"Dan  Dealer"});
    EXPECT_EQ(actions().field("ContactID").asInteger(), 2) << "changed only when a contact is picked";
    // The organisation's phone follows the new OrgID.
    EXPECT_EQ(w->OrgPhoneDBText->text(), "0100");

    // Down picks the only person offered, ContactID 3. Done then writes both ids to the table.
    QTest::keyClick(w->ContactDBLookupCombo, Qt::Key_Down);
    EXPECT_EQ(actions().field("ContactID").asInteger(), 3);
    w->DoneButton->click();
    EXPECT_EQ(value("SELECT OrgID FROM tblAction WHERE ActionID = 2").toInt(), 2);
    EXPECT_EQ(value("SELECT ContactID FROM tblAction WHERE ActionID = 2").toInt(), 3);
}

TEST_F(ActionEditor, ItsReactionsToTheActionsEndWithTheWindow)
{
    // A second action of call 1 concerns Bravo's Dan.
    e->execute(QStringLiteral("INSERT INTO tblAction (CallID, OrgID, ContactID, StatusID, InputDate) "
                              "VALUES (1, 2, 3, :s, #12-10-2026 10:00:00#)"),
               {{QStringLiteral("s"), constants.StatusOpenID}});
    // The requery shows the inserted row, so call 1 now lists two actions.
    actions().requery();
    QPointer<TActionsForm> w = openViewing();
    // While the editor is open, a cancel moves the cursor to the last action (recNo 2), and the
    // position label follows.
    actions().edit();
    actions().cancel();
    EXPECT_EQ(actions().recNo(), 2) << "a cancel in the open editor lands on the last action";
    EXPECT_EQ(w->RecordPositionLabel->text(), "2/2");

    actions().first();
    // The editor is deleted outright rather than closed. Afterwards, changing OrgID leaves the
    // organisation chooser where it was, and a cancel keeps the cursor on row 1.
    delete w.data();
    const QString shown = dm->AllOrgsNameADOQuery->field("OrganizationName").asString();
    ASSERT_EQ(shown, "Acme");
    actions().edit();
    actions().field("OrgID").setValue(2);
    EXPECT_EQ(dm->AllOrgsNameADOQuery->field("OrganizationName").asString(), shown)
        << "no editor, no chooser to follow the organisation";
    actions().cancel();
    EXPECT_EQ(actions().recNo(), 1) << "without the editor a cancel stays on the row";
}

TEST_F(ActionEditor, ViewModeShowsEachActionsContactAmongItsOrganisationsPeople)
{
    // A second action of call 1 concerns Bravo's Dan.
    e->execute(QStringLiteral("INSERT INTO tblAction (CallID, OrgID, ContactID, StatusID, InputDate) "
                              "VALUES (1, 2, 3, :s, #12-10-2026 10:00:00#)"),
               {{QStringLiteral("s"), constants.StatusOpenID}});
    actions().requery();
    TActionsForm *w = openViewing();
    // With two actions the label reads 1/2. View mode shows the close-action button, disables both
    // combos and makes the notes read-only.
    EXPECT_EQ(w->RecordPositionLabel->text(), "1/2");
    EXPECT_TRUE(w->CloseActionButton->isVisibleTo(w));
    EXPECT_FALSE(w->ContactDBLookupCombo->isEnabled());
    EXPECT_FALSE(w->OrganisationDBLookupCombo->isEnabled());
    EXPECT_TRUE(w->NotesDBMemo->isReadOnly());
    // Ctrl+. sent to any child moves to the next action. The combos then show that row's
    // organisation and its contact among that organisation's people.
    QTest::keyClick(w->CancelButton, Qt::Key_Period, Qt::ControlModifier);
    EXPECT_EQ(w->RecordPositionLabel->text(), "2/2");
    EXPECT_EQ(w->OrganisationDBLookupCombo->currentText(), "Bravo");
    EXPECT_EQ(w->ContactDBLookupCombo->currentText(), "Dan  Dealer");
}

TEST_F(ActionEditor, CloseActionAsksThenClosesTheEditorEitherWay)
{
    struct Case
    {
        // showCompleted is what browserShowsCompleted reports for the browser's box, and answer is
        // the reply queued for the confirmation. The last three fields are the expected outcomes.
        const char *name;
        bool showCompleted;
        bool answer;
        bool actionClosed;
        bool editorClosed;
        QStringList messages;
    };
    // With the box ticked, only the message appears: nothing is asked, and the action and editor
    // stay open. Answering No closes the editor and leaves the action open. Answering Yes closes
    // both and sets ResolvedDate; that case comes last so the final check reads its date.
    const Case cases[] = {
        {"Show Completed ticked", true, true, false, false,
         {S("Uncheck \"Show Completed\" on main Calls Actions form\r\n"
            "                          before closing Actions")}},
        {"answered No", false, false, false, true, {}},
        {"answered Yes", false, true, true, true, {}},
    };
    for (const Case &c : cases) {
        // The prompter is reset for each case, so each expectation sees only that case's texts and
        // questions.
        prompter->messages.clear();
        prompter->questions.clear();
        prompter->confirmAnswers = {c.answer};
        QPointer<TActionsForm> w = openViewing();
        w->browserShowsCompleted = [&] { return c.showCompleted; };
        w->CloseActionButton->click();
        EXPECT_EQ(prompter->texts(), c.messages) << c.name;
        EXPECT_EQ(prompter->questions,
                  c.showCompleted ? QStringList{}
                                  : QStringList{S("Close this Action are you sure?\r\nYou cannot undo this operation")})
            << c.name;
        // These values are read from the database, so they show only what was actually posted.
        EXPECT_EQ(actionValue(1, "StatusID").toInt(),
                  c.actionClosed ? constants.StatusClosedID : constants.StatusOpenID) << c.name;
        EXPECT_EQ(actionValue(1, "ResolvedDate").isNull(), !c.actionClosed) << c.name;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(w.isNull(), c.editorClosed) << c.name;
        // Only the editor kept by the first case is still open here. It is closed so the next case
        // starts a fresh one.
        if (w)
            w->close();
    }
    // ResolvedDate was written only by the Yes case. Converted through storedDateTime, it equals
    // kNow.
    EXPECT_EQ(storedDateTime(actionValue(1, "ResolvedDate")), kNow);
}

TEST_F(ActionEditor, APostTheEngineRefusesKeepsTheRowAndTheWindow)
{
    QPointer<TActionsForm> w = openAdding();
    // No owner has id 9999, so the engine's foreign-key check refuses the post. The error appears
    // as one message, the row stays in Insert, the editor stays registered and the browser stays
    // disabled.
    actions().field("OwnerID").setValue(9999);
    w->DoneButton->click();
    ASSERT_EQ(prompter->messages.size(), 1);
    EXPECT_TRUE(prompter->messages[0].text.contains("FOREIGN KEY", Qt::CaseInsensitive));
    EXPECT_EQ(actions().state(), Dataset::State::Insert);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(main->ActionsForm, w.data());
    EXPECT_FALSE(browser->isEnabled());
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblAction").toInt(), 1);

    // Esc then drops the new row; the list stands on its last action again.
    QTest::keyClick(w->NotesDBMemo, Qt::Key_Escape);
    // After Esc the dataset is back in Browse with the single original action. The editor then
    // releases everything, just as after Done.
    EXPECT_EQ(actions().state(), Dataset::State::Browse);
    EXPECT_EQ(actions().recordCount(), 1);
    expectClosed(w, "Esc");
}

TEST_F(ActionEditor, ValuesListButtonsForAdministratorsOnly)
{
    for (int level : {2, 4}) {
        // The rights level is set before each editor opens. Level 4 shows both values-list buttons
        // and level 2 hides them. Their actions are bound either way, and the organisation zoom is
        // always visible.
        main->Session.RightsLevel = level;
        TActionsForm *w = openViewing();
        EXPECT_EQ(w->MethodValuesButton->isVisibleTo(w), level == 4);
        EXPECT_EQ(w->StatusValuesButton->isVisibleTo(w), level == 4);
        EXPECT_EQ(w->MethodValuesButton->defaultAction(), main->action("ValuesListCallMethod"));
        EXPECT_EQ(w->StatusValuesButton->defaultAction(), main->action("ValuesListStatus"));
        EXPECT_TRUE(w->OrganisationZoomButton->isVisibleTo(w));
        w->close();
    }
}

TEST_F(ActionEditor, TheBrowserComesBackWhenTheLastEditorCloses)
{
    // A call viewed, an action being added to it.
    auto *callForm = new TCallForm(ctx());
    main->addChild(callForm);
    main->CallForm = callForm;
    callForm->prepareViewMode();
    QPointer<TActionsForm> w = openAdding();

    // The call editor's Cancel cancels the new action through the action editor.
    callForm->CancelButton->click();
    // After the flush both editors are gone, the new action was cancelled (the table still has 1
    // row), and the browser is enabled again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(main->CallForm.isNull());
    EXPECT_EQ(actions().state(), Dataset::State::Browse);
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblAction").toInt(), 1);
    EXPECT_TRUE(browser->isEnabled());

    // An action editor closing while the call editor is open leaves the browser to it.
    auto *secondCallForm = new TCallForm(ctx());
    main->addChild(secondCallForm);
    main->CallForm = secondCallForm;
    // This time a call editor is registered but stays open. Cancelling the action editor leaves
    // the browser disabled until the call editor closes too.
    w = openAdding();
    w->CancelButton->click();
    EXPECT_FALSE(browser->isEnabled());
    secondCallForm->close();
    EXPECT_TRUE(browser->isEnabled());
}
