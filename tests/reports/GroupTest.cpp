/*
 * Checks how group bands print. groupedCalls groups on User1 (outer) and User2 (inner), and every
 * group header and footer shows its key and the CallRef current when it prints. The expected texts
 * therefore show which row each band saw. addGrouped inserts a call carrying only a ref, the two
 * keys and a fixed date. The tests check the order of breaks, how empty keys group, starting a
 * group on a new page, and keeping a detail with its group footer at a page end.
 */
#include "ReportFixture.h"

#include "TextMeasurer.h"

namespace {

// Groups on User1 (outer, "Org") and User2 (inner, "Sub"): headers and footers that show the
// group's key, with the CallRef of the row current when they print.
ReportDefinition groupedCalls()
{
    ReportDefinition d;
    d.pageHeader().setHeight(20);
    d.pageHeader().addLabel(QStringLiteral("Header"), {0, 0, 100, 20});
    ReportGroup &org = d.addGroupOnField(QStringLiteral("Org"), QStringLiteral("User1"));
    ReportGroup &sub = d.addGroupOnField(QStringLiteral("Sub"), QStringLiteral("User2"));
    // Builds a computed field's function that prints prefix, key, "/" and CallRef, e.g. "SH a/R1".
    // It captures by value, so the function outlives this call.
    auto label = [](const QString &prefix, const QString &field) {
        return [prefix, field](const ReportContext &c) {
            return QVariant(prefix + c.value(field).toString() + u'/' + c.value(QStringLiteral("CallRef")).toString());
        };
    };
    org.header().setHeight(20);
    org.header().addComputed(label(QStringLiteral("OH "), QStringLiteral("User1")), {0, 0, 200, 20});
    org.footer().setHeight(20);
    org.footer().addComputed(label(QStringLiteral("OF "), QStringLiteral("User1")), {0, 0, 200, 20});
    sub.header().setHeight(20);
    sub.header().addComputed(label(QStringLiteral("SH "), QStringLiteral("User2")), {0, 0, 200, 20});
    sub.footer().setHeight(20);
    sub.footer().addComputed(label(QStringLiteral("SF "), QStringLiteral("User2")), {0, 0, 200, 20});
    d.detail().setHeight(20);
    d.detail().addField(QStringLiteral("CallRef"), {20, 0, 100, 20});
    d.summary().setHeight(20);
    d.summary().addLabel(QStringLiteral("Summary"), {0, 0, 100, 20});
    return d;
}

class GroupTest : public ReportFixture
{
protected:
    void addGrouped(const QString &ref, const QString &org, const QString &sub)
    {
        // The two keys go to User1 and User2, the fields the groups break on.
        addCall({ref, org, sub, QDateTime(QDate(2004, 3, 1), QTime(9, 0)), std::nullopt, QString()});
    }
};

TEST_F(GroupTest, FootersPrintInnerFirstWithThePreviousRowAndHeadersOuterFirstWithTheNew)
{
    addGrouped("R1", "Acme", "a");
    addGrouped("R2", "Acme", "a");
    addGrouped("R3", "Acme", "b");
    addGrouped("R4", "Bravo", "b");   // the same sub key, but the outer break breaks it too
    const RenderedReport report = render(groupedCalls());
    ASSERT_EQ(report.pageCount(), 1);
    EXPECT_EQ(textsOf(report.page(0)), (QStringList{
                                           "Header",
                                           "OH Acme/R1", "SH a/R1", "R1", "R2", "SF a/R2",
                                           "SH b/R3", "R3", "SF b/R3", "OF Acme/R3",
                                           "OH Bravo/R4", "SH b/R4", "R4", "SF b/R4", "OF Bravo/R4",
                                           "Summary",
                                       }));
}

TEST_F(GroupTest, EmptyAndMissingKeysFormGroupsOfTheirOwn)
{
    addGrouped("R1", "Acme", "a");
    addGrouped("R2", QString(), "a");
    addGrouped("R3", QString(), "a");
    addGrouped("R4", "acme", "a");   // keys compare exactly
    ReportDefinition d = groupedCalls();
    // Keeps only the outer headers, one per group.
    const QStringList texts = textsOf(render(d).page(0)).filter(QStringLiteral("OH "));
    EXPECT_EQ(texts, (QStringList{"OH Acme/R1", "OH /R2", "OH acme/R4"}));
}

TEST_F(GroupTest, AGroupThatStartsOnANewPageLeavesTheFirstGroupOnTheFirstPage)
{
    // Refs come from the organisation names, so both Acme rows are RAcme.
    for (const char *org : {"Acme", "Acme", "Bravo", "Charlie"})
        addGrouped(QStringLiteral("R%1").arg(org), org, "a");
    ReportDefinition d = groupedCalls();
    // groups()[0] is Org, the first group added.
    d.groups()[0]->setStartOnNewPage(true);
    const RenderedReport report = render(d);
    ASSERT_EQ(report.pageCount(), 3);
    const auto pages = textsByPage(report);
    EXPECT_EQ(pages[0].first(), QStringLiteral("Header"));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("OH Acme/RAcme")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("OF Acme/RAcme")));   // the footer stays with its group
    EXPECT_EQ(pages[1], (QStringList{"Header", "OH Bravo/RBravo", "SH a/RBravo", "RBravo", "SF a/RBravo",
                                     "OF Bravo/RBravo"}));
    EXPECT_EQ(pages[2].first(), QStringLiteral("Header"));
    EXPECT_TRUE(pages[2].contains(QStringLiteral("Summary")));
}

TEST_F(GroupTest, ADetailBeginsOnAPageOnlyIfTheGroupFooterFitsBelowIt)
{
    // A4 with 10 mm margins leaves 785 points: 20 of page header, 20 of group header and 37
    // details of 20 fill it down to 5 points.
    {
        // One transaction holds the 37 inserts.
        Engine::Transaction t(*e);
        for (int i = 1; i <= 37; ++i)
            addGrouped(QStringLiteral("R%1").arg(i), "Acme", "a");
        t.commit();
    }
    ReportDefinition d;
    d.pageHeader().setHeight(20);
    ReportGroup &org = d.addGroupOnField(QStringLiteral("Org"), QStringLiteral("User1"));
    org.header().setHeight(20);
    org.footer().setHeight(30);
    org.footer().addLabel(QStringLiteral("Org total"), {0, 0, 100, 20});
    d.detail().setHeight(20);
    d.detail().addField(QStringLiteral("CallRef"), {0, 0, 100, 20});

    // Without keeping, 20 + 20 + 37 × 20 = 780 points fit and leave 5, too little for the 30-point
    // footer, so it moves to a page of its own.
    RenderedReport report = render(d);
    ASSERT_EQ(report.pageCount(), 2);
    EXPECT_TRUE(findText(report.page(0), QStringLiteral("R37")));
    // This page header has height but no text, so the footer's label is the only text.
    EXPECT_EQ(textsOf(report.page(1)), QStringList{"Org total"});   // alone on its page

    // Each detail now also needs room for the 30-point footer: 40 + n × 20 + 30 ≤ 785 gives n =
    // 35.
    d.detail().setKeepWithFooterOf(QStringLiteral("Org"));
    report = render(d);
    ASSERT_EQ(report.pageCount(), 2);
    // Each detail needs room for the 30 points of the footer below it: R35 is the last to fit.
    EXPECT_TRUE(findText(report.page(0), QStringLiteral("R35")));
    EXPECT_EQ(textsOf(report.page(1)), (QStringList{"R36", "R37", "Org total"}));

    // A footer that grows with its text needs that much more room.
    org.footer().addComputed([](const ReportContext &) { return QStringLiteral("one\ntwo\nthree"); },
                             {0, 20, 100, 10})
        .setGrows(true);
    // The grown field sits at y 20 and is 10 points tall; three lines replace those 10 points.
    const double grown = 30 + 3 * TextMeasurer().lineHeight(ReportText::defaultFont()) - 10;
    // int() rounds down to the last detail that fits with the grown footer below it.
    const int fit = int((785 - 40 - grown) / 20);   // details that fit above it
    report = render(d);
    ASSERT_EQ(report.pageCount(), 2);
    EXPECT_TRUE(findText(report.page(0), QStringLiteral("R%1").arg(fit)));
    EXPECT_FALSE(findText(report.page(0), QStringLiteral("R%1").arg(fit + 1)));
}

} // namespace
