/*
 * Tests of the People window, opened through the fixture's "People1" command so that each test
 * works on the one instance the main window keeps. The tests act as a user does: navigator
 * presses, typed keys, chooser picks through choose, and the Done button. They then check the
 * window's widgets and datasets and the rows the engine stored. Some tests also open the
 * Organisations window or read the data module's shared lists, to see whether a save or a new
 * organisation reaches them. settle() follows each close, because a closed window is deleted only
 * when posted deferred deletes run.
 */
#include "OrgPeopleFixture.h"

#include "DBEdit.h"
#include "DBLookupCombo.h"
#include "DBText.h"
#include "Field.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace {

using PeopleWindow = OrgPeopleFixture;

// As the user picks an entry of a chooser.
void choose(DBLookupCombo *chooser, const QString &text)
{
    // findText gives -1 when no entry matches. The assertion stops the helper before
    // setCurrentIndex(-1) would blank the chooser. It returns only from this helper, so the
    // calling test carries on with the failure recorded.
    const int index = chooser->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    chooser->setCurrentIndex(index);
    // QComboBox emits activated only for a user's pick, never for setCurrentIndex, so it is
    // emitted by hand to reach whatever acts on a real choice.
    emit chooser->activated(index);
}

} // namespace

TEST_F(PeopleWindow, OpensOnThePeopleByLastNameInAFrameOfFixedSize)
{
    TPeopleForm *w = openPeople();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "People");
    EXPECT_EQ(w->TitleLabel->text(), "People");
    EXPECT_EQ(w->AllPeopleADOQuery->sql(), "Select * from tblPerson\nOrder By LastName");
    EXPECT_EQ(w->AllOrgsNameADOQuery->sql(),
              "Select OrgID, OrganizationName from tblOrganization\norder by OrganizationName");
    EXPECT_EQ(w->AllPeopleDataSource->objectName(), "AllPeopleDataSource");
    EXPECT_EQ(w->PageControl1->count(), 2);
    EXPECT_EQ(w->PageControl1->tabText(0), "Details");
    EXPECT_EQ(w->PageControl1->tabText(1), "Notes and User Fields");
    EXPECT_EQ(w->PageControl1->tabPosition(), QTabWidget::South);
    EXPECT_EQ(w->UserFieldLabels[0]->text(), "Department");

    // The seeded desk holds three people in LastName order. The first is Carol Contact, so the
    // name text shows her last name and the position reads record over count.
    EXPECT_EQ(w->RecordPositionLabel->text(), "1/3");
    EXPECT_EQ(w->NameDBText->text(), "Contact");
    EXPECT_EQ(w->FirstNameDBEdit->text(), "Carol");
    EXPECT_EQ(w->OrganisationDBLookupCombo->currentText(), "Acme");
    EXPECT_EQ(w->PersonTypeDBLookupCombo->currentText(), "Contact");
    EXPECT_EQ(w->OrganisationDBLookupCombo->accessibleName(), "Organisation");

    // No sizing border: the frame keeps its size, and offers no maximise.
    auto *frame = qobject_cast<QMdiSubWindow *>(w->parentWidget());
    ASSERT_TRUE(frame);
    const QSize size = frame->size();
    // An attempt to grow the frame by 200 by 150. With the minimum and maximum sizes equal, the
    // frame stays as it was.
    frame->resize(size + QSize(200, 150));
    EXPECT_EQ(frame->size(), size);
    EXPECT_EQ(frame->minimumSize(), frame->maximumSize());
    EXPECT_FALSE(frame->windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST_F(PeopleWindow, NewPersonTakesTheInputTimeAndTheDefaultTypeWhenThereIsOne)
{
    // The seed makes "Contact" the default person type. The loop tries that default and then -1,
    // which leaves PersonTypeID null on insert.
    const int contact = valueId("Contact");
    ASSERT_EQ(constants.DefaultPersonTypeID, contact);
    TPeopleForm *w = openPeople();
    for (const bool withDefault : {true, false}) {
        constants.DefaultPersonTypeID = withDefault ? contact : -1;
        // The user-fields page is shown first, so the test can see the insert switch back to
        // Details.
        w->PageControl1->setCurrentWidget(w->UserFieldsPage);
        press(w->DBNavigator1, DBNavigator::Insert);
        const Dataset &person = *w->AllPeopleADOQuery;
        ASSERT_EQ(person.state(), Dataset::State::Insert);
        EXPECT_EQ(w->PageControl1->currentWidget(), w->DetailsPage) << "insert shows the details";
        EXPECT_EQ(w->RecordPositionLabel->text(), "Adding");
        EXPECT_EQ(person.field("InputDate").asDateTime(), kNow);
        // The input date is kNow, shown in the window's date-time format.
        EXPECT_EQ(w->InputDateDBText->text(), "11/12/2026 10:00");
        EXPECT_EQ(person.field("PersonTypeID").value(),
                  withDefault ? QVariant(contact) : QVariant());
        EXPECT_EQ(w->PersonTypeDBLookupCombo->currentText(), withDefault ? "Contact" : "");
        EXPECT_TRUE(person.field("OrgID").isNull()) << "the organisation is not defaulted";
        EXPECT_EQ(w->OrganisationDBLookupCombo->currentText(), "");
        // Cancelling leaves the insert, so the next round starts again from Browse.
        press(w->DBNavigator1, DBNavigator::Cancel);
    }
}

TEST_F(PeopleWindow, SavingAPersonRereadsEveryListOfPeople)
{
    TOrgForm *orgs = openOrgs();   // on Acme
    // The owner list is moved off its first row so the test can see the save bring it back there
    // (recNo 1).
    dm->OwnerADOQuery->last();
    ASSERT_EQ(dm->OwnerADOQuery->recordCount(), 1);
    ASSERT_EQ(orgs->PersonNameByOrgIDADOQuery->recordCount(), 2);

    TPeopleForm *w = openPeople();
    press(w->DBNavigator1, DBNavigator::Insert);
    QTest::keyClicks(w->FirstNameDBEdit, "Una");
    QTest::keyClicks(w->LastNameDBEdit, "Aardvark");
    choose(w->OrganisationDBLookupCombo, "Acme");
    choose(w->PersonTypeDBLookupCombo, "User");
    QTest::mouseClick(w->DoneButton, Qt::LeftButton);
    settle();
    // PeopleForm is a guarded pointer that becomes null once settle() has deleted the closed
    // window.
    ASSERT_TRUE(main->PeopleForm.isNull()) << "Done closes";
    EXPECT_TRUE(prompter->messages.isEmpty());

    // The new member of staff can own calls at once; every list stands on its first row.
    Dataset &owners = *dm->OwnerADOQuery;
    EXPECT_EQ(owners.recordCount(), 2);
    EXPECT_EQ(owners.recNo(), 1);
    EXPECT_TRUE(owners.locate("Name", "Una  Aardvark"));
    EXPECT_EQ(dm->AllPeopleNameADOQuery->recordCount(), 4);
    // Una joined Acme, so both the data module's and the Organisations window's per-organisation
    // lists grow from 2 to 3.
    EXPECT_EQ(dm->PersonNameByOrgIDADOQuery->recordCount(), 3);
    EXPECT_EQ(orgs->PersonNameByOrgIDADOQuery->recordCount(), 3);
    EXPECT_EQ(orgs->PersonNameByOrgIDADOQuery->field("Name").asString(), "Una  Aardvark");
}

TEST_F(PeopleWindow, ItsOrganisationListIsReadWhenItOpens)
{
    TPeopleForm *w = openPeople();
    TOrgForm *orgs = openOrgs();
    press(orgs->DBNavigator1, DBNavigator::Insert);
    QTest::keyClicks(orgs->OrganizationNameDBEdit, "Charlie");
    press(orgs->DBNavigator1, DBNavigator::Post);
    ASSERT_EQ(dm->AllOrgsNameADOQuery->recordCount(), 3);
    // The People window read its organisation list when it opened, before Charlie was posted. It
    // lacks Charlie even though the data module's list already has 3.
    EXPECT_EQ(w->OrganisationDBLookupCombo->findText("Charlie"), -1);

    w->close();
    settle();
    // Reopening builds a new window, which reads the organisation list again and so includes
    // Charlie.
    w = openPeople();
    EXPECT_GE(w->OrganisationDBLookupCombo->findText("Charlie"), 0);
}

TEST_F(PeopleWindow, ARefusedDeleteStaysOnThePersonWithTheEnginesMessage)
{
    // Making Carol the contact of a call lets the engine refuse to delete her.
    e->execute(QStringLiteral("UPDATE tblCall SET ContactID = 2 WHERE CallID = 1"));   // Carol
    TPeopleForm *w = openPeople();
    ASSERT_EQ(w->FirstNameDBEdit->text(), "Carol");
    press(w->DBNavigator1, DBNavigator::Delete);
    ASSERT_EQ(prompter->messages.size(), 1);
    EXPECT_EQ(prompter->messages[0].kind, Prompter::Kind::Error);
    EXPECT_TRUE(prompter->messages[0].text.contains("cannot be deleted"))
        << prompter->messages[0].text.toStdString();
    // The refusal leaves the same window open and on Carol.
    EXPECT_EQ(main->PeopleForm.data(), w);
    EXPECT_EQ(w->RecordPositionLabel->text(), "1/3");
    EXPECT_EQ(w->FirstNameDBEdit->text(), "Carol");
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblPerson").toInt(), 3);
}

// ---- what the zooms of the call and action editors use -----------------------------------------

TEST_F(PeopleWindow, ZoomsFindAPersonOrTheFirstOfAnOrganisation)
{
    // Charlie, with no people, is the third organisation, looked up as 3 below.
    e->execute(QStringLiteral("INSERT INTO tblOrganization (OrganizationName) VALUES ('Charlie')"));
    TPeopleForm *w = openPeople();
    Dataset &people = *w->AllPeopleADOQuery;

    EXPECT_TRUE(w->locatePerson(1));
    EXPECT_EQ(w->FirstNameDBEdit->text(), "Sam");
    EXPECT_EQ(w->RecordPositionLabel->text(), "3/3");
    // An unknown id returns false and leaves the current person (id 1) in place.
    EXPECT_FALSE(w->locatePerson(99));
    EXPECT_EQ(people.field("PersonID").asInteger(), 1);

    // Acme's first person by last name is Carol Contact, not Sam Staff.
    EXPECT_TRUE(w->locateFirstPersonOfOrganisation(1));
    EXPECT_EQ(people.field("PersonID").asInteger(), 2);
    // A failed lookup leaves the row on Carol (id 2).
    EXPECT_FALSE(w->locateFirstPersonOfOrganisation(3)) << "Charlie has no people";
    EXPECT_EQ(people.field("PersonID").asInteger(), 2);
}

TEST_F(PeopleWindow, StartingAPersonNeedsAnOrganisationOfTheList)
{
    TPeopleForm *w = openPeople();
    Dataset &people = *w->AllPeopleADOQuery;
    w->PageControl1->setCurrentWidget(w->UserFieldsPage);

    // 99 matches no organisation of the list, so no insert starts and the dataset stays in Browse.
    EXPECT_FALSE(w->startPersonInOrganisation(99));
    EXPECT_EQ(people.state(), Dataset::State::Browse);

    // Bravo is organisation 2. Starting a person there fills OrgID, shows the Details page and
    // labels the position "Adding".
    ASSERT_TRUE(w->startPersonInOrganisation(2));
    EXPECT_EQ(people.state(), Dataset::State::Insert);
    EXPECT_EQ(people.field("OrgID").asInteger(), 2);
    EXPECT_EQ(w->OrganisationDBLookupCombo->currentText(), "Bravo");
    EXPECT_EQ(w->PageControl1->currentWidget(), w->DetailsPage);
    EXPECT_EQ(w->RecordPositionLabel->text(), "Adding");
    QTest::keyClicks(w->LastNameDBEdit, "Newman");
    QTest::mouseClick(w->DoneButton, Qt::LeftButton);
    // Done posts the insert with the organisation it was started in.
    EXPECT_EQ(value("SELECT OrgID FROM tblPerson WHERE LastName = 'Newman'").toInt(), 2);
}

TEST_F(PeopleWindow, AnArchiveStartsNoPerson)
{
    // The main window now reports read-only, as an archive does, before the window opens.
    main->isReadOnly = [] { return true; };
    TPeopleForm *w = openPeople();
    EXPECT_FALSE(w->startPersonInOrganisation(2));
    EXPECT_EQ(w->AllPeopleADOQuery->state(), Dataset::State::Browse);
}
