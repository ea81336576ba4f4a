#pragma once

#include "ReportDocument.h"

// Calls in a date range with their actions, by organisation, each organisation on a page of
// its own: the call's columns once, then one band per action (one for a call without any).
class TQRCallsActions : public ReportDocument
{
public:
    explicit TQRCallsActions(Engine &engine);
    // The design text of its query, before a run's clause.
    static QString designSql();

protected:
    TQRCallsActions(Engine &engine, const QString &querySql, const QString &title,
                    ReportPageFrame::RangeLine rangeLine);
};
