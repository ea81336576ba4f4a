/*
 * Exercises the read-only notes window over a dataset of calls, and the call pictures. showNotes
 * and showText run the window modally, so whileShown queues its checks on a zero-delay timer that
 * fires inside that loop, then closes the window. notesWindowsAlive counts the windows still alive
 * once deferred deletes are flushed. The tests cover which row's notes appear, the keys that close
 * the window, binding to a data source, refusing empty or closed datasets, and text not bound to a
 * record. The pictures test checks size, opacity, caching per size and pixel ratio, and painting
 * kept inside its cell.
 */
#include "CallPictures.h"
#include "DBMemo.h"
#include "DataSource.h"
#include "Dataset.h"
#include "TMemoPopupForm.h"
#include "TestStore.h"

#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// Twenty-one lines, long enough that the memo needs its vertical scroll bar.
const QString kLongNotes = QStringLiteral(
    "Boiler in the plant room trips every morning.\n"
    "Engineer visited twice; replaced the thermocouple.\n"
    "Customer asks for a call back before 10am.\n"
    "Line 4\nLine 5\nLine 6\nLine 7\nLine 8\nLine 9\nLine 10\nLine 11\nLine 12\nLine 13\n"
    "Line 14\nLine 15\nLine 16\nLine 17\nLine 18\nLine 19\nLine 20\nLast line");

// Works the notes window from inside its modal loop, then makes sure it is gone so that a
// failing check cannot leave the test waiting. The window is nullptr when none opened.
void whileShown(const std::function<void(TMemoPopupForm *)> &work)
{
    // A zero delay fires on the next turn of the event loop, which is the modal loop of the window
    // opened right after. If no window opens, it fires at the next processEvents, finds no modal
    // widget and hands work nullptr.
    QTimer::singleShot(0, [work] {
        auto *form = qobject_cast<TMemoPopupForm *>(QApplication::activeModalWidget());
        work(form);
        // A failing ASSERT inside work only returns from the lambda, so the window may still be
        // open; rejecting it ends its modal loop.
        if (form && form->isVisible())
            form->reject();
    });
}

int notesWindowsAlive()
{
    int n = 0;
    // Counts every TMemoPopupForm that still exists, so a window that was closed but never deleted
    // is still counted.
    for (QWidget *w : QApplication::allWidgets())
        n += qobject_cast<TMemoPopupForm *>(w) ? 1 : 0;
    return n;
}

// Three calls of one organisation, in CallID order: a short note, a long one, and none.
class Notes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine = db.open();
        engine->execute("INSERT INTO tblOrganization (OrganizationName) VALUES ('Acme Ltd')");
        // The organisation's OrgID is read back rather than assumed.
        QSqlQuery q = engine->select("SELECT OrgID FROM tblOrganization");
        ASSERT_TRUE(q.next());
        const QVariant org = q.value(0);
        // The three calls get a short text, kLongNotes and an empty QVariant, which is bound as
        // NULL.
        for (const QVariant &notes : {QVariant(QStringLiteral("Printer jammed")),
                                      QVariant(kLongNotes), QVariant()})
            engine->execute("INSERT INTO tblCall (OrgID, Notes) VALUES (:o, :n)",
                            {{"o", org}, {"n", notes}});
        calls = std::make_unique<Dataset>(engine.get());
        // Ordering by CallID fixes the rows the tests move through: row 1 is short, row 2 is long
        // and row 3 is NULL.
        calls->setSql("SELECT * FROM tblCall ORDER BY CallID");
        calls->open();
        source = std::make_unique<DataSource>(calls.get());
    }

    // Members are destroyed in reverse order, so the data source and dataset go before the engine
    // and store beneath them.
    TestStore db;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Dataset> calls;
    std::unique_ptr<DataSource> source;
};

} // namespace

TEST_F(Notes, ShowsTheCurrentRowsNotesReadOnlyAndIsReleasedWhenClosed)
{
    // Moves to row 2, the long notes.
    calls->next();
    bool shown = false;
    whileShown([&](TMemoPopupForm *form) {
        ASSERT_NE(form, nullptr);
        shown = true;
        EXPECT_EQ(form->windowTitle(), "Notes");
        EXPECT_EQ(form->notesText(), kLongNotes);
        EXPECT_EQ(form->OkButton->text(), "OK");
        EXPECT_EQ(form->DBMemo1->accessibleName(), "Notes");
        EXPECT_TRUE(form->DBMemo1->isReadOnly());
        EXPECT_EQ(form->DBMemo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        EXPECT_GT(form->DBMemo1->verticalScrollBar()->maximum(), 0) << "long notes scroll";
        EXPECT_EQ(form->focusWidget(), form->DBMemo1) << "the reader scrolls at once";

        // Typing, deleting and pasting change nothing and never start an edit.
        QTest::keyClicks(form->DBMemo1, "xyz");
        QTest::keyClick(form->DBMemo1, Qt::Key_Delete);
        // Ctrl+V would paste whatever the clipboard holds; the text must stay exactly as it was.
        QTest::keyClick(form->DBMemo1, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(form->notesText(), kLongNotes);
        EXPECT_EQ(calls->state(), Dataset::State::Browse);

        form->OkButton->click();
        EXPECT_FALSE(form->isVisible());
    });
    // Blocks in the window's modal loop until the queued work closes it; a null parent is
    // accepted.
    TMemoPopupForm::showNotes(nullptr, *source);

    EXPECT_TRUE(shown);
    // Showing the notes neither moves the dataset nor leaves it editing.
    EXPECT_EQ(calls->recNo(), 2);
    EXPECT_EQ(calls->state(), Dataset::State::Browse);
    // Delivers pending DeferredDelete events, so a window released with deleteLater is really gone
    // before the count.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(notesWindowsAlive(), 0);
}

TEST_F(Notes, EnterEscAndOkEachCloseTheWindow)
{
    struct Case {
        const char *name;
        std::function<void(TMemoPopupForm *)> close;
    };
    using Form = TMemoPopupForm;
    const Case cases[] = {
        {"Return in the memo", [](Form *f) { QTest::keyClick(f->DBMemo1, Qt::Key_Return); }},
        {"keypad Enter in the memo",
         [](Form *f) { QTest::keyClick(f->DBMemo1, Qt::Key_Enter, Qt::KeypadModifier); }},
        {"Esc in the memo", [](Form *f) { QTest::keyClick(f->DBMemo1, Qt::Key_Escape); }},
        {"Space on OK",
         [](Form *f) {
             f->OkButton->setFocus();
             QTest::keyClick(f->OkButton, Qt::Key_Space);
         }},
    };
    for (const Case &c : cases) {
        bool closedByKey = false;
        whileShown([&](TMemoPopupForm *form) {
            ASSERT_NE(form, nullptr) << c.name;
            c.close(form);
            // Read inside the loop, right after the key, so the window must already be hidden.
            closedByKey = !form->isVisible();
        });
        // The Dataset overload, on the first row; after each way of closing, the dataset must
        // still be in Browse.
        TMemoPopupForm::showNotes(nullptr, *calls);
        EXPECT_TRUE(closedByKey) << c.name;
        EXPECT_EQ(calls->state(), Dataset::State::Browse) << c.name;
    }
}

TEST_F(Notes, BoundWindowFollowsTheRowAndShowsNothingForNullNotes)
{
    TMemoPopupForm form;
    // Bound directly instead of shown: notesText follows the current row as the dataset moves, and
    // the NULL notes of the last row read as empty.
    form.bind(source.get());
    EXPECT_EQ(form.notesText(), "Printer jammed");
    calls->next();
    EXPECT_EQ(form.notesText(), kLongNotes);
    calls->last();
    EXPECT_EQ(form.notesText(), "");
    EXPECT_TRUE(form.DBMemo1->isReadOnly());
}

TEST_F(Notes, NothingOpensOverAnEmptyOrClosedDataset)
{
    Dataset none(engine.get());
    none.setSql("SELECT * FROM tblCall WHERE CallID < 0");
    none.open();
    Dataset closed(engine.get());
    // none is open but has no rows; closed was never opened.
    for (Dataset *ds : {&none, &closed}) {
        bool opened = false;
        whileShown([&](TMemoPopupForm *form) { opened = form != nullptr; });
        TMemoPopupForm::showNotes(nullptr, *ds);
        QCoreApplication::processEvents();   // let the probe run had nothing been shown
        EXPECT_FALSE(opened);
    }
}

TEST_F(Notes, ShowsTextThatIsNotBoundToARecord)
{
    QString seen;
    whileShown([&](TMemoPopupForm *form) {
        ASSERT_NE(form, nullptr);
        seen = form->notesText();
        // Typing leaves the text exactly as it was given.
        QTest::keyClicks(form->DBMemo1, "typed");
        EXPECT_EQ(form->notesText(), "Line one\nLine two");
        QTest::keyClick(form->DBMemo1, Qt::Key_Escape);
    });
    // Plain text with no dataset behind it; the Escape sent inside the loop closes the window.
    TMemoPopupForm::showText(nullptr, "Line one\nLine two");
    EXPECT_EQ(seen, "Line one\nLine two");
}

TEST(NotesPictures, AreBandSizedDistinctAndCoverTheirCell)
{
    // Both functions return references, so the address check below shows that the same kept image
    // comes back.
    const QImage &overdue = CallPictures::OverdueImage();
    const QImage &closed = CallPictures::ClosedImage2();
    for (const QImage *image : {&overdue, &closed}) {
        EXPECT_EQ(image->size(), QSize(CallPictures::kSide, CallPictures::kSide));
        // The picture covers its cell: no see-through corner, something drawn in the middle.
        EXPECT_EQ(image->pixelColor(0, 0).alpha(), 255);
        EXPECT_NE(image->pixelColor(17, 17), image->pixelColor(0, 0));
    }
    EXPECT_NE(overdue, closed);
    EXPECT_EQ(&overdue, &CallPictures::OverdueImage()) << "drawn once";

    // Drawn for a cell of another shape and a high-density screen: sharp and cached.
    const QPixmap tall = CallPictures::pixmap(CallPictures::Picture::Closed, {34, 40}, 2.0);
    // A pixel ratio of 2 doubles the device pixels, so 34 by 40 becomes 68 by 80, while the size
    // in layout units stays 34 by 40.
    EXPECT_EQ(tall.size(), QSize(68, 80));
    EXPECT_EQ(tall.deviceIndependentSize(), QSizeF(34, 40));
    // Equal cache keys mean the same pixmap comes back for the same picture, size and ratio; a
    // different picture gets its own.
    EXPECT_EQ(tall.cacheKey(),
              CallPictures::pixmap(CallPictures::Picture::Closed, {34, 40}, 2.0).cacheKey());
    EXPECT_NE(tall.cacheKey(),
              CallPictures::pixmap(CallPictures::Picture::Overdue, {34, 40}, 2.0).cacheKey());
    // A zero-width cell gives a null pixmap.
    EXPECT_TRUE(CallPictures::pixmap(CallPictures::Picture::Closed, {0, 40}).isNull());

    // Painting into a cell leaves the rest of the row alone.
    QImage row(100, 40, QImage::Format_ARGB32_Premultiplied);
    // Blue marks every pixel the painting has not touched.
    row.fill(Qt::blue);
    {
        // The painter ends at the closing brace, before any pixel is read.
        QPainter p(&row);
        CallPictures::paint(p, QRect(0, 0, 34, 40), CallPictures::Picture::Overdue);
    }
    EXPECT_NE(row.pixelColor(0, 0), QColor(Qt::blue));
    // Pixel 33,39 is the last one inside the 34 by 40 cell, and 34,0 the first one outside it.
    EXPECT_NE(row.pixelColor(33, 39), QColor(Qt::blue));
    EXPECT_EQ(row.pixelColor(34, 0), QColor(Qt::blue));
}
