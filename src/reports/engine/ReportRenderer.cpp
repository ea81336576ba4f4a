/*
 * Drives the two walks over a dataset: ReportLayout for pages and ReportCsvRows for CSV lines.
 * Both are built with the renderer's one run date-time. The page sinks decide what becomes of each
 * laid-out page: PageCollector keeps them, while PageCounter drops them so a layout can run only
 * to count. When the definition prints the page count, startLayout() runs a whole counting pass
 * first and hands the count to the real layout.
 */
#include "ReportRenderer.h"

#include "ReportCsvRows.h"
#include "ReportDefinition.h"
#include "ReportLayout.h"

namespace {

class PageCollector final : public PageSink
{
public:
    void addPage(RenderedPage page) override { pages.push_back(std::move(page)); }
    std::vector<RenderedPage> pages;
};

class PageCounter final : public PageSink
{
public:
    void addPage(RenderedPage) override {}
};

} // namespace

ReportRenderer::ReportRenderer(const ReportDefinition &definition)
    : m_definition(definition), m_runDateTime(QDateTime::currentDateTime())
{
}

ReportHeading ReportRenderer::heading() const
{
    return {m_definition.pageLayout(), m_definition.title(), m_runDateTime};
}

// Two full passes over the data: the pages are laid out first, then the CSV walk reads the dataset
// again from its first row.
RenderedReport ReportRenderer::render(Dataset &data) const
{
    PageCollector pages;
    render(data, pages);
    CsvTable csv;
    csv.captions = csvCaptions();
    exportRows(data, [&csv](const QStringList &line) { csv.rows.push_back(line); });
    return RenderedReport(heading(), std::move(pages.pages), std::move(csv));
}

int ReportRenderer::countPages(Dataset &data) const
{
    PageCounter counter;
    ReportLayout layout(m_definition, data, m_runDateTime, counter);
    // Runs with an empty progress; the pages are dropped, and only their number is kept.
    layout.runToEnd({});
    return layout.pagesDone();
}

std::unique_ptr<ReportLayout> ReportRenderer::startLayout(Dataset &data, PageSink &sink) const
{
    // 0 tells the layout the count is unknown, which does no harm when no text prints it.
    const int count = m_definition.printsPageCount() ? countPages(data) : 0;
    return std::make_unique<ReportLayout>(m_definition, data, m_runDateTime, sink, count);
}

bool ReportRenderer::render(Dataset &data, PageSink &sink, const ReportProgress &progress,
                            ReportProgressStep *done) const
{
    const std::unique_ptr<ReportLayout> layout = startLayout(data, sink);
    const bool complete = layout->runToEnd(progress);
    if (done)
        *done = layout->progress();
    return complete;
}

QStringList ReportRenderer::csvCaptions() const { return ReportCsvRows::captions(m_definition); }

bool ReportRenderer::exportRows(Dataset &data, const std::function<void(const QStringList &)> &line,
                                const ReportProgress &progress, ReportProgressStep *done) const
{
    // The line callback receives each line as the line band prints, so a caller can write lines
    // out without holding them all.
    ReportCsvRows rows(m_definition, data, m_runDateTime, line);
    const bool complete = rows.runToEnd(progress);
    if (done)
        *done = rows.progress();
    return complete;
}
