/*
 * Tests the phone-or-name find: first the statement builders in FindStatements, then the non-modal
 * find window over the seeded desk. The fixture adds an organisation reached only by its own
 * phone, people with awkward names, one person without an organisation and phone numbers in
 * different formats. It also replaces the CallsActions1 command with a stub that counts how often
 * it runs and registers a plain widget as the browser. Each window test opens the form through
 * showFindForm, types into FindEdit, presses Sub Select and reads titles and rows back from the
 * grid's model, while the prompter records any message shown.
 */
#include "DirectoryFixture.h"

#include "DBGrid.h"
#include "DataSource.h"
#include "Dataset.h"
#include "FindStatements.h"
#include "TFindForm.h"
#include "TestText.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {

// The expectations show the rules: hyphens are dropped in t, blanks are also dropped in c, and
// phone holds only for digits with an optional leading plus. For "0123-4 567", t is "01234 567"
// and c "01234567"; "+", "1+2", "12a", "- -" and "" are all names.
TEST(FindStatements, PhoneNumberOrName)
{
    struct Case
    {
        const char *typed;
        bool phone;
        const char *t;
        const char *c;
    } cases[] = {
        {"0123-4 567", true, "01234 567", "01234567"},
        {"07700900123", true, "07700900123", "07700900123"},
        {"+44 161-555", true, "+44 161555", "+44161555"},
        {"123456789012345678901234567890", true, "123456789012345678901234567890",
         "123456789012345678901234567890"},
        {"Smith", false, "Smith", "Smith"},
        {"Mc Donald", false, "Mc Donald", "McDonald"},
        {"Smith-Jones", false, "SmithJones", "SmithJones"},
        {"12a", false, "12a", "12a"},
        {"+", false, "+", "+"},
        {"1+2", false, "1+2", "1+2"},
        {"- -", false, " ", ""},
        {"", false, "", ""},
    };
    // Each case compares all three results, so a wrong t or c fails even when phone is right.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        const auto got = FindStatements::classify(S(c.typed));
        EXPECT_EQ(got.phone, c.phone);
        EXPECT_EQ(got.t, S(c.t));
        EXPECT_EQ(got.c, S(c.c));
    }
}

// The statements must match character for character, double blanks included; typed quotes are
// doubled, so O'Brien reaches the LIKE literal as O''Brien.
TEST(FindStatements, PersonAndPhoneStatementsAsWritten)
{
    // The people statement uses an INNER JOIN to tblOrganization, which is why a person without an
    // organisation can never appear in these results.
    const QString people =
        S("Select tblPerson.PersonID, tblPerson.OrgID, tblPerson.FirstName, tblPerson.LastName, "
          "[FirstName] + ' ' + [LastName] as FullName,  OrganizationName from tblPerson INNER JOIN "
          "tblOrganization ON tblPerson.OrgID = tblOrganization.OrgID WHERE ");
    EXPECT_EQ(FindStatements::findByName(S("smi")),
              people + S("LastName LIKE '%smi%' Or FirstName LIKE '%smi%' ORDER BY tblPerson.LastName"));
    EXPECT_EQ(FindStatements::findPeopleByPhone(S("0123")),
              people + S("tblPerson.PhoneExternal LIKE '%0123%'  OR tblPerson.mobilePhone LIKE '%0123%'  "
                         "ORDER BY tblPerson.LastName"));
    EXPECT_EQ(FindStatements::findOrganisationsByPhone(S("0123")),
              S("Select OrgID, Phone, OrganizationName from tblOrganization WHERE Phone LIKE '%0123%'  "
                "ORDER BY OrganizationName"));
    EXPECT_EQ(FindStatements::findByName(S("O'Brien")),
              people + S("LastName LIKE '%O''Brien%' Or FirstName LIKE '%O''Brien%' ORDER BY tblPerson.LastName"));
}

// The seeded desk with phone numbers, a person without an organisation and an organisation
// reached only by its own phone.
class FindForm : public DirectoryFixture
{
protected:
    void SetUp() override
    {
        DirectoryFixture::SetUp();
        // The contact type is looked up by its description rather than by a fixed id.
        const int contact = scalar("SELECT ValueID FROM tblValuesList WHERE Description = 'Contact'");
        e->execute(S("INSERT INTO tblOrganization (OrganizationName, Phone) VALUES ('Charlie', '+44 161 555')"));
        addPerson(2, "Mary", "McDonald", contact);      // 4
        addPerson(3, "Cath", "O'Brien", contact);       // 5, of Charlie
        // Has a phone but no OrgID, so the inner join hides it from both the name and the phone
        // search.
        e->execute(S("INSERT INTO tblPerson (FirstName, LastName, PhoneExternal) "
                     "VALUES ('Orphan', 'Person', '0999')"));   // 6, of no organisation
        // Three formats: compact, in the mobile column, and with blanks, so the hyphen and blank
        // handling of classify is exercised against stored data.
        setPhone(1, "PhoneExternal", "01234567");
        setPhone(2, "mobilePhone", "07700900123");
        setPhone(3, "PhoneExternal", "020 7946 0000");
        // Requeried so Charlie is in the organisations query that Yes positions.
        dm->OrgADOQuery->requery();
        // The stub counts openings and registers a widget as CallsActionsForm, so a second Yes
        // finds the browser already open and must not run the command again.
        main->setCommandHandler(S("CallsActions1"), [this] {
            ++browserOpened;
            browser = new QWidget;
            main->CallsActionsForm = browser;
        });
    }

    void TearDown() override
    {
        // Both are QPointers: data() is null when the window already deleted itself, and deleting
        // null does nothing.
        delete form.data();
        delete browser.data();
        DirectoryFixture::TearDown();
    }

    void setPhone(int person, const char *column, const char *phone)
    {
        // The column name is spliced in with arg because it cannot be bound; the phone and the key
        // are bound parameters.
        e->execute(S("UPDATE tblPerson SET %1 = :p WHERE PersonID = :k").arg(S(column)),
                   {{S("p"), S(phone)}, {S("k"), person}});
    }

    TFindForm *open()
    {
        // Goes through the real command function, so a second call returns the already open
        // window, as OneStayOnTopWindowCentredOnTheScreen checks.
        showFindForm(ctx());
        form = qobject_cast<TFindForm *>(main->FindForm.data());
        return form;
    }

    void search(const QString &text)
    {
        form->FindEdit->setText(text);
        // A click on Sub Select runs the search for the text just set; the results replace
        // whatever the grid showed before.
        QTest::mouseClick(form->SubSelectButton, Qt::LeftButton);
    }

    QStringList titles() const
    {
        QStringList out;
        // Read from the grid's model, so the test sees the captions the user sees rather than the
        // field names.
        const QAbstractItemModel *m = form->DBGrid1->model();
        for (int c = 0; c < m->columnCount(); ++c)
            out << m->headerData(c, Qt::Horizontal).toString();
        return out;
    }

    // The grid's rows, their cells joined by " | ".
    QStringList rows() const
    {
        QStringList out;
        const QAbstractItemModel *m = form->DBGrid1->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < m->columnCount(); ++c)
                cells << m->index(r, c).data().toString();
            out << cells.join(S(" | "));
        }
        return out;
    }

    QString currentOrganisation() const
    {
        // The organisations query is the one the Yes button positions, so its current name shows
        // where a choice left it.
        return dm->OrgADOQuery->field(S("OrganizationName")).asString();
    }

    QPointer<TFindForm> form;
    // Stays null until the stubbed CallsActions1 runs.
    QPointer<QWidget> browser;
    int browserOpened = 0;
};

TEST_F(FindForm, PhoneOrNameSearches)
{
    const QStringList people{S("People"), S("Organisation")};
    const QStringList organisations{S("Organisation")};
    struct Case
    {
        const char *typed;
        QStringList titles;
        QStringList rows;
    } cases[] = {
        // Hyphens go first; the blank left stops the first run, the run without blanks finds.
        {"0123-4567", people, {S("Sam Staff | Acme")}},
        {"0123-4 567", people, {S("Sam Staff | Acme")}},
        {"020 7946", people, {S("Dan Dealer | Bravo")}},
        {"07700900123", people, {S("Carol Contact | Acme")}},
        // A surname, then a name found only without its blank.
        {"dealer", people, {S("Dan Dealer | Bravo")}},
        {"Mc Donald", people, {S("Mary McDonald | Bravo")}},
        {"o'brien", people, {S("Cath O'Brien | Charlie")}},
        // Quotes and backslashes are text: nothing ends the pattern (the last case still finds
        // every person).
        {"x' OR 'a'='a", people, {}},
        {"o\\'brien", people, {}},
        {"'; DELETE FROM tblPerson; --", people, {}},
        // No person has these numbers: organisations by their own phone.
        {"0100", organisations, {S("Acme"), S("Bravo")}},
        {"+44 161", organisations, {S("Charlie")}},
        // People of no organisation are never found.
        {"Orphan", people, {}},
        {"0999", organisations, {}},
        {"", people,
         {S("Carol Contact | Acme"), S("Dan Dealer | Bravo"), S("Mary McDonald | Bravo"),
          S("Cath O'Brien | Charlie"), S("Sam Staff | Acme")}},
    };
    // One window serves all cases, so each search must fully replace the previous grid contents,
    // titles and widths included.
    open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        search(S(c.typed));
        EXPECT_EQ(titles(), c.titles);
        EXPECT_EQ(rows(), c.rows);
        // People 100 wide, the organisation 130.
        EXPECT_EQ(form->DBGrid1->columns().front().width, c.titles.size() == 1 ? 130 : 100);
        EXPECT_EQ(form->DBGrid1->columns().back().width, 130);
    }
    // No case, including the ones written as SQL, may raise a message.
    EXPECT_TRUE(prompter->texts().isEmpty()) << qPrintable(prompter->texts().join(u'\n'));
}

TEST_F(FindForm, YesOpensTheBrowserAndMakesTheOrganisationCurrent)
{
    struct Case
    {
        const char *typed;
        const char *organisation;
    } cases[] = {
        {"dealer", "Bravo"},        // a person's organisation
        {"+44 161", "Charlie"},     // an organisation found by its phone
        {"staff", "Acme"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // A new window each round, because the previous Yes hid the window and cleared
        // main->FindForm.
        open();
        form->show();
        search(S(c.typed));
        // Return in the grid acts as Yes on the current row: the organisation of a found person,
        // or a found organisation, becomes current in OrgADOQuery.
        QTest::keyClick(form->DBGrid1, Qt::Key_Return);
        EXPECT_EQ(currentOrganisation(), S(c.organisation));
        EXPECT_FALSE(form->isVisible());
        EXPECT_TRUE(main->FindForm.isNull());
    }
    // Only the first Yes ran the stub; the others found CallsActionsForm set and left it alone.
    EXPECT_EQ(browserOpened, 1) << "opened once, then found open";
    EXPECT_TRUE(prompter->texts().isEmpty()) << qPrintable(prompter->texts().join(u'\n'));
}

TEST_F(FindForm, YesWithoutResultsShowsTheErrorAndStaysOpen)
{
    open();
    form->show();
    const QString before = currentOrganisation();
    // No search has run yet, so the query is inactive; Yes shows exactly one message and the
    // window stays open and registered.
    QTest::mouseClick(form->YesButton, Qt::LeftButton);
    ASSERT_EQ(prompter->texts().size(), 1);
    EXPECT_FALSE(prompter->texts().front().isEmpty());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(main->FindForm.data(), form.data());

    // After "Clea&r" there are no results either.
    search(S("dealer"));
    // Clea&r empties both the text box and the grid, which leaves Yes with nothing to choose
    // again.
    QTest::mouseClick(form->ClearButton, Qt::LeftButton);
    EXPECT_TRUE(form->FindEdit->text().isEmpty());
    EXPECT_EQ(form->DBGrid1->model()->rowCount(), 0);
    QTest::mouseClick(form->YesButton, Qt::LeftButton);
    EXPECT_EQ(prompter->texts().size(), 2);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(currentOrganisation(), before);

    // An empty result: nothing to choose, the window closes and nothing moved.
    search(S("nobody by that name"));
    // Here the query ran and returned no rows, which is a different case from an inactive query:
    // the window closes quietly and the organisation does not move.
    QTest::mouseClick(form->YesButton, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(currentOrganisation(), before);
    EXPECT_EQ(prompter->texts().size(), 2);
}

TEST_F(FindForm, OneStayOnTopWindowCentredOnTheScreen)
{
    main->show();
    TFindForm *first = open();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->windowTitle(), S("Find Org by Person/Phone"));
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->isModal());
    EXPECT_TRUE(first->windowFlags() & Qt::WindowStaysOnTopHint);
    // Equal minimum and maximum sizes make the window fixed in size.
    EXPECT_EQ(first->minimumSize(), first->maximumSize());
    const QRect screen = first->screen()->availableGeometry();
    // Two pixels of slack allow for rounding when the frame is centred on the available screen
    // area.
    EXPECT_LE((first->frameGeometry().center() - screen.center()).manhattanLength(), 2);
    EXPECT_EQ(first->Label1->text(), S("Partial Phone Number or Person Name"));
    EXPECT_EQ(first->Label1->buddy(), first->FindEdit);
    EXPECT_EQ(first->SubSelectButton->text(), S("&Sub Select"));
    EXPECT_TRUE(first->SubSelectButton->isDefault());
    EXPECT_EQ(first->ClearButton->text(), S("Clea&r"));
    EXPECT_EQ(first->YesButton->text(), S("&Yes"));
    EXPECT_EQ(first->CancelButton->text(), S("Cancel"));
    EXPECT_FALSE(first->FindEdit->accessibleName().isEmpty());
    // The window opens with an inactive query; only Sub Select, or Enter in the text box, runs the
    // first search.
    EXPECT_FALSE(first->FindADOQuery->isActive()) << "nothing is searched before the first Sub Select";

    // The command again brings the same window forward.
    EXPECT_EQ(open(), first);

    // Enter in the text box searches; Esc closes the window and clears the reference.
    QApplication::setActiveWindow(first);
    first->FindEdit->setText(S("dealer"));
    QTest::keyClick(first->FindEdit, Qt::Key_Return);
    EXPECT_EQ(rows(), QStringList{S("Dan Dealer | Bravo")});
    QTest::keyClick(first->FindEdit, Qt::Key_Escape);
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(main->FindForm.isNull());
    // The window deletes itself later on close; handing out the deferred deletes lets the guarded
    // form pointer become null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull()) << "released when closed";
}

} // namespace
