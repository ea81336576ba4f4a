/*
 * Builds, as plain strings, the SQL of the calls and actions lists and of two lookups. The Closed
 * status and the call numbers are written into the text as digits. The organisation and the call
 * are bound later through the :OrgID and :CallID parameters.
 */
#include "CallsStatements.h"

#include "FormParts.h"

namespace CallsStatements {

namespace {

QString statusCondition(int statusClosedId)
{
    // The leading space lets this follow WHERE or AND directly: with 7 it gives " StatusID <> 7".
    return QStringLiteral(" StatusID <> ") + QString::number(statusClosedId);
}

} // namespace

QString callsList(bool showCompleted, bool allOrgs, int statusClosedId)
{
    QString sql = QStringLiteral("SELECT * FROM tblCall");
    // Example with Closed 7: showCompleted false and allOrgs false give SELECT * FROM tblCall
    // WHERE (OrgID = :OrgID) AND StatusID <> 7 ORDER BY DueDate. Both true give SELECT * FROM
    // tblCall ORDER BY DueDate, with no WHERE.
    if (!showCompleted || !allOrgs)
        sql += QStringLiteral(" WHERE");
    if (!allOrgs)
        sql += QStringLiteral(" (OrgID = :OrgID)");
    if (!showCompleted && !allOrgs)
        sql += QStringLiteral(" AND");
    if (!showCompleted)
        sql += statusCondition(statusClosedId);
    return sql + QStringLiteral(" ORDER BY DueDate");
}

QString actionsList(bool showCompleted, int statusClosedId)
{
    // The list is always bound to one call, so the status condition is only ever joined with AND.
    QString sql = QStringLiteral("SELECT * FROM tblAction WHERE (CallID = :CallID)");
    if (!showCompleted)
        sql += QStringLiteral(" AND") + statusCondition(statusClosedId);
    return sql + QStringLiteral(" ORDER BY DueDate");
}

QString callNumbersWithOrganisations()
{
    return QStringLiteral("Select CallID, OrgID from tblCall");
}

QString actionsOfCallBeingClosed(int callId)
{
    // The call number is written into the text, so each call gets its own statement.
    return QStringLiteral("SELECT ActionID, CallID, StatusID, ResolvedDate FROM "
                          "tblAction WHERE CallID = ") +
           QString::number(callId);
}

QString callUserFieldCategory() { return QStringLiteral("Call User Fields"); }
QString actionUserFieldCategory() { return QStringLiteral("Action User Fields"); }

NamedStatements all()
{
    // Built with the "Closed" status key 7 and call number 42.
    constexpr int closed = 7;
    // Each named entry comes from the same functions the windows call, so the listing shows the
    // text those windows run.
    return {
        {QStringLiteral("call numbers with their organisations"), callNumbersWithOrganisations()},
        {QStringLiteral("calls of all organisations, completed shown"),
         callsList(true, true, closed)},
        {QStringLiteral("calls of an organisation, completed shown"),
         callsList(true, false, closed)},
        {QStringLiteral("open calls of all organisations"), callsList(false, true, closed)},
        {QStringLiteral("open calls of an organisation"), callsList(false, false, closed)},
        {QStringLiteral("actions of a call, completed shown"), actionsList(true, closed)},
        {QStringLiteral("open actions of a call"), actionsList(false, closed)},
        {QStringLiteral("call user-field captions"),
         FormParts::userFieldLabelSql(callUserFieldCategory())},
        {QStringLiteral("action user-field captions"),
         FormParts::userFieldLabelSql(actionUserFieldCategory())},
        {QStringLiteral("actions of a call being closed"), actionsOfCallBeingClosed(42)},
    };
}

} // namespace CallsStatements
