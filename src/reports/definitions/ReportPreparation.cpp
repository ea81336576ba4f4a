/*
 * Turns one dispatch entry and the run's parameters into a definition ready to lay out. It throws
 * a runtime error when the factory is empty or yields nothing for the class name.
 */
#include "ReportPreparation.h"

#include "ReportDocument.h"

#include <stdexcept>

namespace ReportRun {

std::unique_ptr<ReportDocument> prepare(const ReportDispatchEntry &entry,
                                        const ReportRunParameters &parameters,
                                        const ReportDocumentFactory &create)
{
    std::unique_ptr<ReportDocument> document = create ? create(entry.className) : nullptr;
    if (!document)
        throw std::runtime_error(
            QStringLiteral("The report %1 is not available.").arg(entry.className).toStdString());
    if (!entry.title.isEmpty())
        document->setTitle(entry.title);
    // Only a definition whose ValuesListUserLabelADOQuery() is set reads its user-field captions,
    // and it does so before the run's clause is appended.
    if (document->ValuesListUserLabelADOQuery())
        document->openUserLabels();
    document->appendClause(ReportDispatch::clause(entry, parameters));
    if (entry.parameter == ReportParameter::Range)
        document->setRange(parameters.from, parameters.to);
    return document;
}

} // namespace ReportRun
