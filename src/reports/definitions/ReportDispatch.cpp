/*
 * Maps a report name to the definition class that runs it and to the SQL clause appended to its
 * query. table() holds the fixed entries, find() picks one by exact name, and clause() builds a
 * run's text from the entry and the parameters that range() or call() fill. Range entries bound
 * tblCall.InputDate between the two literals and then order. An entry with makeClause builds the
 * whole clause itself.
 */
#include "ReportDispatch.h"

#include "SqlDateTimeLiteral.h"

ReportRunParameters ReportRunParameters::range(const QDateTime &from, const QDateTime &to)
{
    ReportRunParameters p;
    p.from = from;
    p.to = to;
    p.fromLiteral = SqlDateTimeLiteral(from);
    p.toLiteral = SqlDateTimeLiteral(to);
    return p;
}

ReportRunParameters ReportRunParameters::call(int callId)
{
    // The range members are left as default-constructed.
    ReportRunParameters p;
    p.callId = callId;
    return p;
}

namespace ReportDispatch {
namespace {

// Calls opened or closed in the range: the trends count both.
QString openedOrClosedClause(const ReportRunParameters &p)
{
    // Each literal is used twice, through %1 and %2, so a call counts when either its input date
    // or its resolved date lies in the range.
    return QStringLiteral(" WHERE (tblCall.InputDate >= %1 AND tblCall.InputDate <= %2) OR "
                          "(tblCall.ResolvedDate >= %1 AND tblCall.ResolvedDate <= %2)")
        .arg(p.fromLiteral, p.toLiteral);
}

} // namespace

const std::vector<ReportDispatchEntry> &table()
{
    using P = ReportParameter;
    // The lead of most range reports. rangeClause completes it as " WHERE tblCall.InputDate >= " +
    // from + " AND tblCall.InputDate <= " + to + " " + the order.
    static const QString where = QStringLiteral(" WHERE tblCall.InputDate >= ");
    static const QString byStatus =
        QStringLiteral("ORDER BY tblCall.statusID, tblOrganization.OrganizationName");
    static const QString byInputDate = QStringLiteral("Order By tblCall.InputDate");
    // Built once on the first call and returned by reference, so the pointers find() hands out
    // stay valid.
    static const std::vector<ReportDispatchEntry> entries{
        {QStringLiteral("CallStat"), QStringLiteral("TQuickReport1"), {}, P::Range, where,
         byStatus},
        {QStringLiteral("OrgCallStat"), QStringLiteral("TQuickReport1"),
         QStringLiteral("Calls By Organisation in Date Range"), P::Range, where, byStatus},
        // Its query has a WHERE of its own: the bounds are added to it.
        {QStringLiteral("Turnaround"), QStringLiteral("TQRTurnaround"), {}, P::Range,
         QStringLiteral(" AND tblCall.InputDate >= "),
         QStringLiteral("ORDER BY tblCall.[ResolvedDate]-tblCall.[InputDate] DESC")},
        {QStringLiteral("LiveCallsByDate"), QStringLiteral("TQRLiveCallsByDate"), {}, P::None, {},
         QStringLiteral(" ORDER BY tblCall.InputDate")},
        {QStringLiteral("LiveCallsByOwner"), QStringLiteral("TQRLiveCallsByOwner"), {}, P::None, {},
         QStringLiteral(" ORDER BY [tblPerson_1].[LastName], tblCall.DueDate")},
        {QStringLiteral("CallsActions"), QStringLiteral("TQRCallsActions"), {}, P::Range, where,
         QStringLiteral("ORDER BY tblOrganization.OrganizationName, tblCall.CallID, "
                        "tblAction.InputDate, tblAction.ActionID")},
        {QStringLiteral("OverallCallStatistics"), QStringLiteral("TQROverallCallStats"), {},
         P::Range, where, byInputDate},
        {QStringLiteral("CallStatisticsByMonth"), QStringLiteral("TQRMonthlyCallStats"), {},
         P::Range, where, byInputDate},
        {QStringLiteral("CallTrends"), QStringLiteral("TQRCallTrends"), {}, P::Range, {}, {},
         &openedOrClosedClause},
        {QStringLiteral("CallByID"), QStringLiteral("TQRCallByID"), {}, P::CallId,
         QStringLiteral(" WHERE tblCall.CallID = "), {}},
    };
    return entries;
}

const ReportDispatchEntry *find(const QString &reportName)
{
    // The entries are tried in table order and the first exact match wins.
    for (const ReportDispatchEntry &entry : table())
        if (entry.key.compare(reportName, Qt::CaseSensitive) == 0)
            return &entry;
    return nullptr;
}

QString rangeClause(const ReportDispatchEntry &entry, const QString &fromLiteral,
                    const QString &toLiteral)
{
    return entry.lead + fromLiteral + QStringLiteral(" AND tblCall.InputDate <= ") + toLiteral +
           QStringLiteral(" ") + entry.order;
}

QString callClause(const ReportDispatchEntry &entry, int callId)
{
    // For example, callId 42 with the CallByID entry gives " WHERE tblCall.CallID = 42".
    return entry.lead + QString::number(callId);
}

QString clause(const ReportDispatchEntry &entry, const ReportRunParameters &parameters)
{
    // makeClause takes precedence over the entry's parameter.
    if (entry.makeClause)
        return entry.makeClause(parameters);
    switch (entry.parameter) {
    case ReportParameter::Range:
        return rangeClause(entry, parameters.fromLiteral, parameters.toLiteral);
    case ReportParameter::CallId:
        return callClause(entry, parameters.callId);
    case ReportParameter::None:
        break;
    }
    // None, or a parameter not handled above, gives the order alone.
    return entry.order;
}

} // namespace ReportDispatch
