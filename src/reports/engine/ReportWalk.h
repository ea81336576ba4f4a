#pragma once

#include "ReportContext.h"
#include "RunningAggregates.h"

#include <QDateTime>
#include <QVariant>
#include <functional>
#include <vector>

class Dataset;
class ReportBand;
class ReportDefinition;
class ReportGroup;

// How far a long run has come; the callback answers false to stop it.
struct ReportProgressStep
{
    qint64 rows = 0;    // rows of the data read so far
    int pages = 0;      // pages laid out so far (0 for a CSV export)
    qint64 lines = 0;   // lines of the CSV export so far (for a layout: the lines it would have)
};
using ReportProgress = std::function<bool(const ReportProgressStep &)>;

// One pass of a definition over the rows of a dataset, from its first row to its end, a few
// rows at a time: what the layout of pages and the CSV export have in common.
//
// For each row: the groups whose key changed break (footers inner first, with the previous row
// current; then headers outer first), the aggregates take the row, and the detail band prints.
// The summary follows the last row's footers. The dataset is read where it stands and left on
// its last row; a forward-only dataset keeps no more than the row before the current one.
class ReportWalk
{
public:
    virtual ~ReportWalk();
    ReportWalk(const ReportWalk &) = delete;
    ReportWalk &operator=(const ReportWalk &) = delete;

    // Walks up to `rows` more rows, and past the end of the data to the summary when it is
    // reached; true once the whole report is done.
    bool advance(int rows);
    bool isDone() const { return m_done; }
    qint64 rowsRead() const { return m_rowsRead; }
    ReportProgressStep progress() const { return {m_rowsRead, pagesDone(), linesDone()}; }

    // Walks to the end, calling the progress after every few rows; false when it said stop.
    bool runToEnd(const ReportProgress &progress);

protected:
    // Raises a ReportError when the dataset is not open or the definition names a field, group
    // or aggregate that does not exist; errors of the data layer pass through.
    ReportWalk(const ReportDefinition &definition, Dataset &data, const QDateTime &runDateTime);

    const ReportDefinition &definition() const { return m_definition; }
    ReportContext &context() { return m_context; }

    virtual void begin() {}    // on the first row, before anything prints
    // A group's header, followed by `next` (the next group's header, or the detail).
    virtual void printHeader(const ReportGroup &group, const ReportBand &next) = 0;
    virtual void printFooter(const ReportGroup &group) = 0;
    // The detail; `exported` is false when it prints once over no rows.
    virtual void printDetail(bool exported) = 0;
    virtual void printSummary() = 0;
    virtual void end() {}      // after the summary
    virtual int pagesDone() const { return 0; }
    virtual qint64 linesDone() const = 0;

private:
    void start();
    void printRow();
    void printFooters(size_t outermost);
    void toPrior();
    void toNext();

    const ReportDefinition &m_definition;
    Dataset &m_data;
    RunningAggregates m_aggregates;
    ReportContext m_context;
    std::vector<QVariant> m_keys;
    bool m_started = false;
    bool m_firstRow = true;
    bool m_done = false;
    qint64 m_rowsRead = 0;
};
