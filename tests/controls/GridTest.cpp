/*
 * Exercises the data-bound grids against a real test database. Each fixture opens a fresh store,
 * inserts one organisation, and uses addCalls to fill tblCall with generated rows. open() puts
 * those rows in a Dataset bound to the shared DataSource, and show() binds a DBGrid or TDBGridPlus
 * to that source and waits for it to be exposed, so key presses, mouse events and rendering act as
 * they would on screen. The steps must run in the order SetUp, addCalls, open, then show or
 * setDataSource, because a grid reads the dataset only through the source.
 */
#include "ControlColors.h"
#include "DBGrid.h"
#include "DataSource.h"
#include "Dataset.h"
#include "DatasetModel.h"
#include "TDBGridPlus.h"
#include "TestStore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <functional>

namespace {

// Capitals without descenders, so that the lines of a wrapped note stay apart on screen.
const QString kLongNote = "ALPHA BRAVO CHARLIE DELTA ECHO FOXTROT GOLF HOTEL INDIA KILO LIMA MIKE "
                          "NOVEMBER OSCAR PAPA ROMEO SIERRA TANGO UNIFORM VICTOR WHISKEY";

// Calls C1..Cn of one organisation, listed by CallID: CallRef, DueDate and Notes.
class Grid : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so every test starts with its own store and a
    // single organisation.
    void SetUp() override
    {
        engine = db.open();
        engine->execute("INSERT INTO tblOrganization (OrganizationName) VALUES ('Acme Ltd')");
        // The organisation's id is read back from the table rather than assumed, so the calls
        // added later refer to a row that exists.
        org = scalar("SELECT max(OrgID) FROM tblOrganization").toInt();
    }

    // Reads the database directly, bypassing the dataset, so tests can check what was actually
    // posted.
    QVariant scalar(const QString &sql)
    {
        QSqlQuery q = engine->select(sql);
        // Gives the first column of the first row, or an invalid QVariant when the query returns
        // no rows.
        return q.next() ? q.value(0) : QVariant();
    }

    // Inserts all the rows in one statement: a recursive CTE counts i from 1 up to count, giving
    // CallRef C1, C2, … and due times one minute apart. For count 3 the rows are C1, C2 and C3. An
    // empty notes string is bound as a null QVariant, so Notes is stored as NULL rather than as
    // empty text.
    void addCalls(int count, const QString &notes = QString())
    {
        // Due a minute apart from 1 January 2026, in each engine's own date arithmetic.
        const QString due =
            db.isPostgres()
                ? QStringLiteral("timestamp '2026-01-01' + i * interval '1 minute'")
                : QStringLiteral("strftime('%Y-%m-%d %H:%M:%S.000', '2026-01-01', "
                                 "'+' || i || ' minutes')");
        // Values are bound by name, and the only text spliced into the SQL is one of the two fixed
        // date expressions above.
        engine->run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :c) "
                    "INSERT INTO tblCall (OrgID, CallRef, DueDate, Notes) SELECT :o, 'C' || i, " +
                        due + ", :notes FROM n",
                    {{"c", count}, {"o", org}, {"notes", notes.isEmpty() ? QVariant() : notes}});
    }

    // The default query orders calls by CallID, so grid row r holds CallRef C(r+1) and is dataset
    // record r+1.
    void open(const QString &sql = "SELECT CallID, CallRef, DueDate, Notes FROM tblCall "
                                   "ORDER BY CallID")
    {
        ds = std::make_unique<Dataset>(engine.get());
        ds->setSql(sql);
        // The dataset is opened before it is given to the source, so any grid already bound to the
        // source sees an open dataset.
        ds->open();
        source.setDataset(ds.get());
    }

    // A grid on screen (offscreen), bound to the source.
    template <typename G> void show(G &grid, QSize size = QSize(500, 300))
    {
        // The grid is bound before it is shown, so it lays out its rows before the first exposure.
        // A fatal failure in the ASSERT ends only this helper, but the test is still marked as
        // failed.
        grid.setDataSource(&source);
        grid.resize(size);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }

    // Members are destroyed in reverse order of declaration, so source and ds go before engine and
    // db, which the dataset uses.
    TestStore db;
    std::unique_ptr<Engine> engine;
    int org = 0;
    std::unique_ptr<Dataset> ds;
    DataSource source;
};

// ---- the grid and the dataset ------------------------------------------------------------

TEST_F(Grid, CurrentRowAndDatasetCursorFollowEachOther)
{
    // Dataset RecNo counts from 1 and grid rows count from 0, so grid row r always pairs with
    // record r+1.
    addCalls(8);
    open();
    DBGrid grid;
    show(grid);
    EXPECT_EQ(grid.currentIndex().row(), 0);

    ds->setRecNo(4);
    EXPECT_EQ(grid.currentIndex().row(), 3);

    // Moving the grid to row 6, column 1, moves the dataset to record 7.
    grid.setCurrentIndex(grid.model()->index(6, 1));
    EXPECT_EQ(ds->recNo(), 7);

    QTest::keyClick(&grid, Qt::Key_Up);
    EXPECT_EQ(ds->recNo(), 6);
    // Ctrl+End and Ctrl+Home jump to the last and the first record.
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(ds->recNo(), 8);
    EXPECT_EQ(grid.currentIndex().row(), 7);
    EXPECT_EQ(grid.currentIndex().column(), 1);   // the column stays
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(ds->recNo(), 1);

    // visualRect is in viewport coordinates, which is why the click goes to the viewport. A click
    // on row 2 selects record 3.
    const QRect cell = grid.visualRect(grid.model()->index(2, 0));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(ds->recNo(), 3);

    // A requery lands on the first row, and so does the grid.
    grid.setCurrentIndex(grid.model()->index(5, 0));
    ds->requery();
    EXPECT_EQ(grid.currentIndex().row(), 0);
}

// With 2000 rows the model must report every row, yet jumping to the end may load no more than
// four blocks of Dataset::kBlockRows rows.
TEST_F(Grid, LongResultIsReadOnlyWhereTheUserLooks)
{
    addCalls(2000);
    open();
    ASSERT_EQ(ds->recordCount(), 2000);
    DBGrid grid;
    show(grid);
    EXPECT_EQ(grid.model()->rowCount(), 2000);

    // processEvents lets any deferred scrolling or fetching after Ctrl+End finish before the
    // checks run.
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(ds->recNo(), 2000);
    EXPECT_EQ(grid.currentIndex().row(), 1999);
    // Column 1 is CallRef, so the last row reads C2000.
    EXPECT_EQ(grid.model()->index(1999, 1).data().toString(), "C2000");
    EXPECT_LE(ds->loadedRowCount(), 4 * Dataset::kBlockRows);

    // PageUp moves back by one screenful. page is how far the cursor moved from record 2000, and
    // in a 300-pixel grid that must be more than three rows but less than one block.
    QTest::keyClick(&grid, Qt::Key_PageUp);
    const int page = 2000 - ds->recNo();
    EXPECT_GT(page, 3);
    EXPECT_LT(page, Dataset::kBlockRows);
    // After paging, the grid row and the dataset record must still be paired.
    EXPECT_EQ(grid.currentIndex().row(), ds->recNo() - 1);
    QTest::keyClick(&grid, Qt::Key_PageDown);
    EXPECT_EQ(ds->recNo(), 2000);

    // Typed letters in a read-only grid do not search through every row.
    grid.setReadOnly(true);
    // keyClicks sends C and then 5. Afterwards the number of loaded rows must still be within the
    // same limit.
    QTest::keyClicks(&grid, "C5");
    EXPECT_LE(ds->loadedRowCount(), 4 * Dataset::kBlockRows);
}

// The grid sees rows only through an enabled source. Disabling the source shows zero rows, and
// enabling it shows three again without reopening the dataset.
TEST_F(Grid, ShowsNothingWhileTheSourceIsDisabled)
{
    addCalls(3);
    open();
    DBGrid grid;
    // The grid is bound but not shown, so these row counts come from the model alone.
    grid.setDataSource(&source);
    EXPECT_EQ(grid.model()->rowCount(), 3);
    source.setEnabled(false);
    EXPECT_EQ(grid.model()->rowCount(), 0);
    source.setEnabled(true);
    EXPECT_EQ(grid.model()->rowCount(), 3);

    // Rows added while the dataset's controls are suspended show once they are resumed.
    ds->disableControls();
    // append adds a fourth record, but while controls are disabled the model still reports three
    // rows.
    ds->append();
    ds->field("CallRef").setValue("NEW");
    EXPECT_EQ(grid.model()->rowCount(), 3);
    // Re-enabling controls shows the new row and makes it current, at row 3.
    ds->enableControls();
    EXPECT_EQ(grid.model()->rowCount(), 4);
    EXPECT_EQ(grid.currentIndex().row(), 3);
}

// ---- columns and cells ---------------------------------------------------------------------

TEST_F(Grid, ColumnsShowFieldsByType)
{
    // Both notes hold a CRLF line break and an ampersand, so the test can check how multi-line
    // text is flattened for display.
    addCalls(2, "line one\r\nline two & more");
    open();
    // With CallID hidden, the default columns are CallRef, DueDate and Notes, at 0, 1 and 2.
    ds->findField("CallID")->setVisible(false);
    DBGrid grid;
    grid.setDataSource(&source);
    const QAbstractItemModel &m = *grid.model();

    // No column list: every visible field, captioned by its label.
    ASSERT_EQ(m.columnCount(), 3);
    EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString(), "CallRef");
    EXPECT_EQ(m.index(1, 0).data().toString(), "C2");
    // A note shows on one line; the whole text is there for a screen reader and as a tip.
    EXPECT_EQ(m.index(0, 2).data().toString(), "line one line two & more");
    // The accessible text and DatasetModel::ValueRole both keep the CRLF. Only the display text
    // joins the lines with a space.
    const QString whole = "line one\r\nline two & more";
    EXPECT_EQ(m.index(0, 2).data(Qt::AccessibleTextRole).toString(), whole);
    EXPECT_EQ(m.index(0, 2).data(DatasetModel::ValueRole).toString(), whole);
    // Column 1 is DueDate, and its accessible text must not be empty either.
    EXPECT_FALSE(m.index(1, 1).data(Qt::AccessibleTextRole).toString().isEmpty());

    // An explicit column list replaces the fields. Each entry gives the field name, the title, the
    // width, a flag and the pick-list texts. A name with no matching field still gets a column,
    // but its data is null and it is not editable. The 120 sets the width of column 0.
    grid.setColumns({{"DueDate", "When Due", 120, false, {}},
                     {"NoSuchField", "Gone", 0, false, {}}});
    ASSERT_EQ(m.columnCount(), 2);
    EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString(), "When Due");
    EXPECT_EQ(grid.columnWidth(0), 120);
    EXPECT_TRUE(m.index(0, 1).data().isNull());
    EXPECT_FALSE(m.flags(m.index(0, 1)) & Qt::ItemIsEditable);

    // A yes/no field is a check box, read aloud as its text.
    open("SELECT ValueID, Description, IsDefault FROM tblValuesList ORDER BY ValueID");
    // After reopening on tblValuesList behind the same source, an empty list goes back to every
    // visible field, which puts IsDefault at column 2.
    grid.setColumns({});
    const QModelIndex check = m.index(0, 2);
    EXPECT_TRUE(m.flags(check) & Qt::ItemIsUserCheckable);
    EXPECT_TRUE(m.data(check, Qt::CheckStateRole).isValid());
    EXPECT_FALSE(m.data(check, Qt::AccessibleTextRole).toString().isEmpty());
    // was is read from the first record itself, so the toggle below always writes the opposite
    // value.
    const bool was = ds->valueAt(0, ds->field("IsDefault")).toBool();
    // Setting the check state puts the dataset into Edit with the new boolean. cancel then drops
    // the change, so the next step starts in Browse.
    EXPECT_TRUE(grid.model()->setData(check, was ? Qt::Unchecked : Qt::Checked,
                                      Qt::CheckStateRole));
    EXPECT_EQ(ds->state(), Dataset::State::Edit);
    EXPECT_EQ(ds->field("IsDefault").asBoolean(), !was);
    ds->cancel();

    // Given a pick list, the same field shows and takes its text instead.
    grid.setColumns({{"IsDefault", "", 0, false, {"False", "True"}}});
    // With pick-list texts the boolean shows as the matching text, and writing "True" or "False"
    // stores the boolean. This edit is not cancelled, so the dataset stays in Edit.
    const QModelIndex picked = m.index(0, 0);
    EXPECT_FALSE(m.flags(picked) & Qt::ItemIsUserCheckable);
    EXPECT_TRUE(m.flags(picked) & Qt::ItemIsEditable);
    EXPECT_FALSE(m.data(picked, Qt::CheckStateRole).isValid());
    EXPECT_EQ(m.data(picked).toString(), was ? "True" : "False");
    EXPECT_TRUE(grid.model()->setData(picked, was ? "False" : "True", Qt::EditRole));
    EXPECT_EQ(ds->field("IsDefault").asBoolean(), !was);

    // Its drop-down list opens on the cell's own entry, so that Up and Down step from there
    // (an editable list given only the text stays on its first entry, and Up goes nowhere).
    grid.show();
    // For each value the test stores it, opens the editor and checks that the combo box has
    // selected the matching entry, not just that it shows the same text. Flushing deferred deletes
    // removes the old editor, so the next findChild finds a new one.
    for (const char *value : {"True", "False"}) {
        ASSERT_TRUE(grid.model()->setData(picked, QString::fromLatin1(value), Qt::EditRole));
        grid.setCurrentIndex(picked);
        grid.edit(picked);
        auto *list = grid.findChild<QComboBox *>();
        ASSERT_TRUE(list);
        EXPECT_EQ(list->currentText(), QString::fromLatin1(value));
        EXPECT_EQ(list->currentIndex(), list->findText(QString::fromLatin1(value))) << value;
        grid.closePersistentEditor(picked);
        QTest::keyClick(list, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(Grid, EditingACellEditsTheRecordOrReportsTheError)
{
    // OrgID is selected so that a later step can give it a value that makes the post fail.
    addCalls(4);
    open("SELECT CallID, CallRef, DueDate, OrgID FROM tblCall ORDER BY CallID");
    DBGrid grid;
    grid.setDataSource(&source);
    // The three columns are CallID at 0, CallRef at 1 with three pick-list texts, and DueDate at 2
    // with the flag set. The spy records each error signal, and its first argument is the message.
    grid.setColumns({{"CallID", "", 0, false, {}},
                     {"CallRef", "Ref", 0, false, {"A1", "B2", "C3"}},
                     {"DueDate", "", 0, true, {}}});
    QAbstractItemModel &m = *grid.model();
    QSignalSpy errors(&grid, &DBGrid::error);

    // The edited row becomes current and goes into Edit state.
    EXPECT_TRUE(m.setData(m.index(2, 1), "X9"));
    // Editing row 2 first makes record 3 current and then edits it there. The model shows the
    // value before it is posted.
    EXPECT_EQ(ds->recNo(), 3);
    EXPECT_EQ(ds->state(), Dataset::State::Edit);
    EXPECT_EQ(ds->field("CallRef").asString(), "X9");
    EXPECT_EQ(m.index(2, 1).data().toString(), "X9");

    // Moving to another row posts the edit.
    grid.setCurrentIndex(m.index(0, 1));
    // Leaving the edited row posts it, and scalar confirms the new value is in the table itself.
    EXPECT_EQ(ds->state(), Dataset::State::Browse);
    EXPECT_EQ(scalar("SELECT CallRef FROM tblCall WHERE CallRef = 'X9'").toString(), "X9");

    // The data layer's refusal reaches the owner, and the field keeps its value.
    EXPECT_FALSE(m.setData(m.index(1, 1), QString(30, 'x')));
    // A 30-character CallRef is refused: setData returns false, exactly one error is emitted
    // naming the field, and record 2 keeps C2.
    ASSERT_EQ(errors.count(), 1);
    const QString refused = errors.at(0).at(0).toString();
    EXPECT_TRUE(refused.contains("CallRef")) << refused.toStdString();
    EXPECT_EQ(ds->field("CallRef").asString(), "C2");

    // Auto-numbers and read-only columns are not editable.
    EXPECT_FALSE(m.flags(m.index(1, 0)) & Qt::ItemIsEditable);
    // CallID at column 0 is an auto-number, and DueDate at column 2 has the flag set, so neither
    // can be edited.
    EXPECT_FALSE(m.flags(m.index(1, 2)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m.setData(m.index(1, 2), QDateTime::currentDateTime()));

    // A pick-list column is edited with a drop-down of its texts.
    QStyleOptionViewItem option;
    // Drives the delegate directly instead of through the view. The editor it creates for a
    // pick-list cell is a QComboBox with three entries. It shows the cell's text C4 even though C4
    // is not in the list, and setModelData writes the chosen entry, B2, back to the field. The
    // unique_ptr deletes the editor at the end of the test.
    std::unique_ptr<QWidget> editor(
        grid.itemDelegate()->createEditor(grid.viewport(), option, m.index(3, 1)));
    auto *combo = qobject_cast<QComboBox *>(editor.get());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 3);
    grid.itemDelegate()->setEditorData(combo, m.index(3, 1));
    EXPECT_EQ(combo->currentText(), "C4");
    combo->setCurrentIndex(1);
    grid.itemDelegate()->setModelData(combo, &m, m.index(3, 1));
    EXPECT_EQ(ds->field("CallRef").asString(), "B2");

    // A post refused on leaving the row keeps the grid on it.
    ds->field("OrgID").setValue(99999);
    // Record 4 is still in Edit after the combo change. Once OrgID holds a value the post refuses,
    // leaving the row fails: a second error is emitted and the dataset stays in Edit on record 4.
    // After events are processed, the grid is back on row 3.
    grid.setCurrentIndex(m.index(0, 1));
    ASSERT_EQ(errors.count(), 2);
    EXPECT_EQ(ds->state(), Dataset::State::Edit);
    EXPECT_EQ(ds->recNo(), 4);
    QApplication::processEvents();
    EXPECT_EQ(grid.currentIndex().row(), 3);

    // A read-only grid edits nothing.
    ds->cancel();
    // cancel comes first so that the read-only checks start from Browse.
    grid.setReadOnly(true);
    EXPECT_FALSE(m.flags(m.index(1, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m.setData(m.index(1, 1), "Z"));
    EXPECT_EQ(ds->state(), Dataset::State::Browse);
}

// ---- row heights ---------------------------------------------------------------------------

int titleRowFor(const QFont &font)
{
    // Expected header height: the height of one line of the font's text plus 4 pixels. Measuring
    // "Wg" covers both ascent and descent.
    return QFontMetrics(font).size(Qt::TextSingleLine, "Wg").height() + 4;
}

TEST_F(Grid, RowHeightSurvivesEveryRelayout)
{
    addCalls(6);
    open();
    // A second dataset, sorted the other way, gives the grid another source to switch to, so the
    // later steps change the rows under the grid.
    Dataset other(engine.get());
    other.setSql("SELECT CallRef, Notes FROM tblCall ORDER BY CallRef DESC");
    other.open();
    DataSource otherSource(&other);

    TDBGridPlus grid;
    show(grid);
    // Every change below may cause a relayout. After each one, the default height, every row's
    // height and the header's height must all hold.
    grid.setDefaultRowHeight(17);

    // The steps run in order, each on the state the previous one left. The requery step works on
    // other because by then the grid is bound to otherSource.
    const std::vector<std::pair<const char *, std::function<void()>>> relayouts = {
        {"bigger font", [&] { grid.setFont(QFont(grid.font().family(), 20)); }},
        {"title font", [&] { grid.horizontalHeader()->setFont(QFont(grid.font().family(), 6)); }},
        {"columns", [&] { grid.setColumns({{"CallRef", "", 0, false, {}}}); }},
        {"data source", [&] { grid.setDataSource(&otherSource); }},
        {"requery", [&] { other.requery(); }},
        {"all fields", [&] { grid.setColumns({}); }},
    };
    for (const auto &[what, change] : relayouts) {
        change();
        QApplication::processEvents();
        EXPECT_EQ(grid.defaultRowHeight(), 17) << what;
        for (int row = 0; row < grid.model()->rowCount(); ++row)
            EXPECT_EQ(grid.rowHeight(row), 17) << what << " row " << row;
        // The header follows its own font, so the 6-point title font gives a header shorter than
        // the 20-point text would.
        EXPECT_EQ(grid.horizontalHeader()->height(), titleRowFor(grid.horizontalHeader()->font()))
            << what;
    }

    // 0 keeps the height the grid has.
    grid.setDefaultRowHeight(0);
    // Passing 0 must leave the current height unchanged rather than setting it.
    EXPECT_EQ(grid.defaultRowHeight(), 17);
    EXPECT_EQ(grid.rowHeight(0), 17);
}

// Drags the lower border of a row in the indicator column.
void dragRowBorder(TDBGridPlus &grid, int row, int newHeight)
{
    // Drags the lower border of a row in the vertical header, starting one pixel inside the row
    // and moving down by newHeight minus the current size. For example, a 17-pixel row dragged to
    // 40 moves down 23 pixels. The move halfway sends the header a drag in progress, and the left
    // button is reported held until the release.
    QHeaderView *rows = grid.verticalHeader();
    QWidget *vp = rows->viewport();
    const int border = rows->sectionViewportPosition(row) + rows->sectionSize(row) - 1;
    const QPoint from(rows->width() / 2, border);
    const QPoint to(from.x(), border + newHeight - rows->sectionSize(row));
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        QMouseEvent e(type, at, vp->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(vp, &e);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

TEST_F(Grid, ResizingOneRowResizesEveryRow)
{
    addCalls(6);
    open();
    TDBGridPlus grid;
    show(grid);
    grid.setDefaultRowHeight(17);

    // Row sizing is off by default: the border cannot be dragged.
    dragRowBorder(grid, 2, 40);
    // The drag is ignored, so row 2 keeps the default height.
    EXPECT_EQ(grid.rowHeight(2), 17);

    // Once row sizing is allowed, a single drag sets the default height, and every row follows it.
    grid.setRowSizingAllowed(true);
    dragRowBorder(grid, 2, 40);
    EXPECT_EQ(grid.defaultRowHeight(), 40);
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(grid.rowHeight(row), 40) << "row " << row;

    // The new height is the one kept from then on, also for rows that come later.
    grid.setFont(QFont(grid.font().family(), 16));
    // After a bigger font, three more calls and a requery, all nine rows must keep the height set
    // by the drag.
    addCalls(3);
    ds->requery();
    for (int row = 0; row < grid.model()->rowCount(); ++row)
        EXPECT_EQ(grid.rowHeight(row), 40) << "row " << row;
}

// ---- drawing -------------------------------------------------------------------------------

// A cell's rectangle in the grid's own coordinates.
QRect cellRect(const QTableView &grid, int row, int column)
{
    // visualRect is in viewport coordinates. Adding the viewport's offset inside the grid, past
    // the header and the indicator column, gives grid coordinates, which match the image from
    // renderOf.
    return grid.visualRect(grid.model()->index(row, column))
        .translated(grid.viewport()->mapTo(&grid, QPoint(0, 0)));
}

// The image is filled white before rendering, so anything the widget leaves unpainted reads as
// light.
QImage renderOf(QWidget &w)
{
    QImage image(w.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    w.render(&image);
    return image;
}

// The rows of a rectangle that hold dark (text) pixels, as bands of consecutive rows.
struct Ink
{
    // Each band is the first and last y of a run of dark rows. left stays INT_MAX when no pixel is
    // dark.
    std::vector<std::pair<int, int>> bands;     // first and last y
    int left = INT_MAX;                         // leftmost dark x
};

// A row counts as dark when any pixel in it has a gray value below 110. The loop runs one row past
// the bottom and treats that row as light, so a band that touches the bottom edge is still closed.
// For example, dark rows 5, 6, 7 and 10 give the bands {5,7} and {10,10}.
Ink inkIn(const QImage &image, const QRect &r)
{
    Ink ink;
    int start = -1;
    for (int y = r.top(); y <= r.bottom() + 1; ++y) {
        bool dark = false;
        if (y <= r.bottom())
            for (int x = r.left(); x <= r.right(); ++x)
                if (qGray(image.pixel(x, y)) < 110) {
                    dark = true;
                    ink.left = std::min(ink.left, x);
                }
        if (dark && start < 0)
            start = y;
        if (!dark && start >= 0) {
            ink.bands.push_back({start, y - 1});
            start = -1;
        }
    }
    return ink;
}

// At 220 pixels the long note cannot fit on one line, so the number of lines drawn depends on the
// row height.
TEST_F(Grid, MemoColumnsAreDrawnWordWrapped)
{
    addCalls(3, kLongNote);
    open("SELECT CallRef, Notes FROM tblCall ORDER BY CallID");
    TDBGridPlus grid;
    show(grid, QSize(600, 400));
    grid.setColumnWidth(1, 220);
    // Row 0 is made current so that row 1, the row measured, is drawn without selection.
    grid.setCurrentIndex(grid.model()->index(0, 0));

    grid.setDefaultRowHeight(17);
    Ink ink = inkIn(renderOf(grid), cellRect(grid, 1, 1));
    // In a 17-pixel row only one line of the note is drawn.
    EXPECT_EQ(ink.bands.size(), 1u) << "one line fits a 17-pixel row";

    // In a 70-pixel row the wrapped note shows at least three lines.
    grid.setDefaultRowHeight(70);
    const QRect tall = cellRect(grid, 1, 1);
    ink = inkIn(renderOf(grid), tall);
    ASSERT_GE(ink.bands.size(), 3u) << "a taller row shows more of the note";
    // The text starts 2 pixels in from the left and the top.
    EXPECT_GE(ink.left, tall.left() + 2);
    EXPECT_LE(ink.left, tall.left() + 5);
    EXPECT_GE(ink.bands.front().first, tall.top() + 2);
    EXPECT_LE(ink.bands.front().first, tall.top() + 8);

    // Not drawn as a memo: one line, as any text.
    grid.setDrawMemo(TDBGridPlus::gedmNo);
    // With memo drawing turned off, the note is drawn on a single line even in the tall row.
    EXPECT_EQ(inkIn(renderOf(grid), tall).bands.size(), 1u);
}

// The owner's handler is asked about every cell and can override the highlight the grid chose for
// it.
TEST_F(Grid, OwnerDecidesWhichCellsAreHighlighted)
{
    addCalls(4);
    open("SELECT CallRef, CallID FROM tblCall ORDER BY CallID");
    TDBGridPlus grid;
    show(grid);
    grid.setCurrentIndex(grid.model()->index(0, 0));
    std::vector<std::pair<int, int>> asked;
    // The handler receives the column, the row and the state the grid chose, and may overwrite
    // high. This one records each call and highlights row 2 only, so the current cell at 0,0 loses
    // the highlight it arrived with.
    grid.OnChangeDrawing = [&](TDBGridPlus &, int col, int row, QStyle::State state, bool &high) {
        asked.push_back({col, row});
        if (row == 0 && col == 0) {
            EXPECT_TRUE(state & QStyle::State_Selected) << "the grid's own decision comes first";
        }
        high = row == 2;    // the owner's own choice: row 3 only
    };
    const QImage image = renderOf(grid);
    // Samples 3 pixels in from a cell's right edge at its vertical centre, away from the text,
    // which starts at the left.
    auto colourAt = [&](int row) {
        const QRect r = cellRect(grid, row, 0);
        return QColor(image.pixel(r.right() - 3, r.center().y()));
    };
    // The test accepts either the inactive or the active highlight colour.
    const QColor highlight = grid.palette().color(QPalette::Inactive, QPalette::Highlight);
    const QColor highlightActive = grid.palette().color(QPalette::Active, QPalette::Highlight);
    const QColor row3 = colourAt(2);
    EXPECT_TRUE(row3 == highlight || row3 == highlightActive) << row3.name().toStdString();
    // The current cell keeps only the style's faint focus mark.
    const QColor row1 = colourAt(0);
    EXPECT_TRUE(row1 != highlight && row1 != highlightActive && qGray(row1.rgb()) > 200)
        << row1.name().toStdString();
    // Row 1 is neither current nor chosen by the handler, so it shows the plain background. The
    // handler must also have been asked about the last cell, column 1 of row 3.
    EXPECT_EQ(colourAt(1), ControlColors::kCream);
    EXPECT_NE(std::find(asked.begin(), asked.end(), std::pair(1, 3)), asked.end());
}

TEST_F(Grid, WiderGridLinesAreDrawnBetweenCells)
{
    addCalls(3);
    open("SELECT CallRef, CallID FROM tblCall ORDER BY CallID");
    TDBGridPlus grid;
    show(grid);
    grid.setColumnWidth(0, 80);
    const QPoint origin = grid.viewport()->mapTo(&grid, QPoint(0, 0));
    const QRect cell = cellRect(grid, 2, 0);
    // right is the x of column 0's right edge in grid coordinates. Three pixels to its left, at
    // row 2's centre, the default grid shows cream background, while a 3-pixel line covers that
    // pixel. A width of 0 turns the grid lines off.
    const int right = grid.columnViewportPosition(0) + grid.columnWidth(0) + origin.x();
    const int y = cell.center().y();

    EXPECT_EQ(QColor(renderOf(grid).pixel(right - 3, y)), ControlColors::kCream);
    grid.setGridLineWidth(3);
    EXPECT_NE(QColor(renderOf(grid).pixel(right - 3, y)), ControlColors::kCream);
    grid.setGridLineWidth(0);
    EXPECT_FALSE(grid.showGrid());
}

// The picture keeps the bitmap's proportions by using the smaller of the two scale factors, and it
// is centred in the cell. The scaled size rounds halves to even, but the centring offset uses
// integer division. Example: a 50x100 bitmap in a 100x50 cell has fy 0.5, so the picture is 50
// high and 25 wide, and its left edge is (100 − 25) / 2 = 37, not 38.
TEST(GridPicture, AdjustKeepsProportionsCentredAndRoundsHalvesToEven)
{
    struct Case
    {
        QRect cell;
        QSize bitmap;
        QRect expected;
    };
    // Last case: for a 33x20 cell fx is 3.3 and fy is 2, so fy applies and the picture is 20x20.
    // Its left edge is 5 + 13/2 = 11.
    const Case cases[] = {
        // wide bitmap: full width, height by fx
        {{0, 0, 100, 50}, {200, 50}, {0, 12, 100, 25}},
        // tall bitmap: full height, width by fy
        {{0, 0, 100, 50}, {50, 100}, {37, 0, 25, 50}},
        // same proportions: the whole cell (fy = fx takes the width)
        {{10, 20, 100, 50}, {10, 5}, {10, 20, 100, 50}},
        // halves go to the even neighbour: 2.5 -> 2, 7.5 -> 8
        {{0, 0, 10, 20}, {4, 1}, {0, 9, 10, 2}},
        {{0, 0, 10, 20}, {4, 3}, {0, 6, 10, 8}},
        {{0, 0, 20, 10}, {1, 4}, {9, 0, 2, 10}},
        // an empty dimension makes its factor 0
        {{0, 0, 100, 50}, {0, 10}, {0, 25, 100, 0}},
        {{0, 0, 100, 50}, {10, 0}, {50, 0, 0, 50}},
        {{5, 7, 100, 50}, {0, 0}, {5, 32, 100, 0}},
        // the cell's offset carries over, odd leftovers divided down
        {{5, 7, 33, 20}, {10, 10}, {11, 7, 20, 20}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TDBGridPlus::adjustedPictureRect(c.cell, c.bitmap), c.expected)
            << "cell " << c.cell.width() << "x" << c.cell.height() << " bitmap "
            << c.bitmap.width() << "x" << c.bitmap.height();
}

// ---- title clicks --------------------------------------------------------------------------

struct Click
{
    // The index starts at -99 so that a click the handler never filled in cannot be mistaken for
    // the corner's -1.
    int index = -99;
    Qt::MouseButton button = Qt::NoButton;
    Qt::KeyboardModifiers shift;
    QString simple;     // which of the left, right or middle events came
};

class TitleClicks : public Grid
{
protected:
    // OnColumnClick records the column, button and modifiers. The left, right and middle handlers
    // then tag that same record with which specific event came. OnMouseDown counts presses that
    // reach the grid itself.
    void SetUp() override
    {
        Grid::SetUp();
        addCalls(3);
        open("SELECT CallRef, DueDate, CallID FROM tblCall ORDER BY CallID");
        show(grid);
        grid.OnColumnClick = [this](TDBGridPlus &, int index, Qt::MouseButton b,
                                    Qt::KeyboardModifiers s, int, int) {
            clicks.push_back({index, b, s, {}});
        };
        // Builds a handler that requires the general click to have been recorded first, for the
        // same column, and then notes which specific event followed.
        auto simple = [this](const char *which) {
            return [this, which](TDBGridPlus &, int index, Qt::KeyboardModifiers, int, int) {
                ASSERT_FALSE(clicks.empty());
                EXPECT_EQ(clicks.back().index, index);
                clicks.back().simple = which;
            };
        };
        grid.OnColumnLeftClick = simple("left");
        grid.OnColumnRightClick = simple("right");
        grid.OnColumnMiddleClick = simple("middle");
        grid.OnMouseDown = [this](TDBGridPlus &, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
            ++mouseDowns;
        };
    }

    // The centre of a column's title, in header-viewport coordinates.
    QPoint titleOf(int column) const
    {
        const QHeaderView *h = grid.horizontalHeader();
        return {h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2};
    }
    QWidget *titles() const { return grid.horizontalHeader()->viewport(); }

    TDBGridPlus grid;
    std::vector<Click> clicks;
    int mouseDowns = 0;
};

// The native setting names the one modifier combination that keeps the grid's own click, and any
// other combination is captured. By default only a plain click reaches the grid. With ncssShift,
// Shift reaches the grid and a plain click is captured. With Ctrl and Alt, only exactly Ctrl+Alt
// reaches the grid, and Ctrl alone is captured.
TEST_F(TitleClicks, ModifiersOtherThanNativeClickAreCaptured)
{
    using NC = TDBGridPlus::TdbeNativeClick;
    struct Case
    {
        NC native;
        Qt::KeyboardModifiers held;
        Qt::MouseButton button;
        bool captured;
        const char *simple;
    };
    const Case cases[] = {
        {NC(), Qt::NoModifier, Qt::LeftButton, false, ""},     // a plain click is the grid's own
        {NC(), Qt::ShiftModifier, Qt::LeftButton, true, "left"},
        {NC(), Qt::ControlModifier, Qt::RightButton, true, "right"},
        {NC(), Qt::AltModifier | Qt::ShiftModifier, Qt::MiddleButton, true, "middle"},
        {NC(TDBGridPlus::ncssShift), Qt::ShiftModifier, Qt::LeftButton, false, ""},
        {NC(TDBGridPlus::ncssShift), Qt::NoModifier, Qt::LeftButton, true, "left"},
        {TDBGridPlus::ncssCtrl | TDBGridPlus::ncssAlt, Qt::ControlModifier | Qt::AltModifier,
         Qt::RightButton, false, ""},
        {TDBGridPlus::ncssCtrl | TDBGridPlus::ncssAlt, Qt::ControlModifier, Qt::RightButton, true,
         "right"},
    };
    for (const Case &c : cases) {
        // Both counters are reset for each case, so every check sees only this click.
        clicks.clear();
        mouseDowns = 0;
        grid.setNativeClick(c.native);
        QTest::mouseClick(titles(), c.button, c.held, titleOf(1));
        const std::string what = QString("native %1 held %2")
                                     .arg(int(c.native)).arg(int(c.held)).toStdString();
        // When the click is not captured, no click handler runs and OnMouseDown sees exactly one
        // press.
        if (!c.captured) {
            EXPECT_TRUE(clicks.empty()) << what;
            EXPECT_EQ(mouseDowns, 1) << what << ": the press goes to the grid";
            continue;
        }
        ASSERT_EQ(clicks.size(), 1u) << what;
        EXPECT_EQ(clicks[0].index, 1) << what;
        EXPECT_EQ(clicks[0].button, c.button) << what;
        EXPECT_EQ(clicks[0].shift, c.held) << what;
        EXPECT_EQ(clicks[0].simple, c.simple) << what;
        EXPECT_EQ(mouseDowns, 0) << what << ": the grid never saw the press";
    }
}

// Shift makes these clicks captured under the default setting. Column numbers start at the first
// data column, and the corner button reports -1.
TEST_F(TitleClicks, ColumnsCountFromTheFirstDataColumnAndTheCornerIsMinusOne)
{
    QTest::mouseClick(titles(), Qt::LeftButton, Qt::ShiftModifier, titleOf(0));
    // The corner button is looked up as the grid's direct QAbstractButton child.
    auto *corner = grid.findChild<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(corner, nullptr);
    QTest::mouseClick(corner, Qt::LeftButton, Qt::ShiftModifier, corner->rect().center());
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0].index, 0);
    EXPECT_EQ(clicks[1].index, -1);

    // Without the indicator column the first title is still 0.
    grid.setIndicatorVisible(false);
    // processEvents lets the header move into its new place before the title position is computed.
    QApplication::processEvents();
    QTest::mouseClick(titles(), Qt::LeftButton, Qt::ShiftModifier, titleOf(0));
    ASSERT_EQ(clicks.size(), 3u);
    EXPECT_EQ(clicks[2].index, 0);
}

TEST_F(TitleClicks, LeavingTheCapturedTitleCancelsTheClick)
{
    auto press = [&](QPoint at) {
        QTest::mousePress(titles(), Qt::LeftButton, Qt::ControlModifier, at);
    };
    // Sends the move with the left button held and Ctrl down, so the header sees a drag and not a
    // hover.
    auto move = [&](QPoint to) {
        QMouseEvent e(QEvent::MouseMove, to, titles()->mapToGlobal(to), Qt::NoButton,
                      Qt::LeftButton, Qt::ControlModifier);
        QApplication::sendEvent(titles(), &e);
    };
    auto release = [&](QPoint at) {
        QTest::mouseRelease(titles(), Qt::LeftButton, Qt::ControlModifier, at);
    };
    // Each of these three presses leaves the pressed title before it is released: onto another
    // column, out and back again, or below the title row. None of them makes a click, even when
    // released on the first column.
    press(titleOf(0));
    move(titleOf(1));       // onto another column
    release(titleOf(1));
    press(titleOf(0));
    move(titleOf(1));       // and back again
    move(titleOf(0));
    release(titleOf(0));
    press(titleOf(0));
    move(QPoint(titleOf(0).x(), 500));   // off the title row
    move(titleOf(0));
    release(titleOf(0));
    EXPECT_TRUE(clicks.empty());
    // Staying on the column makes the click.
    press(titleOf(0));
    // Small moves within the same title keep the capture alive.
    move(titleOf(0) + QPoint(3, 1));
    release(titleOf(0) + QPoint(3, 1));
    ASSERT_EQ(clicks.size(), 1u);
    clicks.clear();

    // A press on a data cell ends a capture as well.
    press(titleOf(2));
    // A Ctrl press on title 2 starts a capture. A plain click on a data cell then ends it and
    // moves the current cell to column 1, so the later release on title 2 makes no click.
    const QPoint cell = grid.visualRect(grid.model()->index(1, 1)).center();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseRelease(titles(), Qt::LeftButton, Qt::ControlModifier, titleOf(2));
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(grid.currentColumn(), 1);
}

} // namespace
