/*
 * Exercises the organisations-and-people window through OrgPeopleFixture. Tests open it with
 * openOrgs(), press navigator buttons, type into data-aware edits and click Done, Cancel or Close,
 * then check the window's datasets and labels and the rows in the database. Saves and deletes are
 * also checked against the shared organisation, calls and actions datasets the fixture exposes.
 * Closed windows are destroyed by deferred deletion, flushed by settle(), and messages and
 * questions are recorded by the fixture's prompter without being shown.
 */
#include "OrgPeopleFixture.h"

#include "DBEdit.h"
#include "DBLookupCombo.h"
#include "DBMemo.h"
#include "DBText.h"
#include "Field.h"
#include "TDBGridPlus.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

namespace {

using OrgWindow = OrgPeopleFixture;

// Collects tab titles in index order, so a comparison checks both the names and their order.
QStringList tabTexts(const QTabWidget *tabs)
{
    QStringList texts;
    for (int i = 0; i < tabs->count(); ++i)
        texts << tabs->tabText(i);
    return texts;
}

// Tests each single-bit button value from 1 << 0 to 1 << 9 and adds it to the set when that button
// is visible relative to the navigator. Hidden buttons are left out even when the window itself is
// not shown.
DBNavigator::Buttons shownButtons(const DBNavigator *navigator)
{
    DBNavigator::Buttons shown;
    for (int bit = 0; bit < 10; ++bit) {
        const auto which = DBNavigator::Button(1 << bit);
        if (navigator->button(which)->isVisibleTo(navigator))
            shown |= which;
    }
    return shown;
}

} // namespace

// ---- what the window shows ---------------------------------------------------------------------

TEST_F(OrgWindow, OpensOnTheOrganisationsByNameWithThePeopleOfTheFirst)
{
    TOrgForm *w = openOrgs();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Organisations and People");
    EXPECT_EQ(w->TitleLabel->text(), "Orgs");
    EXPECT_EQ(w->OrgADOQuery->sql(), "Select * from tblOrganization\nOrder By  OrganizationName");
    EXPECT_EQ(w->OrgDataSource->objectName(), "OrgDataSource");
    // The people query joins first and last name with two spaces, which is why names read "Carol
    // Contact".
    EXPECT_EQ(w->PersonNameByOrgIDADOQuery->sql(),
              "Select PersonID,  [FirstName] +'  '+ [LastName] as Name,\nPhoneExternal , Email\n"
              "from tblPerson\nwhere OrgID = :OrgID\norder by LastName");
    EXPECT_EQ(tabTexts(w->PageControl1),
              (QStringList{"Organisations", "Notes and User Fields", "People"}));
    EXPECT_EQ(w->PageControl1->tabPosition(), QTabWidget::South);
    EXPECT_EQ(w->PageControl1->currentWidget(), w->OrganisationsPage);
    EXPECT_EQ(shownButtons(w->DBNavigator1), DBNavigator::kAllButtons);
    EXPECT_EQ(w->FindButton->toolTip(), "Ctrl-F");
    EXPECT_TRUE(w->DoneButton->isVisible());
    EXPECT_EQ(w->DoneButton->text(), "&Done");
    EXPECT_EQ(w->CancelButton->text(), "Cancel");

    // Acme, its country shown through the lookup, its people by last name.
    EXPECT_EQ(w->RecordPositionLabel->text(), "1/2");
    EXPECT_EQ(w->NameDBText->text(), "Acme");
    EXPECT_EQ(w->OrganizationNameDBEdit->text(), "Acme");
    EXPECT_EQ(w->OrganizationNameDBEdit->accessibleName(), "Name");
    EXPECT_EQ(w->CountryDBLookupCombo->accessibleName(), "Country");
    Dataset &people = *w->PersonNameByOrgIDADOQuery;
    ASSERT_EQ(people.recordCount(), 2);
    EXPECT_EQ(people.field("Name").asString(), "Carol  Contact");
    EXPECT_EQ(shownButtons(w->PeopleDBNavigator), DBNavigator::kMoveButtons | DBNavigator::Refresh);
    EXPECT_EQ(w->PeopleDBGridPlus->defaultRowHeight(), 17);
    EXPECT_EQ(w->PeopleDBGridPlus->model()->headerData(2, Qt::Horizontal).toString(), "Phone");
    EXPECT_EQ(w->PeopleDBGridPlus->columnWidth(1), 200);

    // Moving on follows with the position, the people and the name.
    press(w->DBNavigator1, DBNavigator::Next);
    EXPECT_EQ(w->RecordPositionLabel->text(), "2/2");
    EXPECT_EQ(w->NameDBText->text(), "Bravo");
    EXPECT_EQ(people.recordCount(), 1);
    EXPECT_EQ(people.field("Name").asString(), "Dan  Dealer");

    // A second "Organisations && People" brings the same window forward.
    EXPECT_EQ(openOrgs(), w);
}

TEST_F(OrgWindow, UserFieldCaptionsRepeatTheLastValueAndStayEmptyWithout)
{
    struct Case
    {
        QStringList values;
        QStringList captions;
    };
    // Five captions are filled from the category's values. With two values the last one repeats
    // into the remaining three, with none all five stay empty, and with six only the first five
    // are used.
    const Case cases[] = {
        {{"Account", "Region"}, {"Account", "Region", "Region", "Region", "Region"}},
        {{}, {"", "", "", "", ""}},
        {{"A", "B", "C", "D", "E", "F"}, {"A", "B", "C", "D", "E"}},
    };
    TOrgForm *w = openOrgs();
    for (const Case &c : cases) {
        setCategoryValues("Organization User Fields", c.values);
        // What the Values List window does after a caption value was saved.
        static_cast<UserFieldCaptions *>(w)->reloadUserFieldLabels();
        EXPECT_EQ(captions(w->UserFieldLabels), c.captions) << c.values.join(u',').toStdString();
    }
    // A new window reads them when it opens; an unnamed field is still named for a screen reader.
    w->close();
    settle();
    // A reopened window reads the values set last, those of the six-value case.
    w = openOrgs();
    EXPECT_EQ(captions(w->UserFieldLabels), cases[2].captions);
    setCategoryValues("Organization User Fields", {});
    w->reloadUserFieldLabels();
    // With no values set, the third edit's accessible name falls back to User3.
    EXPECT_EQ(w->UserFieldEdits[2]->accessibleName(), "User3");
}

// ---- new organisations --------------------------------------------------------------------

TEST_F(OrgWindow, NewOrganisationTakesTheInputTimeAndTheDefaultsThereAre)
{
    const int uk = valueId("United Kingdom");
    const int customer = valueId("Customer");
    ASSERT_EQ(constants.DefaultCountryID, uk);
    ASSERT_EQ(constants.DefaultOrganizationTypeID, customer);
    // The clock is fixed 59.25 seconds after the fixture's time. The stored input date keeps the
    // seconds and milliseconds, while the label shows only the minute.
    Clock::set([] { return kNow.addSecs(59).addMSecs(250); });
    struct Case
    {
        bool defaults;
        QVariant country, orgType;
        const char *countryShown, *orgTypeShown;
    };
    const Case cases[] = {
        {true, uk, customer, "United Kingdom", "Customer"},
        {false, QVariant(), QVariant(), "", ""},
    };
    TOrgForm *w = openOrgs();
    for (const Case &c : cases) {
        // With both defaults set to -1, the new row leaves country and type null and both lookups
        // show nothing.
        constants.DefaultCountryID = c.defaults ? uk : -1;
        constants.DefaultOrganizationTypeID = c.defaults ? customer : -1;
        press(w->DBNavigator1, DBNavigator::Insert);
        const Dataset &org = *w->OrgADOQuery;
        ASSERT_EQ(org.state(), Dataset::State::Insert);
        EXPECT_EQ(w->RecordPositionLabel->text(), "Adding");
        EXPECT_EQ(org.field("InputDate").asDateTime(), kNow.addSecs(59).addMSecs(250));
        EXPECT_EQ(w->InputDateDBText->text(), "11/12/2026 10:00") << "to the minute";
        EXPECT_EQ(org.field("CountryID").value(), c.country);
        EXPECT_EQ(org.field("OrgTypeID").value(), c.orgType);
        EXPECT_EQ(w->CountryDBLookupCombo->currentText(), c.countryShown);
        EXPECT_EQ(w->OrgTypeDBLookupCombo->currentText(), c.orgTypeShown);
        // Cancel drops the insert, so the next pass starts in browse state.
        press(w->DBNavigator1, DBNavigator::Cancel);
    }
}

TEST_F(OrgWindow, ChoosingACountryWritesItsKey)
{
    TOrgForm *w = openOrgs();
    const int ireland = valueId("Ireland");
    const int index = w->CountryDBLookupCombo->findText("Ireland");
    ASSERT_GE(index, 0);
    w->CountryDBLookupCombo->setFocus();
    w->CountryDBLookupCombo->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand as a user's choice
    // would emit it. The field is expected to hold the key after that.
    emit w->CountryDBLookupCombo->activated(index);
    EXPECT_EQ(w->OrgADOQuery->field("CountryID").asInteger(), ireland);
    // Done saves, so the database row then holds Ireland's key.
    QTest::mouseClick(w->DoneButton, Qt::LeftButton);
    EXPECT_EQ(value("SELECT CountryID FROM tblOrganization WHERE OrgID = 1").toInt(), ireland);
}

TEST_F(OrgWindow, InsertOrEditShowsTheOrganisationsPageAndMovesDoNot)
{
    TOrgForm *w = openOrgs();
    QTabWidget *tabs = w->PageControl1;

    // Moving between records keeps whatever page is showing; only Insert and Edit switch to the
    // organisations page.
    tabs->setCurrentWidget(w->PeoplePage);
    press(w->DBNavigator1, DBNavigator::Next);
    press(w->DBNavigator1, DBNavigator::First);
    EXPECT_EQ(tabs->currentWidget(), w->PeoplePage);

    press(w->DBNavigator1, DBNavigator::Insert);
    EXPECT_EQ(tabs->currentWidget(), w->OrganisationsPage);
    press(w->DBNavigator1, DBNavigator::Cancel);

    tabs->setCurrentWidget(w->UserFieldsPage);
    press(w->DBNavigator1, DBNavigator::Edit);
    EXPECT_EQ(tabs->currentWidget(), w->OrganisationsPage);
}

// ---- archive ----------------------------------------------------------------------------------

TEST_F(OrgWindow, AnArchiveOffersNoDoneAndOnlySixNavigatorButtons)
{
    // Making the main window report read-only turns both windows into an archive: there is no Done
    // button, and only the move, Cancel and Refresh buttons show.
    main->isReadOnly = [] { return true; };
    const DBNavigator::Buttons six =
        DBNavigator::kMoveButtons | DBNavigator::Cancel | DBNavigator::Refresh;
    TOrgForm *orgs = openOrgs();
    EXPECT_FALSE(orgs->DoneButton->isVisible());
    EXPECT_EQ(shownButtons(orgs->DBNavigator1), six);
    TPeopleForm *people = openPeople();
    EXPECT_FALSE(people->DoneButton->isVisible());
    EXPECT_EQ(shownButtons(people->DBNavigator1), six);
}

// ---- saving -----------------------------------------------------------------------------------

TEST_F(OrgWindow, ASaveRereadsTheSharedOrganisationsOnTheirFirstRowAndADeleteDoesNot)
{
    // A third organisation, Zulu, is added and the shared datasets are read again, then left on
    // Bravo so that the move back to the first row after a save can be seen.
    e->execute(QStringLiteral("INSERT INTO tblOrganization (OrganizationName) VALUES ('Zulu')"));
    dm->OrgADOQuery->requery();
    dm->AllOrgsNameADOQuery->requery();
    ASSERT_TRUE(dm->OrgADOQuery->locate("OrganizationName", "Bravo"));

    TOrgForm *w = openOrgs();
    press(w->DBNavigator1, DBNavigator::Insert);
    QTest::keyClicks(w->OrganizationNameDBEdit, "Aardvark");
    // Done saves and closes. The shared organisations are read again, now four, and are put on
    // their first row, Aardvark, which sorts first by name.
    QTest::mouseClick(w->DoneButton, Qt::LeftButton);
    settle();
    EXPECT_TRUE(main->OrgForm.isNull()) << "Done closes";
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblOrganization WHERE OrganizationName = 'Aardvark'")
                  .toInt(),
              1);
    EXPECT_EQ(dm->OrgADOQuery->recordCount(), 4);
    EXPECT_EQ(dm->OrgADOQuery->recNo(), 1);
    EXPECT_EQ(dm->OrgADOQuery->field("OrganizationName").asString(), "Aardvark");
    EXPECT_EQ(dm->AllOrgsNameADOQuery->recordCount(), 4);
    // After the reread, the calls and actions datasets have their controls enabled again and no
    // override cursor remains.
    EXPECT_FALSE(dm->CallsByOrgIDADOQuery->controlsDisabled());
    EXPECT_FALSE(dm->ActionsByCallIDADOQuery->controlsDisabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Deleting is not saving: the shared list keeps the organisation until it is next re-read.
    w = openOrgs();
    press(w->DBNavigator1, DBNavigator::Last);
    ASSERT_EQ(w->NameDBText->text(), "Zulu");
    press(w->DBNavigator1, DBNavigator::Delete);
    // The delete goes ahead only after the confirmation question recorded by the prompter.
    EXPECT_EQ(prompter->questions.value(0), "Delete record?");
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblOrganization WHERE OrganizationName = 'Zulu'").toInt(),
              0);
    // The window's own list drops to three and shows its last row, while the shared list still
    // holds four.
    EXPECT_EQ(w->RecordPositionLabel->text(), "3/3");
    EXPECT_EQ(dm->OrgADOQuery->recordCount(), 4);
}

TEST_F(OrgWindow, AFailedRereadAfterASaveStillResumesTheCallsAndTheCursor)
{
    TOrgForm *w = openOrgs();
    // Pointing the shared organisations at a missing table makes the reread after a save fail.
    dm->OrgADOQuery->setSql(QStringLiteral("Select OrgId from tblNoSuchTable"));
    // The typed 9 ends up after the existing phone number, which is stored as 01009 once saved.
    QTest::keyClicks(w->PhoneDBEdit, "9");
    QTest::mouseClick(w->DoneButton, Qt::LeftButton);
    // The save itself reaches the database. Only the reread reports an error, and the calls,
    // actions and cursor are still restored.
    ASSERT_EQ(prompter->messages.size(), 1);
    EXPECT_EQ(prompter->messages[0].kind, Prompter::Kind::Error);
    EXPECT_EQ(value("SELECT Phone FROM tblOrganization WHERE OrgID = 1").toString(), "01009");
    EXPECT_FALSE(dm->CallsByOrgIDADOQuery->controlsDisabled());
    EXPECT_FALSE(dm->ActionsByCallIDADOQuery->controlsDisabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(OrgWindow, DoneSavesWhileCancelAndCloseDropTheChange)
{
    struct Case
    {
        const char *how;
        bool saved;
    };
    // Each case types its own name into Town, so a saved value shows which way closed the window;
    // only Done writes it.
    const Case cases[] = {{"Done", true}, {"Cancel", false}, {"Close", false}, {"Esc", false}};
    for (const Case &c : cases) {
        QPointer<TOrgForm> w = openOrgs();
        QTest::keyClicks(w->TownDBEdit, c.how);
        ASSERT_TRUE(w->OrgADOQuery->isEditing());
        const QString how = QString::fromLatin1(c.how);
        if (how == "Done")
            QTest::mouseClick(w->DoneButton, Qt::LeftButton);
        else if (how == "Cancel")
            QTest::mouseClick(w->CancelButton, Qt::LeftButton);
        else if (how == "Close")
            QTest::mouseClick(w->CloseToolButton, Qt::LeftButton);
        else
            QTest::keyClick(w->NameDBText, Qt::Key_Escape);   // nothing typed where Esc lands
        EXPECT_TRUE(main->OrgForm.isNull()) << c.how << ": the reference goes at once";
        settle();
        EXPECT_TRUE(w.isNull()) << c.how;
        EXPECT_EQ(value("SELECT Town FROM tblOrganization WHERE OrgID = 1").toString(),
                  c.saved ? how : QString())
            << c.how;
        // Town is cleared between passes, so each check starts from null.
        e->execute(QStringLiteral("UPDATE tblOrganization SET Town = NULL"));
    }
    EXPECT_TRUE(prompter->messages.isEmpty());
}

TEST_F(OrgWindow, DoneWithAFailingSaveKeepsTheWindowOpenWithTheChangePending)
{
    TOrgForm *w = openOrgs();
    QTest::keyClicks(w->TownDBEdit, "Leeds");
    w->OrgADOQuery->field("CountryID").setValue(99999);   // no such value: the engine refuses
    QTest::mouseClick(w->DoneButton, Qt::LeftButton);
    settle();
    // The window stays open and referenced, still in edit with the typed town, and nothing has
    // reached the row.
    ASSERT_EQ(main->OrgForm.data(), w);
    EXPECT_TRUE(w->isVisible());
    ASSERT_EQ(prompter->messages.size(), 1);
    EXPECT_EQ(prompter->messages[0].kind, Prompter::Kind::Error);
    EXPECT_TRUE(prompter->messages[0].text.contains("FOREIGN KEY", Qt::CaseInsensitive))
        << prompter->messages[0].text.toStdString();
    EXPECT_EQ(w->OrgADOQuery->state(), Dataset::State::Edit);
    EXPECT_EQ(w->OrgADOQuery->field("Town").asString(), "Leeds");
    EXPECT_TRUE(value("SELECT Town FROM tblOrganization WHERE OrgID = 1").isNull());
}

// ---- deleting ---------------------------------------------------------------------------------

TEST_F(OrgWindow, ARefusedDeleteShowsTheRowUnchangedAndTheEnginesMessage)
{
    TOrgForm *w = openOrgs();
    press(w->DBNavigator1, DBNavigator::Delete);   // Acme has calls and people

    ASSERT_EQ(prompter->messages.size(), 1);
    EXPECT_EQ(prompter->messages[0].kind, Prompter::Kind::Error);
    EXPECT_TRUE(prompter->messages[0].text.contains("cannot be deleted"))
        << prompter->messages[0].text.toStdString();
    EXPECT_EQ(main->OrgForm.data(), w);
    // After the refusal the dataset is back in browse state with both rows and Acme shown, and the
    // row in the database is unchanged.
    EXPECT_EQ(w->OrgADOQuery->state(), Dataset::State::Browse);
    EXPECT_EQ(w->OrgADOQuery->recordCount(), 2);
    EXPECT_EQ(w->RecordPositionLabel->text(), "1/2");
    EXPECT_EQ(w->OrganizationNameDBEdit->text(), "Acme");
    EXPECT_EQ(value("SELECT OrganizationName FROM tblOrganization WHERE OrgID = 1").toString(),
              "Acme");
}

// ---- the People button, the zoom and the keys -----------------------------------------------

TEST_F(OrgWindow, PeopleOpensThePeopleWindowOnThePersonOfTheGrid)
{
    TOrgForm *w = openOrgs();
    w->PageControl1->setCurrentWidget(w->PeoplePage);
    press(w->PeopleDBNavigator, DBNavigator::Next);   // Sam Staff, after Carol Contact
    // The people window opens on the person selected in the grid, third of the three people it
    // lists.
    QTest::mouseClick(w->PeopleButton, Qt::LeftButton);
    auto *people = qobject_cast<TPeopleForm *>(main->PeopleForm.data());
    ASSERT_TRUE(people);
    EXPECT_EQ(people->AllPeopleADOQuery->field("PersonID").asInteger(), 1);
    EXPECT_EQ(people->RecordPositionLabel->text(), "3/3");

    // An organisation without people: the People window comes forward where it stands.
    e->execute(QStringLiteral("INSERT INTO tblOrganization (OrganizationName) VALUES ('Charlie')"));
    // Refresh reads the organisations again so that Charlie, id 3, can be located.
    press(w->DBNavigator1, DBNavigator::Refresh);
    ASSERT_TRUE(w->locateOrganisation(3));
    ASSERT_TRUE(w->PersonNameByOrgIDADOQuery->isEmpty());
    // Charlie has no people, so the button only brings the people window forward and leaves it on
    // the same person.
    QTest::mouseClick(w->PeopleButton, Qt::LeftButton);
    EXPECT_EQ(main->PeopleForm.data(), people);
    EXPECT_EQ(people->AllPeopleADOQuery->field("PersonID").asInteger(), 1);
    EXPECT_TRUE(prompter->messages.isEmpty());
}

TEST_F(OrgWindow, LocateOrganisationMovesOnlyToAnOrganisationThatExists)
{
    TOrgForm *w = openOrgs();
    EXPECT_TRUE(w->locateOrganisation(2));
    EXPECT_EQ(w->NameDBText->text(), "Bravo");
    EXPECT_EQ(w->RecordPositionLabel->text(), "2/2");
    // An id with no organisation returns false and leaves the current record on Bravo.
    EXPECT_FALSE(w->locateOrganisation(99));
    EXPECT_EQ(w->OrgADOQuery->field("OrgID").asInteger(), 2);
}

TEST_F(OrgWindow, RecordKeysWorkFromTheFocusedControl)
{
    e->execute(QStringLiteral("INSERT INTO tblOrganization (OrganizationName) VALUES ('Charlie')"));
    TOrgForm *w = openOrgs();
    struct Case
    {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char *position;
    };
    // Each key is pressed from the same edit, so each position follows the previous one: from 1/3,
    // Ctrl+. goes to 2/3, Ctrl+Shift+. to 3/3, Ctrl+, to 2/3 and Ctrl+Shift+, to 1/3. With Alt
    // added, the press moves nothing.
    const Case cases[] = {
        {Qt::Key_Period, Qt::ControlModifier, "2/3"},
        {Qt::Key_Period, Qt::ControlModifier | Qt::ShiftModifier, "3/3"},
        {Qt::Key_Comma, Qt::ControlModifier, "2/3"},
        {Qt::Key_Comma, Qt::ControlModifier | Qt::ShiftModifier, "1/3"},
        {Qt::Key_Period, Qt::ControlModifier | Qt::AltModifier, "1/3"},   // another modifier
    };
    for (const Case &c : cases) {
        QTest::keyClick(w->Address1DBEdit, c.key, c.mods);
        EXPECT_EQ(w->RecordPositionLabel->text(), c.position) << c.key << ' ' << c.mods;
    }

    // Ctrl+F and the Find button each record one find request, carrying the window and the
    // organisations data source name.
    QTest::keyClick(w->Address1DBEdit, Qt::Key_F, Qt::ControlModifier);
    QTest::mouseClick(w->FindButton, Qt::LeftButton);
    ASSERT_EQ(finds.size(), 2);
    for (const FindRequest &f : finds) {
        EXPECT_EQ(f.over, w);
        EXPECT_EQ(f.source, "OrgDataSource");
    }
}

// The keyboard goes through the window in reading order: "Reference:" right after the tool bar,
// the notes right after the fifth user field.
TEST_F(OrgWindow, TabReachesReferenceAfterTheToolBarAndNotesAfterTheUserFields)
{
    TOrgForm *w = openOrgs();
    // Walks the focus chain from a widget, skipping widgets without tab focus and disabled ones,
    // and returns null after a full loop finds no stop.
    const auto nextTabStop = [](QWidget *from) -> QWidget * {
        for (QWidget *n = from->nextInFocusChain(); n && n != from; n = n->nextInFocusChain())
            if ((n->focusPolicy() & Qt::TabFocus) && n->isEnabled())
                return n;
        return nullptr;
    };
    EXPECT_EQ(nextTabStop(w->CloseToolButton), w->ReferenceDBEdit);
    EXPECT_EQ(nextTabStop(w->UserFieldEdits.back()), w->NotesDBMemo);
}
