#pragma once

#include "ReportPreparation.h"

#include <QString>
#include <functional>
#include <optional>

class Dataset;
class ReportRenderer;

// How a report is run: the parameter asked for, the definition made afresh and filled, then the
// preview or the printer. The Reports window and the command line share it.
namespace ReportRun {

// What RunReport needs from the windows around it.
struct Services
{
    ReportDocumentFactory createDocument;
    std::function<std::optional<ReportRunParameters>()> promptRange;   // nullopt: cancelled
    std::function<std::optional<int>()> promptCallId;                  // nullopt: no number
    // The report laid out by the renderer over the data (the definition's open main query).
    std::function<void(const ReportRenderer &, Dataset &)> preview;   // modal
    std::function<void(const ReportRenderer &, Dataset &)> print;     // straight to the printer
};

enum class Outcome
{
    NotAReport,     // the name is no key of the dispatch table: nothing happens
    Cancelled,      // the parameter prompt gave nothing
    Shown,          // previewed or printed
    OutputFailed    // laying out, the preview or the printer failed; the message was shown
};

// RunReport for the tblReport.ReportName of the list's current row. The hourglass shows while
// the report's query runs and the normal cursor is back afterwards, whatever happened; the
// preview and the printer lay the pages out with windows of their own. An error while the data is read goes to the caller (the program's general error
// handling shows it); an error while the report is laid out, previewed or printed is shown here
// with its own text.
Outcome run(const QString &reportName, bool preview, const Services &services);

} // namespace ReportRun
