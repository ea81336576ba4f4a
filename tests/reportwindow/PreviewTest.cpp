/*
 * Drives ReportPreviewDialog through its page, zoom, save, print and close actions, using the
 * scripted prompter and PDF-writing printers that ReportWindowTest installs. PreviewTest shows a
 * finished RenderedReport built by threePages, whose pages each hold one text item naming the
 * page, so shownText can tell which page is on screen. LargePreviewTest instead hands the dialog a
 * renderer and an open forward-only Dataset of many calls. It checks that pages appear while
 * layout is still running, how Stop, saving and printing behave around an unfinished layout, and
 * that a failure part way keeps the pages already made. PreviewZoom's step rules are checked on
 * their own, without a window.
 */
#include "CsvExport.h"
#include "DbError.h"
#include "PreviewPageView.h"
#include "PreviewZoom.h"
#include "ReportError.h"
#include "ReportPreviewDialog.h"
#include "ReportPrintJob.h"
#include "ReportWindowFixture.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QScrollArea>
#include <QTest>

namespace {

// A laid-out report of a few pages, each with its name on it, and two CSV rows.
RenderedReport threePages(int pages = 3)
{
    // Each page is A4 in points and holds a single TextItem, which shownText relies on when it
    // reads a page's first item.
    std::vector<RenderedPage> list;
    const QSizeF a4(595.3, 841.9);
    for (int i = 1; i <= pages; ++i) {
        TextItem text;
        text.box = QRectF(40, 40, 200, 14);
        text.text = QStringLiteral("Page %1").arg(i);
        text.lines = QStringList{text.text};
        text.lineHeight = 14;
        text.font = QFont(QStringLiteral("Sans"), 10);
        list.emplace_back(a4, std::vector<PagePrimitive>{text});
    }
    // A note containing a comma makes the CSV comparison in the save test cover a field that has
    // to be quoted.
    CsvTable csv{{"CallID", "Notes"}, {{"1", "first, with a comma"}, {"2", "second"}}};
    // The heading gives an A4 portrait layout with no margins, the title and a fixed run time, so
    // two calls build equal reports and a fresh one can serve as the expected result.
    return RenderedReport({QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()),
                           QStringLiteral("Calls By Status"), QDateTime(QDate(2004, 4, 2), QTime(9, 0))},
                          std::move(list), std::move(csv));
}

// Collects the text of every TextItem on a page in item order and skips other primitives, so two
// pages can be compared by their words alone.
QStringList textsOf(const RenderedPage &page)
{
    QStringList texts;
    for (const PagePrimitive &p : page.items())
        if (const auto *text = std::get_if<TextItem>(&p))
            texts << text->text;
    return texts;
}

// Reads the first item of the page on screen as a TextItem, so std::get throws if that item is of
// any other kind; an empty string comes back when no page is shown.
QString shownText(const ReportPreviewDialog &d)
{
    const RenderedPage *page = d.PageView->page();
    return page ? std::get<TextItem>(page->items().front()).text : QString();
}

class PreviewTest : public ReportWindowTest
{
protected:
    // Activates the window and waits for it before returning, so that key clicks reach the
    // dialog's focus widget and not some other window.
    void open(const RenderedReport &report = threePages())
    {
        dialog = std::make_unique<ReportPreviewDialog>(report);
        dialog->resize(900, 700);
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }
    void key(int k, Qt::KeyboardModifiers m = {})
    {
        // Keys go to the focused widget, as a user's key press would, and fall back to the dialog
        // when nothing has focus.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog.get(),
                        Qt::Key(k), m);
    }

    std::unique_ptr<ReportPreviewDialog> dialog;
};

TEST_F(PreviewTest, PagesTurnByKeysAndButtonsWithinTheReport)
{
    open();
    EXPECT_EQ(dialog->PageLabel->text(), QStringLiteral("Page 1 of 3"));
    EXPECT_EQ(shownText(*dialog), QStringLiteral("Page 1"));
    // On the first page the backward actions start disabled.
    EXPECT_FALSE(dialog->FirstPageAction->isEnabled());
    EXPECT_FALSE(dialog->PriorPageAction->isEnabled());

    struct Step
    {
        std::function<void()> act;
        int page;
    };
    // Each step acts and then names the page that must be current; pressing past either end leaves
    // the page where it was, as the marked steps show.
    const Step steps[] = {
        {[&] { key(Qt::Key_PageDown); }, 2},
        {[&] { key(Qt::Key_PageDown); }, 3},
        {[&] { key(Qt::Key_PageDown); }, 3},      // stays on the last page
        {[&] { key(Qt::Key_Home); }, 1},
        {[&] { key(Qt::Key_PageUp); }, 1},        // and on the first
        {[&] { key(Qt::Key_End); }, 3},
        {[&] { key(Qt::Key_PageUp); }, 2},
        {[&] { dialog->FirstPageAction->trigger(); }, 1},
        {[&] { dialog->LastPageAction->trigger(); }, 3},
        {[&] { dialog->PriorPageAction->trigger(); }, 2},
        {[&] { dialog->NextPageAction->trigger(); }, 3},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        steps[i].act();
        // The step index is streamed into any failure so the failing row of the table can be
        // found.
        EXPECT_EQ(dialog->currentPage(), steps[i].page) << "step " << i;
        EXPECT_EQ(shownText(*dialog), QStringLiteral("Page %1").arg(steps[i].page)) << "step " << i;
    }
    EXPECT_EQ(dialog->PageLabel->text(), QStringLiteral("Page 3 of 3"));
    EXPECT_FALSE(dialog->NextPageAction->isEnabled());
    EXPECT_FALSE(dialog->LastPageAction->isEnabled());
    EXPECT_TRUE(dialog->FirstPageAction->isEnabled());
}

TEST_F(PreviewTest, ZoomFitsTheWidthOrThePageOrGoesByStepsFromPrintedSize)
{
    open();
    const QSize viewport = dialog->ScrollArea->viewport()->size();
    // With no choice made, the sheet is fitted to the viewport's width: it ends inside the
    // viewport yet takes more than four fifths of its width.
    EXPECT_EQ(dialog->zoomMode(), ReportPreviewDialog::ZoomMode::FitWidth);
    EXPECT_LE(dialog->PageView->sheetRect().right(), viewport.width());
    EXPECT_GT(dialog->PageView->sheetRect().width(), viewport.width() * 8 / 10);

    dialog->FitPageAction->trigger();
    // Lets the view apply the new mode before its sheet is measured.
    QApplication::processEvents();
    const QRect sheet = dialog->PageView->sheetRect();
    EXPECT_LE(sheet.bottom(), dialog->ScrollArea->viewport()->height());
    EXPECT_LE(sheet.right(), dialog->ScrollArea->viewport()->width());

    // Ctrl+0 returns to printed size; from there one zoom in gives 1.25, and two zoom outs step
    // back through 1.0 to 0.75, which leaves the mode Fixed.
    key(Qt::Key_0, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(dialog->zoom(), 1.0);
    EXPECT_EQ(dialog->ZoomLabel->text(), QStringLiteral("100%"));
    dialog->ZoomInAction->trigger();
    EXPECT_DOUBLE_EQ(dialog->zoom(), 1.25);
    dialog->ZoomOutAction->trigger();
    dialog->ZoomOutAction->trigger();
    EXPECT_DOUBLE_EQ(dialog->zoom(), 0.75);
    EXPECT_EQ(dialog->zoomMode(), ReportPreviewDialog::ZoomMode::Fixed);
    const int width = dialog->PageView->sheetRect().width();
    // A fitted sheet would grow with 200 more pixels of width, so an unchanged width shows that a
    // fixed zoom no longer follows the window.
    dialog->resize(dialog->width() + 200, dialog->height());
    QApplication::processEvents();
    EXPECT_EQ(dialog->PageView->sheetRect().width(), width) << "a fixed zoom ignores the window's size";
}

TEST(PreviewZoom, StepsClimbAndDescendTheLadderFromAnyZoom)
{
    // Each row gives a zoom and the results of one step in and one step out. A zoom on a step
    // moves to its neighbour, so 1.0 goes to 1.25 or 0.75. A zoom between steps moves to the
    // nearest step on that side, so 0.6 goes to 0.75 or 0.5 and 2.2 to 3.0 or 2.0. At the ends
    // 0.25 and 0.1 stay put on zoom out, 0.1 zooms in to 0.25, and 8.0 stays put on zoom in.
    const std::vector<std::tuple<double, double, double>> cases{
        // zoom, in, out
        {1.0, 1.25, 0.75}, {0.25, 0.5, 0.25}, {0.6, 0.75, 0.5},
        {0.1, 0.25, 0.1},  {8.0, 8.0, 4.0},   {2.2, 3.0, 2.0}};
    for (const auto &[zoom, in, out] : cases) {
        EXPECT_DOUBLE_EQ(PreviewZoom::zoomIn(zoom), in) << zoom;
        EXPECT_DOUBLE_EQ(PreviewZoom::zoomOut(zoom), out) << zoom;
    }
}

TEST_F(PreviewTest, SavesCsvAndPdfUnderTheNamesChosen)
{
    open();
    const QString csv = db.path(QStringLiteral("out.csv"));
    const QString pdf = db.path(QStringLiteral("out.pdf"));
    // The prompter answers each file dialog with the next entry in order, and the third, empty
    // answer is the cancel.
    prompter->fileAnswers = {csv, pdf, QString()};
    dialog->SaveCsvAction->trigger();
    dialog->SavePdfAction->trigger();
    dialog->SaveCsvAction->trigger();   // cancelled: nothing written
    // Captions are recorded for every dialog shown, including the one that was cancelled.
    EXPECT_EQ(prompter->fileCaptions, QStringList({"Save as CSV", "Save as PDF", "Save as CSV"}));

    QFile written(csv);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()), ReportOutput::csvText(threePages()));
    // pdfPageCount counts the page objects in the PDF, one per page written.
    EXPECT_EQ(pdfPageCount(pdf), 3);
    EXPECT_TRUE(prompter->messages.isEmpty());
}

TEST_F(PreviewTest, AFileThatCannotBeWrittenIsReportedAndThePreviewStays)
{
    open();
    // A path inside folders that do not exist cannot be opened for writing, so the save has to
    // fail.
    prompter->fileAnswers = {db.path(QStringLiteral("no/such/folder/out.csv"))};
    dialog->SaveCsvAction->trigger();
    ASSERT_EQ(prompter->messages.size(), 1);
    EXPECT_EQ(prompter->messages[0].kind, Prompter::Kind::Error);
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(PreviewTest, CtrlPPrintsThePagesAndCopiesChosenInThePrintDialog)
{
    open();
    // The fake print dialog returns a printer set to pages 2 to 3 and two copies, so the PDF
    // should hold 2 pages × 2 copies = 4 pages.
    printers->fromPage = 2;
    printers->toPage = 3;
    printers->copies = 2;
    key(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(printers->dialogs, 1);
    EXPECT_EQ(pdfPageCount(printers->pdfFile), 4) << "pages 2 and 3, twice";

    // Removing the file first means that its absence afterwards proves the cancelled dialog
    // printed nothing.
    QFile::remove(printers->pdfFile);
    printers->cancelDialog = true;
    dialog->PrintAction->trigger();
    EXPECT_EQ(printers->dialogs, 2);
    EXPECT_FALSE(QFile::exists(printers->pdfFile));
    // Cancelling the print dialog is not an error, so no message appears.
    EXPECT_TRUE(prompter->messages.isEmpty());
}

TEST_F(PreviewTest, EscClosesThePreview)
{
    open();
    key(Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    // Esc rejects the dialog, so its result is Rejected and not Accepted.
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST_F(PreviewTest, DirectPrintingGoesToTheDefaultPrinterOrSaysThereIsNone)
{
    // printDirect uses the default printer without opening a dialog, so the count of dialogs stays
    // at zero.
    EXPECT_TRUE(ReportPrintJob::printDirect(threePages(2), nullptr));
    EXPECT_EQ(pdfPageCount(printers->pdfFile), 2);
    EXPECT_EQ(printers->dialogs, 0);

    printers->hasDefault = false;
    try {
        ReportPrintJob::printDirect(threePages(2), nullptr);
        // With no default printer the call must throw ReportError; reaching this line means it
        // returned instead.
        ADD_FAILURE() << "expected a ReportError";
    } catch (const ReportError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("There is no printer to print on."));
    }
}

// A preview that lays its report out as it shows it: a call a band over many calls.
class LargePreviewTest : public ReportWindowTest
{
protected:
    void SetUp() override
    {
        ReportWindowTest::SetUp();
        Engine::Transaction t(*e);
        // All 20000 calls go in within one transaction, and the 40-high detail band makes the
        // report long enough that its layout is still running when the dialog first shows.
        addCalls(QDateTime(QDate(2004, 1, 1), QTime(9, 0)), kCalls);
        t.commit();
        definition.setTitle(QStringLiteral("Many Calls"));
        definition.detail().setHeight(40);
        definition.detail().addField(QStringLiteral("CallID"), {0, 0, 80, 14});
        data.setSql(kCallsSql + QStringLiteral(" ORDER BY tblCall.CallID"));
        // The dataset is forward-only and already open when the dialog receives it.
        data.setForwardOnly(true);
        data.open();
    }
    void open()
    {
        // Unlike PreviewTest::open, this one does not wait for activation, so a test can look at
        // the dialog before layout has had time to finish.
        dialog = std::make_unique<ReportPreviewDialog>(renderer, data);
        dialog->resize(900, 700);
        dialog->show();
    }
    void waitUntilLaidOut()
    {
        // Layout advances as events are processed, so the loop spins the event loop until the
        // dialog reports every page laid out.
        while (!dialog->isLaidOut())
            QApplication::processEvents();
    }

    static constexpr int kCalls = 20000;
    ReportDefinition definition;
    ReportRenderer renderer{definition};
    Dataset data{e.get()};
    std::unique_ptr<ReportPreviewDialog> dialog;
};

TEST_F(LargePreviewTest, TheFirstPageShowsAtOnceAndTheCountGrowsUntilEveryPageIsLaidOut)
{
    open();
    ASSERT_FALSE(dialog->isLaidOut()) << "a report this size takes more than a moment";
    // The first page is there at once, and its first item is the first call's CallID.
    EXPECT_EQ(shownText(*dialog), QStringLiteral("1"));
    // A trailing '+' in the page label marks a page count that is still growing.
    EXPECT_TRUE(dialog->PageLabel->text().endsWith(u'+')) << dialog->PageLabel->text().toStdString();
    EXPECT_TRUE(dialog->StopAction->isEnabled());
    const int early = dialog->pageCount();

    waitUntilLaidOut();
    // Rendering the same data in one pass gives the reference that the spooled pages are compared
    // with.
    const RenderedReport whole = renderer.render(data);
    EXPECT_GT(dialog->pageCount(), early);
    EXPECT_EQ(dialog->pageCount(), whole.pageCount());
    EXPECT_EQ(dialog->PageLabel->text(), QStringLiteral("Page 1 of %1").arg(whole.pageCount()));
    EXPECT_FALSE(dialog->StopAction->isVisible());
    // Any page again, read back from the spool.
    for (int page : {whole.pageCount(), 2, whole.pageCount() / 2}) {
        // The last page, the second and one from the middle are shown again, and each must match
        // the one-pass rendering item for item.
        dialog->showPage(page);
        EXPECT_EQ(textsOf(*dialog->PageView->page()), textsOf(whole.page(page - 1))) << page;
    }
}

TEST_F(LargePreviewTest, StopEndsTheLayoutAndPrintingOrSavingLaysOutTheRestFirst)
{
    open();
    ASSERT_FALSE(dialog->isLaidOut());
    dialog->StopAction->trigger();
    const int stopped = dialog->pageCount();
    // Twenty rounds of events would lay out more pages if Stop had not ended the layout.
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    EXPECT_EQ(dialog->pageCount(), stopped);
    EXPECT_FALSE(dialog->StopAction->isEnabled());
    EXPECT_TRUE(dialog->PageLabel->text().endsWith(u'+'));

    // Print to File and Save as PDF: the same file from the same writer, every page.
    const QString saved = db.path(QStringLiteral("saved.pdf"));
    prompter->fileAnswers = {saved};
    // Saving a PDF lays out the remaining pages first, so afterwards the dialog counts as laid
    // out.
    dialog->SavePdfAction->trigger();
    ASSERT_TRUE(dialog->isLaidOut());
    // Printing writes to the fake printer's PDF file, which must match the saved file byte for
    // byte.
    dialog->PrintAction->trigger();
    QFile a(saved), b(printers->pdfFile);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    const QByteArray bytes = a.readAll();
    EXPECT_EQ(pdfPageCount(saved), dialog->pageCount());
    EXPECT_TRUE(bytes == b.readAll()) << "Print to File and Save as PDF differ";

    // The CSV comes from the data, read again from its first row.
    const QString csv = db.path(QStringLiteral("saved.csv"));
    prompter->fileAnswers = {csv};
    dialog->SaveCsvAction->trigger();
    QFile rows(csv);
    ASSERT_TRUE(rows.open(QIODevice::ReadOnly));
    // A header line plus one line per call, each ending in CRLF: 20000 calls give 20001 line ends.
    EXPECT_EQ(rows.readAll().count("\r\n"), kCalls + 1);
    EXPECT_TRUE(prompter->messages.isEmpty());
}

TEST_F(LargePreviewTest, AFailureWhileLayingOutIsReportedAndThePagesSoFarStay)
{
    // The connection is lost at a row the first moments do not reach.
    definition.detail().addComputed(
        [](const ReportContext &c) -> QVariant {
            // The throw comes at CallID kCalls − 10, which is 19990, a row near the end of data
            // ordered by CallID.
            if (c.value(QStringLiteral("CallID")).toInt() == kCalls - 10)
                throw DbError(QStringLiteral("The server closed the connection."));
            return {};
        },
        {100, 0, 10, 14});
    open();
    ASSERT_FALSE(dialog->isLaidOut());
    // The error is reported while layout runs, so the loop processes events until the message
    // arrives.
    while (prompter->messages.isEmpty())
        QApplication::processEvents();
    EXPECT_EQ(prompter->messages[0].text, QStringLiteral("The server closed the connection."));
    EXPECT_TRUE(dialog->isVisible());
    // Pages laid out before the failure stay, and the last of them can still be shown.
    EXPECT_GT(dialog->pageCount(), 1);
    dialog->showPage(dialog->pageCount());
    EXPECT_NE(dialog->PageView->page(), nullptr);
    // After a failure, Print, Save as PDF and Stop are all disabled.
    EXPECT_FALSE(dialog->PrintAction->isEnabled());
    EXPECT_FALSE(dialog->SavePdfAction->isEnabled());
    EXPECT_FALSE(dialog->StopAction->isEnabled());
}

} // namespace
