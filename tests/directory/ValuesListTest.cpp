/*
 * Tests of the values-list window, which edits the values of each user-field category. The fixture
 * builds the window on the seeded database, registers it as the main window's ValuesListForm, and
 * replaces its multiple-defaults hook with one that counts showings and hands the dialog to the
 * test's onDialog callback. Values are changed as the grid's editor changes them, through setData
 * on the model row of the current value, and then saved or deleted with navigator actions. Checks
 * read back what the engine stored, what the prompter received and the statement counts of the
 * data module's shared lists, to tell which lists a step read again. CaptionsWindow counts reload
 * requests, so a test can see which open windows a save refreshed.
 */
#include "DirectoryFixture.h"

#include "DBNavigator.h"
#include "DataSource.h"
#include "Dataset.h"
#include "TDBGridPlus.h"
#include "TIsDefaultCheckForm.h"
#include "TValuesListForm.h"
#include "UserFieldLabels.h"
#include "TestText.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <functional>

namespace {

// Compared whole, line break and indentation included, against the warning raised on a system
// value.
const QString kSystemValueWarning =
    S("Sorry, that record is required by the system\r\n             You can't change that");

// The values grid's columns.
enum { ValueIdColumn = 0, DescriptionColumn = 1, IsDefaultColumn = 2, SequenceColumn = 3 };

// A window with user-field captions, standing in for the Organisations, People, Call and Action
// windows.
class CaptionsWindow : public QWidget, public UserFieldCaptions
{
public:
    // Counts calls, so a test can see how many saves refreshed this window's captions.
    int reloads = 0;
    void reloadUserFieldLabels() override { ++reloads; }
};

class ValuesList : public DirectoryFixture
{
protected:
    void SetUp() override
    {
        DirectoryFixture::SetUp();
        // The window gets its own instance, attached to the main window and registered there. Its
        // deletion after Esc can then be seen through both pointers.
        form = new TValuesListForm(ctx());
        main->addChild(form);
        main->ValuesListForm = form;
        // The hook replaces showing the dialog. With onDialog empty it only counts, leaving the
        // dialog as the window set it up.
        form->showMultipleDefaults = [this](TIsDefaultCheckForm &dialog) {
            ++dialogsShown;
            if (onDialog)
                onDialog(dialog);
        };
    }

    // These are the window's own tables, not the data module's tables of the same names.
    Dataset &values() const { return *form->ValueListADOTable; }
    Dataset &categories() const { return *form->ValueCategoryADOTable; }
    QAbstractItemModel &valuesModel() const { return *form->ValuesDBGrid->model(); }

    QVariant stored(const QString &sql)
    {
        // Returns the first column of the first row, or an invalid QVariant when the query returns
        // no row.
        QSqlQuery q = e->select(sql);
        return q.next() ? q.value(0) : QVariant();
    }
    // How many values meet the condition.
    int valuesWhere(const char *condition)
    {
        // Counts the rows of tblValuesList that meet the condition, with the text given.
        return stored(S("SELECT COUNT(*) FROM tblValuesList WHERE ") + S(condition)).toInt();
    }
    int valueId(const char *description)
    {
        return stored(S("SELECT ValueID FROM tblValuesList WHERE Description = '%1'")
                          .arg(QLatin1String(description)))
            .toInt();
    }

    // The category shown and, in it, the value current.
    void show(const char *category, const char *value = nullptr)
    {
        // locateCategory needs the exact category name. The value is then looked up among the
        // values that category now shows.
        ASSERT_TRUE(form->locateCategory(S(category))) << category;
        if (value) {
            ASSERT_TRUE(values().locate(S("Description"), S(value))) << value;
        }
    }

    // Types into a cell of the current value row, as the grid's editor does.
    void typeInto(int column, const QString &text)
    {
        // The model row is the dataset's current index. The edit therefore lands on the current
        // value, as the grid's editor would put it.
        ASSERT_TRUE(valuesModel().setData(valuesModel().index(values().currentIndex(), column),
                                          text));
    }

    // Runs the navigator action directly instead of clicking its button.
    void press(DBNavigator::Button button) { form->ValuesDBNavigator->doAction(button); }

    // Held through QPointer so a test can see the window deleted after it closes.
    QPointer<TValuesListForm> form;
    int dialogsShown = 0;
    std::function<void(TIsDefaultCheckForm &)> onDialog;
};

// ---- the window ------------------------------------------------------------------------------

TEST_F(ValuesList, ShowsTheCategoriesAndTheValuesOfTheCurrentOne)
{
    EXPECT_EQ(form->windowTitle(), "Values List");
    // Twelve seeded categories, led by Status, which holds three values.
    EXPECT_EQ(categories().recordCount(), 12);
    EXPECT_EQ(categories().field("ValueCategory").asString(), "Status");
    EXPECT_EQ(values().recordCount(), 3);
    // The window's tables are its own, under the data module's names.
    EXPECT_EQ(categories().objectName(), "ValueCategoryADOTable");
    EXPECT_EQ(values().objectName(), "ValueListADOTable");
    // The window's category table is a separate object, and the data module's values table is not
    // opened by this window.
    EXPECT_NE(&categories(), dm->ValueCategoryADOTable);
    EXPECT_FALSE(dm->ValueListADOTable->isActive());

    // Exactly the name given; a prefix or an unknown name leaves the category where it is.
    EXPECT_TRUE(form->locateCategory(S("Country")));
    EXPECT_EQ(values().recordCount(), 6);
    // A prefix and an unknown name both fail and leave the category on Country.
    EXPECT_FALSE(form->locateCategory(S("Countr")));
    EXPECT_FALSE(form->locateCategory(S("Urgency")));
    EXPECT_EQ(categories().field("ValueCategory").asString(), "Country");

    // Categories are only shown; the values grid edits everything but the key, and the default
    // is picked as the text "True" or "False" rather than ticked.
    QAbstractItemModel &cats = *form->CategoryDBGrid->model();
    // Every column of the category grid is read-only.
    for (int column = 0; column < cats.columnCount(); ++column)
        EXPECT_FALSE(cats.flags(cats.index(0, column)) & Qt::ItemIsEditable) << column;
    EXPECT_EQ(form->CategoryDBGrid->columnWidth(0), 50);
    EXPECT_EQ(form->CategoryDBGrid->columnWidth(1), 127);
    QAbstractItemModel &m = valuesModel();
    EXPECT_FALSE(m.flags(m.index(0, ValueIdColumn)) & Qt::ItemIsEditable);
    EXPECT_TRUE(m.flags(m.index(0, DescriptionColumn)) & Qt::ItemIsEditable);
    EXPECT_TRUE(m.flags(m.index(0, IsDefaultColumn)) & Qt::ItemIsEditable);
    // The default column is edited as text, not as a check box, so no check state is offered.
    EXPECT_FALSE(m.flags(m.index(0, IsDefaultColumn)) & Qt::ItemIsUserCheckable);
    EXPECT_EQ(m.index(0, IsDefaultColumn).data().toString(), "True");       // United Kingdom
    EXPECT_EQ(m.index(1, IsDefaultColumn).data().toString(), "False");
    EXPECT_EQ(m.index(1, IsDefaultColumn).data(Qt::EditRole).toString(), "False");
    EXPECT_FALSE(m.index(1, IsDefaultColumn).data(Qt::CheckStateRole).isValid());
    EXPECT_EQ(form->ValuesDBGrid->columnWidth(SequenceColumn), 57);

    // Only the category buttons visible within their navigator are counted. Four of them remain.
    int shown = 0;
    for (QToolButton *b : form->CategoryDBNavigator->findChildren<QToolButton *>())
        shown += b->isVisibleTo(form->CategoryDBNavigator);
    EXPECT_EQ(shown, 4);
}

TEST_F(ValuesList, ArchiveLeavesSixValueButtonsAndNothingToChange)
{
    main->isReadOnly = [] { return true; };
    // Built only after the archive setting, so the window sees read-only from its construction.
    TValuesListForm archive(ctx());
    DBNavigator &nav = *archive.ValuesDBNavigator;
    QStringList shown;
    // Each of the ten buttons is checked by hint. Only the moves, Cancel and Refresh stay visible.
    for (auto b : {DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last,
                   DBNavigator::Insert, DBNavigator::Delete, DBNavigator::Edit, DBNavigator::Post,
                   DBNavigator::Cancel, DBNavigator::Refresh})
        if (nav.button(b)->isVisibleTo(&nav))
            shown << DBNavigator::hint(b);
    EXPECT_EQ(shown, (QStringList{"First record (Ctrl-Shift <)", "Prior record (Ctrl <)",
                                  "Next record (Ctrl >)", "Last record (Ctrl-Shift >)",
                                  "Cancel edit", "Refresh data"}));
    QAbstractItemModel &cats = *archive.CategoryDBGrid->model();
    EXPECT_FALSE(cats.flags(cats.index(0, 1)) & Qt::ItemIsEditable);
    // The category commands still find their category in an archive.
    EXPECT_TRUE(archive.locateCategory(S("Call Method")));
    // After the locate, the values follow the category, and Phone is Call Method's first value.
    EXPECT_EQ(archive.ValueListADOTable->field("Description").asString(), "Phone");
}

// ---- saving a value --------------------------------------------------------------------------

TEST_F(ValuesList, ASystemValueIsNeverChanged)
{
    struct Case
    {
        const char *what;
        int column;
        const char *typed;
        const char *storedColumn;
    };
    // Each case edits one column of "Closed", which the window treats as a system value.
    const Case cases[] = {
        {"renamed", DescriptionColumn, "Finished", "Description"},
        {"made the default", IsDefaultColumn, "True", "IsDefault"},
        {"moved in the sequence", SequenceColumn, "9", "Sequence"},
    };
    const int closed = valueId("Closed");
    for (const Case &c : cases) {
        prompter->messages.clear();
        show("Status", "Closed");
        const QString sql = S("SELECT %1 FROM tblValuesList WHERE ValueID = %2")
                                .arg(QLatin1String(c.storedColumn))
                                .arg(closed);
        const QVariant before = stored(sql);
        // The shared status list's statement count is taken before the save, to show that the
        // refused save does not read it.
        const int listReads = dm->ValuesListStatusADOQuery->statementCount();

        typeInto(c.column, S(c.typed));
        press(DBNavigator::Post);

        ASSERT_EQ(prompter->messages.size(), 1) << c.what;
        EXPECT_EQ(prompter->messages[0].text, kSystemValueWarning) << c.what;
        EXPECT_EQ(prompter->messages[0].kind, Prompter::Kind::Warning) << c.what;
        // The stored column keeps the value read before the edit.
        EXPECT_EQ(stored(sql), before) << c.what;
        // The row shows its stored values again, and no part of the save went on: the list stays
        // on the row rather than going back to the first, the shared status list is not read.
        EXPECT_EQ(values().state(), Dataset::State::Browse) << c.what;
        EXPECT_EQ(values().field("Description").asString(), "Closed") << c.what;
        // Closed is the second Status value. The refused save does not return the list to its
        // first row.
        EXPECT_EQ(values().recNo(), 2) << c.what;
        EXPECT_EQ(valuesModel().index(1, DescriptionColumn).data().toString(), "Closed");
        EXPECT_EQ(dm->ValuesListStatusADOQuery->statementCount(), listReads) << c.what;
        EXPECT_EQ(dialogsShown, 0);
    }
    // An ordinary value of the same category is saved.
    prompter->messages.clear();
    // On Hold is not a system value, so the same kind of edit posts with no message.
    show("Status", "On Hold");
    typeInto(DescriptionColumn, S("Waiting"));
    press(DBNavigator::Post);
    EXPECT_TRUE(prompter->messages.isEmpty()) << prompter->texts().join(u'|').toStdString();
    EXPECT_EQ(valuesWhere("Description = 'Waiting'"), 1);
}

TEST_F(ValuesList, ASaveReadsTheValuesAgainFromTheFirstAndJoinsANewValueToTheCategory)
{
    // The data module's values table counts the reads that work out the loaded defaults. It is
    // compared at the end of the test.
    const int defaultReads = dm->ValueListADOTable->statementCount();
    show("Resolution Type", "Workaround");
    typeInto(DescriptionColumn, S("Work-around"));
    press(DBNavigator::Post);
    // After a save the values are read again from the first row, and Fixed is Resolution Type's
    // first value.
    EXPECT_EQ(values().recNo(), 1);
    EXPECT_EQ(values().field("Description").asString(), "Fixed");
    EXPECT_EQ(valuesWhere("Description = 'Work-around'"), 1);

    press(DBNavigator::Insert);
    values().field("Description").setValue(S("Remote Fix"));
    values().field("Sequence").setValue(7);
    press(DBNavigator::Post);
    // The new value gets the current category's ID, which is 12 for Resolution Type.
    EXPECT_EQ(stored(S("SELECT ValueCategoryID FROM tblValuesList "
                       "WHERE Description = 'Remote Fix'")).toInt(),
              12);
    // The insert takes Resolution Type from six values to seven.
    EXPECT_EQ(values().recordCount(), 7);
    EXPECT_EQ(values().recNo(), 1);
    // Leaving an edited row in the grid saves it the same way.
    typeInto(DescriptionColumn, S("Fixed on site"));
    // Moving the grid's current index to another row posts the pending edit of the first row.
    form->ValuesDBGrid->setCurrentIndex(valuesModel().index(3, DescriptionColumn));
    EXPECT_EQ(values().state(), Dataset::State::Browse);
    EXPECT_EQ(valuesWhere("Description = 'Fixed on site'"), 1);
    EXPECT_TRUE(prompter->messages.isEmpty()) << prompter->texts().join(u'|').toStdString();
    // Nothing about defaults changed, so the loaded defaults were not worked out again.
    EXPECT_FALSE(form->DefaultsChanged);
    EXPECT_EQ(dm->ValueListADOTable->statementCount(), defaultReads);
}

// A second "Country" default: the message, then the dialog with both; how the dialog is left
// decides which default remains.
class SecondCountryDefault : public ValuesList
{
protected:
    // United Kingdom is already Country's default, so posting France as a default leaves two.
    void makeFranceADefault()
    {
        show("Country", "France");
        typeInto(IsDefaultColumn, S("True"));
        press(DBNavigator::Post);
    }

    QStringList listed;     // the dialog's rows as "description=default"
};

TEST_F(SecondCountryDefault, UntickedInTheDialogAndConfirmedLeavesTheOther)
{
    const int uk = valueId("United Kingdom");
    const int france = valueId("France");
    ASSERT_EQ(constants.DefaultCountryID, uk);
    // The callback records the dialog's rows, unticks United Kingdom in row 0, and then confirms
    // with OK.
    onDialog = [&](TIsDefaultCheckForm &dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Multiple Defaults");
        EXPECT_EQ(dialog.Label1->text(), "Ensure you have only one default set before closing");
        EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
        EXPECT_EQ(dialog.OKButton->text(), "OK");
        QAbstractItemModel &m = *dialog.DBGrid1->model();
        for (int row = 0; row < m.rowCount(); ++row)
            listed << m.index(row, 1).data().toString() + u'=' + m.index(row, 2).data().toString();
        ASSERT_TRUE(m.setData(m.index(0, 2), S("False")));   // United Kingdom
        dialog.show();
        QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
        // OK accepts the dialog, and its change is what the window goes on to save.
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    };
    makeFranceADefault();

    EXPECT_EQ(prompter->texts(), QStringList{"You have more than one default"});
    EXPECT_EQ(prompter->messages[0].kind, Prompter::Kind::Plain);
    EXPECT_EQ(dialogsShown, 1);     // once per save, whatever the dialog left
    // Both defaults are listed, United Kingdom first.
    EXPECT_EQ(listed, (QStringList{"United Kingdom=True", "France=True"}));
    // The list shows what the dialog saved, from its first value.
    EXPECT_EQ(values().recNo(), 1);
    // Row 0 is United Kingdom, now False. Row 2 is France, still True.
    EXPECT_EQ(valuesModel().index(0, IsDefaultColumn).data().toString(), "False");
    EXPECT_EQ(valuesModel().index(2, IsDefaultColumn).data().toString(), "True");
    // The check query is closed after the dialog.
    EXPECT_FALSE(form->IsDefaultCheckADOQuery->isActive());
    EXPECT_TRUE(form->DefaultsChanged);
    // New organisations now get France.
    EXPECT_EQ(constants.DefaultCountryID, france);
    // Country is category 4, and it is left with a single default.
    EXPECT_EQ(valuesWhere("ValueCategoryID = 4 AND IsDefault = True"), 1);
}

TEST_F(SecondCountryDefault, ClosedWithoutOkKeepsBothAndTheFirstWins)
{
    onDialog = [&](TIsDefaultCheckForm &dialog) {
        QAbstractItemModel &m = *dialog.DBGrid1->model();
        ASSERT_TRUE(m.setData(m.index(0, 2), S("False")));
        // Rejecting drops the dialog's unticking, so both defaults stay stored.
        dialog.reject();
    };
    makeFranceADefault();

    EXPECT_EQ(dialogsShown, 1);
    EXPECT_EQ(valuesModel().index(0, IsDefaultColumn).data().toString(), "True");
    EXPECT_EQ(valuesWhere("ValueCategoryID = 4 AND IsDefault = True"), 2);
    // With two defaults, the configured default remains United Kingdom, the first of them.
    EXPECT_EQ(constants.DefaultCountryID, valueId("United Kingdom"));
}

TEST_F(ValuesList, ASaveRefreshesWhatShowsItsCategory)
{
    // Two caption windows registered as the Organisations and People windows, so that reloads can
    // be counted.
    auto *orgWindow = new CaptionsWindow;
    auto *peopleWindow = new CaptionsWindow;
    main->addChild(orgWindow);
    main->addChild(peopleWindow);
    main->OrgForm = orgWindow;
    main->PeopleForm = peopleWindow;
    // The data module's shared lists, each keyed by the category it shows.
    const std::pair<const char *, Dataset *> lists[] = {
        {"Status", dm->ValuesListStatusADOQuery},
        {"Call Method", dm->ValuesListMethodADOQuery},
        {"Call Type", dm->ValuesListCallTypeADOQuery},
        {"Country", dm->ValuesListCountryADOQuery},
        {"Person Type", dm->ValuesListPersonTypeADOQuery},
        {"Organization Type", dm->ValuesListOrgTypeADOQuery},
    };
    struct Case
    {
        const char *category;
        const char *value;
        const char *listReRead;     // nullptr: none of the shared lists
        int orgReloads, peopleReloads;
    };
    // Reload counts accumulate over the cases. Organization User Fields reloads only the
    // Organisations window and Person User Fields only the People window. No other category
    // reloads either window.
    const Case cases[] = {
        {"Organization User Fields", "Region", nullptr, 1, 0},
        {"Person User Fields", "Location", nullptr, 1, 1},
        {"Status", "On Hold", "Status", 1, 1},
        {"Country", "Ireland", "Country", 1, 1},
        {"Organization Type", "Partner", "Organization Type", 1, 1},
        {"Resolution Type", "Duplicate", nullptr, 1, 1},
        {"Call User Fields", "Priority", nullptr, 1, 1},     // no Call window open
    };
    for (const Case &c : cases) {
        QHash<Dataset *, int> reads;
        for (const auto &[name, list] : lists) {
            // A list of one record cannot move. The others are moved off their first row, so that
            // a re-read shows as recNo 1.
            if (list->recordCount() > 1)
                list->next();
            reads[list] = list->statementCount();
        }
        show(c.category, c.value);
        typeInto(DescriptionColumn, S(c.value) + S(" 2"));
        press(DBNavigator::Post);

        EXPECT_EQ(orgWindow->reloads, c.orgReloads) << c.category;
        EXPECT_EQ(peopleWindow->reloads, c.peopleReloads) << c.category;
        for (const auto &[name, list] : lists) {
            // Only the list named by listReRead may have run more statements than before the save.
            const bool expected =
                c.listReRead && QLatin1String(name) == QLatin1String(c.listReRead);
            EXPECT_EQ(list->statementCount() > reads[list], expected)
                << c.category << " / " << name;
            if (expected) {
                EXPECT_EQ(list->recNo(), 1) << name;
            }
        }
    }
    // The renamed status is what the shared list offers now.
    EXPECT_TRUE(dm->ValuesListStatusADOQuery->locate(S("Description"), S("On Hold 2")));
    EXPECT_TRUE(prompter->messages.isEmpty()) << prompter->texts().join(u'|').toStdString();
}

// ---- deleting a value ------------------------------------------------------------------------

TEST_F(ValuesList, ADeletionIsNoSave)
{
    show("Country", "Netherlands");
    const int countryReads = dm->ValuesListCountryADOQuery->statementCount();
    const int checks = form->IsDefaultCheckADOQuery->statementCount();

    // The first confirmation is answered no, so the first Delete removes nothing.
    prompter->confirmAnswers = {false};
    press(DBNavigator::Delete);
    EXPECT_EQ(prompter->questions, QStringList{"Delete record?"});
    EXPECT_EQ(values().recordCount(), 6);

    press(DBNavigator::Delete);
    EXPECT_EQ(values().recordCount(), 5);
    EXPECT_EQ(valuesWhere("Description = 'Netherlands'"), 0);
    // None of the save's steps: no re-read of the values, no check of the defaults, no shared
    // list read again.
    EXPECT_EQ(values().field("Description").asString(), "United States");
    EXPECT_EQ(form->IsDefaultCheckADOQuery->statementCount(), checks);
    EXPECT_EQ(dm->ValuesListCountryADOQuery->statementCount(), countryReads);
    EXPECT_EQ(dialogsShown, 0);
    EXPECT_TRUE(prompter->messages.isEmpty());

    // The window does not guard the system's own values against deletion: only the database's
    // rules do. "Closed" is used by no call here.
    show("Status", "Closed");
    press(DBNavigator::Delete);
    EXPECT_EQ(valuesWhere("Description = 'Closed'"), 0);
}

TEST_F(ValuesList, ARefusedDeletionKeepsTheRowAndShowsTheEnginesMessage)
{
    // "Open" is the status of every call.
    show("Status", "Open");
    // The real button is clicked here, so the same path as a user's press runs.
    form->ValuesDBNavigator->button(DBNavigator::Delete)->click();

    ASSERT_EQ(prompter->messages.size(), 1);
    EXPECT_EQ(prompter->messages[0].kind, Prompter::Kind::Error);
    // The refusal comes from the engine, and its message names the table of calls that hold the
    // status.
    EXPECT_TRUE(prompter->messages[0].text.contains("tblCall"))
        << prompter->messages[0].text.toStdString();
    EXPECT_EQ(values().recordCount(), 3);
    EXPECT_EQ(values().state(), Dataset::State::Browse);
    EXPECT_EQ(values().field("Description").asString(), "Open");
    // The grid's current row still shows Open after the failed deletion.
    EXPECT_EQ(valuesModel().index(values().currentIndex(), DescriptionColumn).data().toString(),
              "Open");
    EXPECT_EQ(valuesWhere("Description = 'Open'"), 1);
}

// ---- keys and closing ------------------------------------------------------------------------

TEST_F(ValuesList, RecordKeysMoveTheListInFocusAndEscDropsAnUnsavedEdit)
{
    // The main window is shown so that focus and key presses reach the grids.
    main->show();
    show("Call Method");
    form->ValuesDBGrid->setFocus();
    // Ctrl+. moves to the next value and Ctrl+Shift+. to the last. Call Method holds six values.
    QTest::keyClick(form->ValuesDBGrid, Qt::Key_Period, Qt::ControlModifier);
    EXPECT_EQ(values().recNo(), 2);
    QTest::keyClick(form->ValuesDBGrid, Qt::Key_Period, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(values().recNo(), 6);
    // Ctrl+, on the category grid moves to the prior category, from Call Method back to Status.
    QTest::keyClick(form->CategoryDBGrid, Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(categories().field("ValueCategory").asString(), "Status");

    typeInto(DescriptionColumn, S("Telex"));
    // Esc drops the unsaved "Telex" and closes the window. The window is deleted when deferred
    // deletes run.
    QTest::keyClick(form->ValuesDBGrid, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    EXPECT_TRUE(main->ValuesListForm.isNull());
    EXPECT_EQ(valuesWhere("Description = 'Telex'"), 0);
}

} // namespace
