#pragma once

class ReportContext;

// A figure a definition works out over the rows of a run that does not fit in one number: a
// series per month, say. A run makes its own (see ReportAggregate::tally()), gives it every
// row, and the controls that print it read it through ReportContext::tally().
class ReportTally
{
public:
    virtual ~ReportTally() = default;
    // One more row of the report.
    virtual void add(const ReportContext &context) = 0;
};
