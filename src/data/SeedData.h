#pragma once

#include <QString>
#include <QVariantList>
#include <vector>

// The rows a new database starts with: the categories and their values, urgency levels, system
// parameters and the list of reports.
namespace SeedData {

struct TableRows
{
    QString table;
    QStringList columns;
    std::vector<QVariantList> rows;
};

// In insertion order; keys of auto-numbered tables are left to the engine.
std::vector<TableRows> rows();

// The values the program itself looks up (statuses "Open" and "Closed", the person type
// "User"): a database without any of them cannot be worked with.
struct SystemValue
{
    QString category;
    QString description;
    int sysId = 0;
};
std::vector<SystemValue> systemValues();

// Layout 4 added the Call Trends report to the Reports list: the statement that adds its row to
// a database of an older layout, after the rows it has, unless it is there already.
QString addCallTrendsReportSql();

} // namespace SeedData
