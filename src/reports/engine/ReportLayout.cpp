#include "ReportLayout.h"

#include "ReportDefinition.h"
#include "ReportTable.h"

ReportLayout::ReportLayout(const ReportDefinition &definition, Dataset &data,
                           const QDateTime &runDateTime, PageSink &sink, int pageCount)
    : ReportWalk(definition, data, runDateTime),
      m_counting(sink, m_pagesDone),
      m_flow(definition.pageLayout(),
             [this](int page) { return pageBand(this->definition().pageHeader(), page); },
             [this](int page) { return pageBand(this->definition().pageFooter(), page); },
             m_counting, pageCount)
{
}

void ReportLayout::begin() { m_flow.start(); }

// A group header never ends a page alone: it goes where the band that follows it (the next
// group's header, or the row's detail) fits after it.
void ReportLayout::printHeader(const ReportGroup &group, const ReportBand &next)
{
    if (group.startsOnNewPage() && m_flow.pageHasBody())
        m_flow.newPage();
    placeUnit(group.header(), true, unitHeight(next));
}

void ReportLayout::printFooter(const ReportGroup &group) { placeUnit(group.footer()); }

void ReportLayout::printDetail(bool exported) { placeUnit(definition().detail(), exported); }

void ReportLayout::printSummary() { placeUnit(definition().summary()); }

void ReportLayout::end() { m_flow.finish(); }

// A band and its children as they print for the current row; empty when the band does not.
std::vector<LaidOutBand> ReportLayout::layOutUnit(const ReportBand &band)
{
    std::vector<LaidOutBand> unit;
    context().setPageNumber(m_flow.pageNumber());
    addToUnit(band, unit);
    return unit;
}

void ReportLayout::addToUnit(const ReportBand &band, std::vector<LaidOutBand> &unit)
{
    if (!band.printsFor(context()))
        return;
    unit.push_back(LaidOutBand::layOut(band, context(), m_measurer, m_flow.body().left()));
    for (const auto &child : band.children())
        addToUnit(*child, unit);
}

// Prints the band with its children, on the page it fits on together with what it keeps with.
// A print of the CSV export's band counts as a line unless told otherwise (the detail printed
// once over no rows).
void ReportLayout::placeUnit(const ReportBand &band, bool exported, double keepWithNext)
{
    std::vector<LaidOutBand> unit = layOutUnit(band);
    if (unit.empty())
        return;
    // Room for the footer the band keeps with, as it would print for this row, and for the
    // band it keeps with.
    const double reserve =
        keepWithNext + (band.keepWithFooterOf().isEmpty()
                            ? 0
                            : unitHeight(definition().findGroup(band.keepWithFooterOf())->footer()));
    m_flow.placeUnit(std::move(unit), reserve);
    if (!exported || &band != &definition().csvLineBand())
        return;
    if (const ReportTable *table = definition().csvTable()) {
        for (const ReportTable::Row &row : table->rowsFor(context()))
            m_lines += row.exported ? 1 : 0;
    } else {
        ++m_lines;
    }
}

// The height of the band with its children as they would print for the current row.
double ReportLayout::unitHeight(const ReportBand &band)
{
    if (!band.printsFor(context()))
        return 0;
    context().setPageNumber(m_flow.pageNumber());
    double height = LaidOutBand::heightOf(band, context(), m_measurer);
    for (const auto &child : band.children())
        height += unitHeight(*child);
    return height;
}

std::vector<LaidOutBand> ReportLayout::pageBand(const ReportBand &band, int page)
{
    context().setPageNumber(page);
    std::vector<LaidOutBand> unit;
    addToUnit(band, unit);
    return unit;
}
