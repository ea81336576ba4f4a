/*
 * Closes a call, and on request its open actions, inside one engine transaction, stamping each
 * with the same resolved time. hasOpenActions() checks an actions dataset that is already loaded,
 * while closeOpenActions() reads the call's actions afresh through the scratch dataset.
 */
#include "CallClosing.h"

#include "CallsStatements.h"
#include "Dataset.h"
#include "Engine.h"
#include "Field.h"
#include "ScratchQuery.h"

CallClosing::CallClosing(Dataset &call, Dataset &scratch, int closedStatusId)
    : m_call(call), m_scratch(scratch), m_closed(closedStatusId)
{
}

bool CallClosing::hasOpenActions(Dataset &actions) const
{
    if (!actions.isActive())
        return false;
    const Field &status = actions.field(QStringLiteral("StatusID"));
    for (int row = 0; row < actions.recordCount(); ++row) {
        const QVariant value = actions.valueAt(row, status);
        // A null status counts as open, and so does any status other than the closed one.
        if (value.isNull() || value.toInt() != m_closed)
            return true;
    }
    return false;
}

void CallClosing::close(int resolution, bool closeActions, const QDateTime &now)
{
    const int callId = m_call.field(QStringLiteral("CallID")).asInteger();
    // commit() is reached only after every post has gone through.
    Engine::Transaction transaction(*m_call.engine());
    if (closeActions)
        closeOpenActions(callId, now);
    m_call.edit();
    m_call.field(QStringLiteral("StatusID")).setValue(m_closed);
    m_call.field(QStringLiteral("ResolvedDate")).setValue(now);
    // An empty resolution list gives 0, which names no value: the call is stored without one.
    m_call.field(QStringLiteral("ResolutionID"))
        .setValue(resolution != 0 ? QVariant(resolution) : QVariant());
    m_call.post();
    transaction.commit();
}

void CallClosing::closeOpenActions(int callId, const QDateTime &now)
{
    ScratchQuery scratch(m_scratch, CallsStatements::actionsOfCallBeingClosed(callId));
    Dataset &q = scratch.query();
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        Field &status = q.field(QStringLiteral("StatusID"));
        if (!status.isNull() && status.asInteger() == m_closed)
            continue;   // closed before: keeps its own resolved time
        // Only actions still open are edited. For example, with closed id 5, an action at status 5
        // is skipped, and one at null or at 2 gets 5 and now.
        q.edit();
        status.setValue(m_closed);
        q.field(QStringLiteral("ResolvedDate")).setValue(now);
        q.post();
    }
}
