/*
 * Maps a report class name to its definition type through one constant table. This lets a run
 * build a fresh definition and lets a listing read a type's query design text without creating it.
 * Each entry holds the name, a creator function and the type's static designSql. Both public
 * functions find the name with a linear, case-sensitive search and give nullptr or an empty string
 * when nothing matches.
 */
#include "ReportDocument.h"

#include "TQRCallByID.h"
#include "TQRCallTrends.h"
#include "TQRCallsActions.h"
#include "TQRLiveCallsByDate.h"
#include "TQRLiveCallsByOwner.h"
#include "TQRMonthlyCallStats.h"
#include "TQROverallCallStats.h"
#include "TQRTurnaround.h"
#include "TQuickReport1.h"

namespace {

// Gives each definition type a plain function pointer with one signature, so the table can store
// creators for types with no common constructor other than this one.
template <typename Document>
std::unique_ptr<ReportDocument> make(Engine &engine)
{
    return std::make_unique<Document>(engine);
}

struct Entry
{
    const char *className;
    std::unique_ptr<ReportDocument> (*create)(Engine &);
    QString (*designSql)();
};

template <typename Document>
constexpr Entry entry(const char *className)
{
    return {className, &make<Document>, &Document::designSql};
}

// A class name added here becomes reachable from both public functions; with a duplicate name,
// only the first entry is ever found.
constexpr Entry kDocuments[] = {
    entry<TQuickReport1>("TQuickReport1"),
    entry<TQRLiveCallsByDate>("TQRLiveCallsByDate"),
    entry<TQRLiveCallsByOwner>("TQRLiveCallsByOwner"),
    entry<TQRCallsActions>("TQRCallsActions"),
    entry<TQRCallByID>("TQRCallByID"),
    entry<TQRTurnaround>("TQRTurnaround"),
    entry<TQROverallCallStats>("TQROverallCallStats"),
    entry<TQRMonthlyCallStats>("TQRMonthlyCallStats"),
    entry<TQRCallTrends>("TQRCallTrends"),
};

// Compares the QString against each Latin-1 name without building a QString per entry; the first
// match wins.
const Entry *find(const QString &className)
{
    for (const Entry &entry : kDocuments)
        if (className == QLatin1String(entry.className))
            return &entry;
    return nullptr;
}

} // namespace

std::unique_ptr<ReportDocument> createReportDocument(const QString &className, Engine &engine)
{
    const Entry *entry = find(className);
    return entry ? entry->create(engine) : nullptr;
}

QString reportDesignSql(const QString &className)
{
    const Entry *entry = find(className);
    return entry ? entry->designSql() : QString();
}
