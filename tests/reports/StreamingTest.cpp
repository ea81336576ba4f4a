/*
 * Checks three things. First, a report laid out step by step hands each finished page to a sink as
 * soon as it is full, with the same texts as the whole rendered report. Second, a PageSpool gives
 * back every page it stored, in any order, from a compressed file that only its owner can read and
 * that is removed with the spool. Third, a PDF or CSV export that is stopped midway writes nothing
 * and leaves any earlier file untouched.
 */
#include "CsvExport.h"
#include "PageSpool.h"
#include "PdfExport.h"
#include "ReportFixture.h"
#include "ReportLayout.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Keeps the texts of the pages it is given.
class TextSink final : public PageSink
{
public:
    // Only each page's texts are kept, so pages are compared text by text.
    void addPage(RenderedPage page) override { pages.push_back(textsOf(page)); }
    std::vector<QStringList> pages;
};

// A call per band, a page footer with "Page n of N" and a summary: many pages from a few rows.
ReportDefinition numberedPages()
{
    // The detail band is tall enough that a few rows fill a page, and the footer's "of %2" needs
    // the page total before any page is finished.
    ReportDefinition d;
    d.setTitle(QStringLiteral("Calls"));
    d.detail().setHeight(60);
    d.detail().addField(QStringLiteral("CallRef"), {0, 0, 100, 14});
    d.pageFooter().setHeight(14);
    d.pageFooter().addPageNumber({0, 0, 200, 14}, QStringLiteral("Page %1 of %2"));
    d.summary().setHeight(14);
    d.summary().addLabel(QStringLiteral("The end"), {0, 0, 100, 14});
    return d;
}

class StreamingTest : public ReportFixture
{
};

TEST_F(StreamingTest, PagesLeaveTheLayoutAsSoonAsTheyAreFullAndMatchTheWholeReport)
{
    // 200 rows give well over ten pages.
    addCalls(200);
    const ReportDefinition d = numberedPages();
    const RenderedReport whole = render(d);
    ASSERT_GT(whole.pageCount(), 10);

    ReportRenderer renderer(d);
    renderer.setRunDateTime(kRunTime);
    TextSink sink;
    const std::unique_ptr<ReportLayout> layout = renderer.startLayout(calls(), sink);
    // Laying out 100 of the 200 rows does not finish, so advance returns false.
    EXPECT_FALSE(layout->advance(100));
    // Half the rows should have sent about half the pages; one page is allowed to be still
    // filling. With 20 pages, at least 9 must have arrived.
    EXPECT_GE(int(sink.pages.size()), whole.pageCount() / 2 - 1) << "pages held back";
    EXPECT_EQ(layout->progress().rows, 100);
    // The 1000-row allowance covers the remaining rows, so the layout finishes and returns true.
    EXPECT_TRUE(layout->advance(1000));
    ASSERT_EQ(int(sink.pages.size()), whole.pageCount());
    for (int p = 0; p < whole.pageCount(); ++p)
        EXPECT_EQ(sink.pages[size_t(p)], textsOf(whole.page(p))) << "page " << p + 1;
    // Counted before they were laid out: every page knows how many there are.
    EXPECT_TRUE(sink.pages.back().contains(
        QStringLiteral("Page %1 of %1").arg(whole.pageCount())));
    EXPECT_TRUE(sink.pages.front().contains(QStringLiteral("Page 1 of %1").arg(whole.pageCount())));
}

TEST_F(StreamingTest, ThePageSpoolGivesBackEveryPageAsItWasLaidOut)
{
    TextItem text;
    text.box = QRectF(10.25, 20.5, 100, 28);
    text.text = QStringLiteral("two\nlines ✓");
    text.lines = QStringList{QStringLiteral("two"), QStringLiteral("lines ✓")};
    text.lineHeight = 14;
    text.font = QFont(QStringLiteral("Sans"), 9, QFont::Bold);
    text.colour = Qt::red;
    text.alignment = Qt::AlignRight | Qt::AlignVCenter;
    TextItem oneLine = text;
    oneLine.text = QStringLiteral("one");
    oneLine.lines = QStringList{oneLine.text};
    oneLine.font = QFont(QStringLiteral("Serif"), 11);
    const LineItem line{QLineF(0, 1.5, 300, 1.5), Qt::blue, 0.75};
    const RectItem rect{QRectF(5, 6, 7, 8), QColor(), 2, QColor(200, 200, 200)};

    // Held in an optional so that reset() can destroy the spool partway through the test and the
    // file's removal can be checked.
    std::optional<PageSpool> spool(std::in_place, ReportHeading{ReportDefinition::defaultPageLayout(),
                                                                QStringLiteral("Spooled"), kRunTime});
    // Three cache-loads of pages, so most reads must come back from the file and not from memory.
    const int pages = int(PageSpool::kCachedPages) * 3;
    for (int p = 0; p < pages; ++p) {
        // Each page's second text is unique, so a read can be checked to return the right page.
        oneLine.text = oneLine.lines[0] = QStringLiteral("page %1").arg(p + 1);
        spool->addPage(RenderedPage(QSizeF(595, 842), {text, oneLine, line, rect}));
    }
    ASSERT_EQ(spool->pageCount(), pages);
    // Out of order and again, past what the cache holds.
    for (int p : {pages - 1, 0, 5, pages - 1, 12, 0, 3}) {
        const auto page = spool->pageAt(p);
        ASSERT_EQ(page->items().size(), 4u);
        EXPECT_EQ(page->size(), QSizeF(595, 842));
        const auto &t = std::get<TextItem>(page->items()[0]);
        EXPECT_EQ(t.box, text.box);
        EXPECT_EQ(t.text, text.text);
        EXPECT_EQ(t.lines, text.lines);
        EXPECT_EQ(t.font, text.font);
        EXPECT_EQ(t.colour, text.colour);
        EXPECT_EQ(t.alignment, text.alignment);
        const auto &o = std::get<TextItem>(page->items()[1]);
        EXPECT_EQ(o.lines, QStringList{QStringLiteral("page %1").arg(p + 1)});
        EXPECT_EQ(o.font, oneLine.font);
        const auto &l = std::get<LineItem>(page->items()[2]);
        EXPECT_EQ(l.line, line.line);
        EXPECT_EQ(l.width, line.width);
        const auto &r = std::get<RectItem>(page->items()[3]);
        EXPECT_FALSE(r.lineColour.isValid());
        EXPECT_EQ(r.fill, rect.fill);
    }
    // An index equal to the page count is one past the end.
    EXPECT_THROW(spool->pageAt(pages), ReportError);
    // On average each page must take fewer than 1000 bytes in the file.
    EXPECT_LT(spool->bytesWritten(), qint64(pages) * 1000) << "pages are kept compressed";
    const QString file = spool->fileName();
    EXPECT_TRUE(QFile::exists(file));
    // The pages may hold anything the database does: only their user reads them.
    EXPECT_EQ(QFile::permissions(file) & ~(QFile::ReadUser | QFile::WriteUser),
              QFile::ReadOwner | QFile::WriteOwner);
    spool.reset();
    EXPECT_FALSE(QFile::exists(file)) << "the spool's file goes with it";
}

TEST_F(StreamingTest, AnExportStoppedOnTheWayLeavesNoFileAndKeepsTheOneThatWasThere)
{
    addCalls(300);
    const ReportDefinition d = numberedPages();
    ReportRenderer renderer(d);
    int steps = 0;
    // The callback returns whether to go on: the first call makes steps 1 and continues, and the
    // second makes it 2 and stops the export.
    const ReportProgress stopSoon = [&steps](const ReportProgressStep &) { return ++steps < 2; };
    const std::pair<const char *, std::function<bool(const QString &)>> outputs[] = {
        {"pdf", [&](const QString &f) { return ReportOutput::writePdf(renderer, calls(), f, stopSoon); }},
        {"csv", [&](const QString &f) { return ReportOutput::writeCsv(renderer, calls(), f, stopSoon); }}};
    for (const auto &[kind, write] : outputs) {
        SCOPED_TRACE(kind);
        const QString fresh = db.path(QStringLiteral("fresh.") + kind);
        steps = 0;
        EXPECT_FALSE(write(fresh));
        EXPECT_FALSE(QFile::exists(fresh));

        const QString kept = db.path(QStringLiteral("kept.") + kind);
        QFile before(kept);
        ASSERT_TRUE(before.open(QIODevice::WriteOnly));
        before.write("what was there");
        before.close();
        steps = 0;
        EXPECT_FALSE(write(kept));
        ASSERT_TRUE(before.open(QIODevice::ReadOnly));
        EXPECT_EQ(before.readAll(), QByteArray("what was there"));
        before.close();
        // Any file named past the ".pdf" or ".csv" extension counts as a leftover from the stopped
        // write.
        EXPECT_EQ(QDir(db.path(QString())).entryList({QStringLiteral("*.") + kind + QStringLiteral(".*")}),
                  QStringList()) << "no temporary file left";

        // Starting a million below the limit, ++steps < 2 stays true for the whole export.
        steps = -1000000;   // never stops
        EXPECT_TRUE(write(fresh));
        EXPECT_GT(QFileInfo(fresh).size(), 0);
    }
}

} // namespace
