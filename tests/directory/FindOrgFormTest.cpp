/*
 * Tests the modal find window that searches one data source and moves that source to the chosen
 * row: first the statements FindStatements builds for each find mode, then the window. findModeOf
 * picks the mode from the data source's object name, subSelect and showAll build the SELECT, and
 * openOnlyFilter adds a status condition only while the browser is open and hides completed rows.
 * The fixture seeds organisations, people, closed and open calls and a closed action, then makes
 * Acme and call 1 current so the notes searches have an organisation and a call to bind. Windows
 * are built directly over a source without their modal loop; only the last test goes through the
 * showFindOrgForm hook.
 */
#include "DirectoryFixture.h"

#include "DataSource.h"
#include "Dataset.h"
#include "FindStatements.h"
#include "RunGuarded.h"
#include "TDBGridPlus.h"
#include "TFindOrgForm.h"
#include "TestText.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>

using FindStatements::FindMode;

namespace {

// ---------------------------------------------------------------------------- statements

TEST(FindStatements, SubSelectAndShowAllPerModeAsWritten)
{
    // The filter as openOnlyFilter returns it; the expectations show it appended straight after
    // the closing parenthesis with no blank, and only in the two notes modes, while the
    // organisation and people statements leave it out.
    const QString f = S("AND StatusID <> 7");
    struct Case
    {
        // FindMode::None, the last case, yields an empty statement whatever the text.
        FindMode mode;
        const char *typed;
        QString openOnly;
        const char *expected;
    } cases[] = {
        {FindMode::Organisations, "ab", f,
         "SELECT OrgID, OrganizationName from tblOrganization  WHERE OrganizationName LIKE '%ab%' "
         "ORDER BY OrganizationName"},
        {FindMode::Organisations, "", f,
         "SELECT OrgID, OrganizationName from tblOrganization  ORDER BY OrganizationName"},
        {FindMode::People, "ab", f,
         "SELECT PersonID, LastName, [FirstName] +'  '+ [LastName] as FullName FROM tblPerson  "
         "WHERE LastName LIKE '%ab%' Or FirstName LIKE '%ab%' ORDER BY LastName"},
        {FindMode::People, "", QString(),
         "SELECT PersonID, LastName, [FirstName] +'  '+ [LastName] as FullName FROM tblPerson  "
         "ORDER BY LastName"},
        {FindMode::CallNotes, "boiler", f,
         "SELECT CallID, Notes FROM tblCall WHERE Notes LIKE '%boiler%' AND (OrgID = :OrgID)AND StatusID <> 7"},
        {FindMode::CallNotes, "boiler", QString(),
         "SELECT CallID, Notes FROM tblCall WHERE Notes LIKE '%boiler%' AND (OrgID = :OrgID)"},
        {FindMode::CallNotes, "", f, "SELECT CallID, Notes FROM tblCall WHERE (OrgID = :OrgID)AND StatusID <> 7"},
        {FindMode::CallNotes, "", QString(), "SELECT CallID, Notes FROM tblCall WHERE (OrgID = :OrgID)"},
        {FindMode::ActionNotes, "boiler", f,
         "SELECT ActionID, Notes FROM tblAction WHERE Notes LIKE '%boiler%' AND (CallID = :CallID)"
         "AND StatusID <> 7"},
        {FindMode::ActionNotes, "", f,
         "SELECT ActionID, Notes FROM tblAction WHERE (CallID = :CallID)AND StatusID <> 7"},
        {FindMode::ActionNotes, "", QString(), "SELECT ActionID, Notes FROM tblAction WHERE (CallID = :CallID)"},
        // A quote in the text is doubled: it stays inside the pattern.
        {FindMode::Organisations, "O'Brien", f,
         "SELECT OrgID, OrganizationName from tblOrganization  WHERE OrganizationName LIKE '%O''Brien%' "
         "ORDER BY OrganizationName"},
        {FindMode::None, "ab", f, ""},
    };
    // The expected statement doubles as the trace label, so a failure names the case.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(FindStatements::subSelect(c.mode, S(c.typed), c.openOnly), S(c.expected));
    }

    // Show All ignores the text and never adds the open-only filter; the notes modes keep only
    // their key condition, which is why Show All later lists closed calls and actions too.
    EXPECT_EQ(FindStatements::showAll(FindMode::Organisations),
              S("SELECT OrgID, OrganizationName from tblOrganization  ORDER by OrganizationName"));
    EXPECT_EQ(FindStatements::showAll(FindMode::People),
              S("SELECT PersonID, LastName, [FirstName] +'  '+ [LastName] as FullName FROM tblPerson  "
                "ORDER by LastName"));
    EXPECT_EQ(FindStatements::showAll(FindMode::CallNotes),
              S("SELECT CallID, Notes FROM tblCall WHERE (OrgID = :OrgID)"));
    EXPECT_EQ(FindStatements::showAll(FindMode::ActionNotes),
              S("SELECT ActionID, Notes FROM tblAction WHERE (CallID = :CallID)"));
}

// Only the combination true, false gives a filter, and the status id is written as given, so 1234
// appears as 1234.
TEST(FindStatements, OpenOnlyFilterOnlyWhileTheBrowserHidesCompleted)
{
    EXPECT_EQ(FindStatements::openOnlyFilter(true, false, 7), S("AND StatusID <> 7"));
    EXPECT_EQ(FindStatements::openOnlyFilter(true, true, 7), QString());
    EXPECT_EQ(FindStatements::openOnlyFilter(false, false, 7), QString());
    EXPECT_EQ(FindStatements::openOnlyFilter(true, false, 1234), S("AND StatusID <> 1234"));
}

TEST(FindStatements, ModesByDataSourceName)
{
    EXPECT_EQ(FindStatements::findModeOf(S("OrgDataSource")), FindMode::Organisations);
    EXPECT_EQ(FindStatements::findModeOf(S("AllPeopleDataSource")), FindMode::People);
    EXPECT_EQ(FindStatements::findModeOf(S("CallsByOrgIDDataSource")), FindMode::CallNotes);
    EXPECT_EQ(FindStatements::findModeOf(S("ActionsByCallIDDataSource")), FindMode::ActionNotes);
    // A source name not in the mapping gives None, for which subSelect returns an empty statement.
    EXPECT_EQ(FindStatements::findModeOf(S("AllOrgsNameDataSource")), FindMode::None);
}

// ---------------------------------------------------------------------------- the window

// The seeded desk with names and notes to search: more organisations, people with names that
// share letters, and closed calls and actions among Acme's.
class FindOrgForm : public DirectoryFixture
{
protected:
    void SetUp() override
    {
        DirectoryFixture::SetUp();
        // Chosen to share letters: "ab" occurs in all three names, in different cases and
        // positions.
        for (const char *name : {"Slab & Co", "Abacus", "Cabbage Ltd"})
            e->execute(S("INSERT INTO tblOrganization (OrganizationName) VALUES (:n)"), {{S("n"), S(name)}});
        const int contact = scalar("SELECT ValueID FROM tblValuesList WHERE Description = 'Contact'");
        addPerson(1, "Brian", "O'Brien", contact);       // 4
        addPerson(2, "Abigail", "Smith", contact);       // 5
        addPerson(2, "Zed", "Crabtree", contact);        // 6
        // Calls 4 (closed) and 5 (open) of Acme; action 2 (closed) on call 1.
        addCall(1, QDateTime(QDate(2026, 12, 13), QTime(9, 0)), constants.StatusClosedID);
        addCall(1, QDateTime(QDate(2026, 12, 14), QTime(9, 0)), constants.StatusOpenID);
        setNotes("tblCall", "CallID", 4, "replaced the boiler");
        setNotes("tblCall", "CallID", 5, "boiler service due");
        // The action's dates are written in the # date form; it is closed, so it disappears
        // whenever the open-only filter applies.
        e->execute(S("INSERT INTO tblAction (CallID, OrgID, StatusID, InputDate, DueDate, Notes) "
                     "VALUES (1, 1, :s, #12-10-2026 10:00:00#, #12-12-2026 09:00:00#, 'boiler checked')"),
                   {{S("s"), constants.StatusClosedID}});
        // Requeried so the new organisations are in the list the window searches and positions.
        dm->OrgADOQuery->requery();
        // Acme and its call 1 are made current because the notes modes search only the current
        // organisation's calls and the current call's actions, as
        // NotesOfTheCurrentOrganisationAndCallOnly shows.
        ASSERT_TRUE(dm->OrgADOQuery->locate(S("OrgID"), 1));   // Acme, with its calls
        ASSERT_TRUE(dm->CallsByOrgIDADOQuery->locate(S("CallID"), 1));
        main->resize(900, 700);
    }

    void setNotes(const char *table, const char *key, int id, const QString &notes)
    {
        // Table and key are spliced into the text because names cannot be bound; notes and id are
        // bound parameters.
        e->execute(S("UPDATE %1 SET Notes = :n WHERE %2 = :k").arg(S(table), S(key)),
                   {{S("n"), notes}, {S("k"), id}});
    }

    // A find window over the source, as the hook opens it (without its modal loop).
    TFindOrgForm *open(DataSource &source)
    {
        // Parented to the main window and built directly, so no modal loop blocks the test.
        form = new TFindOrgForm(ctx(), main.get());
        // Setting the source fixes the mode, caption and columns and runs the empty search at
        // once; EachModeHasItsCaptionColumnsAndWidth checks the query is active straight after.
        form->SetFindDataSource(&source);
        return form;
    }

    // The browser stands open with its "Show Completed" box ticked or not.
    void openBrowser(bool showCompleted)
    {
        // A plain widget stands as the browser; only CallsActionsForm and the callable below are
        // consulted.
        browser = new QWidget;
        main->CallsActionsForm = browser;
        // Answers the "Show Completed" question with the fixed value, so the open-only filter can
        // be switched per case.
        main->browserShowsCompleted = [showCompleted] { return showCompleted; };
    }

    void search(const QString &text)
    {
        form->FindEdit->setText(text);
        QTest::mouseClick(form->SubSelectButton, Qt::LeftButton);
    }

    // The grid's texts of one column, top to bottom.
    QStringList shown(int column = 0) const
    {
        QStringList out;
        const QAbstractItemModel *m = form->DBGrid1->model();
        // Reads model rows top to bottom, so the order the statement sorted by is checked as well.
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, column).data().toString();
        return out;
    }

    QList<int> keys(const char *field) const
    {
        QList<int> out;
        // Reads the query itself rather than the grid, so the key column need not be shown.
        Dataset &rows = *form->FindADOQuery;
        for (int r = 0; r < rows.recordCount(); ++r)
            out << rows.valueAt(r, rows.field(S(field))).toInt();
        // Sorted so the comparisons do not depend on the statement's ORDER BY, which the notes
        // statements lack.
        std::sort(out.begin(), out.end());
        return out;
    }

    void TearDown() override
    {
        delete form.data();
        delete browser.data();
        DirectoryFixture::TearDown();
    }

    QPointer<TFindOrgForm> form;
    QPointer<QWidget> browser;
};

// The People window's own list, which the find window positions in the people mode.
struct PeopleList
{
    // rows is declared before source, so it is built first and source can take its address.
    explicit PeopleList(Engine *engine) : rows(engine), source(&rows)
    {
        rows.setSql(QStringLiteral("SELECT * FROM tblPerson ORDER BY LastName"));
        // The object name is what findModeOf looks at to choose the people mode.
        source.setObjectName(QStringLiteral("AllPeopleDataSource"));
        rows.open();
    }
    Dataset rows;
    DataSource source;
};

TEST_F(FindOrgForm, EachModeHasItsCaptionColumnsAndWidth)
{
    struct Case
    {
        DataSource *source;
        const char *caption;
        QList<GridColumn> columns;
    };
    PeopleList people(e.get());
    const Case cases[] = {
        {dm->OrgDataSource, "Find Organization", {{S("OrganizationName"), S("Organization"), 160, false, {}}}},
        {&people.source, "Find People", {{S("FullName"), S("People"), 160, false, {}}}},
        {dm->CallsByOrgIDDataSource, "Find Partial Text in notes", {{S("CallID"), {}, 20, false, {}}, {S("Notes"), {}, 380, false, {}}}},
        {dm->ActionsByCallIDDataSource, "Find Partial Text in notes",
         {{S("ActionID"), {}, 20, false, {}}, {S("Notes"), {}, 380, false, {}}}},
    };
    // Set by the single-column cases, which come first, and then compared with the notes windows.
    int narrowWidth = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        open(*c.source);
        EXPECT_EQ(form->windowTitle(), S(c.caption));
        const QList<GridColumn> columns = form->DBGrid1->columns();
        ASSERT_EQ(columns.size(), c.columns.size());
        for (int i = 0; i < columns.size(); ++i) {
            EXPECT_EQ(columns[i].fieldName, c.columns[i].fieldName);
            EXPECT_EQ(columns[i].caption, c.columns[i].caption);
            EXPECT_EQ(columns[i].width, c.columns[i].width);
        }
        // The notes windows must be exactly 240 pixels wider than the single-column ones.
        if (c.columns.size() == 1)
            narrowWidth = form->width();
        else    // widened by the notes columns' extra 240 pixels
            EXPECT_EQ(form->width(), narrowWidth + 240);
        EXPECT_TRUE(form->FindADOQuery->isActive()) << "the empty text was searched at once";
        // Deleted so the next case builds a fresh window for its own source.
        delete form.data();
    }
}

TEST_F(FindOrgForm, ButtonsHintsAndKeys)
{
    open(*dm->OrgDataSource);
    EXPECT_EQ(form->SubSelectButton->text(), S("&Sub Select"));
    EXPECT_TRUE(form->SubSelectButton->isDefault());
    EXPECT_EQ(form->ShowAllButton->text(), S("Show &All"));
    EXPECT_EQ(form->YesButton->text(), S("&Yes"));
    EXPECT_EQ(form->YesButton->toolTip(), S("Choose Org"));
    EXPECT_EQ(form->CancelButton->text(), S("Cancel"));
    EXPECT_EQ(form->FindEdit->toolTip(), S("Enter partial text"));
    EXPECT_EQ(form->FindPanel->toolTip(), S("Enter,DblCllick grid or Yes to choose"));
    EXPECT_EQ(form->DBGrid1->toolTip(), S("Enter/DblClick select"));
    // The grid must keep rows 20 high, let the user resize them, and stay read-only.
    EXPECT_EQ(form->DBGrid1->defaultRowHeight(), 20);
    EXPECT_TRUE(form->DBGrid1->rowSizingAllowed());
    EXPECT_TRUE(form->DBGrid1->isReadOnly());
    for (QWidget *w : {static_cast<QWidget *>(form->FindEdit), static_cast<QWidget *>(form->DBGrid1),
                       static_cast<QWidget *>(form->SubSelectButton), static_cast<QWidget *>(form->YesButton)})
        EXPECT_FALSE(w->accessibleName().isEmpty()) << qPrintable(w->objectName());

    // Enter in the text box presses "&Sub Select".
    form->show();
    // Active and focused, so the Return below goes to the text box and reaches its default button.
    QApplication::setActiveWindow(form);
    form->FindEdit->setFocus();
    form->FindEdit->setText(S("brav"));
    QTest::keyClick(form->FindEdit, Qt::Key_Return);
    // Return only searched: the window is still visible, not accepted.
    EXPECT_EQ(shown(), QStringList{S("Bravo")});
    EXPECT_TRUE(form->isVisible());
}

TEST_F(FindOrgForm, OrganisationsContainingTheTextInNameOrder)
{
    open(*dm->OrgDataSource);
    // Opening already ran the empty search, so all five organisations are listed by name.
    EXPECT_EQ(shown(), (QStringList{S("Abacus"), S("Acme"), S("Bravo"), S("Cabbage Ltd"), S("Slab & Co")}));
    search(S("ab"));
    // The match ignores case and position: "ab" finds Abacus at the start, Cabbage Ltd and Slab &
    // Co inside the name.
    EXPECT_EQ(shown(), (QStringList{S("Abacus"), S("Cabbage Ltd"), S("Slab & Co")}));
    search(S("nothing like it"));
    EXPECT_TRUE(shown().isEmpty());
    // "Show &All" ignores the text.
    QTest::mouseClick(form->ShowAllButton, Qt::LeftButton);
    EXPECT_EQ(shown().size(), 5);
    EXPECT_EQ(form->FindEdit->text(), S("nothing like it"));
}

TEST_F(FindOrgForm, PeopleByFirstOrLastName)
{
    PeopleList people(e.get());
    open(people.source);
    search(S("ab"));    // Abigail Smith by her first name, Zed Crabtree by his last name
    // Ordered by LastName, so Crabtree comes before Smith; FullName is built with two blanks
    // between the names.
    EXPECT_EQ(shown(), (QStringList{S("Zed  Crabtree"), S("Abigail  Smith")}));
    search(S("bri"));
    EXPECT_EQ(shown(), QStringList{S("Brian  O'Brien")});

    // Moving the find query to person 4 before Yes decides which row the people list moves to.
    ASSERT_TRUE(form->FindADOQuery->locate(S("PersonID"), 4));
    QTest::mouseClick(form->YesButton, Qt::LeftButton);
    EXPECT_EQ(people.rows.field(S("PersonID")).asInteger(), 4);
}

TEST_F(FindOrgForm, NotesModesHideClosedRowsWhileTheBrowserDoes)
{
    struct Case
    {
        const char *what;
        bool browserOpen;
        bool showCompleted;
        QList<int> calls;       // "boiler" among Acme's calls
        QList<int> actions;     // "" among call 1's actions
    } cases[] = {
        {"browser hides completed", true, false, {5}, {1}},
        {"browser shows completed", true, true, {4, 5}, {1, 2}},
        {"browser closed", false, false, {4, 5}, {1, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.browserOpen)
            openBrowser(c.showCompleted);
        // Acme's calls hold "boiler" in calls 4 and 5; Show All must then list all four of Acme's
        // calls whatever the browser shows.
        open(*dm->CallsByOrgIDDataSource);
        search(S("boiler"));
        EXPECT_EQ(keys("CallID"), c.calls);
        QTest::mouseClick(form->ShowAllButton, Qt::LeftButton);
        EXPECT_EQ(keys("CallID"), (QList<int>{1, 2, 4, 5}));
        delete form.data();

        open(*dm->ActionsByCallIDDataSource);
        // No text is typed for actions: the search run at opening already applies the filter.
        EXPECT_EQ(keys("ActionID"), c.actions);
        QTest::mouseClick(form->ShowAllButton, Qt::LeftButton);
        EXPECT_EQ(keys("ActionID"), (QList<int>{1, 2}));
        delete form.data();
        // Browser, reference and callable are all cleared, so the next case starts with the
        // browser closed unless it opens one.
        delete browser.data();
        main->CallsActionsForm = nullptr;
        main->browserShowsCompleted = nullptr;
    }
}

TEST_F(FindOrgForm, NotesOfTheCurrentOrganisationAndCallOnly)
{
    // Moving to Bravo also moves the calls dataset to Bravo's only call, 3, which the actions
    // search then binds.
    ASSERT_TRUE(dm->OrgADOQuery->locate(S("OrgID"), 2));   // Bravo: call 3 only
    open(*dm->CallsByOrgIDDataSource);
    EXPECT_EQ(keys("CallID"), QList<int>{3});
    delete form.data();
    open(*dm->ActionsByCallIDDataSource);                  // call 3 has no actions
    EXPECT_TRUE(keys("ActionID").isEmpty());
}

TEST_F(FindOrgForm, YesMovesTheCallersDatasetAndCancelDoesNot)
{
    Dataset &orgs = *dm->OrgADOQuery;
    open(*dm->OrgDataSource);
    search(S("bravo"));
    QTest::mouseClick(form->YesButton, Qt::LeftButton);
    // Yes accepts the dialog and moves the caller's organisations dataset to the chosen row.
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(orgs.field(S("OrganizationName")).asString(), S("Bravo"));

    // Cancel, and Esc, leave it where it is.
    for (bool escape : {false, true}) {
        open(*dm->OrgDataSource);
        form->show();
        search(S("acme"));
        if (escape)
            QTest::keyClick(form->DBGrid1, Qt::Key_Escape);
        else
            QTest::mouseClick(form->CancelButton, Qt::LeftButton);
        EXPECT_EQ(form->result(), QDialog::Rejected);
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(orgs.field(S("OrganizationName")).asString(), S("Bravo"));
    }
}

TEST_F(FindOrgForm, EnterOrDoubleClickInTheGridChooses)
{
    Dataset &calls = *dm->CallsByOrgIDADOQuery;
    for (bool doubleClick : {false, true}) {
        SCOPED_TRACE(doubleClick ? "double click" : "Enter");
        // Reset to call 1 each round, so a move to call 5 can only come from this round's choice.
        ASSERT_TRUE(calls.locate(S("CallID"), 1));
        open(*dm->CallsByOrgIDDataSource);
        form->show();
        search(S("boiler"));
        ASSERT_TRUE(form->FindADOQuery->locate(S("CallID"), 5));
        if (doubleClick) {
            QWidget *cells = form->DBGrid1->viewport();
            // recNo counts from one and model rows from zero, hence the minus one; column 1 is
            // Notes.
            const QRect cell = form->DBGrid1->visualRect(form->DBGrid1->model()->index(
                form->FindADOQuery->recNo() - 1, 1));
            // As the system delivers it: a click, then the second press as a double click.
            QTest::mouseClick(cells, Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(cells, Qt::LeftButton, {}, cell.center());
        } else {
            QTest::keyClick(form->DBGrid1, Qt::Key_Return);
        }
        // Both gestures must accept and move the calls dataset to the row chosen in the grid.
        EXPECT_EQ(form->result(), QDialog::Accepted);
        EXPECT_EQ(calls.field(S("CallID")).asInteger(), 5);
    }
}

TEST_F(FindOrgForm, YesOnAnEmptyResultClosesWithoutMoving)
{
    Dataset &orgs = *dm->OrgADOQuery;
    const int before = orgs.field(S("OrgID")).asInteger();
    open(*dm->OrgDataSource);
    search(S("no such organisation"));
    QTest::mouseClick(form->YesButton, Qt::LeftButton);
    // An empty result still accepts and closes, without a message and without moving the dataset.
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(orgs.field(S("OrgID")).asInteger(), before);
    EXPECT_TRUE(prompter->texts().isEmpty());
}

// Typed text is searched for as it stands: quotes, brackets, hashes, parameter markers,
// comments and SQL all stay inside the pattern, while "%" and "_" keep their wildcard meaning.
TEST_F(FindOrgForm, TypedTextIsSearchedAsText)
{
    const QString tricky[] = {
        S("O'Brien's [boiler] #12-10-2026# :OrgID ? \"quoted\""),
        S("'); DROP TABLE tblCall; --"),
        S("' OR '1'='1"),
        S("select * from tblCall /* all */"),
        S("100% sure_thing"),
        S("C:\\temp\\new \\\\server\\share"),
    };
    // The calls are added in order, so tricky[i] lands in the notes of call 6 + i.
    for (int i = 0; i < 6; ++i)
        addCall(1, QDateTime(QDate(2026, 12, 16), QTime(9, 0)), constants.StatusOpenID);   // 6 .. 11
    for (int i = 0; i < 6; ++i)
        setNotes("tblCall", "CallID", 6 + i, S("before ") + tricky[i] + S(" after"));
    // Requeried so the new calls belong to the dataset whose current organisation the search
    // binds.
    dm->CallsByOrgIDADOQuery->requery();

    struct Case
    {
        QString typed;
        QList<int> calls;
    } cases[] = {
        {tricky[0], {6}},
        {S("O'Brien"), {6}},
        {S("#12-10-2026#"), {6}},
        {S(":OrgID"), {6}},
        {S("[boiler]"), {6}},
        {S("\"quoted\""), {6}},
        {S("?"), {6}},
        {tricky[1], {7}},
        {S("--"), {7}},
        {tricky[2], {8}},
        {S("'"), {6, 7, 8}},
        {S("''"), {}},
        {tricky[3], {9}},
        {S("/*"), {9}},
        {S("drop table"), {7}},
        // Wildcards: "%" matches anything, "_" any one character.
        {S("100%thing"), {10}},
        {S("sure_thing"), {10}},
        {S("b_iler"), {4, 5, 6}},
        {S("%"), {1, 2, 4, 5, 6, 7, 8, 9, 10, 11}},
        // A backslash is text, never an escape, on either engine.
        {S("C:\\temp"), {11}},
        {S("\\\\server\\"), {11}},
        {S("af\\ter"), {}},
        {S("\\%"), {11}},
    };
    open(*dm->CallsByOrgIDDataSource);
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.typed));
        search(c.typed);
        // An active query shows the statement was accepted, not just empty.
        EXPECT_TRUE(form->FindADOQuery->isActive());
        EXPECT_EQ(keys("CallID"), c.calls);
    }
    EXPECT_TRUE(prompter->texts().isEmpty()) << qPrintable(prompter->texts().join(u'\n'));
    // Still eleven calls after every search, so no typed text changed the table.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblCall"), 11);

    // The same in the people mode, where the text appears twice.
    PeopleList people(e.get());
    delete form.data();
    open(people.source);
    // The people statement holds the typed text twice, in the first and the last name; both copies
    // must be doubled and kept inside their patterns.
    search(S("o'b"));
    EXPECT_EQ(shown(), QStringList{S("Brian  O'Brien")});
    search(S("' OR 1=1 --"));
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(FindOrgForm, ARefusedStatementIsReportedAndTheWindowStaysOpen)
{
    open(*dm->OrgDataSource);
    form->show();
    // Cleared so the single message counted below comes from this statement alone.
    prompter->messages.clear();
    // runGuarded returns false when the call fails; the failure reaches the prompter as a message
    // naming the unknown column.
    EXPECT_FALSE(runGuarded([this] { form->RunFindQuery(S("SELECT NoSuchColumn FROM tblOrganization")); }));
    ASSERT_EQ(prompter->texts().size(), 1);
    EXPECT_TRUE(prompter->texts().front().contains(S("NoSuchColumn"), Qt::CaseInsensitive)) << qPrintable(prompter->texts().front());
    // The failed statement leaves the query closed and the grid empty, but the window open.
    EXPECT_FALSE(form->FindADOQuery->isActive()) << "the previous results are gone";
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_TRUE(form->isVisible());
}

TEST_F(FindOrgForm, TheHookOpensItModallyOverTheMainWindow)
{
    main->show();
    Dataset &orgs = *dm->OrgADOQuery;
    QPointer<TFindOrgForm> seen;
    bool shownModally = false;
    // The hook blocks in the modal loop, so the checks and the clicks run from a zero timer inside
    // it.
    QTimer::singleShot(0, [&] {
        seen = qobject_cast<TFindOrgForm *>(QApplication::activeModalWidget());
        // Any other modal dialog is rejected so the hook returns and the assertion below fails
        // rather than waiting.
        if (!seen) {
            if (auto *other = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                other->reject();
            return;
        }
        shownModally = true;
        EXPECT_EQ(seen->parentWidget(), main.get());
        EXPECT_TRUE(seen->isModal());
        // Centred over the main window within two pixels of rounding.
        EXPECT_LE((seen->frameGeometry().center() - main->frameGeometry().center()).manhattanLength(), 2);
        seen->FindEdit->setText(S("cabb"));
        QTest::mouseClick(seen->SubSelectButton, Qt::LeftButton);
        // Yes accepts, which ends the modal loop and lets the hook return.
        QTest::mouseClick(seen->YesButton, Qt::LeftButton);
    });
    showFindOrgForm(ctx(), *dm->OrgDataSource);
    ASSERT_TRUE(shownModally);
    EXPECT_EQ(orgs.field(S("OrganizationName")).asString(), S("Cabbage Ltd"));
    // The window deletes itself later; handing out the deferred deletes lets the guarded pointer
    // become null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(seen.isNull()) << "the window releases itself";
}

} // namespace
