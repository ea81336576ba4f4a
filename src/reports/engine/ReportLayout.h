#pragma once

#include "PageFlow.h"
#include "ReportWalk.h"
#include "TextMeasurer.h"

// Lays a definition out over the rows of a dataset into pages of primitives in points, each
// page going to the sink as soon as it is full: memory stays the same however many pages the
// report has. A preview lays out a few rows at a time between events; an export runs to the end.
class ReportLayout final : public ReportWalk
{
public:
    // pageCount: what "of N" page numbers print; 0 when not known (see
    // ReportDefinition::printsPageCount()).
    ReportLayout(const ReportDefinition &definition, Dataset &data, const QDateTime &runDateTime,
                 PageSink &sink, int pageCount = 0);

    // Pages given to the sink so far.
    int pagesDone() const override { return m_pagesDone; }
    // Prints of the band the CSV export takes its lines from: the lines it would have.
    qint64 linesDone() const override { return m_lines; }

private:
    void begin() override;
    void printHeader(const ReportGroup &group, const ReportBand &next) override;
    void printFooter(const ReportGroup &group) override;
    void printDetail(bool exported) override;
    void printSummary() override;
    void end() override;

    std::vector<LaidOutBand> layOutUnit(const ReportBand &band);
    void addToUnit(const ReportBand &band, std::vector<LaidOutBand> &unit);
    void placeUnit(const ReportBand &band, bool exported = true, double keepWithNext = 0);
    double unitHeight(const ReportBand &band);
    std::vector<LaidOutBand> pageBand(const ReportBand &band, int page);

    // Counts the pages on their way to the sink.
    class CountingSink final : public PageSink
    {
    public:
        CountingSink(PageSink &sink, int &count) : m_sink(sink), m_count(count) {}
        void addPage(RenderedPage page) override
        {
            m_sink.addPage(std::move(page));
            ++m_count;
        }

    private:
        PageSink &m_sink;
        int &m_count;
    };

    int m_pagesDone = 0;
    qint64 m_lines = 0;
    CountingSink m_counting;
    TextMeasurer m_measurer;
    PageFlow m_flow;
};
