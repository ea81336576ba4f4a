#pragma once

#include "ReportDispatch.h"

#include <QString>
#include <functional>
#include <memory>

class ReportDocument;

// Makes the report definition of that class name for one run; nullptr for an unknown name.
using ReportDocumentFactory =
    std::function<std::unique_ptr<ReportDocument>(const QString &className)>;

// The step the Reports window and the command line share before laying out pages.
namespace ReportRun {

// The definition of the entry made ready to lay out: created afresh, its title replaced where
// the entry says so, its user-field captions read, the clause appended to its query and the
// query opened, the range labels set. An engine error on the way goes to the caller and the
// definition is discarded with it.
std::unique_ptr<ReportDocument> prepare(const ReportDispatchEntry &entry,
                                        const ReportRunParameters &parameters,
                                        const ReportDocumentFactory &create);

} // namespace ReportRun
