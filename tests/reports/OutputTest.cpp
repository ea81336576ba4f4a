/*
 * Checks how a rendered report leaves the program: as CSV text or a CSV file, as a PDF that
 * PdfReader reads back, through a QPrinter, as a painted page image, and at a scale of ten
 * thousand rows. The fixture adds three calls in SetUp, and exported() builds the definition that
 * most tests share. Each test renders that definition, sometimes after changing it, and compares
 * the output with the rendered pages or with fixed expected text. Files go under the fixture
 * database's folder through file(), and readAll() returns an empty array when a file cannot be
 * opened.
 */
#include "ReportFixture.h"

#include "CsvExport.h"
#include "PagePainter.h"
#include "PdfExport.h"
#include "PdfReader.h"
#include "ReportPrinting.h"

#include <QFile>
#include <QPainterPath>
#include <QPrinter>
#include <QRawFont>
#include <QRegularExpression>

namespace {

class OutputTest : public ReportFixture
{
protected:
    // Details with three texts, written right to left so that the default CSV columns have to
    // be put in order; an organisation header holds a fourth text.
    static ReportDefinition exported()
    {
        ReportDefinition d;
        d.setTitle(QStringLiteral("Calls"));
        d.pageHeader().setHeight(20);
        d.pageHeader().addLabel(QStringLiteral("Calls"), {0, 0, 100, 20});
        ReportGroup &org = d.addGroupOnField(QStringLiteral("Org"), QStringLiteral("User1"));
        org.header().setHeight(20);
        // The name OrgName lets a CSV column pick up this group-header value later; the default
        // columns take only detail fields.
        org.header().addField(QStringLiteral("User1"), {0, 0, 200, 20}).setName(QStringLiteral("OrgName"));
        d.detail().setHeight(20);
        d.detail().addMemo(QStringLiteral("Notes"), {200, 0, 300, 20});
        // The page shows this format, yet the CSV holds 2004-01-05 08:07:00, so the export writes
        // dates in a fixed form of its own.
        d.detail().addField(QStringLiteral("InputDate"), {80, 0, 110, 20}).setFormat(QStringLiteral("dd/mm/yyyy hh:nn"));
        d.detail().addField(QStringLiteral("CallRef"), {0, 0, 70, 20}).setName(QStringLiteral("Ref"));
        d.detail().addLabel(QStringLiteral("Call"), {0, 0, 10, 20});
        return d;
    }

    // Three calls share one input time, and two share an organisation whose name holds a comma.
    // Their notes cover text that needs no quoting, text that needs doubled quotes around a CRLF,
    // and letters beyond ASCII.
    void SetUp() override
    {
        const QDateTime input(QDate(2004, 1, 5), QTime(8, 7));
        addCall({"R1", "Acme, Ltd", {}, input, std::nullopt, QStringLiteral("plain")});
        addCall({"R2", "Acme, Ltd", {}, input, std::nullopt, QStringLiteral("said \"hello\", then\r\nleft")});
        addCall({"R3", "Bravo", {}, input, std::nullopt, QStringLiteral("Zürich ✓")});
    }

    QString file(const char *name) const { return db.path(QString::fromLatin1(name)); }

    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(OutputTest, CsvHasACaptionLineAndOneQuotedLinePerPrintedDetail)
{
    const RenderedReport report = render(exported());
    // The default columns are the detail's fields and memo taken by left edge (0, 80, 200), with
    // their data field names as captions; the label and the header field are left out. Every line,
    // the last one too, ends in CRLF. The note with quotes is wrapped in quotes, with its quotes
    // doubled and its inner CRLF kept.
    EXPECT_EQ(ReportOutput::csvText(report),
              QStringLiteral("CallRef,InputDate,Notes\r\n"
                             "R1,2004-01-05 08:07:00,plain\r\n"
                             "R2,2004-01-05 08:07:00,\"said \"\"hello\"\", then\r\nleft\"\r\n"
                             "R3,2004-01-05 08:07:00,Zürich ✓\r\n"));

    ReportDefinition d = exported();
    // Once columns are named, only they are written, in the order they were added and with the
    // given captions.
    d.addCsvColumn(QStringLiteral("OrgName"), QStringLiteral("Organisation"));
    // The field is named Ref, so matching a CSV column to a field name ignores case.
    d.addCsvColumn(QStringLiteral("ref"), QStringLiteral("Call \"ref\""));
    // A detail that is not printed leaves no CSV row either, so R2 drops out.
    d.detail().setPrintIf([](const ReportContext &c) { return c.value(QStringLiteral("CallRef")).toString() != QStringLiteral("R2"); });
    const QString path = file("calls.csv");
    ReportOutput::writeCsv(render(d), path);
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The organisation value holds a comma and the caption holds quotes, so both are quoted.
    EXPECT_EQ(written.readAll(), QByteArray("Organisation,\"Call \"\"ref\"\"\"\r\n"
                                            "\"Acme, Ltd\",R1\r\n"
                                            "Bravo,R3\r\n"));
}

TEST_F(OutputTest, CsvFieldsAreQuotedOnlyWhenTheyMustBe)
{
    // Each value becomes its own column. Only a comma, a quote, a CR or an LF brings quoting;
    // empty text, spaces, semicolons, apostrophes and non-ASCII letters are written as they are.
    struct Case
    {
        QString value;
        QString written;
    } cases[] = {
        {"", ""},
        {" spaced ", " spaced "},
        {"a,b", "\"a,b\""},
        {"say \"x\"", "\"say \"\"x\"\"\""},
        {"\"", "\"\"\"\""},
        {"cr\rhere", "\"cr\rhere\""},
        {"lf\nhere", "\"lf\nhere\""},
        {"café; 5'", "café; 5'"},
    };
    ReportDefinition d;
    d.detail().setHeight(10);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const QString value = cases[i].value;
        // A 10 pt field at x = 10·i keeps the columns in case order, and its c<i> name ties it to
        // the CSV column added next.
        d.detail().addComputed([value](const ReportContext &) { return value; }, {i * 10.0, 0, 10, 10})
            .setName(QStringLiteral("c%1").arg(i));
        d.addCsvColumn(QStringLiteral("c%1").arg(i), QStringLiteral("c%1").arg(i));
    }
    addCalls(1);
    const QString text = ReportOutput::csvText(render(d));
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 6);   // captions, the fixture's three rows and one more, and the end
    QStringList expected;
    for (const Case &c : cases)
        expected << c.written;
    // The computed values ignore the row, so the first data line stands for all four.
    EXPECT_EQ(lines[1], expected.join(u','));
}

TEST_F(OutputTest, FilesThatCannotBeWrittenRaiseAClearError)
{
    // A report without a column to export writes no empty file and says so.
    ReportDefinition labelsOnly;
    labelsOnly.detail().setHeight(20);
    labelsOnly.detail().addLabel(QStringLiteral("Call"), {0, 0, 100, 20});
    const QString empty = file("empty.csv");
    EXPECT_THROW(ReportOutput::writeCsv(render(labelsOnly), empty), ReportError);
    EXPECT_FALSE(QFile::exists(empty));

    const RenderedReport report = render(exported());
    // The folder does not exist, so neither writer can open the file.
    const QString missing = file("no such folder/out");
    const std::function<void()> writes[] = {[&] { ReportOutput::writeCsv(report, missing); },
                                            [&] { ReportOutput::writePdf(report, missing); }};
    for (const auto &write : writes) {
        try {
            write();
            // Reached only when the writer returned without throwing.
            ADD_FAILURE() << "no error";
        } catch (const ReportError &error) {
            // The message must hold the path with the platform's separators, as
            // QDir::toNativeSeparators gives it.
            EXPECT_TRUE(error.message().contains(QDir::toNativeSeparators(missing))) << error.what();
        }
    }
}

TEST_F(OutputTest, PdfPagesShowEveryLineOfTextWhereThePageHasIt)
{
    // 120 more calls push the report past one page, so each page's texts are checked apart.
    addCalls(120, QStringLiteral("Zulu"));
    const RenderedReport report = render(exported());
    ASSERT_GT(report.pageCount(), 1);
    const QString path = file("calls.pdf");
    ReportOutput::writePdf(report, path);
    const QByteArray bytes = readAll(path);
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // The \b keeps /Pages from matching, so only page objects are counted, one per rendered page.
    EXPECT_EQ(QString::fromLatin1(bytes).count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b"))),
              report.pageCount());

    const PdfReader pdf(bytes);
    // An empty problem means the reader parsed the whole file.
    ASSERT_EQ(pdf.problem(), QString());
    const std::vector<int> pages = pdf.pages();
    ASSERT_EQ(int(pages.size()), report.pageCount());
    for (int p = 0; p < report.pageCount(); ++p) {
        const RenderedPage &page = report.page(p);
        // PDF page sizes are in points, as the rendered pages are, so the two must agree within a
        // thousandth.
        EXPECT_NEAR(pdf.pageSize(pages[size_t(p)]).width(), page.size().width(), 0.001);
        EXPECT_NEAR(pdf.pageSize(pages[size_t(p)]).height(), page.size().height(), 0.001);
        const std::vector<PdfReader::Text> shown = pdf.texts(pages[size_t(p)]);
        // k walks the page's shown texts in order, and each non-empty line of each TextItem takes
        // the next one or more of them.
        size_t k = 0;
        for (const PagePrimitive &primitive : page.items()) {
            const auto *t = std::get_if<TextItem>(&primitive);
            for (qsizetype i = 0; t && i < t->lines.size(); ++i) {
                if (t->lines[i].isEmpty())
                    continue;
                // A line in several fonts shows in several pieces, from its left.
                ASSERT_LT(k, shown.size()) << "page " << p + 1;
                const PdfReader::Text &s = shown[k++];
                QString line = s.text;
                // A marked piece carries its whole line. Pieces are joined only after an unmarked
                // first piece, and only until the expected length is reached.
                while (line.size() < t->lines[i].size() && k < shown.size() && !s.marked)
                    line += shown[k++].text;
                EXPECT_EQ(line, t->lines[i]) << "page " << p + 1;
                // On the line's baseline, from the box's left edge.
                const double top = t->box.top() + double(i) * t->lineHeight;
                EXPECT_GT(s.origin.y(), top) << line.toStdString();
                EXPECT_LT(s.origin.y(), top + t->lineHeight) << line.toStdString();
                EXPECT_NEAR(s.origin.x(), t->box.left(), 0.001) << line.toStdString();
                EXPECT_DOUBLE_EQ(s.size, t->font.pointSizeF());
                // Cut at its box only when it would spill out of it.
                EXPECT_EQ(s.clipped, line == QStringLiteral("Call")) << line.toStdString();
            }
        }
        // Nothing is shown on the page beyond the report's own lines.
        EXPECT_EQ(k, shown.size()) << "page " << p + 1;
    }
}

TEST_F(OutputTest, PdfTextsThatNeedShapingOrOtherFontsReadBackAsWritten)
{
    // Glyphs that spell their text one for one read back as drawn, left to right (as a reader
    // takes Qt's own output, putting right-to-left runs back in order itself); others come
    // with their text.
    struct Case
    {
        QString text;
        QString readBack;
        bool marked;
    } cases[] = {
        {"Zürich ✓ café", "Zürich ✓ café", false},
        {"Ελληνικά и кириллица", "Ελληνικά и кириллица", false},
        {"שלום עולם", "םלוע םולש", false},
        {"مرحبا بالعالم", "مرحبا بالعالم", true},
        {"東京 office", "東京 office", true},
        {"tab\there", "tab here", false},   // as QPainter prints a tab
    };
    ReportDefinition d;
    // One 20 pt row per case. Odd rows are right-aligned, which shows that alignment does not
    // change what reads back.
    d.detail().setHeight(20 * double(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i)
        d.detail().addLabel(cases[i].text, {0, 20.0 * double(i), 400, 20}).setAlignment(
            i % 2 ? Qt::AlignRight | Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop);
    const QString path = file("scripts.pdf");
    ReportOutput::writePdf(render(d), path);
    const PdfReader pdf(readAll(path));
    ASSERT_EQ(pdf.problem(), QString());
    const std::vector<PdfReader::Text> shown = pdf.texts(pdf.pages().front());
    size_t k = 0;
    for (int row = 0; row < 3; ++row) {   // a detail for each of the fixture's calls
        for (const Case &c : cases) {
            ASSERT_LT(k, shown.size());
            const PdfReader::Text &first = shown[k++];
            QString text = first.text;   // a line in several fonts shows in several pieces
            while (!first.marked && text.size() < c.readBack.size() && k < shown.size())
                text += shown[k++].text;
            EXPECT_EQ(text, c.readBack) << c.text.toStdString();
            // marked says whether the text came stored with the glyphs rather than being read from
            // them one for one.
            EXPECT_EQ(first.marked, c.marked) << c.text.toStdString();
        }
    }
    // No text is left over on the page.
    EXPECT_EQ(k, shown.size());
}

TEST_F(OutputTest, PdfFontsHoldTheOutlinesOfTheReportsGlyphs)
{
    const RenderedReport report = render(exported());
    const QString path = file("fonts.pdf");
    ReportOutput::writePdf(report, path);
    const PdfReader pdf(readAll(path));
    ASSERT_EQ(pdf.problem(), QString());
    // The report's default font is the reference against which the embedded fonts are checked.
    QRawFont original = QRawFont::fromFont(ReportText::defaultFont());
    // Both fonts use the same pixel size, so outlines and advances compare in the same units,
    // within 2 and 1 of them.
    original.setPixelSize(2048);
    int compared = 0;
    for (const auto &[name, font] : pdf.fonts(pdf.pages().front())) {
        // Follows the Type0 font to its descendant font, then to that font's descriptor, then to
        // the embedded TrueType program under /FontFile2, as PDF lays them out.
        const QByteArray descendant = pdf.object(PdfReader::reference(pdf.object(font), "/DescendantFonts ["));
        const QByteArray descriptor = pdf.object(PdfReader::reference(descendant, "/FontDescriptor"));
        const QByteArray program = pdf.stream(PdfReader::reference(descriptor, "/FontFile2"));
        const QRawFont embedded(program, 2048);
        ASSERT_TRUE(embedded.isValid()) << name.toStdString();
        // characters maps each glyph code of the font to the text it stands for.
        const auto characters = pdf.characters(font);
        for (auto it = characters.cbegin(); it != characters.cend(); ++it) {
            // Only the single characters C, a, R, 1 and / are compared; they come from the Calls
            // and Call labels, R1 and the dates.
            if (it.value().size() != 1 || !QStringLiteral("CaR1/").contains(it.value()))
                continue;
            quint32 glyph = 0;
            int count = 1;
            const QChar c = it.value().front();
            ASSERT_TRUE(original.glyphIndexesForChars(&c, 1, &glyph, &count));
            const QRectF want = original.pathForGlyph(glyph).boundingRect();
            // The map's key serves as a glyph index into the embedded program, while the original
            // glyph is looked up from the character.
            const QRectF got = embedded.pathForGlyph(it.key()).boundingRect();
            EXPECT_NEAR(got.left(), want.left(), 2) << c.toLatin1();
            EXPECT_NEAR(got.top(), want.top(), 2) << c.toLatin1();
            EXPECT_NEAR(got.right(), want.right(), 2) << c.toLatin1();
            EXPECT_NEAR(got.bottom(), want.bottom(), 2) << c.toLatin1();
            QPointF advance;
            const quint32 code = it.key();
            embedded.advancesForGlyphIndexes(&code, &advance, 1, QRawFont::UseDesignMetrics);
            QPointF designed;
            original.advancesForGlyphIndexes(&glyph, &designed, 1, QRawFont::UseDesignMetrics);
            EXPECT_NEAR(advance.x(), designed.x(), 1) << c.toLatin1();
            ++compared;
        }
    }
    // Each of the five characters is found exactly once across the page's fonts.
    EXPECT_EQ(compared, 5);
}

TEST_F(OutputTest, PrintingSendsCollatedCopiesOfThePageRange)
{
    addCalls(120, QStringLiteral("Zulu"));
    const RenderedReport report = render(exported());
    // The 120 added calls give the report at least three pages, so pages 2 to 3 exist.
    ASSERT_GE(report.pageCount(), 3);
    const QString path = file("printed.pdf");
    QPrinter printer(QPrinter::HighResolution);
    // A PDF-format printer writes the printed pages to a file, where they can be counted.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    std::vector<int> progress;
    ReportOutput::PrintJob job;
    job.copies = 2;
    job.fromPage = 2;
    job.toPage = 3;
    // Returning true lets printing go on; total is two pages times two copies.
    job.progress = [&](int done, int total) {
        progress.push_back(done);
        EXPECT_EQ(total, 4);
        return true;
    };
    EXPECT_TRUE(ReportOutput::print(report, printer, job));
    // Progress comes as 0, 1, 2 and 3 of 4, once for each page sent.
    EXPECT_EQ(progress, (std::vector<int>{0, 1, 2, 3}));
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(pdf.readAll()).count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b"))), 4);

    // A range wholly past the last page makes print throw.
    job.fromPage = report.pageCount() + 1;
    job.toPage = report.pageCount() + 2;
    EXPECT_THROW(ReportOutput::print(report, printer, job), ReportError);
}

TEST_F(OutputTest, PaintingAPageInkTheTextsWhereTheyAre)
{
    const RenderedReport report = render(exported());
    // At 72 dpi one pixel is one point, so A4's 595.3 × 841.9 points round to 595 × 842 pixels.
    // Text boxes in points then index pixels directly.
    const QImage image = PagePainter::pageImage(report.page(0), 72);
    EXPECT_EQ(image.size(), QSize(595, 842));
    const TextItem *ref = findText(report.page(0), QStringLiteral("R1"));
    ASSERT_TRUE(ref);
    // True when any pixel in the box is not white; the box edges are truncated to whole pixels.
    auto inked = [&image](const QRectF &box) {
        for (int y = int(box.top()); y < int(box.bottom()); ++y)
            for (int x = int(box.left()); x < int(box.right()); ++x)
                if (image.pixelColor(x, y) != Qt::white)
                    return true;
        return false;
    };
    EXPECT_TRUE(inked(ref->box));
    // The same box 300 pt lower holds no ink.
    EXPECT_FALSE(inked(ref->box.translated(0, 300)));
}

TEST_F(OutputTest, TenThousandRowsPrintEveryRowAndNumberEveryPage)
{
    {
        // Ten thousand calls, 100 to each organisation, with each note long enough to wrap.
        std::vector<Call> many;
        for (int i = 0; i < 10000; ++i)
            many.push_back({QStringLiteral("P%1").arg(i), QStringLiteral("Org %1").arg(i / 100), {},
                            QDateTime(QDate(2004, 1, 5), QTime(8, 7)), std::nullopt,
                            QStringLiteral("note %1 with a few words to wrap").arg(i)});
        // The inserts run in one transaction, which commits before rendering.
        Engine::Transaction t(*e);
        addCalls(many);
        t.commit();
    }
    ReportDefinition d = exported();
    // N counts rows and restarts after each Org group; the group footer shows it.
    d.addAggregate(ReportAggregate::count(QStringLiteral("N")).resetAfter(QStringLiteral("Org")));
    d.groups()[0]->footer().setHeight(20);
    d.groups()[0]->footer().addAggregate(QStringLiteral("N"), {0, 0, 50, 20});
    d.pageFooter().setHeight(20);
    d.pageFooter().addPageNumber({0, 0, 100, 20}, QStringLiteral("Page %1 of %2"));
    const RenderedReport report = render(d);
    // The 10,000 added rows plus the fixture's three.
    EXPECT_EQ(report.csv().rows.size(), 10003u);
    ASSERT_GT(report.pageCount(), 250);
    // Both placeholders take the page count, which gives "Page N of N" on the last page.
    const QString last = QStringLiteral("Page %1 of %1").arg(report.pageCount());
    EXPECT_TRUE(findText(report.pages().back(), last)) << last.toStdString();
    // The last call, P9999, lands on the last page.
    EXPECT_TRUE(findText(report.pages().back(), QStringLiteral("P9999")));
}

} // namespace
