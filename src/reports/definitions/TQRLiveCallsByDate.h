#pragma once

#include "ReportDocument.h"

// The calls still open, oldest input first.
class TQRLiveCallsByDate : public ReportDocument
{
public:
    explicit TQRLiveCallsByDate(Engine &engine);
    // The design text of its query, before a run's clause.
    static QString designSql();
};
