/*
 * Tests the data-aware controls DBEdit, DBMemo, DBText, DBCheck, DBLookupCombo and DBNavigator,
 * and recordPositionText. The EditControls fixture seeds five organisations and opens a Dataset
 * over them, ordered by name, behind a DataSource. Controls go into a Window with a vertical
 * layout and a spare line edit that takes the focus away; add<Control> binds a new control to a
 * field there. Tests type, move the focus, press keys or call Dataset methods, then compare each
 * control's text, colour and read-only state with the field, the dataset state and the stored row.
 * EditLookupCombo adds a list of organisation types and a lookup field, and EditNavigator adds a
 * navigator and collects its error messages.
 */
#include "ControlColors.h"
#include "DBCheck.h"
#include "DBEdit.h"
#include "FormParts.h"
#include "DBLookupCombo.h"
#include "DBMemo.h"
#include "DBNavigator.h"
#include "DBText.h"
#include "DataSource.h"
#include "Dataset.h"
#include "RecordPosition.h"
#include "TestStore.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

namespace {

using Nav = DBNavigator;

// A top-level window that notes the keys its controls pass on to it.
class Window : public QWidget
{
public:
    // Counts the Escape presses that reached the window, that is, the ones a focused control
    // passed on instead of handling itself.
    int escapes = 0;

protected:
    // Only Escape is counted; every other key that reaches the window is ignored.
    void keyPressEvent(QKeyEvent *e) override
    {
        if (e->key() == Qt::Key_Escape)
            ++escapes;
    }
};

// The tests read the Base palette colour to tell an editable control (cream) from a read-only one
// (white).
QColor baseColour(const QWidget *w) { return w->palette().color(QPalette::Base); }

// Five organisations, listed by name: Acme Ltd (reference "ACM", a customer, input
// 05/01/2004 10:30), Bolt plc, Crane & Co, Delta Inc and Echo GmbH.
class EditControls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine = db.open();
        customerId = valueId("Customer");
        supplierId = valueId("Supplier");
        // Only Acme gets a reference, a type and an input date. The other four have only a name,
        // which later tests rely on when they expect empty text or no type.
        engine->execute("INSERT INTO tblOrganization (OrganizationName, OrgReference, OrgTypeID, "
                        "InputDate) VALUES (:n, :r, :t, #01-05-2004 10:30:00#)",
                        {{"n", "Acme Ltd"}, {"r", "ACM"}, {"t", customerId}});
        // The names are inserted in reverse, but ordering by name makes Acme record 1, Bolt 2,
        // Crane 3, Delta 4 and Echo 5.
        for (const char *name : {"Echo GmbH", "Delta Inc", "Crane & Co", "Bolt plc"})
            engine->execute("INSERT INTO tblOrganization (OrganizationName) VALUES (:n)",
                            {{"n", QString::fromUtf8(name)}});
        ds = std::make_unique<Dataset>(engine.get());
        ds->setSql("SELECT * FROM tblOrganization ORDER BY OrganizationName");
        ds->open();
        source = std::make_unique<DataSource>(ds.get());
        window = std::make_unique<Window>();
        layout = new QVBoxLayout(window.get());
        // elsewhere is the widget a test focuses to make a control lose the focus.
        elsewhere = new QLineEdit(window.get());
        layout->addWidget(elsewhere);
    }

    int valueId(const char *description)
    {
        QSqlQuery q = engine->select("SELECT ValueID FROM tblValuesList WHERE Description = :d",
                                     {{"d", QString::fromUtf8(description)}});
        return q.next() ? q.value(0).toInt() : -1;
    }

    // What the database holds for the current organisation.
    QVariant stored(const QString &column)
    {
        // Looks the row up by the current record's OrgID, so it reads what has been posted for
        // whichever row the dataset is on.
        QSqlQuery q = engine->select("SELECT " + column + " FROM tblOrganization WHERE OrgID = :id",
                                     {{"id", ds->field("OrgID").value()}});
        return q.next() ? q.value(0) : QVariant();
    }

    template <class Control>
    Control *add(const QString &field, DataSource *on = nullptr)
    {
        // The control is parented to the window and is destroyed with it unless a test deletes it
        // first.
        auto *c = new Control(window.get());
        layout->addWidget(c);
        // With no data source given, the control binds to the fixture's organisation source.
        c->setDataSource(on ? on : source.get());
        c->setDataField(field);
        return c;
    }

    void showWindow()
    {
        window->show();
        // The window must be active before the focus and the simulated keys reach the controls.
        // The ASSERT returns only from this helper.
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    static void replaceText(QWidget *w, const QString &text)
    {
        // Ctrl+A selects the current text, so the typed text replaces it rather than adding to it.
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w, text);
    }

    TestStore db;
    std::unique_ptr<Engine> engine;
    int customerId = -1;
    int supplierId = -1;
    std::unique_ptr<Dataset> ds;
    std::unique_ptr<DataSource> source;
    std::unique_ptr<Window> window;   // before the data, so its controls go first
    QVBoxLayout *layout = nullptr;
    QLineEdit *elsewhere = nullptr;
};

// --- edits -----------------------------------------------------------------------------------

TEST_F(EditControls, TypedTextReachesTheFieldByEveryWayOfLeaving)
{
    auto *edit = add<DBEdit>("OrganizationName");
    showWindow();
    ASSERT_EQ(edit->text(), "Acme Ltd");
    ASSERT_FALSE(edit->isReadOnly());
    EXPECT_EQ(baseColour(edit), ControlColors::kCream);

    // Every way of leaving must write the typed text into the field and clear the control's
    // modified flag. posts says whether that way also posts the row; the others are posted
    // explicitly afterwards.
    const struct {
        const char *way;
        std::function<void()> leave;
        bool posts;   // the way itself posts the row
    } ways[] = {
        {"post", [&] { ds->post(); }, true},
        {"focus out", [&] { elsewhere->setFocus(); }, false},
        {"enter", [&] { QTest::keyClick(edit, Qt::Key_Return); }, false},
    };
    for (const auto &w : ways) {
        SCOPED_TRACE(w.way);
        // Each way types a different text, so a value left by an earlier round cannot make a later
        // one pass.
        const QString typed = QStringLiteral("Acme by %1").arg(w.way);
        edit->setFocus();
        replaceText(edit, typed);
        EXPECT_EQ(ds->state(), Dataset::State::Edit) << "typing starts the edit";
        EXPECT_NE(ds->field("OrganizationName").asString(), typed) << "held until written";

        w.leave();
        EXPECT_EQ(ds->field("OrganizationName").asString(), typed);
        // Once written, the control no longer holds text of its own.
        EXPECT_FALSE(edit->isTextModified());
        if (!w.posts)
            ds->post();
        EXPECT_EQ(stored("OrganizationName").toString(), typed);
        EXPECT_EQ(edit->text(), typed);
    }
}

TEST_F(EditControls, ShowsDisplayTextBrowsingAndPlainTextEditing)
{
    // The display format applies only while browsing.
    ds->field("InputDate").setDisplayFormat("dd/mm/yyyy");
    auto *edit = add<DBEdit>("InputDate");
    EXPECT_EQ(edit->text(), "05/01/2004");
    ds->edit();
    // In Edit the control shows the full value, time included, rather than the display format.
    EXPECT_EQ(edit->text(), "05/01/2004 10:30:00");
    ds->cancel();
    EXPECT_EQ(edit->text(), "05/01/2004");
    // and it follows the record
    ds->next();
    // Bolt plc has no input date, so the control shows nothing.
    EXPECT_EQ(edit->text(), "");
}

TEST_F(EditControls, RefusedTextIsDroppedAndTheFieldKeepsItsValue)
{
    // An edit holds to the field's size, so over-long text cannot even be typed there.
    auto *reference = add<DBEdit>("OrgReference");
    // The maximum length of 20 comes from the field's size. Of 25 typed characters only 20 get in.
    EXPECT_EQ(reference->maxLength(), 20);
    replaceText(reference, QString(25, u'x'));
    EXPECT_EQ(reference->text(), QString(20, u'x'));
    // The truncated text is reverted and the edit it started is cancelled before the memo cases.
    reference->revert();
    ds->cancel();

    // Unlike the edit, the memo does not cap the length, so 25 characters get in and are refused
    // only when written. The second edit is on the integer OrgTypeID.
    auto *memo = add<DBMemo>("OrgReference");
    auto *type = add<DBEdit>("OrgTypeID");
    showWindow();

    const struct {
        const char *what;
        QWidget *control;
        QString text;
        std::function<void()> leave;
        const char *message;
    } cases[] = {
        {"over-long text on post", memo, QString(25, u'y'), [&] { ds->post(); }, "too long"},
        {"over-long text on leaving", memo, QString(25, u'y'), [&] { elsewhere->setFocus(); },
         "too long"},
        {"letters in a number on enter", type, "abc",
         [&] { QTest::keyClick(type, Qt::Key_Return); }, "whole number"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The field's value before typing, which a refused write must leave in place.
        const QVariant before = ds->field(memo == c.control ? "OrgReference" : "OrgTypeID").value();
        c.control->setFocus();
        replaceText(c.control, c.text);
        // The spies are attached after typing, so they catch only what leaving does.
        QSignalSpy memoFailed(memo, &DBMemo::error);
        QSignalSpy typeFailed(type, &DBEdit::error);

        QString message;
        // A post reports the refusal by throwing DbError, while focus out or Enter reports it
        // through the control's error signal. Whichever message arrives is checked.
        try {
            c.leave();
        } catch (const DbError &e) {
            message = e.message();   // a post hears of it as an engine error
        }
        QApplication::processEvents();   // the control takes the focus back
        for (QSignalSpy *spy : {&memoFailed, &typeFailed})
            if (!spy->isEmpty())
                message = spy->first().first().toString();
        EXPECT_TRUE(message.contains(c.message)) << message.toStdString();
        EXPECT_TRUE(message.contains(memo == c.control ? "OrgReference" : "OrgTypeID"));

        const Field &f = ds->field(memo == c.control ? "OrgReference" : "OrgTypeID");
        // After the refusal the field is unchanged, the control shows the field's value again and
        // the focus is back on it.
        EXPECT_EQ(f.value(), before);
        const QString shown = memo == c.control ? memo->toPlainText() : type->text();
        EXPECT_EQ(shown, f.asString());
        EXPECT_EQ(QApplication::focusWidget(), c.control);
        // The cancel drops the edit that the typing started, so the next case begins in Browse.
        ds->cancel();
    }
    EXPECT_EQ(stored("OrgReference").toString(), "ACM");
}

// A save that fails while the displays are suspended: resuming them fails too (the rows cannot
// be read again), and the first error still reaches its handler; nothing aborts the program.
TEST_F(EditControls, ResumingAfterAFailedSaveNeverThrowsFromTheGuard)
{
    // The dataset is closed first, so opening it inside the guard is a change the suspended
    // controls have not yet seen.
    ds->close();
    // Every dataSetChanged now throws, standing for rows that cannot be read when the controls
    // resume.
    QObject::connect(ds.get(), &Dataset::dataSetChanged, ds.get(),
                     [] { throw DbError(QStringLiteral("server closed the connection")); });
    try {
        // The guard suspends the controls, and its destructor resumes them while the exception
        // below is unwinding. If the second DbError escaped that destructor, std::terminate would
        // end the program.
        FormParts::BusySaving busy{ds.get()};
        ds->open();   // seen by the controls only when they resume
        throw DbError(QStringLiteral("the save failed"));
    } catch (const DbError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("the save failed"));
    }
    // The controls are enabled again even though resuming failed.
    EXPECT_FALSE(ds->controlsDisabled());
}

TEST_F(EditControls, EscapeDropsTypedTextThenGoesToTheWindow)
{
    auto *edit = add<DBEdit>("OrganizationName");
    auto *memo = add<DBMemo>("Notes");
    showWindow();
    // The same checks run for the edit and the memo.
    for (QWidget *control : {static_cast<QWidget *>(edit), static_cast<QWidget *>(memo)}) {
        SCOPED_TRACE(control->metaObject()->className());
        window->escapes = 0;
        control->setFocus();
        const QString before = ds->field(control == edit ? "OrganizationName" : "Notes").asString();
        replaceText(control, "scribble");

        QTest::keyClick(control, Qt::Key_Escape);
        const QString shown = control == edit ? edit->text() : memo->toPlainText();
        EXPECT_EQ(shown, before);
        EXPECT_EQ(window->escapes, 0) << "the first Esc belongs to the control";
        QTest::keyClick(control, Qt::Key_Escape);
        EXPECT_EQ(window->escapes, 1) << "with nothing typed, Esc is the window's";

        ds->post();   // nothing of the scribble is written
        EXPECT_EQ(ds->field(control == edit ? "OrganizationName" : "Notes").asString(), before);
    }
}

TEST_F(EditControls, MemoWrapsAndKeepsLineBreaks)
{
    auto *memo = add<DBMemo>("Notes");
    showWindow();
    // The memo wraps at the widget's width, and Tab moves the focus instead of inserting a tab.
    EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_TRUE(memo->tabChangesFocus());
    memo->setFocus();
    QTest::keyClicks(memo, "first line");
    // Return inside the memo is a line break, not a way of leaving.
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "second line");
    EXPECT_EQ(ds->state(), Dataset::State::Edit);
    ds->post();
    // The break is stored as a single newline.
    EXPECT_EQ(stored("Notes").toString(), "first line\nsecond line");
}

TEST_F(EditControls, ControlsThatMayNotChangeTheFieldRefuseTypingAndShowWhite)
{
    // In every case typing changes neither the text nor the dataset state. readOnly is whether the
    // control itself reports read-only and shows white.
    const struct {
        const char *why;
        std::function<void(DBEdit *)> arrange;
        bool readOnly;   // with automatic edit off, the field stays editable through a button
    } cases[] = {
        {"read-only control", [](DBEdit *e) { e->setDataReadOnly(true); }, true},
        {"read-only dataset",
         [&](DBEdit *) {
             ds->setReadOnly(true);
             // The read-only dataset is set on the source again after the flag changes.
             source->setDataset(ds.get());
         },
         true},
        {"read-only field",
         [&](DBEdit *e) {
             ds->field("OrganizationName").setReadOnly(true);
             // The edit is bound to the field again after the field is made read-only.
             e->setDataField("OrganizationName");
         },
         true},
        {"closed dataset", [&](DBEdit *) { ds->close(); }, true},
        {"automatic edit off", [&](DBEdit *) { source->setAutoEdit(false); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        // Every flag is reset and the dataset reopened, since the closed-dataset case leaves it
        // shut.
        ds->setReadOnly(false);
        ds->field("OrganizationName").setReadOnly(false);
        source->setAutoEdit(true);
        ds->open();
        auto *edit = add<DBEdit>("OrganizationName");
        c.arrange(edit);
        EXPECT_EQ(edit->isReadOnly(), c.readOnly);
        EXPECT_EQ(baseColour(edit), c.readOnly ? ControlColors::kWhite : ControlColors::kCream);
        const QString before = edit->text();
        QTest::keyClicks(edit, "zz");
        EXPECT_EQ(edit->text(), before);
        EXPECT_FALSE(ds->isEditing());
        // Each case's edit is deleted, so only the next case's edit is bound.
        delete edit;
    }

    // Editability is looked at again when it changes.
    auto *edit = add<DBEdit>("OrganizationName");
    edit->setDataReadOnly(true);
    // Colour and read-only state follow setDataReadOnly each time it changes.
    EXPECT_EQ(baseColour(edit), ControlColors::kWhite);
    edit->setDataReadOnly(false);
    EXPECT_EQ(baseColour(edit), ControlColors::kCream);
    EXPECT_FALSE(edit->isReadOnly());
    source->setAutoEdit(false);
    ds->edit();   // with automatic edit off, typing goes on once the edit button started
    QTest::keyClicks(edit, "!");
    // The typed text is pending in the control.
    EXPECT_TRUE(edit->isTextModified());
}

TEST_F(EditControls, TextShowsTheValueOnWhiteAndEveryControlIsNamed)
{
    // DBText shows the value on white, follows the current record and shows an unposted value as
    // soon as it is set.
    auto *text = add<DBText>("OrganizationName");
    EXPECT_EQ(text->text(), "Acme Ltd");
    EXPECT_EQ(baseColour(text), ControlColors::kWhite);
    ds->next();
    EXPECT_EQ(text->text(), "Bolt plc");
    ds->edit();
    ds->field("OrganizationName").setValue("Bolt Ltd");
    EXPECT_EQ(text->text(), "Bolt Ltd");

    // Each control's accessible name defaults to its field's name.
    const std::vector<QWidget *> controls{add<DBEdit>("Town"), add<DBMemo>("Notes"),
                                          add<DBCheck>("Phone"), add<DBLookupCombo>("OrgTypeID"),
                                          text};
    const QStringList names{"Town", "Notes", "Phone", "OrgTypeID", "OrganizationName"};
    for (size_t i = 0; i < controls.size(); ++i)
        EXPECT_EQ(controls[i]->accessibleName(), names[int(i)]);

    auto *edit = static_cast<DBEdit *>(controls[0]);
    edit->setAccessibleName("Town or city");
    edit->setDataField("County");
    EXPECT_EQ(edit->accessibleName(), "Town or city") << "a name of its own is kept";
}

// --- tick box ----------------------------------------------------------------------------------

TEST_F(EditControls, CheckTicksAYesNoFieldFromTheKeyboard)
{
    // A local dataset over the organisation types, in Sequence order; its first row, Customer, is
    // the default.
    Dataset values(engine.get());
    values.setSql("SELECT * FROM tblValuesList WHERE ValueCategoryID = 6 ORDER BY Sequence");
    values.open();
    DataSource valuesSource(&values);
    // Bound to the local source rather than the fixture's organisations.
    auto *check = add<DBCheck>("IsDefault", &valuesSource);
    EXPECT_TRUE(check->isChecked()) << "Customer is the default";
    values.next();
    EXPECT_FALSE(check->isChecked());

    // Space ticks the box, puts the row in Edit and sets the field. The post below stores it.
    QTest::keyClick(check, Qt::Key_Space);
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(values.state(), Dataset::State::Edit);
    EXPECT_TRUE(values.field("IsDefault").asBoolean());
    values.post();
    QSqlQuery q = engine->select("SELECT IsDefault FROM tblValuesList WHERE ValueID = :id",
                                 {{"id", values.field("ValueID").value()}});
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.value(0).toBool());

    // Once read-only, the box shows white and Space neither unticks it nor starts an edit.
    check->setDataReadOnly(true);
    EXPECT_EQ(baseColour(check), ControlColors::kWhite);
    QTest::keyClick(check, Qt::Key_Space);
    EXPECT_TRUE(check->isChecked());
    EXPECT_FALSE(values.isEditing());
    // The check is parented to the window, which outlives values and valuesSource, both locals of
    // this test.
    check->setDataSource(nullptr);   // before the local data source goes
}

// --- lookup list -------------------------------------------------------------------------------

class EditLookupCombo : public EditControls
{
protected:
    void SetUp() override
    {
        EditControls::SetUp();
        // Builds the type list. The lookup field is added while ds is closed, and types is opened
        // before ds is opened again.
        types = std::make_unique<Dataset>(engine.get());
        types->setSql("SELECT ValueID, Description FROM tblValuesList WHERE ValueCategoryID = 6 "
                      "ORDER BY Sequence");
        typesSource = std::make_unique<DataSource>(types.get());
        ds->close();
        ds->addLookupField("OrgType", "OrgTypeID", types.get(), "ValueID", "Description", 50, true);
        types->open();
        ds->open();
    }

    // Lists the types from typesSource, using ValueID as the key and Description as the text
    // shown.
    DBLookupCombo *addCombo(const QString &field)
    {
        auto *combo = add<DBLookupCombo>(field);
        combo->setListSource(typesSource.get());
        combo->setKeyField("ValueID");
        combo->setListField("Description");
        return combo;
    }

    std::unique_ptr<Dataset> types;
    std::unique_ptr<DataSource> typesSource;
};

TEST_F(EditLookupCombo, ChoosingWritesTheKeyThroughAKeyOrALookupField)
{
    // The combo is bound first to the key field and then to the lookup field. Choosing must write
    // the key either way.
    for (const char *bound : {"OrgTypeID", "OrgType"}) {
        SCOPED_TRACE(bound);
        auto *combo = addCombo(bound);
        // Four types are listed, and Acme's type is Customer.
        EXPECT_EQ(combo->count(), 4);
        EXPECT_EQ(combo->currentText(), "Customer");
        EXPECT_EQ(baseColour(combo), ControlColors::kCream);

        // Down moves to the next type, Supplier. That puts the row in Edit, writes Supplier's id,
        // and the lookup field follows.
        QTest::keyClick(combo, Qt::Key_Down);
        EXPECT_EQ(combo->currentText(), "Supplier");
        EXPECT_EQ(ds->state(), Dataset::State::Edit);
        EXPECT_EQ(ds->field("OrgTypeID").asInteger(), supplierId);
        EXPECT_EQ(ds->field("OrgType").asString(), "Supplier");
        ds->post();
        EXPECT_EQ(stored("OrgTypeID").toInt(), supplierId);

        // back to where it was for the next binding
        ds->edit();
        // Acme is put back to Customer so the second binding starts where the first did. The combo
        // follows the key set directly on the field.
        ds->field("OrgTypeID").setValue(customerId);
        EXPECT_EQ(combo->currentText(), "Customer") << "follows the key when it changes";
        ds->post();
        // The combo is deleted, so the next binding is the only one on the row.
        delete combo;
    }
}

TEST_F(EditLookupCombo, NoKeyShowsNothing)
{
    auto *combo = addCombo("OrgTypeID");
    ds->next();   // Bolt plc has no type
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(combo->currentText(), "");
    ds->first();
    ASSERT_EQ(combo->currentText(), "Customer");
    ds->edit();
    ds->field("OrgTypeID").setValue(-1);   // "no default"
    EXPECT_EQ(combo->currentIndex(), -1);
    ds->cancel();
    EXPECT_EQ(combo->currentText(), "Customer");
}

TEST_F(EditLookupCombo, ReadsTheListAgainWhenItsRowsChange)
{
    auto *combo = addCombo("OrgTypeID");
    // A type added behind the list's back does not show until the list is requeried.
    engine->execute("INSERT INTO tblValuesList (ValueCategoryID, Description, Sequence) "
                    "VALUES (6, :d, 9)", {{"d", "Reseller"}});
    EXPECT_EQ(combo->count(), 4);
    types->requery();
    ASSERT_EQ(combo->count(), 5);
    EXPECT_EQ(combo->itemText(4), "Reseller");
    EXPECT_EQ(combo->currentText(), "Customer") << "still shows the record's key";
    // Closing the list empties the combo.
    types->close();
    EXPECT_EQ(combo->count(), 0);
}

TEST_F(EditLookupCombo, ReadOnlyListDoesNotChange)
{
    auto *combo = addCombo("OrgTypeID");
    // A read-only combo shows white, and Down neither changes the choice nor starts an edit.
    combo->setDataReadOnly(true);
    EXPECT_EQ(baseColour(combo), ControlColors::kWhite);
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->currentText(), "Customer");
    EXPECT_FALSE(ds->isEditing());
}

// --- navigator ---------------------------------------------------------------------------------

class EditNavigator : public EditControls
{
protected:
    void SetUp() override
    {
        EditControls::SetUp();
        nav = new DBNavigator(window.get());
        layout->addWidget(nav);
        nav->setDataSource(source.get());
        // Errors the navigator reports are collected for the tests to check.
        QObject::connect(nav, &DBNavigator::error, [this](const QString &m) { errors << m; });
    }

    // Bits 0 to 9 are the ten buttons in the order of the hints below: First, Prior, Next, Last,
    // Insert, Delete, Edit, Post, Cancel and Refresh.
    Nav::Buttons enabledButtons() const
    {
        Nav::Buttons on;
        for (int bit = 0; bit < 10; ++bit) {
            const auto b = Nav::Button(1 << bit);
            if (nav->button(b)->isEnabled())
                on |= b;
        }
        return on;
    }

    DBNavigator *nav = nullptr;
    QStringList errors;
};

TEST_F(EditNavigator, CarriesTheHintsAndShowsTheChosenButtons)
{
    // Each button carries its hint as both tool tip and accessible name, and has an icon.
    const QStringList hints{"First record (Ctrl-Shift <)", "Prior record (Ctrl <)",
                            "Next record (Ctrl >)", "Last record (Ctrl-Shift >)",
                            "Insert record", "Delete record", "Edit record", "Post edit",
                            "Cancel edit", "Refresh data"};
    for (int bit = 0; bit < 10; ++bit) {
        const QToolButton *b = nav->button(Nav::Button(1 << bit));
        EXPECT_EQ(b->toolTip(), hints[bit]);
        EXPECT_EQ(b->accessibleName(), hints[bit]);
        EXPECT_FALSE(b->icon().isNull());
    }

    window->show();
    // The window is shown so that isVisible means something. kMoveButtons covers the first four
    // bits, as the check below expects.
    nav->setVisibleButtons(Nav::kMoveButtons | Nav::Refresh);
    for (int bit = 0; bit < 10; ++bit) {
        const auto b = Nav::Button(1 << bit);
        EXPECT_EQ(nav->button(b)->isVisible(), bit < 4 || b == Nav::Refresh) << bit;
    }
}

TEST_F(EditNavigator, ButtonsFollowTheDataset)
{
    // The buttons that change rows. They are disabled while editing or read-only.
    const Nav::Buttons change = Nav::Insert | Nav::Delete | Nav::Edit;
    const struct {
        const char *when;
        std::function<void()> arrange;
        Nav::Buttons enabled;
    } cases[] = {
        {"first row", [] {}, Nav::Next | Nav::Last | change | Nav::Refresh},
        {"middle row", [&] { ds->next(); }, Nav::kMoveButtons | change | Nav::Refresh},
        {"last row", [&] { ds->last(); }, Nav::First | Nav::Prior | change | Nav::Refresh},
        {"editing", [&] { ds->next(); ds->edit(); },
         Nav::kMoveButtons | Nav::Post | Nav::Cancel},
        {"read-only", [&] { ds->setReadOnly(true); ds->next(); },
         Nav::kMoveButtons | Nav::Refresh},
        {"empty",
         [&] {
             ds->close();
             ds->setSql("SELECT * FROM tblOrganization WHERE OrgID < 0");
             ds->open();
         },
         Nav::Insert | Nav::Edit | Nav::Refresh},
        {"closed", [&] { ds->close(); }, {}},
        {"data source switched off", [&] { source->setEnabled(false); }, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.when);
        // Each case starts by browsing the first row of the full list, editable and with the
        // source enabled.
        ds->cancel();
        ds->setReadOnly(false);
        source->setEnabled(true);
        // A previous case that closed or emptied the dataset is undone by reopening the full
        // query.
        if (!ds->isActive() || ds->isEmpty()) {
            ds->close();
            ds->setSql("SELECT * FROM tblOrganization ORDER BY OrganizationName");
            ds->open();
        }
        ds->first();
        c.arrange();
        EXPECT_EQ(enabledButtons(), c.enabled);
    }
}

TEST_F(EditNavigator, EachButtonDoesItsWork)
{
    // An ASSERT inside the lambda returns only from the lambda, so a disabled button is reported
    // and not clicked.
    auto press = [&](Nav::Button b) {
        ASSERT_TRUE(nav->button(b)->isEnabled());
        nav->button(b)->click();
    };
    // The cases depend on their order. Cancel expects the Leeds that Post stored, and Delete comes
    // last because it removes Acme, leaving Bolt first of four.
    const struct {
        Nav::Button button;
        std::function<void()> arrange;
        std::function<void()> check;
    } cases[] = {
        {Nav::First, [&] { ds->last(); }, [&] { EXPECT_EQ(ds->recNo(), 1); }},
        {Nav::Prior, [&] { ds->setRecNo(3); }, [&] { EXPECT_EQ(ds->recNo(), 2); }},
        {Nav::Next, [] {}, [&] { EXPECT_EQ(ds->recNo(), 2); }},
        {Nav::Last, [] {}, [&] { EXPECT_EQ(ds->recNo(), 5); }},
        {Nav::Insert, [] {}, [&] { EXPECT_EQ(ds->state(), Dataset::State::Insert); }},
        {Nav::Edit, [] {}, [&] { EXPECT_EQ(ds->state(), Dataset::State::Edit); }},
        {Nav::Post,
         [&] {
             ds->edit();
             ds->field("Town").setValue("Leeds");
         },
         [&] {
             EXPECT_EQ(ds->state(), Dataset::State::Browse);
             EXPECT_EQ(stored("Town").toString(), "Leeds");
         }},
        {Nav::Cancel,
         [&] {
             ds->edit();
             ds->field("Town").setValue("York");
         },
         [&] {
             EXPECT_EQ(ds->state(), Dataset::State::Browse);
             EXPECT_EQ(ds->field("Town").asString(), "Leeds");
         }},
        {Nav::Refresh,
         [&] {
             engine->execute("UPDATE tblOrganization SET Town = :t WHERE OrgID = :id",
                             {{"t", "Hull"}, {"id", ds->field("OrgID").value()}});
         },
         [&] { EXPECT_EQ(ds->field("Town").asString(), "Hull"); }},
        {Nav::Delete, [] {},
         [&] {
             EXPECT_EQ(ds->recordCount(), 4);
             EXPECT_EQ(ds->field("OrganizationName").asString(), "Bolt plc");
         }},
    };
    // The clicked signal carries the button pressed; each case takes the last one it emitted.
    QSignalSpy clicked(nav, &DBNavigator::clicked);
    for (const auto &c : cases) {
        SCOPED_TRACE(DBNavigator::hint(c.button).toStdString());
        ds->cancel();
        ds->first();
        c.arrange();
        press(c.button);
        c.check();
        ASSERT_FALSE(clicked.isEmpty());
        EXPECT_EQ(clicked.takeLast().first().value<Nav::Button>(), c.button);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(EditNavigator, DeleteAsksFirstWhenToldTo)
{
    QStringList asked;
    bool answer = false;
    // The navigator asks through confirmDelete, and the callback's return value decides whether
    // the row goes.
    nav->confirmDelete = [&](const QString &question) {
        asked << question;
        return answer;
    };
    nav->button(Nav::Delete)->click();
    EXPECT_EQ(asked, QStringList{"Delete record?"});
    EXPECT_EQ(ds->recordCount(), 5) << "a No keeps the row";
    answer = true;
    nav->button(Nav::Delete)->click();
    EXPECT_EQ(ds->recordCount(), 4);
}

TEST_F(EditNavigator, ShowsTheHourglassWhileActingAndReportsEngineErrors)
{
    std::optional<Qt::CursorShape> during;
    QObject owner;
    // Notes the override cursor while the move is under way, or the arrow when there is none.
    ds->listen(&Dataset::afterScroll, &owner, [&](Dataset &) {
        const QCursor *c = QApplication::overrideCursor();
        during = c ? c->shape() : Qt::ArrowCursor;
    });
    nav->button(Nav::Next)->click();
    EXPECT_EQ(during, Qt::WaitCursor);
    // The cursor is restored once the move is done.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // A post the engine refuses (no such organisation type): the navigator reports the message, the
    // cursor comes back and the row stays in its edit.
    ds->edit();
    // There is no type with id 99999, so the engine refuses the post on its foreign key.
    ds->field("OrgTypeID").setValue(99999);
    nav->button(Nav::Post)->click();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains("FOREIGN KEY", Qt::CaseInsensitive))
        << errors.first().toStdString();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // After the refusal the row stays in Edit and Post stays enabled, so the user can correct the
    // value and try again.
    EXPECT_EQ(ds->state(), Dataset::State::Edit);
    EXPECT_TRUE(nav->button(Nav::Post)->isEnabled());
}

TEST_F(EditNavigator, PostWritesWhatIsBeingTyped)
{
    auto *edit = add<DBEdit>("OrganizationName");
    showWindow();
    edit->setFocus();
    replaceText(edit, "Acme Group");
    // Post writes the text still held in the edit before posting the row, and leaves the focus
    // where it was.
    nav->button(Nav::Post)->click();
    EXPECT_EQ(QApplication::focusWidget(), edit) << "the button leaves the focus in the edit";
    EXPECT_EQ(stored("OrganizationName").toString(), "Acme Group");

    // A typed text the field refuses stops the post and the navigator reports it.
    auto *reference = add<DBMemo>("OrgReference");
    reference->setFocus();
    // 30 characters is over OrgReference's size of 20. The refusal stops the post, the error names
    // the field and nothing is stored.
    replaceText(reference, QString(30, u'r'));
    nav->button(Nav::Post)->click();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains("OrgReference"));
    EXPECT_EQ(ds->state(), Dataset::State::Edit);
    EXPECT_EQ(stored("OrgReference").toString(), "ACM");
}

TEST_F(EditNavigator, ArrowKeysMoveBetweenTheUsableButtons)
{
    showWindow();
    // The right arrow moves the focus from Next to Last.
    nav->button(Nav::Next)->setFocus();
    QTest::keyClick(nav->button(Nav::Next), Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), nav->button(Nav::Last));
    ds->last();   // First and Prior still usable, Next and Last not
    // The left arrow from Last skips the disabled Next and lands on Prior.
    QTest::keyClick(nav->button(Nav::Last), Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), nav->button(Nav::Prior));
    // Space clicks Prior, moving from record 5 to record 4.
    QTest::keyClick(nav->button(Nav::Prior), Qt::Key_Space);
    EXPECT_EQ(ds->recNo(), 4);
}

// --- record position ---------------------------------------------------------------------------

TEST_F(EditControls, RecordPositionText)
{
    // The text is "n/count" while browsing or editing, "Adding" while inserting or appending, and
    // "None" when the dataset is closed or empty.
    const struct {
        const char *expected;
        std::function<void()> arrange;
    } cases[] = {
        {"1/5", [] {}},
        {"3/5", [&] { ds->setRecNo(3); }},
        {"5/5", [&] { ds->last(); }},
        {"3/5", [&] { ds->setRecNo(3); ds->edit(); }},
        {"Adding", [&] { ds->insert(); }},
        {"Adding", [&] { ds->append(); }},
        {"None", [&] { ds->close(); }},
        {"None",
         [&] {
             ds->close();
             ds->setSql("SELECT * FROM tblOrganization WHERE OrgID < 0");
             ds->open();
         }},
        {"Adding",
         [&] {
             ds->close();
             ds->setSql("SELECT * FROM tblOrganization WHERE OrgID < 0");
             ds->open();
             ds->insert();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected);
        // The cancel is only attempted while the dataset is open.
        if (ds->isActive())
            ds->cancel();
        // Every case starts from the full five-row list.
        ds->close();
        ds->setSql("SELECT * FROM tblOrganization ORDER BY OrganizationName");
        ds->open();
        c.arrange();
        EXPECT_EQ(recordPositionText(*ds), c.expected);
    }
}

} // namespace
