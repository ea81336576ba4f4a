/*
 * Tests the urgency colour rule and the window that edits urgency levels. The free function
 * urgencyMarkFor is checked against a table of times left. TUrgencyTimeEditForm's split and join
 * are checked for round trips. The UrgencyWindow fixture adds a level to the test store, builds
 * the data module over it, sends the module's warnings to a scripted prompter and opens the
 * urgency table. Each test then opens a TUrgencyForm, drives its grid by mouse and keyboard,
 * answers the threshold dialog from a zero-delay timer and reads back what the database stored.
 */
#include "ControlColors.h"
#include "DBNavigator.h"
#include "DataSource.h"
#include "Dataset.h"
#include "Prompter.h"
#include "TDBGridPlus.h"
#include "TDataModule1.h"
#include "TKELDMainMDIForm.h"
#include "TUrgencyForm.h"
#include "TestStore.h"
#include "UrgencyColour.h"
#include "TestText.h"

#include <QApplication>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// ---- the colour rule ------------------------------------------------------------------------

const QColor kRed(Qt::red), kYellow(Qt::yellow), kGreen(Qt::green);

// One row of the rule's table: whether the call is closed, the time left in days (negative once
// overdue) and the mark the rule must return.
struct MarkCase
{
    const char *name;
    bool closed;
    double daysLeft;            // NAN: no due date
    UrgencyMark expected;
};

// The colour comes from the smallest threshold strictly greater than the time left, so a time left
// equal to a threshold falls to the next level up, and anything beyond every threshold takes the
// largest. Zero or less is overdue, and a closed call is Closed whatever its due date.
TEST(UrgencyMark, FollowsTheSmallestThresholdAboveTheTimeLeft)
{
    // A fixed clock keeps every due date exact, so a case can sit right on a threshold.
    const QDateTime now(QDate(2026, 12, 11), QTime(9, 30));
    // Given out of order: the rule orders them itself.
    const std::vector<UrgencyLevel> levels = {{7, kGreen}, {1, kRed}, {3, kYellow}};
    using K = UrgencyMark::Kind;
    // The cases are checked in turn against the same unordered level list, so each one also checks
    // that the rule sorts the levels itself.
    const MarkCase cases[] = {
        {"12 hours left", false, 0.5, {K::Colour, kRed}},
        {"2 days left", false, 2, {K::Colour, kYellow}},
        {"exactly 1 day counts as beyond it", false, 1, {K::Colour, kYellow}},
        {"exactly 3 days counts as beyond it", false, 3, {K::Colour, kGreen}},
        {"beyond every threshold: the largest", false, 10, {K::Colour, kGreen}},
        {"a second left", false, 1.0 / 86400, {K::Colour, kRed}},
        {"due this very moment", false, 0, {K::Overdue, {}}},
        {"5 minutes overdue", false, -5.0 / 1440, {K::Overdue, {}}},
        {"closed, not yet due", true, 2, {K::Closed, {}}},
        {"closed and overdue", true, -3, {K::Closed, {}}},
        {"closed without a due date", true, NAN, {K::Closed, {}}},
        {"open without a due date", false, NAN, {K::Empty, {}}},
    };
    for (const MarkCase &c : cases) {
        // The due date is now plus the days left in milliseconds, rounded: 0.5 days gives
        // 43,200,000 ms and one second gives 1,000 ms. NaN gives an invalid QDateTime, which
        // stands for no due date.
        const QDateTime due = std::isnan(c.daysLeft)
                                  ? QDateTime()
                                  : now.addMSecs(qint64(std::llround(c.daysLeft * 86400000.0)));
        // The case name is streamed into the failure message, so a failing row names itself.
        EXPECT_EQ(urgencyMarkFor(c.closed, due, now, levels), c.expected) << c.name;
    }
}

TEST(UrgencyMark, EdgesOfTheLevelList)
{
    const QDateTime now(QDate(2026, 12, 11), QTime(9, 30));
    const QDateTime inTwoDays = now.addDays(2);
    // No levels: the grids' cream.
    EXPECT_EQ(urgencyMarkFor(false, inTwoDays, now, {}),
              (UrgencyMark{UrgencyMark::Kind::Colour, ControlColors::kCream}));
    // Equal thresholds: the first of them above the time left, the last of them beyond all.
    const std::vector<UrgencyLevel> ties = {{3, kRed}, {3, kYellow}};
    // With 2 days left both thresholds of 3 lie above it, and the first listed, red, wins.
    EXPECT_EQ(urgencyMarkFor(false, inTwoDays, now, ties).colour, kRed);
    // With 5 days left neither threshold lies above it, and the last of the largest, yellow, wins.
    EXPECT_EQ(urgencyMarkFor(false, now.addDays(5), now, ties).colour, kYellow);
    // A level without a threshold never catches a row unless it is all there is.
    const double noThreshold = -std::numeric_limits<double>::infinity();
    // Neither threshold lies above 2 days, so the largest gives the colour. That is 1 day, red,
    // because minus infinity is smaller than any real threshold.
    EXPECT_EQ(urgencyMarkFor(false, inTwoDays, now, {{noThreshold, kGreen}, {1, kRed}}).colour,
              kRed);
    // Day zero of the date arithmetic is no due date.
    EXPECT_EQ(urgencyMarkFor(false, QDateTime(QDate(1899, 12, 30), QTime(0, 0)), now,
                             {{1, kRed}}).kind,
              UrgencyMark::Kind::Empty);
}

TEST(UrgencyMark, ThresholdSplitsIntoDaysHoursMinutesAndSecondsAndBack)
{
    using P = TUrgencyTimeEditForm::Parts;
    // 2 + 3.25/24 is 2 days and 3.25 hours, that is 3 h 15 min. 1000 + 1439/1440 is 1000 days and
    // 23:59. Half a day plus 20/86400 is 12 hours and 20 seconds.
    const std::pair<double, P> cases[] = {
        {2 + 3.25 / 24, {2, 3, 15, 0}},         // 2.135416...
        {2.75, {2, 18, 0, 0}},
        {0.5 + 20.0 / 86400, {0, 12, 0, 20}},   // seconds survive a round trip
        {1000 + (23 * 60 + 59) / 1440.0, {1000, 23, 59, 0}},
        {0, {0, 0, 0, 0}},
    };
    // Each case is checked both ways: split must give the parts exactly, and join must give the
    // days back within 1e-9.
    for (const auto &[days, parts] : cases) {
        EXPECT_EQ(TUrgencyTimeEditForm::split(days), parts) << days;
        EXPECT_NEAR(TUrgencyTimeEditForm::join(parts), days, 1e-9) << days;
    }
}

// ---- the window ------------------------------------------------------------------------------

// The seeded levels (Critical 0.125, Urgent 1, Due Soon 3, This Week 7, Not Urgent 30; the
// first two and the last required by the system) plus "Half Day" at 12 hours and 20 seconds,
// added last.
class UrgencyWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Prompter::install takes ownership of the scripted prompter. The fixture keeps a raw
        // pointer so tests can queue its answers and read what it was told.
        auto p = std::make_unique<ScriptedPrompter>();
        prompter = p.get();
        Prompter::install(std::move(p));
        // Half Day goes in before the data module is built and the table opened, so it is among
        // the rows the form lists. Its threshold is half a day plus 20 seconds, which lets the
        // tests check that hidden seconds survive.
        e->execute(S("INSERT INTO tblUrgency (Description, Color, IsSys, ThresholdTime) "
                     "VALUES ('Half Day', 255, False, :t)"),
                   {{S("t"), 0.5 + 20.0 / 86400}});
        m = std::make_unique<TDataModule1>(e.get());
        // Warnings from the data module are sent to the installed prompter, so a test can see them
        // in prompter->messages.
        QObject::connect(m.get(), &TDataModule1::warning, [](const QString &text) {
            Prompter::instance().message(text, Prompter::Kind::Warning);
        });
        m->UrgencyADOTable->open();
    }

    // form is a QPointer, so if the form has already deleted itself this deletes null, which does
    // nothing. The Qt prompter is put back so later tests get no scripted answers.
    void TearDown() override
    {
        delete form.data();
        Prompter::install(std::make_unique<QtPrompter>());
    }

    // archive is passed to the form's constructor; only ArchiveOffersNoChanges passes true.
    TUrgencyForm &openForm(bool archive = false)
    {
        form = new TUrgencyForm(*m, archive);
        form->show();
        return *form;
    }

    Dataset &table() { return *m->UrgencyADOTable; }

    // Reads straight from the database, so it sees only posted values. It returns a null QVariant
    // when no level has that description.
    QVariant stored(const char *column, const char *description)
    {
        QSqlQuery q = e->select(S("SELECT %1 FROM tblUrgency WHERE Description = :d").arg(S(column)),
                                {{S("d"), S(description)}});
        return q.next() ? q.value(0) : QVariant();
    }

    // Returns -1 if the count query yields no row.
    int levelCount()
    {
        QSqlQuery q = e->select(S("SELECT COUNT(*) FROM tblUrgency"));
        return q.next() ? q.value(0).toInt() : -1;
    }

    // Clicks a cell of the row holding the level.
    void clickCell(const char *description, int column)
    {
        int row = -1;
        // Scans every row and keeps the last one that matches, so duplicate descriptions resolve
        // to the later row.
        for (int r = 0; r < table().recordCount(); ++r)
            if (table().valueAt(r, table().field(S("Description"))).toString() == S(description))
                row = r;
        // An ASSERT in a void helper returns only from the helper; the calling test goes on.
        ASSERT_GE(row, 0) << description;
        TDBGridPlus *grid = form->DBGrid1;
        const QModelIndex index = grid->model()->index(row, column);
        // The grid is scrolled first so that visualRect gives a point inside the viewport.
        grid->scrollTo(index);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
    }

    // Works the threshold dialog once it is up: records what it offered, then sets the fields
    // and answers OK (or Cancel when parts is empty).
    void answerThreshold(std::optional<TUrgencyTimeEditForm::Parts> parts)
    {
        // The click opens the dialog modally and blocks in its event loop. A zero-delay timer
        // queued before the click fires inside that loop, where the dialog is the active modal
        // widget.
        QTimer::singleShot(0, [this, parts] {
            auto *d = qobject_cast<TUrgencyTimeEditForm *>(QApplication::activeModalWidget());
            if (!d) {
                ADD_FAILURE() << "no threshold dialog";
                return;
            }
            // The seconds part is always recorded as 0 because the dialog has no seconds field.
            // offered therefore compares only days, hours and minutes.
            offered = {d->DaysSpinEdit->value(), d->HoursSpinEdit->value(),
                       d->MinsSpinEdit->value(), 0};
            if (!parts) {
                d->reject();
                return;
            }
            d->DaysSpinEdit->setValue(parts->days);
            d->HoursSpinEdit->setValue(parts->hours);
            d->MinsSpinEdit->setValue(parts->mins);
            d->accept();
        });
    }

    // Members are set up in declaration order, so db exists before e = db.open() runs. m is
    // declared after e, so it is destroyed before the engine it uses.
    TestStore db;
    std::unique_ptr<Engine> e = db.open();
    std::unique_ptr<TDataModule1> m;
    ScriptedPrompter *prompter = nullptr;
    QPointer<TUrgencyForm> form;
    // Filled by answerThreshold's timer with the values the dialog showed when it came up.
    TUrgencyTimeEditForm::Parts offered;
};

// The rows must come sorted by threshold: Critical 0.125, Half Day about 0.5002, Urgent 1, Due
// Soon 3, This Week 7 and Not Urgent 30.
TEST_F(UrgencyWindow, ListsTheLevelsFromTheShortestThreshold)
{
    openForm();
    QStringList order;
    for (int r = 0; r < table().recordCount(); ++r)
        order << form->DBGrid1->model()->index(r, TUrgencyForm::DescriptionColumn).data().toString();
    EXPECT_EQ(order, (QStringList{"Critical", "Half Day", "Urgent", "Due Soon", "This Week",
                                  "Not Urgent"}));
    EXPECT_EQ(form->DBGrid1->model()->headerData(2, Qt::Horizontal).toString(), S("Days  h:m"));
    // Row 1 is Half Day. Its 20 seconds are not shown, so the cell reads 12:00.
    EXPECT_EQ(form->DBGrid1->model()->index(1, TUrgencyForm::ThresholdColumn).data().toString(),
              S("0, 12:00"));
}

TEST_F(UrgencyWindow, ThresholdDialogWritesDaysAndTheTimeOfDayAndPostsAtOnce)
{
    openForm();
    // The answer is queued before the click, because the click does not return until the dialog
    // closes.
    answerThreshold(TUrgencyTimeEditForm::Parts{2, 3, 15, 0});
    clickCell("Due Soon", TUrgencyForm::ThresholdColumn);
    // The dialog offers Due Soon's stored 3 days. The answer of 2 days 3:15 is stored as 2 +
    // 3.25/24 days and posted at once, so the table is back in Browse.
    EXPECT_EQ(offered, (TUrgencyTimeEditForm::Parts{3, 0, 0, 0}));
    EXPECT_NEAR(stored("ThresholdTime", "Due Soon").toDouble(), 2 + 3.25 / 24, 1e-9);
    EXPECT_EQ(table().state(), Dataset::State::Browse);
    ASSERT_TRUE(table().locate(S("Description"), S("Due Soon")));
    // The calculated display field formats the stored days as "days, hh:mm".
    EXPECT_EQ(table().field(S("CalcForDisplayThresholdTime")).asString(), S("2, 03:15"));

    // Opened again it offers what was stored; Cancel changes nothing.
    answerThreshold(std::nullopt);
    clickCell("Due Soon", TUrgencyForm::ThresholdColumn);
    EXPECT_EQ(offered, (TUrgencyTimeEditForm::Parts{2, 3, 15, 0}));
    EXPECT_NEAR(stored("ThresholdTime", "Due Soon").toDouble(), 2 + 3.25 / 24, 1e-9);
    EXPECT_FALSE(table().isEditing());

    // Seconds the dialog does not show are kept.
    answerThreshold(TUrgencyTimeEditForm::Parts{0, 13, 0, 0});
    clickCell("Half Day", TUrgencyForm::ThresholdColumn);
    EXPECT_EQ(offered, (TUrgencyTimeEditForm::Parts{0, 12, 0, 0}));
    // Half Day was offered as 12:00 and set to 13:00. What is stored is 13 hours plus the 20
    // seconds it already had.
    EXPECT_NEAR(stored("ThresholdTime", "Half Day").toDouble(), (13 * 3600 + 20) / 86400.0, 1e-9);
}

TEST_F(UrgencyWindow, ChosenColourIsStoredAsBgrAndPostedWhenTheWindowCloses)
{
    openForm();
    bool told = false;
    form->onClosed = [&] { told = true; };
    prompter->colorAnswers = {0x00123456};
    // The colour comes from the scripted prompter's queue, not from a real dialog. Choosing it
    // leaves the row in Edit.
    clickCell("This Week", TUrgencyForm::ColourColumn);
    EXPECT_EQ(table().state(), Dataset::State::Edit);
    EXPECT_EQ(stored("Color", "This Week").toLongLong(), 0x0080FF80);   // not posted yet
    // Closing through the button posts the pending colour before the window goes and calls
    // onClosed.
    form->CloseButton->click();
    EXPECT_EQ(stored("Color", "This Week").toLongLong(), 0x00123456);
    EXPECT_TRUE(told);
    // No warning reached the prompter during the post.
    EXPECT_TRUE(prompter->messages.isEmpty());
}

TEST_F(UrgencyWindow, EnterOnTheColourCellChoosesAndEscDiscardsTheChoice)
{
    openForm();
    form->DBGrid1->setFocus();
    form->DBGrid1->setCurrentIndex(form->DBGrid1->model()->index(0, TUrgencyForm::ColourColumn));
    prompter->colorAnswers = {0x00ABCDEF};
    // Return on the colour cell takes the next queued colour. The cursor stays on the Critical
    // row.
    QTest::keyClick(form->DBGrid1, Qt::Key_Return);
    EXPECT_EQ(table().field(S("Color")).asInteger(), 0x00ABCDEF);
    EXPECT_EQ(table().field(S("Description")).asString(), S("Critical"));

    // Nothing chosen: nothing changes.
    QTest::keyClick(form->DBGrid1, Qt::Key_Return);
    // The prompter's queue is now empty, so the second Return chose nothing.
    EXPECT_EQ(table().field(S("Color")).asInteger(), 0x00ABCDEF);

    // Escape closes the window, which may already be deleted, hence isNull. It also drops the
    // unposted colour, so the database keeps what Critical had.
    QTest::keyClick(form->DBGrid1, Qt::Key_Escape);
    EXPECT_TRUE(form.isNull() || !form->isVisible());
    EXPECT_FALSE(table().isEditing());
    EXPECT_EQ(stored("Color", "Critical").toLongLong(), 0x000000FF);
}

TEST_F(UrgencyWindow, RequiredLevelsStayAndNewOnesCanBeDeletedAgain)
{
    openForm();
    DBNavigator &nav = *form->DBNavigator1;
    ASSERT_TRUE(table().locate(S("Description"), S("Urgent")));
    // Urgent is a system level, so Delete shows the refusal and the level count stays at 6.
    nav.button(DBNavigator::Delete)->click();
    // The refusal is one message with a line break, and its second line is indented by 13 spaces.
    EXPECT_EQ(prompter->texts(),
              QStringList{S("Sorry, that record is required by the system\n") + QString(13, u' ') +
                          S("You can't delete that")});
    EXPECT_EQ(levelCount(), 6);

    // A level inserted through the navigator with IsSys left unset can be deleted again.
    nav.button(DBNavigator::Insert)->click();
    table().field(S("Description")).setValue(S("Fresh"));
    table().field(S("ThresholdTime")).setValue(14.0);
    nav.button(DBNavigator::Post)->click();
    EXPECT_EQ(levelCount(), 7);
    EXPECT_TRUE(stored("IsSys", "Fresh").isNull() || !stored("IsSys", "Fresh").toBool());
    ASSERT_TRUE(table().locate(S("Description"), S("Fresh")));
    nav.button(DBNavigator::Delete)->click();
    EXPECT_EQ(levelCount(), 6);
    // The only message is the earlier refusal, so deleting Fresh asked nothing.
    EXPECT_EQ(prompter->messages.size(), 1);
    // The test expects the cursor on record 1 after the delete.
    EXPECT_EQ(table().recNo(), 1);
}

TEST_F(UrgencyWindow, ANewLevelRecoloursTheTimeLeftBelowItsThreshold)
{
    // 2.5 days left falls under "Due Soon" (3 days, yellow) until a 2.75-day level comes in.
    const QDateTime now(QDate(2026, 12, 11), QTime(9, 0));
    // 60 hours is 2.5 days. The smallest seeded threshold above that is Due Soon at 3.
    const QDateTime due = now.addSecs(60 * 60 * 60);
    // urgencyLevelsOf reads the levels from the table as it stands, before any form is open.
    EXPECT_EQ(urgencyMarkFor(false, due, now, urgencyLevelsOf(table())).colour,
              ControlColors::fromBgr(0x0000FFFF));
    openForm();
    table().insert();
    table().field(S("Description")).setValue(S("Between"));
    table().field(S("Color")).setValue(0x00FF0000);
    table().field(S("ThresholdTime")).setValue(2.75);
    table().post();
    table().last();
    // The record number is noted after last() so the next check can show that reading the levels
    // leaves the cursor where it was.
    const int at = table().recNo();
    // 2.75 is now the smallest threshold above 2.5, so the new level's colour wins.
    EXPECT_EQ(urgencyMarkFor(false, due, now, urgencyLevelsOf(table())).colour, QColor(Qt::blue));
    EXPECT_EQ(table().recNo(), at);   // read without moving the cursor
}

TEST_F(UrgencyWindow, ArchiveOffersNoChanges)
{
    openForm(true);
    // In the archive window the buttons that change data are hidden, while Next stays so the
    // levels can still be browsed.
    for (auto b : {DBNavigator::Insert, DBNavigator::Delete, DBNavigator::Edit, DBNavigator::Post})
        EXPECT_TRUE(form->DBNavigator1->button(b)->isHidden()) << b;
    EXPECT_FALSE(form->DBNavigator1->button(DBNavigator::Next)->isHidden());
}

TEST_F(UrgencyWindow, CommandOpensOneWindowAndItsClosingClearsTheReference)
{
    TKELDMainMDIForm main;
    main.show();
    // The command opens the window once and keeps it in main.UrgencyForm.
    UrgencyFormOpenExecute(main, *m);
    QPointer<QWidget> first = main.UrgencyForm;
    ASSERT_TRUE(qobject_cast<TUrgencyForm *>(first));
    EXPECT_EQ(first->windowTitle(), S("Urgency Values"));
    // A second command while the window exists keeps the same window rather than opening another.
    UrgencyFormOpenExecute(main, *m);
    EXPECT_EQ(main.UrgencyForm, first);
    first->close();
    // After close the reference is null, so the third command builds a new window, which the last
    // check tells apart from the first.
    EXPECT_TRUE(main.UrgencyForm.isNull());
    UrgencyFormOpenExecute(main, *m);
    EXPECT_TRUE(main.UrgencyForm);
    EXPECT_NE(main.UrgencyForm, first);
}

} // namespace
