/*
 * Lists the open calls on the shared call list layout from designCallList, using the live-calls
 * query text, a title for input-date order and no range line.
 */
#include "TQRLiveCallsByDate.h"

#include "CallListQuery.h"
#include "ColumnBlock.h"
#include "ReportDesign.h"

QString TQRLiveCallsByDate::designSql() { return CallListQuery::liveCallsText(); }

TQRLiveCallsByDate::TQRLiveCallsByDate(Engine &engine) : ReportDocument(engine, designSql(), true)
{
    designCallList(QStringLiteral("Live Calls By Input Date Ascending"), ReportPageFrame::RangeLine::Without,
                   ReportDesign::callBlock());
}
