/*
 * Tests TDBDateTimePanel, a date picker and a time picker bound to one date-time field through a
 * DataSource. Each test works a Dataset over three seeded calls, with the panel's clock fixed and
 * a default offset of one day. The tests check how the field, the dataset state and the two
 * pickers follow one another. This covers proposals for empty fields, writes from either picker,
 * refused writes reported through the error signal, and the pickers' layout and colour.
 */
#include "DataSource.h"
#include "Dataset.h"
#include "TDBDateTimePanel.h"
#include "TestStore.h"

#include <QDateEdit>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTimeEdit>

namespace {

// A fixed clock and the second call's due date. Every expected value is derived from these two, so
// comparisons can be exact.
const QDateTime kNow(QDate(2026, 3, 10), QTime(14, 25, 30));
const QDateTime kDue(QDate(2026, 5, 20), QTime(9, 15, 0));

// Three calls by CallID: the first with no due date, the second due 20/05/2026 09:15, the
// third due a day later; a panel on DueDate with a clock standing at 10/03/2026 14:25:30 and
// an offset of one day.
class DateTimePanel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine = db.open();
        engine->execute("INSERT INTO tblOrganization (OrganizationName) VALUES ('Acme Ltd')");
        // The new organisation's id is read back with max so the calls can refer to it.
        const QVariant org = scalar("SELECT max(OrgID) FROM tblOrganization");
        // The three rows are a null due date, kDue and kDue plus one day. Ordering by CallID makes
        // them records 1, 2 and 3.
        for (const QVariant &due : {QVariant(), QVariant(kDue), QVariant(kDue.addDays(1))})
            engine->execute("INSERT INTO tblCall (OrgID, CallRef, DueDate) VALUES (:o, 'C', :d)",
                            {{"o", org}, {"d", due}});
        ds = std::make_unique<Dataset>(engine.get());
        ds->setSql("SELECT CallID, OrgID, CallRef, DueDate FROM tblCall ORDER BY CallID");
        ds->open();
        source.setDataset(ds.get());

        // The panel asks now() for the current time, so every proposal is exactly kNow plus the
        // offset.
        panel.now = [] { return kNow; };
        panel.SetDefaultOffset(1.0);
        panel.setDataSource(&source);
        panel.setDataField("DueDate");
    }

    QVariant scalar(const QString &sql)
    {
        QSqlQuery q = engine->select(sql);
        return q.next() ? q.value(0) : QVariant();
    }

    // The two pickers joined into the value the user sees, independent of what the panel reports
    // through dateTime().
    QDateTime shown() const
    {
        return QDateTime(panel.datePicker()->date(), panel.timePicker()->time());
    }

    // Members are destroyed in reverse order, so the panel goes before the source and dataset it
    // is bound to, and the engine before the store.
    TestStore db;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Dataset> ds;
    DataSource source;
    TDBDateTimePanel panel;
};

TEST_F(DateTimePanel, NewRecordTakesNowPlusOffsetBeforeTheUserTouchesIt)
{
    // On append the proposal is written into the field: 10/03/2026 14:25:30 plus one day is
    // 11/03/2026 14:25:30. Posting stores it.
    ds->append();
    ds->field("OrgID").setValue(scalar("SELECT max(OrgID) FROM tblOrganization"));

    const QDateTime tomorrow(QDate(2026, 3, 11), QTime(14, 25, 30));
    EXPECT_EQ(ds->field("DueDate").asDateTime(), tomorrow);
    EXPECT_EQ(panel.dateTime(), tomorrow);
    EXPECT_EQ(shown(), tomorrow);

    ds->post();
    // fromEngine turns the raw stored value back into a QDateTime for the comparison.
    EXPECT_EQ(engine->fromEngine(scalar("SELECT DueDate FROM tblCall WHERE CallID = "
                                        "(SELECT max(CallID) FROM tblCall)"),
                                 SchemaCatalog::ColumnType::DateTime)
                  .toDateTime(),
              tomorrow);
}

TEST_F(DateTimePanel, BrowsingAnEmptyFieldShowsTheProposalOnly)
{
    // The spy is attached before moving, so any attempt to write while browsing would show up as
    // an error.
    QSignalSpy failures(&panel, &TDBDateTimePanel::error);
    ds->first();
    // Record 1 has no due date. The pickers show the proposal, but the field stays null and the
    // row unmodified.
    EXPECT_EQ(shown(), kNow.addDays(1));
    EXPECT_EQ(failures.count(), 0) << "no attempt to write while browsing";
    EXPECT_EQ(ds->state(), Dataset::State::Browse);
    EXPECT_TRUE(ds->field("DueDate").isNull());
    EXPECT_FALSE(ds->isModified());

    // A record with a value shows it, and a record being edited with an empty field takes the
    // proposal.
    ds->next();
    EXPECT_EQ(shown(), kDue);
    EXPECT_EQ(panel.dateTime(), kDue);
    ds->first();
    // Once the row is in Edit, clearing the field makes it take the proposal.
    ds->edit();
    ds->field("DueDate").clear();
    EXPECT_EQ(ds->field("DueDate").asDateTime(), kNow.addDays(1));
}

TEST_F(DateTimePanel, DateChangeKeepsTheTimeAndTimeChangeKeepsTheDate)
{
    // Record 2 is the call due at kDue.
    ds->setRecNo(2);
    ASSERT_EQ(shown(), kDue);

    // Changing only the date writes it together with the existing time, and the time picker is
    // left as it was.
    panel.datePicker()->setDate(QDate(2026, 6, 1));
    EXPECT_EQ(ds->state(), Dataset::State::Edit) << "the link put the record into Edit";
    EXPECT_EQ(ds->field("DueDate").asDateTime(), QDateTime(QDate(2026, 6, 1), kDue.time()));
    EXPECT_EQ(panel.timePicker()->time(), kDue.time());

    panel.timePicker()->setTime(QTime(11, 45, 10));
    EXPECT_EQ(ds->field("DueDate").asDateTime(), QDateTime(QDate(2026, 6, 1), QTime(11, 45, 10)));
    EXPECT_EQ(panel.datePicker()->date(), QDate(2026, 6, 1));
    EXPECT_EQ(panel.dateTime(), QDateTime(QDate(2026, 6, 1), QTime(11, 45, 10)));

    // A change made elsewhere shows in the panel.
    ds->field("DueDate").setValue(kDue.addDays(7));
    // The field was set directly on the dataset, and both pickers follow.
    EXPECT_EQ(shown(), kDue.addDays(7));
}

TEST_F(DateTimePanel, NewOffsetShowsOnlyWhenTheRecordMoves)
{
    ds->first();
    ASSERT_EQ(shown(), kNow.addDays(1));
    // The new offset is stored, but the value already proposed for this record is not recomputed.
    panel.SetDefaultOffset(2.5);
    EXPECT_EQ(panel.defaultOffset(), 2.5);
    EXPECT_EQ(shown(), kNow.addDays(1));
    EXPECT_EQ(panel.dateTime(), kNow.addDays(1));

    ds->next();
    ds->prior();
    // Moving away and back to record 1 proposes again with 2.5 days: 10/03 14:25:30 plus 2 days 12
    // hours is 13/03 02:25:30.
    EXPECT_EQ(panel.dateTime(), QDateTime(QDate(2026, 3, 13), QTime(2, 25, 30)));
    EXPECT_EQ(shown(), panel.dateTime());
}

TEST_F(DateTimePanel, RefusedWriteReportsTheMessageAndKeepsFollowingTheRecord)
{
    struct Case
    {
        const char *what;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"read-only panel", [&] { panel.setReadOnly(true); }},
        {"read-only dataset", [&] { ds->setReadOnly(true); }},
    };
    for (const Case &c : cases) {
        // Both read-only flags are cleared each round, so only the case's own arrangement applies.
        panel.setReadOnly(false);
        ds->setReadOnly(false);
        ds->setRecNo(2);
        c.arrange();
        QSignalSpy failures(&panel, &TDBDateTimePanel::error);

        // The write is refused. There is one error carrying text, the dataset stays in Browse, the
        // field keeps kDue and the pickers show it again.
        panel.datePicker()->setDate(QDate(2027, 1, 1));
        ASSERT_EQ(failures.count(), 1) << c.what;
        EXPECT_FALSE(failures.at(0).at(0).toString().isEmpty()) << c.what;
        EXPECT_EQ(ds->state(), Dataset::State::Browse) << c.what;
        EXPECT_EQ(ds->field("DueDate").asDateTime(), kDue) << c.what;
        EXPECT_EQ(shown(), kDue) << c.what << ": the record's value again";

        // After the refusal the panel still follows the record: record 3 shows kDue plus a day.
        ds->next();
        EXPECT_EQ(shown(), kDue.addDays(1)) << c.what << ": still following the record";
    }
}

TEST_F(DateTimePanel, PickersShareTheWidthAndTheColour)
{
    panel.show();
    // At 201 wide each picker gets 99 with a 3-pixel gap (99 + 3 + 99).
    panel.resize(201, 24);
    EXPECT_EQ(panel.datePicker()->geometry(), QRect(0, 0, 99, 24));
    EXPECT_EQ(panel.timePicker()->geometry(), QRect(102, 0, 99, 24));
    // At 120 wide each gets 59 with a 2-pixel gap (59 + 2 + 59), and both take the full height.
    panel.resize(120, 30);
    EXPECT_EQ(panel.datePicker()->geometry(), QRect(0, 0, 59, 30));
    EXPECT_EQ(panel.timePicker()->geometry(), QRect(61, 0, 59, 30));

    // The colour starts white, and setColor sets the Base colour of both pickers.
    EXPECT_EQ(panel.color(), QColor(Qt::white));
    panel.setColor(QColor(0xFF, 0xFF, 0xF0));
    EXPECT_EQ(panel.datePicker()->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xF0));
    EXPECT_EQ(panel.timePicker()->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xF0));
}

} // namespace
