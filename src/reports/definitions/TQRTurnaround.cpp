/*
 * Lists closed calls with their turnaround split into whole days and a time of day. The query
 * computes TurnAround as ResolvedDate minus InputDate. For each row read, the calc-fields handler
 * splits that number into the Days and HoursMins calculated fields, which the layout built with
 * ReportDesign::Turnaround::With shows.
 */
#include "TQRTurnaround.h"

#include "ColumnBlock.h"
#include "Dataset.h"
#include "ReportDesign.h"
#include "Turnaround.h"

namespace {

// Only calls whose status description is 'closed' are selected. TurnAround is a date difference,
// so it is null whenever either date is null.
const char *const kDesignSql = R"(SELECT tblCall.CallID,
tblCall.CallRef,
tblCall.InputDate,
tblCall.DueDate,
tblCall.ResolvedDate,
tblCall.User1,
tblCall.User2,
tblCall.User3,
tblCall.User4,
tblCall.User5,
tblCall.Notes,
[tblPerson_1].[FirstName] + ' ' + [tblPerson_1].[LastName] AS OwnerName,
[tblPerson].[FirstName] + ' ' + [tblPerson].[LastName] AS ContactName,
tblOrganization.OrganizationName,
tblValuesList.Description AS Method,
tblValuesList_1.Description AS Type,
tblValuesList_2.Description AS Status,
tblValuesList_3.Description AS Resolution,
tblCall.[ResolvedDate]-tblCall.[InputDate] AS TurnAround
FROM tblValuesList
RIGHT JOIN ((tblOrganization RIGHT JOIN tblPerson ON tblOrganization.OrgID = tblPerson.OrgID)
RIGHT JOIN ((((tblCall LEFT JOIN tblPerson AS tblPerson_1 ON tblCall.OwnerID = tblPerson_1.PersonID)
LEFT JOIN tblValuesList AS tblValuesList_1 ON tblCall.TypeID = tblValuesList_1.ValueID)
LEFT JOIN tblValuesList AS tblValuesList_2 ON tblCall.StatusID = tblValuesList_2.ValueID)
LEFT JOIN tblValuesList AS tblValuesList_3 ON tblCall.ResolutionID = tblValuesList_3.ValueID)
ON tblPerson.PersonID = tblCall.ContactID) ON tblValuesList.ValueID = tblCall.MethodID
WHERE (((tblValuesList_2.Description)= 'closed')))";

// A time of day as a date-time on the day the day count starts from.
QDateTime timeOfDay(const QTime &time) { return QDateTime(QDate(1899, 12, 30), time); }

} // namespace

QString TQRTurnaround::designSql() { return QString::fromLatin1(kDesignSql); }

TQRTurnaround::TQRTurnaround(Engine &engine) : ReportDocument(engine, designSql(), true)
{
    m_query->addCalculatedField(QStringLiteral("Days"), FieldType::Integer);
    m_query->addCalculatedField(QStringLiteral("HoursMins"), FieldType::DateTime);
    // Both calculated fields are declared before the handler is attached, because the handler
    // writes them for every row.
    m_query->listen(&Dataset::calcFields, m_query.get(), &TQRTurnaround::ReportADOQueryCalcFields);
    designCallList(QStringLiteral("Turnaround Time in Descending Order in Date Range"),
                   ReportPageFrame::RangeLine::With, ReportDesign::callBlock(ReportDesign::Turnaround::With));
}

void TQRTurnaround::ReportADOQueryCalcFields(Dataset &query)
{
    const Field &turnaround = query.field(QStringLiteral("TurnAround"));
    // A call with no TurnAround value therefore shows 0 days and a zero time instead of a blank.
    const TurnaroundParts parts = splitTurnaround(turnaround.isNull() ? 0.0 : turnaround.asFloat());
    query.field(QStringLiteral("Days")).setValue(int(parts.days));
    // HoursMins is a DateTime field, so the time is stored on the fixed base day, and only its
    // time part carries information.
    query.field(QStringLiteral("HoursMins")).setValue(timeOfDay(parts.time));
}
