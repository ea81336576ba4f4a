#pragma once

#include "RenderedReport.h"
#include "ReportWalk.h"

#include <QDateTime>
#include <memory>

class Dataset;
class ReportDefinition;
class ReportLayout;

// Prints a report definition over the rows of a dataset, from its first row to its end: into
// pages of primitives laid out in points (see ReportLayout) and into the rows of its CSV export
// (see ReportCsvRows). Every output of one renderer prints the same moment in its date-time
// fields.
//
// Each call reads the dataset afresh from its first row and leaves it on its last row. Errors:
// a ReportError when the dataset is not open or the definition names a field, group, aggregate
// or CSV column that does not exist; errors of the data layer pass through.
class ReportRenderer
{
public:
    explicit ReportRenderer(const ReportDefinition &definition);

    // The moment the report is produced, as its date-time fields print it; the moment the
    // renderer was made unless set.
    void setRunDateTime(const QDateTime &when) { m_runDateTime = when; }
    QDateTime runDateTime() const { return m_runDateTime; }
    ReportHeading heading() const;
    const ReportDefinition &definition() const { return m_definition; }

    // The whole report in memory: its pages and its CSV rows. For reports known to be small
    // and for checking the layout.
    RenderedReport render(Dataset &data) const;

    // Each page to the sink as soon as it is laid out; false when the progress said stop.
    // A definition that prints the number of pages is laid out twice: once to count them.
    // `done`, when given, receives how far it came.
    bool render(Dataset &data, PageSink &sink, const ReportProgress &progress = {},
                ReportProgressStep *done = nullptr) const;

    // A layout the caller advances a few rows at a time (a preview between events). Counts the
    // pages first when the definition prints their number.
    std::unique_ptr<ReportLayout> startLayout(Dataset &data, PageSink &sink) const;

    // The number of pages the report takes.
    int countPages(Dataset &data) const;

    // The CSV export's captions, and its lines one at a time, without laying out pages.
    QStringList csvCaptions() const;
    bool exportRows(Dataset &data, const std::function<void(const QStringList &)> &line,
                    const ReportProgress &progress = {}, ReportProgressStep *done = nullptr) const;

private:
    const ReportDefinition &m_definition;
    QDateTime m_runDateTime;
};
