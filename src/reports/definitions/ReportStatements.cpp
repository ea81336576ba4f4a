/*
 * Lists every report statement for display or checking: the user-field captions query first, then
 * one entry per dispatch table row. Each entry is the class's design text joined with the clause
 * that a run over fixed parameters would append.
 */
#include "ReportStatements.h"

#include "ReportDispatch.h"
#include "ReportDocument.h"

namespace ReportStatements {

QString userFieldCaptions()
{
    return QStringLiteral(
        "SELECT tblValuesList.Description, tblValueCategory.ValueCategory, tblValuesList.ValueID\n"
        "FROM tblValueCategory INNER JOIN tblValuesList ON tblValueCategory.ValueCategoryID = "
        "tblValuesList.ValueCategoryID\n"
        "WHERE (((tblValueCategory.ValueCategory)=\"Call User Fields\"));");
}

NamedStatements all()
{
    NamedStatements out{{QStringLiteral("report user-field captions"), userFieldCaptions()}};
    const ReportRunParameters range = ReportRunParameters::range(
        QDateTime(QDate(2004, 1, 1), QTime(0, 1)), QDateTime(QDate(2004, 12, 31), QTime(23, 59)));
    const ReportRunParameters call = ReportRunParameters::call(42);
    for (const ReportDispatchEntry &entry : ReportDispatch::table()) {
        // Entries that take a call number get call 42; every other entry gets the 2004 range.
        const ReportRunParameters &run = entry.parameter == ReportParameter::CallId ? call : range;
        out.append({entry.key + QStringLiteral(" report"),
                    ReportDocument::withClause(reportDesignSql(entry.className),
                                               ReportDispatch::clause(entry, run))});
    }
    return out;
}

} // namespace ReportStatements
