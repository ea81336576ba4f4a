/*
 * Checks how the renderer places bands on pages. The page header sits at the top margin and the
 * footer on the bottom margin of every page. Details flow down and onto new pages between them, a
 * group header stays with the band after it, and the summary follows the last detail. Text is cut
 * to its box, and the page size and margins come from the definition. Most tests start from
 * listOfCalls(), whose band heights make page counts easy to work out, then look for texts on the
 * rendered pages with the fixture's findText and textsOf.
 */
#include "ReportFixture.h"

#include "ReportLine.h"
#include "ReportPageFrame.h"
#include "ReportValueFormat.h"
#include "TextMeasurer.h"

namespace {

constexpr double kMargin = 10 / 25.4 * 72;   // 10 mm in points

// A list of call references: a 40 pt page header, 20 pt details, a 20 pt page footer with the
// page number, so that 36 details fill the body of an A4 page.
ReportDefinition listOfCalls()
{
    ReportDefinition d;
    d.pageHeader().setHeight(40);
    d.pageHeader().addLabel(QStringLiteral("Calls"), {0, 0, 200, 20});
    d.pageHeader().addLine({0, 38}, {500, 38}).setColour(Qt::red);
    d.detail().setHeight(20);
    d.detail().addField(QStringLiteral("CallRef"), {10, 0, 100, 20});
    d.summary().setHeight(20);
    d.summary().addLabel(QStringLiteral("End"), {0, 0, 100, 20});
    d.pageFooter().setHeight(20);
    d.pageFooter().addLabel(QStringLiteral("Produced By Vellomar"), {0, 0, 150, 20});
    // %1 takes the page number and %2 the page count.
    d.pageFooter().addPageNumber({250, 0, 60, 20}, QStringLiteral("Page %1 of %2"));
    d.pageFooter().addRunDateTime({400, 0, 135, 20}, QStringLiteral("dd/mm/yyyy hh:nn"));
    return d;
}

using PaginationTest = ReportFixture;

TEST_F(PaginationTest, DetailsFlowOntoNewPagesUnderARepeatedHeaderAboveTheFooter)
{
    addCalls(80);
    const RenderedReport report = render(listOfCalls());
    ASSERT_EQ(report.pageCount(), 3);   // 36 + 36 + 8 details and the summary

    QStringList refs;
    for (int p = 0; p < report.pageCount(); ++p) {
        const RenderedPage &page = report.page(p);
        const TextItem *header = findText(page, QStringLiteral("Calls"));
        ASSERT_TRUE(header) << "page " << p + 1;
        // The header sits at the 10 mm margin, about 28.35 pt, on every page.
        EXPECT_NEAR(header->box.top(), kMargin, 0.01);
        EXPECT_NEAR(header->box.left(), kMargin, 0.01);
        const TextItem *footer = findText(page, QStringLiteral("Produced By Vellomar"));
        ASSERT_TRUE(footer);
        // The footer's bottom lies on the bottom margin.
        EXPECT_NEAR(footer->box.bottom(), page.size().height() - kMargin, 0.01);
        EXPECT_TRUE(findText(page, QStringLiteral("Page %1 of 3").arg(p + 1)));
        // The footer's run date and time, in its dd/mm/yyyy hh:nn pattern, is the same on every
        // page.
        EXPECT_TRUE(findText(page, QStringLiteral("02/04/2004 16:45")));

        double lastTop = header->box.bottom();
        for (const PagePrimitive &item : page.items()) {
            const auto *t = std::get_if<TextItem>(&item);
            // Among this report's texts, only call references start with R.
            if (!t || !t->text.startsWith(u'R'))
                continue;
            refs << t->text;
            // Details stay below the 40 pt header and above the footer.
            EXPECT_GE(t->box.top(), kMargin + 40 - 0.01);
            EXPECT_LE(t->box.bottom(), footer->box.top() + 0.01) << t->text.toStdString();
            // Each reference's top lies below the previous top less a full detail height, so the
            // references keep moving down the page.
            EXPECT_GT(t->box.top(), lastTop - 20);
            lastTop = t->box.top();
        }
    }
    QStringList expected;
    for (int i = 1; i <= 80; ++i)
        expected << QStringLiteral("R%1").arg(i);
    // Every reference appears once, and in order, across the pages.
    EXPECT_EQ(refs, expected);
    // The first detail of page 2 sits right under the page header.
    const TextItem *r37 = findText(report.page(1), QStringLiteral("R37"));
    ASSERT_TRUE(r37);
    EXPECT_NEAR(r37->box.top(), kMargin + 40, 0.01);
    EXPECT_NEAR(r37->box.left(), kMargin + 10, 0.01);
    // The summary follows the last detail.
    const TextItem *end = findText(report.page(2), QStringLiteral("End"));
    const TextItem *r80 = findText(report.page(2), QStringLiteral("R80"));
    ASSERT_TRUE(end && r80);
    EXPECT_NEAR(end->box.top(), r80->box.bottom(), 0.01);
}

// Groups of four calls under a 20 pt header: seven fill 700 of a page's 720 points, and the
// eighth header, which would fit, goes to the next page with its first call rather than stand
// alone at the foot of the page.
TEST_F(PaginationTest, AGroupHeaderGoesToThePageOfTheBandAfterIt)
{
    addCalls(40);
    ReportDefinition d = listOfCalls();
    ReportGroup &four = d.addGroup(QStringLiteral("Four"), [](const ReportContext &c) {
        // CallIDs 1 to 4 give group 0, 5 to 8 give group 1, and so on, so 40 calls make ten groups
        // of 100 pt each.
        return QVariant((c.value(QStringLiteral("CallID")).toInt() - 1) / 4);
    });
    four.header().setHeight(20);
    four.header().addLabel(QStringLiteral("Group"), {0, 0, 100, 20});
    const RenderedReport report = render(d);
    ASSERT_EQ(report.pageCount(), 2);
    for (int p = 0; p < report.pageCount(); ++p) {
        QStringList body;
        for (const PagePrimitive &item : report.page(p).items())
            if (const auto *t = std::get_if<TextItem>(&item);
                t && (t->text == QLatin1String("Group") || t->text.startsWith(u'R')))
                body << t->text;
        ASSERT_FALSE(body.isEmpty());
        // No page ends with a lone header, and each page starts with one, because a header travels
        // with its first call.
        EXPECT_NE(body.last(), QStringLiteral("Group")) << "page " << p + 1;
        EXPECT_EQ(body.first(), QStringLiteral("Group")) << "page " << p + 1;
    }
}

// A text too long for its column is cut with an ellipsis; a CSV export still has it whole.
TEST_F(PaginationTest, TextCutAtItsColumnEndsInAnEllipsis)
{
    const QString longRef = QStringLiteral("WIDE REFERENCE MMMMM");   // 20 letters, 100 pt column
    addCall({longRef, QString(), QString(),
             QDateTime(QDate(2004, 3, 1), QTime(9, 0)), std::nullopt, QString()});
    ReportDefinition d = listOfCalls();
    const RenderedReport report = render(d);
    const TextItem *cut = findText(report.page(0), longRef);
    ASSERT_TRUE(cut);
    ASSERT_EQ(cut->lines.size(), 1);
    // QChar 0x2026 is the ellipsis.
    EXPECT_TRUE(cut->lines[0].endsWith(QChar(0x2026))) << cut->lines[0].toStdString();
    // Dropping the ellipsis leaves a prefix of the whole text.
    EXPECT_TRUE(longRef.startsWith(cut->lines[0].chopped(1)));
    EXPECT_GT(cut->lines[0].size(), 3);
    TextMeasurer measurer;
    // The cut line, ellipsis included, fits within the box width.
    EXPECT_LE(measurer.width(cut->lines[0], cut->font), cut->box.width());
    // The CSV keeps the uncut text.
    EXPECT_EQ(report.csv().rows.at(0).at(0), longRef);
}

TEST_F(PaginationTest, ASummaryThatDoesNotFitGoesToAPageOfItsOwn)
{
    addCalls(36);   // fills page 1 exactly
    const RenderedReport report = render(listOfCalls());
    ASSERT_EQ(report.pageCount(), 2);
    EXPECT_TRUE(findText(report.page(0), QStringLiteral("R36")));
    // Page 2 holds only the header, summary and footer texts.
    EXPECT_EQ(textsOf(report.page(1)),
              (QStringList{"Calls", "End", "Produced By Vellomar", "Page 2 of 2", "02/04/2004 16:45"}));
}

TEST_F(PaginationTest, AReportWithoutRowsPrintsOnePageWithAnEmptyDetailWhenAskedTo)
{
    ReportDefinition d = listOfCalls();
    d.detail().addLabel(QStringLiteral("Action"), {200, 0, 60, 20});
    // With no rows and the default setting, no detail prints, only the header, summary and footer.
    EXPECT_EQ(textsOf(render(d).page(0)),
              (QStringList{"Calls", "End", "Produced By Vellomar", "Page 1 of 1", "02/04/2004 16:45"}));

    d.setPrintDetailWhenEmpty(true);
    const RenderedReport report = render(d);
    ASSERT_EQ(report.pageCount(), 1);
    // The empty detail prints once: its field shows as an empty text next to the label.
    EXPECT_EQ(textsOf(report.page(0)), (QStringList{"Calls", "", "Action", "End", "Produced By Vellomar",
                                                    "Page 1 of 1", "02/04/2004 16:45"}));
    // The empty detail adds no CSV row.
    EXPECT_TRUE(report.csv().rows.empty());
}

TEST_F(PaginationTest, PagesAreLaidOutInPointsWhateverTheScreen)
{
    addCalls(1);
    ReportDefinition d = listOfCalls();
    QFont big(QStringLiteral("Arial"));
    big.setPointSizeF(20);
    d.detail().addLabel(QStringLiteral("Big"), {200, 0, 100, 20}).setFont(big);
    const RenderedReport report = render(d);

    // A4 in points, not in pixels of a screen.
    EXPECT_NEAR(report.pageSize().width(), 595.3, 0.5);
    EXPECT_NEAR(report.pageSize().height(), 841.9, 0.5);
    EXPECT_EQ(report.page(0).size(), report.pageSize());
    // The header's rule is the only line item on the page.
    const PagePrimitive *rule = nullptr;
    for (const PagePrimitive &p : report.page(0).items())
        if (std::holds_alternative<LineItem>(p))
            rule = &p;
    ASSERT_TRUE(rule);
    const auto &line = std::get<LineItem>(*rule);
    EXPECT_EQ(line.colour, QColor(Qt::red));
    // Item coordinates include the margin, so y 38 and x 500 in the band become kMargin + 38 and
    // kMargin + 500 on the page.
    EXPECT_NEAR(line.line.y1(), kMargin + 38, 0.01);
    EXPECT_NEAR(line.line.x2(), kMargin + 500, 0.01);
    // A 20 pt font takes some 23 to 28 points from line to line (a third more at 96 dpi).
    const TextItem *text = findText(report.page(0), QStringLiteral("Big"));
    ASSERT_TRUE(text);
    EXPECT_GT(text->lineHeight, 20);
    EXPECT_LT(text->lineHeight, 30);
    EXPECT_EQ(text->font.pointSizeF(), 20);
}

TEST_F(PaginationTest, TheDefinitionsPageSizeAndMarginsAreKept)
{
    addCalls(30);
    ReportDefinition d = listOfCalls();
    d.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                QMarginsF(20, 30, 20, 30), QPageLayout::Point));
    const RenderedReport report = render(d);
    EXPECT_NEAR(report.pageSize().width(), 841.9, 0.5);
    // 595 - 60 of margins - 60 of header and footer leaves room for 23 details.
    ASSERT_EQ(report.pageCount(), 2);
    EXPECT_TRUE(findText(report.page(0), QStringLiteral("R23")));
    EXPECT_TRUE(findText(report.page(1), QStringLiteral("R24")));
    // The header starts at the 30 pt top margin.
    EXPECT_NEAR(findText(report.page(0), QStringLiteral("Calls"))->box.topLeft().y(), 30, 0.01);
    EXPECT_NEAR(findText(report.page(0), QStringLiteral("Produced By Vellomar"))->box.bottom(),
                report.pageSize().height() - 30, 0.5);
}

TEST_F(PaginationTest, DefinitionErrorsRaiseAReportErrorNamingTheCulprit)
{
    addCalls(1);
    struct Case
    {
        const char *what;
        std::function<void(ReportDefinition &)> spoil;
        const char *message;
    } cases[] = {
        {"unknown field", [](ReportDefinition &d) { d.detail().addField("NoSuchField", {0, 0, 10, 10}); },
         "NoSuchField"},
        {"unknown aggregate group",
         [](ReportDefinition &d) { d.addAggregate(ReportAggregate::count("N").resetAfter("Nowhere")); },
         "Nowhere"},
        {"unknown CSV column", [](ReportDefinition &d) { d.addCsvColumn("Ghost", "Ghost"); }, "Ghost"},
        {"unknown aggregate shown",
         [](ReportDefinition &d) { d.summary().addAggregate("Missing", {0, 0, 10, 10}); }, "Missing"},
    };
    // Each case spoils a fresh definition, and render must throw a ReportError whose message names
    // the bad item.
    for (const Case &c : cases) {
        ReportDefinition d = listOfCalls();
        c.spoil(d);
        try {
            render(d);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const ReportError &error) {
            EXPECT_TRUE(error.message().contains(QString::fromLatin1(c.message))) << c.what;
        }
    }
    // A Dataset made only from the engine, with nothing else done to it, must also make render
    // throw.
    Dataset closed(e.get());
    EXPECT_THROW(ReportRenderer(listOfCalls()).render(closed), ReportError);
}

} // namespace

namespace {

TEST_F(PaginationTest, TheSharedFrameHeadsAndFootsEveryPage)
{
    addCalls(60);
    ReportDefinition d;
    // add returns the y at which the frame's header texts end. The column caption goes there, and
    // the header grows to hold it with 2 pt to spare below its 14 pt.
    const double captionsTop = ReportPageFrame::add(d, QStringLiteral("Calls and Actions"),
                                                    ReportPageFrame::RangeLine::With);
    d.pageHeader().addLabel(QStringLiteral("CallRef"), {0, captionsTop, 100, 14});
    d.pageHeader().setHeight(captionsTop + 16);
    d.detail().setHeight(14);
    d.detail().addField(QStringLiteral("CallRef"), {0, 0, 100, 14});
    // What the report runner fills in for one run.
    d.text(QStringLiteral("TitleLabel")).setText(QStringLiteral("Calls By Organisation in Date Range"));
    d.text(QStringLiteral("FromLabel")).setText(QStringLiteral("05/01/2004 00:01"));
    d.text(QStringLiteral("ToLabel")).setText(QStringLiteral("31/01/2004 23:59"));

    const RenderedReport report = render(d);
    ASSERT_EQ(report.pageCount(), 2);
    // The footer shows the run time in this pattern, as ReportValueFormat writes it.
    const QString when = ReportValueFormat::formatDateTime(kRunTime, QStringLiteral("ddddd hh:nn"));
    for (int p = 0; p < 2; ++p) {
        const QStringList texts = textsOf(report.page(p));
        EXPECT_EQ(texts.mid(0, 7), (QStringList{"Vellomar", "Calls By Organisation in Date Range",
                                                "Date Range:", "05/01/2004 00:01", "To",
                                                "31/01/2004 23:59", "CallRef"}));
        // The page footer ends with its fixed text, the bare page number and the run time.
        EXPECT_EQ(texts.mid(texts.size() - 3),
                  (QStringList{"Produced By Vellomar", QString::number(p + 1), when}));
        // The first detail of the page sits under the captions.
        const TextItem *captions = findText(report.page(p), QStringLiteral("CallRef"));
        // texts[7] is the first text after the header's seven, which is the page's first detail.
        const TextItem *first = findText(report.page(p), texts[7]);
        ASSERT_TRUE(captions && first);
        EXPECT_TRUE(first->text.startsWith(u'R'));
        // The header is captionsTop + 16 tall, so the first detail starts 16 pt below the
        // caption's top.
        EXPECT_NEAR(first->box.top(), captions->box.top() + 16, 0.01);
    }
    // Asking for a label the definition does not have throws.
    EXPECT_THROW(d.text(QStringLiteral("NoSuchLabel")), ReportError);
}

} // namespace
